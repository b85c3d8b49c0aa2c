// Named integer options read from a short option text.
#include "omega/misc/optionmap.hh"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace omega
{
  namespace
  {
    bool is_blank(char c)
    {
      return c == ' ' || c == '\t' || c == '\n';
    }

    bool is_separator(char c)
    {
      return is_blank(c) || c == ',' || c == ';';
    }

    const char* skip_blanks(const char* p)
    {
      while (is_blank(*p))
        ++p;
      return p;
    }
  }

  // Reads one option per pass of the loop and stores it in options_ at once, so an error keeps the
  // options read before it; "a,b=2 !c" gives a=1, b=2, c=0.
  const char* option_map::parse_options(const char* options)
  {
    const char* p = options;
    for (;;)
      {
        if (!*p)
          return nullptr;
        // Runs of blanks, commas and semicolons are skipped, so ",,a" reads as "a".
        if (is_separator(*p))
          {
            ++p;
            continue;
          }
        const char* negated = nullptr;
        if (*p == '!')
          {
            negated = p++;
            // A lone "!" at the end of the text is reported at the '!'.
            if (!*p)
              return negated;
          }
        const char* name_start = p;
        while (*p && *p != ',' && *p != ';' && *p != '=' && !is_blank(*p))
          ++p;
        std::string name(name_start, p);
        p = skip_blanks(p);
        // Blanks may stand between a name and its '='. Without an '=' the option is a flag: 1, or
        // 0 when negated.
        if (*p != '=')
          {
            options_[name] = negated ? 0 : 1;
            continue;
          }
        // A negated option cannot take a value, so "!a=3" is reported at the '!'.
        if (negated)
          return negated;
        p = skip_blanks(p + 1);
        // "a=" with nothing after it is reported at the name.
        if (!*p)
          return name_start;
        const char* number_start = p;
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        // No digits after the '=', as in "a=x", is also reported at the name.
        if (end == p)
          return name_start;
        p = end;
        // Suffixes scale in 64 bits and the result is narrowed to int, so
        // large or negative values never shift into undefined behaviour.
        long long scaled = static_cast<long long>(static_cast<int>(v));
        // "K" and "M" scale by 1024 and 1048576, so "a=3K" stores 3072.
        if (*p == 'K')
          {
            scaled *= 1024LL;
            ++p;
          }
        else if (*p == 'M')
          {
            scaled *= 1048576LL;
            ++p;
          }
        else if (*p && !is_separator(*p))
          return number_start;
        options_[name] = static_cast<int>(
          static_cast<unsigned long long>(scaled) & 0xFFFFFFFFULL);
      }
  }

  // An option that was never set gives def.
  int option_map::get(const char* option, int def) const
  {
    auto it = options_.find(option);
    return it == options_.end() ? def : it->second;
  }

  int option_map::operator[](const char* option) const
  {
    return get(option);
  }

  // Unlike the const form, this one adds the option with value 0 when it is absent.
  int& option_map::operator[](const char* option)
  {
    return options_[option];
  }

  int option_map::set(const char* option, int val, int def)
  {
    int old = get(option, def);
    options_[option] = val;
    return old;
  }

  // Options of o overwrite those of the same name here; the others are kept.
  void option_map::set(const option_map& o)
  {
    for (const auto& kv: o.options_)
      options_[kv.first] = kv.second;
  }

  // std::map keeps the names sorted, so the list comes out in name order.
  std::ostream& operator<<(std::ostream& os, const option_map& m)
  {
    for (const auto& kv: m.options_)
      os << '"' << kv.first << "\" = " << kv.second << '\n';
    return os;
  }

  const char* version()
  {
    return "1.0.2";
  }
}

// Format texts whose %-directives are filled by registered printables.
#include "omega/misc/formater.hh"

namespace omega
{
  void printable_percent::print(std::ostream& os, const char*) const
  {
    os << '%';
  }

  void printable_id::print(std::ostream& os, const char* pos) const
  {
    os << '%' << *pos;
  }

  // Unbound directives fall back to id_, which echoes them; '%' and code 0 go to percent_, so "%%"
  // prints one percent sign and a '%' ending the text prints itself.
  formater::formater()
    : has_(256, false),
      call_(256, &id_),
      output_(&std::cout)
  {
    call_[0] = &percent_;
    call_['%'] = &percent_;
  }

  void formater::scan(const char* fmt, std::vector<bool>& flags) const
  {
    for (const char* p = fmt; *p; ++p)
      if (*p == '%')
        {
          // A '%' ending the text marks no directive.
          if (!*++p)
            break;
          flags[code(*p)] = true;
        }
  }

  void formater::prime(const char* fmt)
  {
    scan(fmt, has_);
  }

  bool formater::uses(char c) const
  {
    return has_[code(c)];
  }

  void formater::bind(char c, const printable* p)
  {
    call_[code(c)] = p;
  }

  void formater::set_stream(std::ostream& os)
  {
    output_ = &os;
  }

  std::ostream& formater::format(const char* fmt)
  {
    for (const char* p = fmt; *p; ++p)
      {
        if (*p != '%')
          {
            output_->put(*p);
            continue;
          }
        ++p;
        // For a '%' ending the text, p now points at the terminator, code 0, so percent_ prints
        // it; the check below then ends the loop before its increment steps past the end.
        call_[code(*p)]->print(*output_, p);
        if (!*p)
          break;
      }
    return *output_;
  }

  std::ostream& formater::format(std::ostream& os, const char* fmt)
  {
    set_stream(os);
    return format(fmt);
  }
}

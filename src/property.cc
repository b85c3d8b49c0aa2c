// Reading, echoing and parsing the property line of a run.
#include "src/property.hh"

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "misc/removecomments.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlparse/public.hh"
#include "omega/misc/destroy_handle.hh"

namespace XYZ
{
  namespace
  {
    // A line counts only when it holds an ASCII letter, an underscore or a double quote; blank or
    // punctuation-only lines are skipped and take no property index.
    bool is_usable(const std::string& line)
    {
      for (char c: line)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
            || c == '"')
          return true;
      return false;
    }

    // Cuts the seven characters of `word` ("-Exists" or "-Forall") when
    // the word and its blank start at one of the first five positions.
    bool cut_prefix(std::string& text, const char* word)
    {
      // Only the first occurrence is looked at: in "  -Exists G p" it is at 2, and erasing 7
      // characters leaves "   G p", with the blank kept.
      std::string::size_type at = text.find(std::string(word) + ' ');
      if (at == std::string::npos || at >= 5)
        return false;
      text.erase(at, 7);
      return true;
    }
  }

  std::vector<std::string> usable_lines(const std::string& text)
  {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
      {
        if (!is_usable(line))
          continue;
        // The line holds a letter, so a non-blank character exists and this erase never empties
        // it.
        line.erase(0, line.find_first_not_of(" \t"));
        // getline has already dropped the '\n', so in effect this turns a trailing '\r' into a
        // blank.
        for (char& c: line)
          if (c == '\r' || c == '\n')
            c = ' ';
        lines.push_back(line);
      }
    return lines;
  }

  void strip_quantifiers(std::string& text, bool& is_universal)
  {
    // "-Exists" is cut first, then "-Forall" is sought in the shortened text, so a line carrying
    // both prefixes can lose both.
    if (cut_prefix(text, "-Exists"))
      is_universal = false;
    cut_prefix(text, "-Forall");
  }

  omega::ltl::formula* parser(std::string file, int& property_index,
                              bool& is_universal)
  {
    std::ostringstream text;
    if (!removecomments(text, file.c_str()))
      {
        std::cerr << "\nCan not open " << file << std::endl;
        std::exit(1);
      }
    std::vector<std::string> lines = usable_lines(text.str());
    if (lines.empty())
      {
        std::cerr << "No property is given." << std::endl;
        std::exit(1);
      }
    // The index is written back, so the caller sees the line actually used.
    if (property_index < 0
        || static_cast<std::size_t>(property_index) >= lines.size())
      property_index = 0;
    std::string property = lines[property_index];

    strip_quantifiers(property, is_universal);
    std::cout << "\nThe property  f = " << (is_universal ? "" : "-Exists ")
              << property << std::endl;
    // The echo above shows the property as written; only the text handed to the parser is negated.
    if (is_universal)
      property = "!(" + property + ")";

    omega::ltl::formula_syntax_errors errors;
    omega::destroy_handle<omega::ltl::formula> f(omega::ltl::parse(
      property, errors, omega::ltl::default_environment::instance(), false));
    // Prints any errors against the property text and is true when there were some.
    if (omega::ltl::format_parse_errors(std::cerr, property, errors))
      {
        std::cerr << "\nSyntax errors!\n";
        f.reset();
        std::exit(1);
      }
    return f.release();
  }
}

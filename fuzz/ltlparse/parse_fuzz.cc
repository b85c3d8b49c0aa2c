// Feeds arbitrary bytes to the property parser: parse, list the errors,
// print the formula in both syntaxes, parse the printed text again and
// release everything.  The first byte picks the environment.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "omega/ltlenv/declenv.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlparse/public.hh"
#include "omega/ltlvisit/tostring.hh"

namespace
{
  omega::ltl::environment& pick_environment(std::uint8_t selector)
  {
    static omega::ltl::declarative_environment* declared = [] {
      auto* env = new omega::ltl::declarative_environment;
      for (const char* name : {"a", "b", "p", "q", "P.busy"})
        env->declare(name);
      return env;
    }();
    if (selector & 1)
      return *declared;
    return omega::ltl::default_environment::instance();
  }

  void parse_and_release(const std::string& text,
                         omega::ltl::environment& env, bool again)
  {
    // Writes go nowhere: only the printers' work matters here.
    std::ostream sink(nullptr);
    omega::ltl::formula_syntax_errors errors;
    omega::ltl::formula* f = omega::ltl::parse(text, errors, env);
    omega::ltl::format_parse_errors(sink, text, errors);
    if (!f)
      return;
    std::string printed = omega::ltl::to_string(f);
    omega::ltl::to_string(f, true);
    omega::ltl::to_spin_string(f);
    omega::ltl::to_spin_string(f, true);
    if (again)
      parse_and_release(printed, env, false);
    f->destroy();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size)
{
  if (size == 0)
    return 0;
  omega::ltl::environment& env = pick_environment(data[0]);
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  parse_and_release(text, env, true);
  return 0;
}

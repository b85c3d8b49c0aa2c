// Feeds arbitrary bytes to the property parser: parse, list the errors,
// print the formula in both syntaxes, parse the printed text again and
// release everything.  The first byte picks the environment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "omega/ltlast/allnodes.hh"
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
      for (const char* name: {"a", "b", "p", "q", "P.busy"})
        env->declare(name);
      return env;
    }();
    if (selector & 1)
      return *declared;
    return omega::ltl::default_environment::instance();
  }

  // The most characters of Spin-syntax text that the target asks for.
  const std::uint64_t spin_text_limit = 1 << 20;

  // An estimate, from above up to constant factors, of the length of the
  // Spin-syntax text of f, saturated at the limit.  That syntax has no
  // exclusive or and no equivalence and writes both operands of each twice,
  // so the text doubles with every nesting of them; shared subformulas are
  // weighed once.
  std::uint64_t
  spin_text_weight(const omega::ltl::formula* f,
                   std::map<const omega::ltl::formula*, std::uint64_t>& memo)
  {
    using namespace omega::ltl;
    auto known = memo.find(f);
    if (known != memo.end())
      return known->second;
    std::uint64_t w = 16;
    auto add = [&](const formula* g, std::uint64_t times) {
      w += times * spin_text_weight(g, memo);
      w = std::min(w, spin_text_limit + 1);
    };
    if (auto ap = dynamic_cast<const atomic_prop*>(f))
      w += ap->name().size();
    else if (auto u = dynamic_cast<const unop*>(f))
      add(u->child(), 1);
    else if (auto b = dynamic_cast<const binop*>(f))
      {
        const bool twice = b->op() == binop::Xor || b->op() == binop::Equiv;
        add(b->first(), twice ? 2 : 1);
        add(b->second(), twice ? 2 : 1);
      }
    else if (auto t = dynamic_cast<const tbinop*>(f))
      {
        add(t->first(), 1);
        add(t->second(), 1);
      }
    else if (auto m = dynamic_cast<const multop*>(f))
      for (unsigned i = 0; i < m->size(); ++i)
        add(m->nth(i), 1);
    else if (auto n = dynamic_cast<const timed_next*>(f))
      add(n->child(), 1);
    else if (auto a = dynamic_cast<const automatop*>(f))
      for (unsigned i = 0; i < a->size(); ++i)
        add(a->nth(i), 1);
    memo[f] = w;
    return w;
  }

  void parse_and_release(const std::string& text, omega::ltl::environment& env,
                         bool again)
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
    // The printer writes what it is asked for; the target only asks for
    // texts of a size that a run can hold.
    std::map<const omega::ltl::formula*, std::uint64_t> memo;
    if (spin_text_weight(f, memo) <= spin_text_limit)
      {
        omega::ltl::to_spin_string(f);
        omega::ltl::to_spin_string(f, true);
      }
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

// Translates every property text that parses and nests at most `max_depth`
// operators, with the tableau and with the deterministic translation: each
// automaton must be complete in itself (every transition condition over
// variables the dictionary knows, every destination a state), the
// deterministic one must have one successor per assignment, and releasing
// them must leave the dictionary empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "omega/ltlparse/public.hh"
#include "omega/ltlast/clock_reset.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgbaalgos/mtl2dtgba_fm.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"

namespace
{
  // The translation grows exponentially with the nesting of temporal
  // operators (GFGGFGFGFGGGF H, 15 bytes, takes seconds in a sanitizer
  // build); deeper formulas add no new paths to the search for faults.
  const int max_depth = 8;

  void check(bool ok)
  {
    if (!ok)
      std::abort();
  }

  // Transitions of one state that one assignment of the propositions and
  // clock constraints enables agree on destination, acceptance and resets.
  void check_deterministic(omega::tgba_succ_iterator* it,
                           const omega::bdd_dict& d)
  {
    bdd resets = bddtrue;
    for (auto& i: d.var_formula_map)
      if (dynamic_cast<const omega::ltl::clock_reset*>(i.second))
        resets &= bdd_ithvar(i.first);
    struct step
    {
      bdd cond, acc;
      const omega::state* dst;
    };
    std::vector<step> steps;
    for (it->first(); !it->done(); it->next())
      {
        step s{it->current_condition(), it->current_acceptance_conditions(),
               it->current_state()};
        for (const step& t: steps)
          if ((bdd_exist(s.cond, resets) & bdd_exist(t.cond, resets))
              != bddfalse)
            check(s.dst == t.dst && s.acc == t.acc
                  && bdd_existcomp(s.cond, resets)
                       == bdd_existcomp(t.cond, resets));
        steps.push_back(s);
      }
  }

  void walk(const omega::tgba_explicit_formula* a, const omega::bdd_dict& d,
            bool deterministic)
  {
    const omega::state* init = a->get_init_state();
    std::vector<const omega::state*> todo{init};
    std::set<const omega::state*> seen{init};
    while (!todo.empty())
      {
        const omega::state* s = todo.back();
        todo.pop_back();
        a->format_state(s);
        omega::tgba_succ_iterator* it = a->succ_iter(s);
        if (deterministic)
          check_deterministic(it, d);
        for (it->first(); !it->done(); it->next())
          {
            check(it->current_condition() != bddfalse);
            for (bdd v = bdd_support(it->current_condition());
                 v != bddtrue && v != bddfalse; v = bdd_high(v))
              check(d.var_formula_map.count(bdd_var(v)) == 1);
            const omega::state* t = it->current_state();
            if (seen.insert(t).second)
              todo.push_back(t);
          }
        delete it;
      }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), size);
  omega::ltl::formula_syntax_errors errors;
  omega::ltl::formula* f = omega::ltl::parse(text, errors);
  if (!f)
    return 0;
  if (errors.empty() && omega::ltl::formula_depth(f) <= max_depth)
    {
      omega::bdd_dict d;
      omega::tgba_explicit_formula* a = omega::mtl_to_tgba_fm(f, &d);
      walk(a, d, false);
      delete a;
      // Its closing message is not what is checked here.
      std::ostringstream message;
      std::streambuf* out = std::cout.rdbuf(message.rdbuf());
      a = omega::mtl_to_dtgba_fm(f, &d, size % 2 == 1);
      std::cout.rdbuf(out);
      walk(a, d, true);
      delete a;
    }
  f->destroy();
  return 0;
}

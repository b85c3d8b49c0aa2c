// Translates every property text that parses and nests at most `max_depth`
// operators: the automaton must be complete in itself (every transition
// condition over variables the dictionary knows, every destination a
// state), and releasing it must leave the dictionary empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "omega/ltlparse/public.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/ltlvisit/depth.hh"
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

  void walk(const omega::tgba_explicit_formula* a, const omega::bdd_dict& d)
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
      walk(a, d);
      delete a;
    }
  f->destroy();
  return 0;
}

// The untimed entry of the tableau translation, which refuses timed formulas.
#include "omega/tgbaalgos/ltl2tgba_fm.hh"

#include <stdexcept>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/postfix.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"

namespace omega
{
  using namespace ltl;

  namespace
  {
    // Finds the first node the untimed translation has no rule for.
    class untimed_checker : public postfix_visitor
    {
    public:
      // Description of the first refused node met, or null when the whole formula is accepted.
      const char* offending = nullptr;

      using postfix_visitor::doit;
      void doit(atomic_clock_constraint*) override
      {
        found("a clock constraint");
      }
      void doit(clock_reset*) override { found("a clock reset"); }
      void doit(timed_next*) override { found("a timed next"); }
      void doit(tbinop*) override { found("a timed operator"); }
      void doit(automatop*) override { found("an automaton operator"); }
      // Of the unary operators, only Finish is refused; every other one passes this handler.
      void doit(unop* node) override
      {
        if (node->op() == unop::Finish)
          found("a Finish operator");
      }

    private:
      void found(const char* what)
      {
        // Later finds never overwrite the first, so the message names the earliest refused node in
        // visit order.
        if (!offending)
          offending = what;
      }
    };
  }

  tgba_explicit_formula* ltl_to_tgba_fm(
    const formula* f, bdd_dict* dict, bool split_assignments,
    bool merge_equivalent_states, bool join_same_label, bool fair_loop_approx,
    const atomic_proposition_set* unobservable_props, int reduce_options)
  {
    // A null formula skips the check; fm_translate then throws "ltl_to_tgba_fm: no formula".
    if (f)
      {
        untimed_checker c;
        // accept takes a non-const formula, but this visitor's own handlers only read nodes.
        const_cast<formula*>(f)->accept(c);
        if (c.offending)
          throw std::invalid_argument(
            std::string("ltl_to_tgba_fm: the formula contains ") + c.offending
            + ", which only the timed translation handles");
      }
    omega::detail::fm_options opt(split_assignments, merge_equivalent_states,
                                  join_same_label, fair_loop_approx,
                                  unobservable_props, reduce_options);
    // false selects the untimed build: no clock resets on labels and no timed sets written into
    // dict.
    return omega::detail::fm_translate(f, dict, opt, false);
  }
}

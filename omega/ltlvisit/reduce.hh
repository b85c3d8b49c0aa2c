// The formula reduction loop.  Since its containment-based pass needs the
// translation and an emptiness check, the loop is built into the
// automaton-algorithms library (omega_tgbaalgos).
#ifndef OMEGA_LTLVISIT_REDUCE_HH
#define OMEGA_LTLVISIT_REDUCE_HH

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// The bits of the option word of `reduce`.
    enum reduce_options
    {
      /// Only the normalisation passes.
      Reduce_None = 0,
      /// The basic rewrite rules (`basic_reduce`).
      Reduce_Basics = 1,
      /// Rules that use syntactic implication.
      Reduce_Syntactic_Implications = 2,
      /// Rules that use the eventual and universal classes.
      Reduce_Eventuality_And_Universality = 4,
      /// Rules that use language containment (`reduce_tau03`).
      Reduce_Containment_Checks = 8,
      /// The same, with stronger containment tests (`reduce_tau03` with
      /// `stronger` set); either bit selects the pass.
      Reduce_Containment_Checks_Stronger = 16
    };

    /// Repeats, until an iteration gives back the formula it started from:
    /// `unabbreviate_logic`, `simplify_f_g`, `negative_normal_form`, then
    /// the reductions that `options` selects (see `reduce_options`).
    ///
    /// `f` is left alone; the result carries one reference for the caller.
    /// A null `f` gives null.
    formula* reduce(const formula* f, int options = Reduce_Basics);
  }
}

#endif

// The formula reduction loop.
#ifndef OMEGA_LTLVISIT_REDUCE_HH
#define OMEGA_LTLVISIT_REDUCE_HH

#include <stdexcept>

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
      /// Rules that use language containment.
      Reduce_Containment_Checks = 8,
      /// The same, with stronger containment tests.
      Reduce_Containment_Checks_Stronger = 16
    };

    /// Thrown by `reduce` when asked for the reductions by language
    /// containment (bits 8 and 16), which are not available in this build.
    /// Nothing has been built or kept when it is thrown.
    class reduce_unavailable : public std::logic_error
    {
    public:
      reduce_unavailable();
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

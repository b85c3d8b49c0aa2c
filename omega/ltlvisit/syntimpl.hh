// Syntactic implication between formulas, and the classification of
// formulas as eventual or universal.
#ifndef OMEGA_LTLVISIT_SYNTIMPL_HH
#define OMEGA_LTLVISIT_SYNTIMPL_HH

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// Whether `f` is known to imply `g`, by the shapes of the two
    /// formulas.  Sound but incomplete: false means only that no
    /// implication was found.  Timed operators count as opaque wholes.
    bool syntactic_implication(const formula* f, const formula* g);

    /// With `right` false, whether !f is known to imply g; with `right`
    /// true, whether f is known to imply !g.  Both sides are put in
    /// negative normal form (without Xor, Implies, Equiv) first.
    bool syntactic_implication_neg(const formula* f, const formula* g,
                                   bool right);

    /// Whether `f` is a pure eventuality, recognised by its shape: when it
    /// holds, it also holds at every earlier position (F f = f).
    bool is_eventual(const formula* f);

    /// Whether `f` is universal, recognised by its shape: when it holds,
    /// it also holds at every later position (G f = f).
    bool is_universal(const formula* f);
  }
}

#endif

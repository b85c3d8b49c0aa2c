// The basic rewrite rules of the formula reduction.
#ifndef OMEGA_LTLVISIT_BASICREDUCE_HH
#define OMEGA_LTLVISIT_BASICREDUCE_HH

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// Applies a fixed set of equivalence-preserving rules bottom-up to a
    /// formula in negative normal form: shorter until and release forms,
    /// X, F and G merged across conjunctions and disjunctions and moved
    /// outwards, and two absorption rules for timed operators.
    ///
    /// `f` is left alone; the result carries one reference for the caller.
    formula* basic_reduce(const formula* f);

    /// Whether `f` is G F x.  False for null.
    bool is_GF(const formula* f);
    /// Whether `f` is F G x.  False for null.
    bool is_FG(const formula* f);
  }
}

#endif

// The base of the reference-counted formula nodes.
#include "omega/ltlast/refformula.hh"

#include <cassert>

namespace omega
{
  namespace ltl
  {
    // Starts at zero; the unique table's first clone gives the creator its reference.
    ref_formula::ref_formula()
      : ref_counter_(0)
    {
    }

    ref_formula::~ref_formula() {}

    void ref_formula::ref_() const
    {
      ++ref_counter_;
    }

    bool ref_formula::unref_() const
    {
      assert(ref_counter_ > 0);
      // True only when this call dropped the last reference, e.g. a count of 1 becoming 0.
      return --ref_counter_ == 0;
    }
  }
}

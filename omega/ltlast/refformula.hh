// Base of the reference-counted formula nodes.
#ifndef OMEGA_LTLAST_REFFORMULA_HH
#define OMEGA_LTLAST_REFFORMULA_HH

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    /// A formula node that counts its references; every node kind but
    /// the constants.
    class ref_formula : public formula
    {
    public:
      /// The current number of references.
      unsigned ref_count_() const { return ref_counter_; }

    protected:
      ref_formula();
      virtual ~ref_formula();

      void ref_() const override;
      bool unref_() const override;

    private:
      mutable unsigned ref_counter_;
    };
  }
}

#endif

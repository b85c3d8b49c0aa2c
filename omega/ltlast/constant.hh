// The constants true and false.
#ifndef OMEGA_LTLAST_CONSTANT_HH
#define OMEGA_LTLAST_CONSTANT_HH

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    /// True or false.  There is one node of each value per process; it is
    /// not reference-counted, so `clone` and `destroy` leave it alone.
    class constant : public formula
    {
    public:
      enum type
      {
        False = 0,
        True = 1
      };

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      type val() const;
      /// "1" for true, "0" for false.
      const char* val_name() const;

      static constant* true_instance();
      static constant* false_instance();

    protected:
      explicit constant(type val);
      ~constant() override;

    private:
      type val_;
    };
  }
}

#endif

// Small formulas for the dictionary tests.
#ifndef TMC_TESTS_OMEGA_TGBA_BDD_FORMULAS_HH
#define TMC_TESTS_OMEGA_TGBA_BDD_FORMULAS_HH

#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"

namespace bdd_test
{
  // Holds one reference to a formula for the life of the object.
  class held
  {
  public:
    explicit held(omega::ltl::formula* f)
      : f_(f)
    {
    }
    held(const held&) = delete;
    held& operator=(const held&) = delete;
    ~held() { f_->destroy(); }
    omega::ltl::formula* get() const { return f_; }
    operator omega::ltl::formula*() const { return f_; }
    // A new reference, for building bigger formulas.
    omega::ltl::formula* ref() const { return f_->clone(); }

  private:
    omega::ltl::formula* f_;
  };

  inline omega::ltl::formula* ap(const std::string& name)
  {
    return omega::ltl::atomic_prop::instance(
      name, omega::ltl::default_environment::instance());
  }
}

#endif

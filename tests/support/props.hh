// Atomic propositions and their BDDs for tests.
#ifndef TESTS_SUPPORT_PROPS_HH
#define TESTS_SUPPORT_PROPS_HH

#include <bdd.h>

#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"

namespace test
{
  // A new reference to the proposition `name`.
  inline omega::ltl::formula* ap(const char* name)
  {
    return omega::ltl::atomic_prop::instance(
      name, omega::ltl::default_environment::instance());
  }

  // The variable of proposition `name`, registered for `owner`.
  inline bdd prop(omega::bdd_dict& dict, const char* name, const void* owner)
  {
    omega::ltl::formula* f = ap(name);
    bdd res = omega::formula_to_bdd(f, &dict, owner);
    f->destroy();
    return res;
  }
}

#endif

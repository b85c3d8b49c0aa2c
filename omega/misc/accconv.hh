// Conversion of sets of acceptance conditions out of the minterm form.
#ifndef OMEGA_MISC_ACCCONV_HH
#define OMEGA_MISC_ACCCONV_HH

#include <bdd.h>
#include <unordered_map>

#include "omega/misc/bddhash.hh"

namespace omega
{
  // Converts a set of acceptance conditions, the disjunction of the
  // minterms of its members, into the conjunction of its members'
  // variables, or into the one full minterm of the set.  Results are
  // remembered for the life of the object.
  class acceptance_convertor
  {
  public:
    // `neg` is the conjunction of all negated acceptance variables.
    explicit acceptance_convertor(const bdd& neg);

    // The conjunction of the positive variables of the members; true for
    // the empty set.
    bdd as_positive_product(bdd acc);

    // The members' variables positive, every other acceptance variable
    // negative.
    bdd as_full_product(bdd acc);

  private:
    bdd neg_acc_;
    typedef std::unordered_map<bdd, bdd, bdd_hash> bdd_cache_t;
    bdd_cache_t positive_memo_;
    bdd_cache_t full_memo_;
  };
}

#endif

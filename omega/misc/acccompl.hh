// Complement of a set of acceptance conditions.
#ifndef OMEGA_MISC_ACCCOMPL_HH
#define OMEGA_MISC_ACCCOMPL_HH

#include <bdd.h>
#include <unordered_map>

#include "omega/misc/bddhash.hh"

namespace omega
{
  // Switches between a set of acceptance conditions in minterm form and the
  // conjunction of the positive variables of the conditions NOT in it.
  // Each direction remembers its own results: with a single condition a
  // set and a product can be the same BDD.
  class acc_compl
  {
  public:
    // `all` is the disjunction of the minterms of every condition.
    explicit acc_compl(const bdd& all);

    // The positive product of the conditions missing from `acc`.
    bdd complement(const bdd& acc);

    // The set, in minterm form, of the conditions whose variables do not
    // occur in the positive product `acc`.
    bdd reverse_complement(const bdd& acc);

  private:
    bdd all_acc_;
    typedef std::unordered_map<bdd, bdd, bdd_hash> bdd_cache_t;
    bdd_cache_t memo_;
    bdd_cache_t reverse_memo_;
  };
}

#endif

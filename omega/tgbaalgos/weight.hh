// How many times each acceptance condition occurs along a path.
#ifndef OMEGA_TGBAALGOS_WEIGHT_HH
#define OMEGA_TGBAALGOS_WEIGHT_HH

#include <bdd.h>
#include <iosfwd>
#include <map>

namespace omega
{
  // A condition is named by the number of its BDD variable.  Subtracting
  // a weight taken earlier on the same path gives the set of conditions
  // that occur between the two places.
  class weight
  {
  public:
    // `neg`: the automaton's negated acceptance conditions.
    explicit weight(const bdd& neg);

    // Counts each condition of the set `acc` once more.
    weight& operator+=(const bdd& acc);
    // Counts each condition of `acc` once less; each must be counted.
    weight& operator-=(const bdd& acc);
    // The conditions counted more often here than in `w`, which must
    // count no condition more often than this weight.
    bdd operator-(const weight& w) const;

    friend std::ostream& operator<<(std::ostream& os, const weight& w);

  private:
    // Callbacks of bdd_allsat: one call per cube, whose lowest positive
    // variable names its condition.
    static void inc_weight_handler(char* varset, int size);
    static void dec_weight_handler(char* varset, int size);

    // Counts of at least 1 only.
    std::map<int, int> m;
    bdd neg_conds;

    // The map that the running += or -= changes (the handlers have no
    // other way to reach it): one thread at a time.
    static std::map<int, int>* pm;
  };

  std::ostream& operator<<(std::ostream& os, const weight& w);
}

#endif

// Operations on BDDs that the BDD package itself does not offer, written on
// its public interface.  They live beside the package's own calls and are
// named like them.
#ifndef OMEGA_MISC_BDDEXT_HH
#define OMEGA_MISC_BDDEXT_HH

#include <bdd.h>

// The variables of `f` as a variable set (a conjunction of positive
// literals); true, the empty set, for a constant.
bdd bdd_support_set(const bdd& f);

// `f` with every variable that is not in `vars` quantified existentially;
// `vars` is a variable set (a conjunction of positive literals).
bdd bdd_existcomp(const bdd& f, const bdd& vars);

// bdd_existcomp(bdd_apply(l, r, op), vars), computed in one pass.
bdd bdd_appexcomp(const bdd& l, const bdd& r, int op, const bdd& vars);

// Strips from `f` the literals forced from its root: while one branch of
// the current node is false, its variable takes the value of the other
// branch.  Returns the conjunction of these literals and leaves in `f` the
// node where the chain stops (a terminal when `f` was a cube or constant).
// The conjunction of the result and the new `f` is the old `f`.
bdd bdd_satprefix(bdd& f);

// Whether every assignment satisfying `a` satisfies `b`.
bool bdd_implies(const bdd& a, const bdd& b);

// Reference counting on raw node numbers, as the checked calls.
inline BDD bdd_addref_nc(BDD r)
{
  return bdd_addref(r);
}

inline BDD bdd_delref_nc(BDD r)
{
  return bdd_delref(r);
}

#endif

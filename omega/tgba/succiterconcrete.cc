// The successor iterator of a symbolic automaton.
#include "omega/tgba/succiterconcrete.hh"

#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"

namespace omega
{
  tgba_succ_iterator_concrete::tgba_succ_iterator_concrete(
    const tgba_bdd_core_data& d, bdd successors)
    : data_(d),
      successors_(successors),
      remaining_(successors),
      current_(bddfalse),
      current_state_(bddfalse),
      current_acc_(bddfalse)
  {
  }

  void tgba_succ_iterator_concrete::first()
  {
    // Starts over from the whole relation, so first() can be called again after the iterator is
    // done.
    remaining_ = successors_;
    // Cleared so that the first pass of next() removes nothing from remaining_ before it picks the
    // first group.
    current_ = bddfalse;
    // An empty relation leaves the iterator done at once; otherwise next() moves onto the first
    // group.
    if (!done())
      next();
  }

  bool tgba_succ_iterator_concrete::done() const
  {
    return remaining_ == bddfalse;
  }

  void tgba_succ_iterator_concrete::next()
  {
    OMEGA_ASSERT(!done());
    for (;;)
      {
        // Drops the group just visited, so the groups of one relation never overlap.
        remaining_ &= !current_;
        if (remaining_ == bddfalse)
          return;

        // One destination: a full valuation of the Next variables, those
        // that do not matter set to false.
        bdd cube = bdd_satoneset(remaining_, data_.next_set, bddfalse);
        // Quantifying away every variable but the Next ones leaves the destination alone, so
        // current_ collects every remaining transition that reaches it.
        bdd dest = bdd_exist(cube, data_.notnext_set);
        current_ = remaining_ & dest;

        bdd a = data_.acceptance_conditions & current_;
        // No transition of the group carries an acceptance condition, so the whole destination
        // group is one step.
        if (a == bddfalse)
          {
            current_acc_ = bddfalse;
          }
        else
          {
            // Proposition valuations paired with the acceptance conditions
            // carried under them.
            bdd a2 = bdd_exist(a, data_.nownext_set);
            // Picks one proposition valuation of a2 and takes as current_acc_ the acceptance
            // conditions carried under it.
            bdd s3 = bdd_exist(bdd_satone(a2), data_.acc_set);
            current_acc_ = bdd_forall(bdd_restrict(a2, s3), data_.var_set);
            OMEGA_ASSERT(current_acc_ != bddfalse);

            // The valuations under which exactly the conditions of
            // current_acc_ are carried.
            bdd other = bdd_appex(a2, !current_acc_, bddop_and, data_.acc_set);
            // other holds the valuations under which some condition outside current_acc_ is
            // carried; y excludes them.
            bdd y = a2 & !other;
            bdd condition = bddtrue;
            bdd left = current_acc_;
            // Intersects, over each condition of current_acc_, the valuations of y that carry it,
            // so condition holds those carrying exactly current_acc_.
            while (left != bddfalse)
              {
                bdd c = bdd_satone(left);
                left &= !c;
                condition &= bdd_appex(y, c, bddop_and, data_.acc_set);
              }
            // Valuations of this destination with other acceptance sets stay in remaining_ and
            // come out as later steps.
            current_ = condition & dest;
          }
        OMEGA_ASSERT(current_ != bddfalse);
        OMEGA_ASSERT(bdd_exist(current_, data_.notnext_set) == dest);

        current_state_ = bdd_replace(dest, data_.dict->rename_next_as_now);
        // A destination with no transition in the relation is skipped: the loop removes its group
        // and tries the next.
        if ((current_state_ & data_.relation) != bddfalse)
          return;
      }
  }

  state_bdd* tgba_succ_iterator_concrete::current_state() const
  {
    OMEGA_ASSERT(!done());
    return new state_bdd(current_state_);
  }

  bdd tgba_succ_iterator_concrete::current_condition() const
  {
    OMEGA_ASSERT(!done());
    return bdd_exist(current_, data_.notvar_set);
  }

  bdd tgba_succ_iterator_concrete::current_acceptance_conditions() const
  {
    OMEGA_ASSERT(!done());
    return current_acc_;
  }
}

// The defaults of the automaton interface: supports, annotations, projections.
#include "omega/tgba/tgba.hh"

namespace omega
{
  tgba::tgba()
    : last_support_conditions_input_(nullptr),
      last_support_variables_input_(nullptr),
      last_support_conditions_output_(bddfalse),
      last_support_variables_output_(bddfalse),
      num_acc_(-1)
  {
  }

  tgba::~tgba()
  {
    if (last_support_conditions_input_)
      last_support_conditions_input_->destroy();
    if (last_support_variables_input_)
      last_support_variables_input_->destroy();
  }

  bdd tgba::cached_support(const state* s, const state*& last_input,
                           bdd& last_output,
                           bdd (tgba::*compute)(const state*) const) const
  {
    // Recomputes only when the state differs from the cached one, so repeated queries on one state
    // cost one computation.
    if (!last_input || last_input->compare(s) != 0)
      {
        last_output = (this->*compute)(s);
        if (last_input)
          last_input->destroy();
        // A clone is kept because `s` is only borrowed; the old clone is released first, so each
        // cache holds one state.
        last_input = s->clone();
      }
    return last_output;
  }

  bdd tgba::support_conditions(const state* s) const
  {
    return cached_support(s, last_support_conditions_input_,
                          last_support_conditions_output_,
                          &tgba::compute_support_conditions);
  }

  bdd tgba::support_variables(const state* s) const
  {
    return cached_support(s, last_support_variables_input_,
                          last_support_variables_output_,
                          &tgba::compute_support_variables);
  }

  std::string tgba::transition_annotation(const tgba_succ_iterator*) const
  {
    return std::string();
  }

  state* tgba::project_state(const state* s, const tgba* t) const
  {
    if (t == this)
      return s->clone();
    // Any other automaton has no part of `s`.
    return nullptr;
  }

  unsigned tgba::number_of_acceptance_conditions() const
  {
    // num_acc_ stays -1 until the first count.
    if (num_acc_ < 0)
      {
        int n = 0;
        bdd all = all_acceptance_conditions();
        while (all != bddfalse)
          {
            ++n;
            // Each round removes one satisfying path: with conditions a∧¬b and ¬a∧b the loop runs
            // twice and counts 2.
            all -= bdd_satone(all);
          }
        num_acc_ = n;
      }
    return static_cast<unsigned>(num_acc_);
  }
}

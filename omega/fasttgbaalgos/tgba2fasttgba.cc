// The conversion of the property automaton into a fast automaton.
#include "omega/fasttgbaalgos/tgba2fasttgba.hh"

#include <vector>

#include "omega/ltlast/constant.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/reachiter.hh"
#include "omega/tgbaalgos/scc.hh"

namespace omega
{
  namespace
  {
    // The position of v in vars, or -1.
    int position(const std::vector<int>& vars, int v)
    {
      // A linear search over one entry per proposition or acceptance variable, so each lookup
      // costs the length of the vector.
      for (size_t i = 0; i < vars.size(); ++i)
        if (vars[i] == v)
          return static_cast<int>(i);
      return -1;
    }

    // Builds the fast automaton while the breadth-first iteration visits `a`. start() sets up the
    // variable tables, then each visited state and transition is copied through process_state and
    // process_link, with component data read from the SCC map.
    class converter_bfs : public tgba_reachable_iterator_breadth_first
    {
    public:
      converter_bfs(const tgba* a, ap_dict& aps, acc_dict& accs,
                    const scc_map* sm)
        : tgba_reachable_iterator_breadth_first(a),
          result_(nullptr),
          aps_(&aps),
          accs_(&accs),
          sm_(sm)
      {
      }

      fasttgbaexplicit* result() const { return result_; }

      void start() override
      {
        // Created here rather than in the constructor, so result() is null until run() starts; the
        // iterator never deletes it.
        result_ = new fasttgbaexplicit(aps_, accs_);
        bdd_dict* d = automata_->get_dict();
        // ap_vars_ and ap_index_ grow in step: entry i pairs a BDD variable of the dictionary with
        // its number in aps, so the index position() finds in ap_vars_ is read from ap_index_.
        for (const auto& i: d->var_map)
          {
            ap_vars_.push_back(i.second);
            ap_index_.push_back(aps_->register_ap_for_aut(i.first, result_));
          }
        const ltl::formula* t = ltl::constant::true_instance();
        // For a numbered explicit SBA with acceptance conditions, only the entry keyed by the true
        // constant becomes a mark; otherwise every acceptance variable registered for `a` does.
        bool numbered_sba = dynamic_cast<const sba_explicit_number*>(automata_)
                            && automata_->number_of_acceptance_conditions() > 0;
        for (const auto& i: d->acc_map)
          {
            if (numbered_sba && i.first != t)
              continue;
            if (!d->is_registered_acceptance_variable(i.first, automata_))
              continue;
            acc_vars_.push_back(i.second);
            acc_index_.push_back(
              accs_->register_acc_for_aut(i.first->dump(), result_));
          }
      }

      void process_state(const state* s, int n, tgba_succ_iterator*) override
      {
        fast_explicit_state* st = result_->add_state(n);
        unsigned c = sm_->scc_of_state(s);
        st->scc_ = static_cast<int>(c);
        st->accepting_ = sm_->accepting(c);
        if (const state_explicit_formula* f
            = dynamic_cast<const state_explicit_formula*>(s))
          st->formula_ = f->label();
        st->set_strength(st->accepting_ ? strong_scc : non_accepting_scc);
      }

      void process_link(const state*, int n, const state*, int m,
                        const tgba_succ_iterator* it) override
      {
        // The mark set is the union of the positive variables met on every path of the acceptance
        // BDD. A path stops at the first positive variable that is not one of `a`'s acceptance
        // variables. For a|b, the first path gives a and the remainder !a&b gives b, so both marks
        // are set.
        markset marks(*accs_);
        bdd acc = it->current_acceptance_conditions();
        while (acc != bddfalse)
          {
            bdd p = bdd_satone(acc);
            // Removing the path just read makes the loop end once every path has been handled.
            acc &= !p;
            // Only the positive variables of the path name marks.
            while (p != bddtrue)
              {
                bdd high = bdd_high(p);
                if (high == bddfalse)
                  {
                    p = bdd_low(p);
                    continue;
                  }
                int k = position(acc_vars_, bdd_var(p));
                if (k < 0)
                  break;
                marks.set_mark(acc_index_[k]);
                p = high;
              }
          }

        // Each path of the condition becomes its own fast transition with the same marks. Because
        // each path is removed before the next is drawn, the cubes are pairwise disjoint: a|b
        // yields a and !a&b, so two transitions. A false condition adds none.
        bdd cond = it->current_condition();
        while (cond != bddfalse)
          {
            cube c(*aps_);
            bdd p = bdd_satone(cond);
            cond &= !p;
            while (p != bddtrue)
              {
                int k = position(ap_vars_, bdd_var(p));
                // Conditions are written over proposition variables only.
                OMEGA_ASSERT(k >= 0);
                bdd high = bdd_high(p);
                if (high != bddfalse)
                  {
                    // A positive branch sets the proposition true and a negative branch sets it
                    // false; variables absent from the path are never set in the cube.
                    c.set_true_var(ap_index_[k]);
                    p = high;
                  }
                else
                  {
                    c.set_false_var(ap_index_[k]);
                    p = bdd_low(p);
                  }
              }
            result_->add_transition(n, m, c, marks);
          }
      }

    private:
      fasttgbaexplicit* result_;
      ap_dict* aps_;
      acc_dict* accs_;
      const scc_map* sm_;
      std::vector<int> ap_vars_;
      std::vector<int> ap_index_;
      std::vector<int> acc_vars_;
      std::vector<int> acc_index_;
    };
  }

  fasttgbaexplicit* tgba_2_fasttgba(const tgba* a, ap_dict& aps, acc_dict& accs)
  {
    // The map must be built before the run, since process_state reads components and acceptance
    // from it.
    scc_map sm(a);
    sm.build_map();
    converter_bfs conv(a, aps, accs, &sm);
    conv.run();
    // Ownership passes to the caller; conv does not free the automaton when it goes out of scope.
    return conv.result();
  }
}

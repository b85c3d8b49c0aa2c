// The replay of an accepting run on its automaton, printed step by step.
#include "omega/tgbaalgos/replayrun.hh"

#include <ostream>
#include <set>
#include <unordered_map>

#include "omega/tgba/bddprint.hh"

namespace omega
{
  void write_transition_annotation(std::ostream& os, const tgba* a,
                                   const tgba_succ_iterator* i)
  {
    std::string s = a->transition_annotation(i);
    if (!s.empty())
      os << ' ' << s;
  }

  namespace
  {
    // Where the debug form remembers the serial numbers of the states it
    // printed; it holds the state objects it is given.
    class occurrences
    {
    public:
      ~occurrences()
      {
        for (auto& p: seen_)
          p.first->destroy();
      }

      // Adds `serial` for `s` and returns the earlier serials of equal
      // states; `s` is replaced by the stored instance.
      std::set<int> add(const state*& s, int serial)
      {
        auto r = seen_.emplace(s, std::set<int>());
        if (!r.second && r.first->first != s)
          {
            s->destroy();
            s = r.first->first;
          }
        std::set<int> earlier = r.first->second;
        r.first->second.insert(serial);
        return earlier;
      }

      bool holds(const state* s) const
      {
        auto i = seen_.find(s);
        return i != seen_.end() && i->first == s;
      }

    private:
      std::unordered_map<const state*, std::set<int>, state_ptr_hash,
                         state_ptr_equal>
        seen_;
    };
  }

  namespace
  {
    // The replay, stage by stage: the first state, then every step of
    // the prefix and of the cycle with its transition looked up among the
    // automaton's successors, then the acceptance seen on the cycle.
    class run_replayer
    {
    public:
      run_replayer(std::ostream& os, const tgba* a, const tgba_run* run,
                   bool debug)
        : os_(os),
          a_(a),
          run_(run),
          debug_(debug),
          dict_(a->get_dict()),
          expected_all_acc_(a->all_acceptance_conditions())
      {
      }

      bool replay()
      {
        // A run without cycle is not an accepting run of anything.
        if (run_->cycle.empty())
          return false;
        const state* s = a_->get_init_state();
        start_first_part();
        if (!starts_at(s))
          return false;
        for (; i_ != l_->end(); ++serial_)
          {
            print_state(s);
            bdd label = i_->label;
            bdd acc = i_->acc;
            bool in_cycle = l_ == &run_->cycle;
            const state* next = advance();
            s = step(s, label, acc, next);
            if (!s)
              return false;
            // The transition into the cycle is not part of it.
            if (in_cycle)
              note_cycle_acceptance(acc);
          }
        // The state the cycle came back to.
        if (!(debug_ && seen_.holds(s)))
          s->destroy();
        return cycle_accepts();
      }

    private:
      // The prefix, or the cycle when there is no prefix.
      void start_first_part()
      {
        if (run_->prefix.empty())
          {
            l_ = &run_->cycle;
            in_ = "cycle";
            if (!debug_)
              os_ << "No prefix.\nCycle:" << std::endl;
          }
        else
          {
            l_ = &run_->prefix;
            in_ = "prefix";
            if (!debug_)
              os_ << "Prefix:" << std::endl;
          }
        i_ = l_->begin();
      }

      // Whether the run starts at the initial state `s`; `s` is destroyed
      // when it does not.
      bool starts_at(const state* s)
      {
        if (s->compare(i_->s) == 0)
          return true;
        if (debug_)
          os_ << "ERROR: First state of run (in " << in_
              << "): " << a_->format_state(i_->s) << std::endl
              << "does not match initial state of automata: "
              << a_->format_state(s) << std::endl;
        s->destroy();
        return false;
      }

      // The state line; the debug form numbers the states and recalls the
      // earlier numbers of equal ones (and keeps `s` for that).
      void print_state(const state*& s)
      {
        if (debug_)
          {
            std::set<int> earlier = seen_.add(s, serial_);
            os_ << "\nstate " << serial_ << " in " << in_;
            for (int n: earlier)
              os_ << " == " << n;
            os_ << ": ";
          }
        else
          {
            os_ << "  ";
          }
        os_ << a_->format_state(s);
      }

      // Moves to the next step, from the prefix into the cycle when the
      // prefix ends, and returns the state the current step must reach.
      const state* advance()
      {
        ++i_;
        if (i_ != l_->end())
          return i_->s;
        if (l_ == &run_->prefix)
          {
            l_ = &run_->cycle;
            in_ = "cycle";
            i_ = l_->begin();
            if (!debug_)
              os_ << "Cycle:" << std::endl;
          }
        return l_->begin()->s;
      }

      // Follows the transition of `s` labelled `label`, `acc` to `next`
      // and prints it; the state reached, or null (reported in the debug
      // form) when `s` has no such transition.  `s` is released unless
      // the debug form keeps it.
      const state* step(const state* s, const bdd& label, const bdd& acc,
                        const state* next)
      {
        tgba_succ_iterator* j = a_->succ_iter(s);
        if (!debug_)
          s->destroy();
        const state* dest = find_successor(j, label, acc, next);
        if (!dest)
          {
            if (debug_)
              report_missing(j, label, acc, next);
            delete j;
            return nullptr;
          }
        print_transition(j, label, acc);
        delete j;
        return dest;
      }

      // The successor of `j` equal to `next` under `label` and `acc`, for
      // the caller to destroy; null when there is none.
      static const state* find_successor(tgba_succ_iterator* j,
                                         const bdd& label, const bdd& acc,
                                         const state* next)
      {
        for (j->first(); !j->done(); j->next())
          {
            if (j->current_condition() != label
                || j->current_acceptance_conditions() != acc)
              continue;
            const state* s2 = j->current_state();
            if (s2->compare(next) == 0)
              return s2;
            s2->destroy();
          }
        return nullptr;
      }

      void report_missing(tgba_succ_iterator* j, const bdd& label,
                          const bdd& acc, const state* next)
      {
        os_ << "ERROR: no transition with label="
            << bdd_format_formula(dict_, label)
            << " and acc=" << bdd_format_accset(dict_, acc) << " leaving state "
            << serial_ << " for state " << a_->format_state(next) << std::endl
            << "The following transitions leave state " << serial_ << ":"
            << std::endl;
        for (j->first(); !j->done(); j->next())
          {
            const state* s2 = j->current_state();
            os_ << "  *";
            write_transition_annotation(os_, a_, j);
            os_ << " label = "
                << bdd_format_formula(dict_, j->current_condition())
                << " and acc = "
                << bdd_format_accset(dict_, j->current_acceptance_conditions())
                << " going to " << a_->format_state(s2) << std::endl;
            s2->destroy();
          }
      }

      void print_transition(const tgba_succ_iterator* j, const bdd& label,
                            const bdd& acc)
      {
        if (debug_)
          {
            os_ << "transition ";
            write_transition_annotation(os_, a_, j);
            os_ << " with label = " << bdd_format_formula(dict_, label)
                << " and acc = " << bdd_format_accset(dict_, acc) << std::endl;
          }
        else
          {
            os_ << "  |  ";
            write_transition_annotation(os_, a_, j);
            os_ << bdd_format_formula(dict_, label) << '\t'
                << bdd_format_accset(dict_, acc) << std::endl;
          }
      }

      void note_cycle_acceptance(const bdd& acc)
      {
        all_acc_ |= acc;
        if (all_acc_seen_ || all_acc_ != expected_all_acc_)
          return;
        all_acc_seen_ = true;
        if (debug_)
          os_ << "all acceptance conditions ("
              << bdd_format_accset(dict_, all_acc_) << ") have been seen"
              << std::endl;
      }

      bool cycle_accepts()
      {
        if (all_acc_ == expected_all_acc_)
          return true;
        if (debug_)
          os_ << "ERROR: The cycle's acceptance conditions ("
              << bdd_format_accset(dict_, all_acc_) << ") do not" << std::endl
              << "match those of the automata ("
              << bdd_format_accset(dict_, expected_all_acc_) << std::endl;
        return false;
      }

      std::ostream& os_;
      const tgba* a_;
      const tgba_run* run_;
      const bool debug_;
      const bdd_dict* dict_;
      const bdd expected_all_acc_;
      int serial_ = 1;
      const tgba_run::steps* l_ = nullptr;
      const char* in_ = nullptr;
      tgba_run::steps::const_iterator i_;
      bdd all_acc_ = bddfalse;
      bool all_acc_seen_ = false;
      occurrences seen_;
    };
  }

  bool replay_tgba_run(std::ostream& os, const tgba* a, const tgba_run* run,
                       bool debug)
  {
    return run_replayer(os, a, run, debug).replay();
  }
}

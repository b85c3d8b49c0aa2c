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
                         state_ptr_equal> seen_;
    };
  }

  bool replay_tgba_run(std::ostream& os, const tgba* a, const tgba_run* run,
                       bool debug)
  {
    // A run without cycle is not an accepting run of anything.
    if (run->cycle.empty())
      return false;

    const bdd_dict* dict = a->get_dict();
    const state* s = a->get_init_state();
    int serial = 1;
    const tgba_run::steps* l;
    const char* in;
    bdd all_acc = bddfalse;
    const bdd expected_all_acc = a->all_acceptance_conditions();
    bool all_acc_seen = false;
    occurrences seen;

    if (run->prefix.empty())
      {
        l = &run->cycle;
        in = "cycle";
        if (!debug)
          os << "No prefix.\nCycle:" << std::endl;
      }
    else
      {
        l = &run->prefix;
        in = "prefix";
        if (!debug)
          os << "Prefix:" << std::endl;
      }

    tgba_run::steps::const_iterator i = l->begin();

    if (s->compare(i->s) != 0)
      {
        if (debug)
          os << "ERROR: First state of run (in " << in << "): "
             << a->format_state(i->s) << std::endl
             << "does not match initial state of automata: "
             << a->format_state(s) << std::endl;
        s->destroy();
        return false;
      }

    for (; i != l->end(); ++serial)
      {
        if (debug)
          {
            std::set<int> earlier = seen.add(s, serial);
            os << "\nstate " << serial << " in " << in;
            for (int n: earlier)
              os << " == " << n;
            os << ": ";
          }
        else
          {
            os << "  ";
          }
        os << a->format_state(s);

        bdd label = i->label;
        bdd acc = i->acc;
        bool in_cycle = l == &run->cycle;
        const state* next;
        ++i;
        if (i == l->end())
          {
            if (l == &run->prefix)
              {
                l = &run->cycle;
                in = "cycle";
                i = l->begin();
                if (!debug)
                  os << "Cycle:" << std::endl;
              }
            next = l->begin()->s;
          }
        else
          {
            next = i->s;
          }

        tgba_succ_iterator* j = a->succ_iter(s);
        if (!debug)
          s->destroy();
        const state* dest = nullptr;
        for (j->first(); !j->done(); j->next())
          {
            if (j->current_condition() != label
                || j->current_acceptance_conditions() != acc)
              continue;
            const state* s2 = j->current_state();
            if (s2->compare(next) == 0)
              {
                dest = s2;
                break;
              }
            s2->destroy();
          }

        if (!dest)
          {
            if (debug)
              {
                os << "ERROR: no transition with label="
                   << bdd_format_formula(dict, label) << " and acc="
                   << bdd_format_accset(dict, acc) << " leaving state "
                   << serial << " for state " << a->format_state(next)
                   << std::endl << "The following transitions leave state "
                   << serial << ":" << std::endl;
                for (j->first(); !j->done(); j->next())
                  {
                    const state* s2 = j->current_state();
                    os << "  *";
                    write_transition_annotation(os, a, j);
                    os << " label = "
                       << bdd_format_formula(dict, j->current_condition())
                       << " and acc = "
                       << bdd_format_accset(
                            dict, j->current_acceptance_conditions())
                       << " going to " << a->format_state(s2) << std::endl;
                    s2->destroy();
                  }
              }
            delete j;
            return false;
          }

        if (debug)
          {
            os << "transition ";
            write_transition_annotation(os, a, j);
            os << " with label = " << bdd_format_formula(dict, label)
               << " and acc = " << bdd_format_accset(dict, acc)
               << std::endl;
          }
        else
          {
            os << "  |  ";
            write_transition_annotation(os, a, j);
            os << bdd_format_formula(dict, label) << '\t'
               << bdd_format_accset(dict, acc) << std::endl;
          }
        delete j;
        s = dest;

        // The transition into the cycle is not part of it.
        if (in_cycle)
          {
            all_acc |= acc;
            if (!all_acc_seen && all_acc == expected_all_acc)
              {
                all_acc_seen = true;
                if (debug)
                  os << "all acceptance conditions ("
                     << bdd_format_accset(dict, all_acc)
                     << ") have been seen" << std::endl;
              }
          }
      }
    // The state the cycle came back to.
    if (!(debug && seen.holds(s)))
      s->destroy();

    if (all_acc != expected_all_acc)
      {
        if (debug)
          os << "ERROR: The cycle's acceptance conditions ("
             << bdd_format_accset(dict, all_acc) << ") do not" << std::endl
             << "match those of the automata ("
             << bdd_format_accset(dict, expected_all_acc) << std::endl;
        return false;
      }
    return true;
  }
}

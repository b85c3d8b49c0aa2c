// A nested depth-first emptiness check for generalised Büchi acceptance.
#include "omega/tgbaalgos/tau03.hh"

#include <unordered_map>
#include <utility>

#include "omega/tgbaalgos/ndfs_result.hh"

namespace omega
{
  namespace
  {
    // Only BLUE is ever stored; a state missing from the table counts as white.
    enum color
    {
      WHITE = 0,
      BLUE = 1
    };

    // Every visited state with the acceptance conditions that reached it;
    // the table owns the states.
    class explicit_tau03_search_heap
    {
      typedef std::unordered_map<const state*, std::pair<color, bdd>,
                                 state_ptr_hash, state_ptr_equal>
        hash_type;

    public:
      static const int has_size = 1;

      // Points into the table entry of a visited state, or is null for a white one.
      // std::unordered_map keeps element addresses across later insertions, so a reference stays
      // valid while new states are added.
      class color_ref
      {
      public:
        explicit color_ref(std::pair<color, bdd>* p)
          : p_(p)
        {
        }
        bool is_white() const { return !p_; }
        const bdd& get_acc() const { return p_->second; }
        void cumulate_acc(const bdd& a) { p_->second |= a; }

      private:
        std::pair<color, bdd>* p_;
      };

      explicit_tau03_search_heap() = default;
      explicit_tau03_search_heap(const explicit_tau03_search_heap&) = delete;
      explicit_tau03_search_heap& operator=(const explicit_tau03_search_heap&)
        = delete;

      ~explicit_tau03_search_heap()
      {
        for (const auto& p: h)
          p.first->destroy();
      }

      // A stored state equal to `s` replaces it.
      color_ref get_color_ref(const state*& s)
      {
        auto i = find_stored(h, s);
        if (i == h.end())
          return color_ref(nullptr);
        return color_ref(&i->second);
      }

      void add_new_state(const state* s, color c)
      {
        // A new state starts with no condition gathered; inserting a state already present trips
        // the assertion.
        bool fresh = h.emplace(s, std::make_pair(c, bdd(bddfalse))).second;
        OMEGA_ASSERT(fresh);
      }

      bool has_been_visited(const state* s) const
      {
        return h.find(s) != h.end();
      }

      unsigned size() const { return static_cast<unsigned>(h.size()); }

    private:
      hash_type h;
    };

    class tau03_search : public one_shot_search<explicit_tau03_search_heap>
    {
    public:
      tau03_search(const tgba* a, option_map o)
        : one_shot_search(a, o)
      {
      }

    private:
      typedef explicit_tau03_search_heap::color_ref color_ref;

      void add_initial(const state* s0) override { h.add_new_state(s0, BLUE); }

      // A state is handled once its own iterator is done, that is in post-order, when all its
      // successors are already in the table.
      bool dfs_blue() override
      {
        while (!st_blue.empty())
          {
            stack_item& f = st_blue.front();
            if (!f.it->done())
              {
                bdd label, acc;
                const state* s = take_successor(f, label, acc);
                if (h.get_color_ref(s).is_white())
                  {
                    inc_states();
                    h.add_new_state(s, BLUE);
                    push(st_blue, s, label, acc);
                  }
                continue;
              }

            // Every successor is known: push the conditions of each
            // outgoing transition forward from it.
            const state* fs = f.s;
            color_ref c = h.get_color_ref(fs);
            OMEGA_ASSERT(!c.is_white());
            // f.it is exhausted, so the successors are walked again with a fresh iterator, which
            // is deleted after the loop.
            tgba_succ_iterator* i = a_->succ_iter(f.s);
            for (i->first(); !i->done(); i->next())
              {
                inc_transitions();
                const state* s = i->current_state();
                bdd label = i->current_condition();
                bdd acc = i->current_acceptance_conditions();
                color_ref cp = h.get_color_ref(s);
                OMEGA_ASSERT(!cp.is_white());
                // acu joins the transition's conditions with those gathered at the source. A red
                // search starts only when acu adds something to the successor. Example: source
                // with A, transition with B, successor with A gives acu = A|B. The successor lacks
                // B, so it gets A|B and a red search carries A|B on.
                bdd acu = acc | c.get_acc();
                if ((cp.get_acc() & acu) != acu)
                  {
                    cp.cumulate_acc(acu);
                    push(st_red, s, label, acc);
                    dfs_red(acu);
                  }
              }
            delete i;
            // Checked after every red search from fs. If fs has gathered all conditions, a cycle
            // through it meets each one; fs stays on the blue stack for the result.
            if (c.get_acc() == all_conditions)
              return true;
            pop(st_blue);
          }
        return false;
      }

      // Walks only states already in the table, adding acu to those that lack part of it. It never
      // reports a cycle itself; dfs_blue makes that test once the red search ends.
      void dfs_red(const bdd& acu)
      {
        OMEGA_ASSERT(!st_red.empty());
        while (!st_red.empty())
          {
            stack_item& f = st_red.front();
            if (f.it->done())
              {
                pop(st_red);
                continue;
              }
            bdd label, acc;
            const state* s = take_successor(f, label, acc);
            color_ref c = h.get_color_ref(s);
            // A white state lies outside what the blue search explored and is not stored, so it is
            // released here instead of being entered.
            if (c.is_white())
              s->destroy();
            else if ((c.get_acc() & acu) != acu)
              {
                c.cumulate_acc(acu);
                push(st_red, s, label, acc);
              }
          }
      }
    };
  }

  emptiness_check* explicit_tau03_search(const tgba* a, option_map o)
  {
    // -1U is the largest unsigned, so there is no upper bound: any number of conditions from one
    // up is accepted.
    require_acceptance_conditions(a, "Tau03", 1, -1U);
    return new tau03_search(a, o);
  }
}

// The optimised nested depth-first check for generalised Büchi acceptance.
#include "omega/tgbaalgos/tau03opt.hh"

#include <unordered_map>
#include <utility>
#include <vector>

#include "omega/tgbaalgos/ndfs_result.hh"
#include "omega/tgbaalgos/weight.hh"

namespace omega
{
  namespace
  {
    // CYAN: on the blue stack; BLUE: left by the blue search.
    enum color
    {
      // WHITE is never stored: cyan states live in hc, blue ones in h, and a state in neither is
      // white.
      WHITE = 0,
      CYAN = 1,
      BLUE = 2
    };

    // The states of the blue stack, each with the weight of the stack
    // path that entered it, apart from the others; both tables keep the
    // acceptance conditions that reached each state, and own the states.
    class explicit_tau03_opt_search_heap
    {
      typedef std::unordered_map<const state*, std::pair<color, bdd>,
                                 state_ptr_hash, state_ptr_equal>
        hash_type;
      // For each cyan state, the top_weight just after it was pushed, and the conditions it has
      // gathered.
      typedef std::unordered_map<const state*, std::pair<weight, bdd>,
                                 state_ptr_hash, state_ptr_equal>
        hcyan_type;

    public:
      static const int has_size = 1;

      // A cyan reference keeps both tables and the state so that set_color can move its entry. The
      // other kind points straight into h, or is null for a white state.
      class color_ref
      {
      public:
        // A cyan state.
        color_ref(hash_type* h, hcyan_type* hc, const state* s,
                  hcyan_type::value_type* e)
          : is_cyan_(true),
            w_(&e->second.first),
            h_(h),
            hc_(hc),
            s_(s),
            p_(nullptr),
            acc_(&e->second.second)
        {
        }
        // Another state; white when `e` is null.
        explicit color_ref(hash_type::value_type* e)
          : is_cyan_(false),
            w_(nullptr),
            h_(nullptr),
            hc_(nullptr),
            s_(nullptr),
            p_(e ? &e->second.first : nullptr),
            acc_(e ? &e->second.second : nullptr)
        {
        }

        bool is_white() const { return !is_cyan_ && !p_; }
        color get_color() const { return is_cyan_ ? CYAN : *p_; }
        const bdd& get_acc() const
        {
          OMEGA_ASSERT(!is_white());
          return *acc_;
        }
        void cumulate_acc(const bdd& a)
        {
          OMEGA_ASSERT(!is_white());
          *acc_ |= a;
        }
        const weight& get_weight() const
        {
          OMEGA_ASSERT(is_cyan_);
          return *w_;
        }
        // A cyan state's entry moves from hc to h with its gathered conditions, and the reference
        // is re-pointed to the new entry and stops being cyan. For other states only the colour
        // changes.
        void set_color(color c)
        {
          if (!is_cyan_)
            {
              *p_ = c;
              return;
            }
          auto p = h_->emplace(s_, std::make_pair(c, *acc_));
          OMEGA_ASSERT(p.second);
          p_ = &p.first->second.first;
          acc_ = &p.first->second.second;
          size_t i = hc_->erase(s_);
          OMEGA_ASSERT(i == 1);
          is_cyan_ = false;
          w_ = nullptr;
        }

      private:
        bool is_cyan_;
        const weight* w_;
        hash_type* h_;
        hcyan_type* hc_;
        const state* s_;
        color* p_;
        bdd* acc_;
      };

      explicit_tau03_opt_search_heap() = default;
      explicit_tau03_opt_search_heap(const explicit_tau03_opt_search_heap&)
        = delete;
      explicit_tau03_opt_search_heap&
      operator=(const explicit_tau03_opt_search_heap&)
        = delete;

      ~explicit_tau03_opt_search_heap()
      {
        for (const auto& p: hc)
          p.first->destroy();
        for (const auto& p: h)
          p.first->destroy();
      }

      // A stored state equal to `s` replaces it.
      color_ref get_color_ref(const state*& s)
      {
        // hc is searched first; the assertions on insertion keep a state from being in both
        // tables.
        auto ic = find_stored(hc, s);
        if (ic != hc.end())
          {
            return color_ref(&h, &hc, s, &*ic);
          }
        auto ih = find_stored(h, s);
        if (ih != h.end())
          {
            return color_ref(&*ih);
          }
        return color_ref(nullptr);
      }

      // Every new state starts cyan, with no condition gathered, because it is entered by being
      // pushed on the blue stack.
      void add_new_state(const state* s, const weight& w)
      {
        OMEGA_ASSERT(h.find(s) == h.end());
        bool fresh = hc.emplace(s, std::make_pair(w, bdd(bddfalse))).second;
        OMEGA_ASSERT(fresh);
      }

      bool has_been_visited(const state* s) const
      {
        return hc.find(s) != hc.end() || h.find(s) != h.end();
      }

      unsigned size() const
      {
        return static_cast<unsigned>(h.size() + hc.size());
      }

    private:
      hash_type h;
      hcyan_type hc;
    };

    class tau03_opt_search
      : public one_shot_search<explicit_tau03_opt_search_heap>
    {
    public:
      tau03_opt_search(const tgba* a, option_map o)
        : one_shot_search(a, o),
          top_weight(a->neg_acceptance_conditions()),
          condstack_on(o_.get("condstack") != 0),
          ordering_on(condstack_on && o_.get("ordering") != 0),
          weights_on(o_.get("weights", 1) != 0),
          redweights_on(weights_on && o_.get("redweights", 1) != 0)
      {
        // Cuts all_conditions into the successive cubes bdd_satone picks until none is left; the
        // order stays fixed for the whole search.
        if (ordering_on)
          for (bdd rest = all_conditions; rest != bddfalse;)
            {
              bdd k = bdd_satone(rest);
              condition_order.push_back(k);
              rest &= !k;
            }
      }

    private:
      typedef explicit_tau03_opt_search_heap::color_ref color_ref;

      // The conditions of `condition_order` up to the first one that `x`
      // lacks.
      bdd ordered_prefix(const bdd& x) const
      {
        bdd res = bddfalse;
        for (const bdd& k: condition_order)
          {
            if ((x & k) == bddfalse)
              break;
            res |= k;
          }
        return res;
      }

      // Propagates `acu`, from the state `c` of the blue stack, along the
      // transition to `s`; true when a red search finds a cycle.
      bool propagate(color_ref& cp, const bdd& acu, const state* s,
                     const bdd& label, const bdd& acc)
      {
        // Only acp is tested and stored at cp, but the red search still carries the whole acu.
        bdd acp = ordering_on ? ordered_prefix(acu) : acu;
        if ((cp.get_acc() & acp) == acp)
          return false;
        cp.cumulate_acc(acp);
        push(st_red, s, label, acc);
        return dfs_red(acu);
      }

      void add_initial(const state* s0) override
      {
        h.add_new_state(s0, top_weight);
      }

      bool dfs_blue() override
      {
        while (!st_blue.empty())
          {
            stack_item& f = st_blue.front();
            if (!f.it->done())
              {
                bdd label, acc;
                const state* s = take_successor(f, label, acc);
                color_ref cp = h.get_color_ref(s);
                if (cp.is_white())
                  {
                    // top_weight takes the conditions of each transition pushed and gives them
                    // back when it is popped. Its difference with a cyan state's recorded weight
                    // therefore covers the stack path from that state to the top.
                    if (weights_on)
                      top_weight += acc;
                    inc_states();
                    h.add_new_state(s, top_weight);
                    push(st_blue, s, label, acc);
                    continue;
                  }
                const state* fs = f.s;
                color_ref c = h.get_color_ref(fs);
                OMEGA_ASSERT(!c.is_white());
                // A transition back into the blue stack closes a cycle. That cycle is made of the
                // stack path from cp to the top, the source's and cp's gathered conditions, and
                // this transition. If together they cover all conditions, the cycle is accepting,
                // and pushing s on the red stack leaves it for the result.
                if (cp.get_color() == CYAN
                    && all_conditions
                         == ((top_weight - cp.get_weight()) | c.get_acc() | acc
                             | cp.get_acc()))
                  {
                    cp.cumulate_acc(all_conditions);
                    push(st_red, s, label, acc);
                    return true;
                  }
                // Otherwise the conditions of this transition and of its source are propagated
                // into s.
                if (propagate(cp, acc | c.get_acc(), s, label, acc))
                  return true;
                continue;
              }

            // Back over the transition from the predecessor.
            const state* s = f.s;
            // label and acc are copied before the pop removes f's item. The weight is lowered only
            // afterwards, undoing what the push of s added.
            bdd label = f.label;
            bdd acc = f.acc;
            pop(st_blue);
            if (weights_on)
              top_weight -= acc;
            color_ref cp = h.get_color_ref(s);
            OMEGA_ASSERT(!cp.is_white());
            // s turns blue before any red search starts, so that search does not take s for a
            // blue-stack state with a stale weight.
            cp.set_color(BLUE);
            // The transition into s was not propagated when s was pushed white, so it is
            // propagated now that the blue search has left s.
            if (!st_blue.empty())
              {
                const state* ts = st_blue.front().s;
                color_ref c = h.get_color_ref(ts);
                OMEGA_ASSERT(!c.is_white());
                if (propagate(cp, acc | c.get_acc(), s, label, acc))
                  return true;
              }
          }
        return false;
      }

      // Depth-first over known states, starting from the state just pushed on st_red. depth counts
      // the red stack, and each condition_stack entry records the conditions added to acu when a
      // state was entered at that depth.
      bool dfs_red(bdd acu)
      {
        OMEGA_ASSERT(!st_red.empty());
        // The conditions added to `acu` at each depth of the red stack.
        std::vector<std::pair<bdd, unsigned>> condition_stack;
        // This entry is removed when the starting state is popped and depth reaches 0.
        condition_stack.emplace_back(bddfalse, 0);
        unsigned depth = 1;
        while (!st_red.empty())
          {
            stack_item& f = st_red.front();
            if (f.it->done())
              {
                pop(st_red);
                --depth;
                // Example: entering a state from depth 1 records (new, 1) and makes depth 2.
                // Popping it brings depth back to 1, which matches, so exactly the conditions it
                // had added are removed from acu.
                if (!condition_stack.empty()
                    && condition_stack.back().second == depth)
                  {
                    acu &= !condition_stack.back().first;
                    condition_stack.pop_back();
                  }
                continue;
              }
            bdd label, acc;
            const state* s = take_successor(f, label, acc);
            color_ref cp = h.get_color_ref(s);
            if (cp.is_white())
              {
                s->destroy();
                continue;
              }
            // Reaching the blue stack again closes a cycle. With redweights the stack path from cp
            // to the top counts too, and a full cover is an accepting cycle.
            if (cp.get_color() == CYAN
                && all_conditions
                     == ((redweights_on ? top_weight - cp.get_weight()
                                        : bdd(bddfalse))
                         | cp.get_acc() | acc | acu))
              {
                cp.cumulate_acc(all_conditions);
                push(st_red, s, label, acc);
                return true;
              }
            // With ordering, cp's own conditions are included, so the prefix can reach past what
            // acu and acc bring. With condstack alone, the transition's conditions are added too.
            bdd acp = ordering_on    ? ordered_prefix(cp.get_acc() | acu | acc)
                      : condstack_on ? acu | acc
                                     : acu;
            if ((cp.get_acc() & acp) != acp)
              {
                cp.cumulate_acc(acp);
                push(st_red, s, label, acc);
                if (condstack_on)
                  {
                    bdd old = acu;
                    acu |= acc;
                    // acu & !old keeps only the conditions acu lacked, so backing up never drops
                    // one that was already carried.
                    condition_stack.emplace_back(acu & !old, depth);
                  }
                ++depth;
              }
          }
        OMEGA_ASSERT(depth == 0);
        OMEGA_ASSERT(condition_stack.empty());
        return false;
      }

      weight top_weight;
      bool condstack_on;
      bool ordering_on;
      bool weights_on;
      bool redweights_on;
      std::vector<bdd> condition_order;
    };
  }

  emptiness_check* explicit_tau03_opt_search(const tgba* a, option_map o)
  {
    return new tau03_opt_search(a, o);
  }
}

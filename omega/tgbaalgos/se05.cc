// The nested depth-first emptiness check of Schwoon and Esparza.
#include "omega/tgbaalgos/se05.hh"

#include <unordered_map>

#include "omega/tgbaalgos/ndfs_result.hh"

namespace omega
{
  namespace
  {
    // CYAN: on the blue stack; BLUE: left by the blue search; RED:
    // entered by a red search.
    enum color
    {
      WHITE = 0,
      CYAN = 1,
      BLUE = 2,
      RED = 3
    };

    // The colours of every visited state, in tables that own them: the
    // cyan states apart, the others with their colour.
    class explicit_se05_search_heap
    {
      typedef std::unordered_map<const state*, color, state_ptr_hash,
                                 state_ptr_equal>
        hash_type;

    public:
      static const int has_size = 1;
      static const bool owns_states = true;
      static const color initial_color = CYAN;

      class color_ref
      {
      public:
        color_ref(hash_type* h, state_set* hc, const state* s, color* p,
                  bool cyan)
          : h_(h),
            hc_(hc),
            s_(s),
            p_(p),
            is_cyan_(cyan)
        {
        }
        bool is_white() const { return !is_cyan_ && !p_; }
        color get_color() const
        {
          if (is_cyan_)
            return CYAN;
          return p_ ? *p_ : WHITE;
        }
        void set_color(color c)
        {
          if (is_cyan_)
            {
              OMEGA_ASSERT(c != CYAN);
              size_t i = hc_->erase(s_);
              OMEGA_ASSERT(i == 1);
              p_ = &h_->emplace(s_, c).first->second;
              is_cyan_ = false;
            }
          else
            {
              OMEGA_ASSERT(!is_white());
              *p_ = c;
            }
        }

      private:
        hash_type* h_;
        state_set* hc_;
        const state* s_;
        color* p_;
        bool is_cyan_;
      };

      explicit explicit_se05_search_heap(size_t) {}

      ~explicit_se05_search_heap()
      {
        for (const state* s: hc)
          s->destroy();
        for (const auto& p: h)
          p.first->destroy();
      }

      explicit_se05_search_heap(const explicit_se05_search_heap&) = delete;
      explicit_se05_search_heap& operator=(const explicit_se05_search_heap&)
        = delete;

      // A stored state equal to `s` replaces it.
      color_ref get_color_ref(const state*& s)
      {
        auto ic = find_stored(hc, s);
        if (ic != hc.end())
          {
            return color_ref(&h, &hc, s, nullptr, true);
          }
        auto ih = find_stored(h, s);
        if (ih != h.end())
          {
            return color_ref(&h, &hc, s, &ih->second, false);
          }
        return color_ref(&h, &hc, s, nullptr, false);
      }

      void add_new_state(const state* s, color c)
      {
        OMEGA_ASSERT(c == CYAN);
        OMEGA_ASSERT(h.find(s) == h.end());
        bool fresh = hc.insert(s).second;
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
      state_set hc;
    };

    // The cyan states in a set of the stack entries' own states, the
    // other colours in the slots of a bit-state table.
    class bsh_se05_search_heap
    {
    public:
      static const int has_size = 0;
      static const bool owns_states = false;
      static const color initial_color = CYAN;

      class color_ref
      {
      public:
        color_ref(state_set* hc, const state* stored, bit_state_slots::slot sl)
          : hc_(hc),
            stored_(stored),
            sl_(sl)
        {
        }
        bool is_white() const { return !stored_ && sl_.get() == WHITE; }
        color get_color() const
        {
          return stored_ ? CYAN : static_cast<color>(sl_.get());
        }
        void set_color(color c)
        {
          if (stored_ && c != CYAN)
            {
              size_t i = hc_->erase(stored_);
              OMEGA_ASSERT(i == 1);
              stored_ = nullptr;
            }
          sl_.set(c);
        }

      private:
        state_set* hc_;
        const state* stored_; // null unless cyan
        bit_state_slots::slot sl_;
      };

      explicit bsh_se05_search_heap(size_t size)
        : slots_(size)
      {
      }

      color_ref get_color_ref(const state*& s)
      {
        auto ic = hc.find(s);
        return color_ref(&hc, ic != hc.end() ? *ic : nullptr,
                         slots_.slot_of(s));
      }

      void add_new_state(const state* s, color c)
      {
        OMEGA_ASSERT(c == CYAN);
        OMEGA_ASSERT(get_color_ref(s).is_white());
        hc.insert(s);
      }

      bool has_been_visited(const state* s) const
      {
        return hc.find(s) != hc.end() || slots_.slot_of(s).get() != WHITE;
      }

    private:
      bit_state_slots slots_;
      state_set hc;
    };

    // The blue search keeps the states of its stack cyan.  A transition
    // into a cyan state closes an accepting cycle when it is accepting or
    // follows an accepting transition into the state it leaves.  An
    // accepting transition into a BLUE state, or the blue search leaving
    // a state it entered by an accepting transition, starts a red search,
    // which enters BLUE states, colours them RED, and succeeds on reaching
    // a cyan state.  With a heap that keeps no states, each stack entry
    // owns its state.
    template <class Heap> class se05_search : public resumable_search<Heap>
    {
    public:
      se05_search(const tgba* a, size_t size, option_map o)
        : resumable_search<Heap>(a, size, o)
      {
      }

    private:
      using resumable_search<Heap>::h;
      using resumable_search<Heap>::exhausted_;
      using resumable_search<Heap>::all_conditions;
      using resumable_search<Heap>::st_blue;
      using resumable_search<Heap>::st_red;

      // Starts a red search from s, entered by label and acc.
      bool start_red(typename Heap::color_ref c, const state* s,
                     const bdd& label, const bdd& acc)
      {
        c.set_color(RED);
        this->push(st_red, s, label, acc);
        return dfs_red();
      }

      bool dfs_blue() override
      {
        return this->blue_loop(
          CYAN,
          [this](stack_item& f, const state* s, typename Heap::color_ref c,
                 const bdd& label, const bdd& acc) {
            if (c.get_color() == CYAN
                && (acc == all_conditions
                    || (s->compare(f.s) != 0 && f.acc == all_conditions)))
              {
                c.set_color(RED);
                this->push(st_red, s, label, acc);
                return true;
              }
            if (acc == all_conditions && c.get_color() != RED)
              return start_red(c, s, label, acc);
            if (!Heap::owns_states)
              s->destroy();
            return false;
          },
          [this](const state* s, typename Heap::color_ref c, const bdd& label,
                 const bdd& acc) {
            if (!st_blue.empty() && acc == all_conditions
                && c.get_color() != RED)
              return start_red(c, s, label, acc);
            c.set_color(BLUE);
            if (!Heap::owns_states)
              s->destroy();
            return false;
          });
      }

      bool dfs_red() override
      {
        OMEGA_ASSERT(!st_red.empty());
        return this->red_loop(
          RED, [](color col) { return col == CYAN || col == BLUE; },
          [](const state*, color col) { return col == CYAN; });
      }
    };
  }

  emptiness_check* explicit_se05_search(const tgba* a, option_map o)
  {
    require_acceptance_conditions(a, "SE05", 0, 1);
    return new se05_search<explicit_se05_search_heap>(a, 0, o);
  }

  emptiness_check* bit_state_hashing_se05_search(const tgba* a, size_t size,
                                                 option_map o)
  {
    require_acceptance_conditions(a, "SE05", 0, 1);
    return new se05_search<bsh_se05_search_heap>(a, size, o);
  }

  emptiness_check* se05(const tgba* a, option_map o)
  {
    return exact_or_bit_state(a, o, explicit_se05_search,
                              bit_state_hashing_se05_search);
  }
}

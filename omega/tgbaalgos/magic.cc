// Magic search: a nested depth-first emptiness check.
#include "omega/tgbaalgos/magic.hh"

#include <unordered_map>

#include "omega/tgbaalgos/ndfs_result.hh"

namespace omega
{
  namespace
  {
    enum color
    {
      WHITE = 0,
      BLUE = 1,
      RED = 2
    };

    // The colour of every visited state, in a table that owns them.
    class explicit_magic_search_heap
    {
    public:
      static const int has_size = 1;
      static const bool owns_states = true;
      static const color initial_color = BLUE;

      class color_ref
      {
      public:
        explicit color_ref(color* p)
          : p_(p)
        {
        }
        color get_color() const { return p_ ? *p_ : WHITE; }
        void set_color(color c) { *p_ = c; }
        bool is_white() const { return !p_; }

      private:
        color* p_;
      };

      explicit explicit_magic_search_heap(size_t) {}

      ~explicit_magic_search_heap()
      {
        for (const auto& p: h)
          p.first->destroy();
      }

      explicit_magic_search_heap(const explicit_magic_search_heap&) = delete;
      explicit_magic_search_heap& operator=(const explicit_magic_search_heap&)
        = delete;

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
        bool fresh = h.emplace(s, c).second;
        OMEGA_ASSERT(fresh);
      }

      bool has_been_visited(const state* s) const
      {
        return h.find(s) != h.end();
      }

      unsigned size() const { return static_cast<unsigned>(h.size()); }

    private:
      std::unordered_map<const state*, color, state_ptr_hash, state_ptr_equal>
        h;
    };

    // Colours in the slots of a bit-state table; no state is kept.
    class bsh_magic_search_heap
    {
    public:
      static const int has_size = 0;
      static const bool owns_states = false;
      static const color initial_color = BLUE;

      class color_ref
      {
      public:
        explicit color_ref(bit_state_slots::slot sl)
          : sl_(sl)
        {
        }
        color get_color() const { return static_cast<color>(sl_.get()); }
        void set_color(color c) { sl_.set(c); }
        bool is_white() const { return sl_.get() == WHITE; }

      private:
        bit_state_slots::slot sl_;
      };

      explicit bsh_magic_search_heap(size_t size)
        : slots_(size)
      {
      }

      color_ref get_color_ref(const state*& s)
      {
        return color_ref(slots_.slot_of(s));
      }

      void add_new_state(const state* s, color c)
      {
        color_ref cr = get_color_ref(s);
        OMEGA_ASSERT(cr.is_white());
        cr.set_color(c);
      }

      bool has_been_visited(const state* s) const
      {
        return slots_.slot_of(s).get() != WHITE;
      }

    private:
      bit_state_slots slots_;
    };

    // The blue search colours each state it enters BLUE.  An accepting
    // transition into a state that no red search has entered starts a red
    // search there, at once when the state is known, otherwise when the
    // blue search leaves it; the red search enters BLUE states only,
    // colours them RED, and succeeds on reaching the source of that
    // transition.  With a heap that keeps no states, each stack entry
    // owns its state.
    template <class Heap> class magic_search_ : public resumable_search<Heap>
    {
    public:
      magic_search_(const tgba* a, size_t size, option_map o)
        : resumable_search<Heap>(a, size, o)
      {
      }

    private:
      using resumable_search<Heap>::h;
      using resumable_search<Heap>::exhausted_;
      using resumable_search<Heap>::all_conditions;
      using resumable_search<Heap>::st_blue;
      using resumable_search<Heap>::st_red;

      // Starts a red search from `s`, entered from `target` by `label`
      // and `acc`.
      bool start_red(const state* target, typename Heap::color_ref c,
                     const state* s, const bdd& label, const bdd& acc)
      {
        target_state = target;
        c.set_color(RED);
        this->push(st_red, s, label, acc);
        return dfs_red();
      }

      bool dfs_blue() override
      {
        return this->blue_loop(
          BLUE,
          [this](stack_item& f, const state* s, typename Heap::color_ref c,
                 const bdd& label, const bdd& acc) {
            if (acc == all_conditions && c.get_color() != RED)
              return start_red(f.s, c, s, label, acc);
            if (!Heap::owns_states)
              s->destroy();
            return false;
          },
          [this](const state* s, typename Heap::color_ref c, const bdd& label,
                 const bdd& acc) {
            if (!st_blue.empty() && acc == all_conditions
                && c.get_color() != RED)
              return start_red(st_blue.front().s, c, s, label, acc);
            if (!Heap::owns_states)
              s->destroy();
            return false;
          });
      }

      bool dfs_red() override
      {
        OMEGA_ASSERT(!st_red.empty());
        if (target_state->compare(st_red.front().s) == 0)
          return true;
        return this->red_loop(
          RED, [](color col) { return col == BLUE; },
          [this](const state* s, color) {
            return target_state->compare(s) == 0;
          });
      }

      const state* target_state = nullptr;
    };
  }

  emptiness_check* explicit_magic_search(const tgba* a, option_map o)
  {
    require_acceptance_conditions(a, "CVWY90", 0, 1);
    return new magic_search_<explicit_magic_search_heap>(a, 0, o);
  }

  emptiness_check* bit_state_hashing_magic_search(const tgba* a, size_t size,
                                                  option_map o)
  {
    require_acceptance_conditions(a, "CVWY90", 0, 1);
    return new magic_search_<bsh_magic_search_heap>(a, size, o);
  }

  emptiness_check* magic_search(const tgba* a, option_map o)
  {
    return exact_or_bit_state(a, o, explicit_magic_search,
                              bit_state_hashing_magic_search);
  }
}

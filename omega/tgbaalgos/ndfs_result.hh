// What the nested depth-first checks share: their stack entries and stack
// handling, and the construction of an accepting run from the stacks and
// the record of visited states that a search leaves behind when it has
// found an accepting cycle.
#ifndef OMEGA_TGBAALGOS_NDFS_RESULT_HH
#define OMEGA_TGBAALGOS_NDFS_RESULT_HH

#include <bdd.h>
#include <iosfwd>
#include <list>
#include <unordered_map>
#include <unordered_set>

#include "omega/misc/invariant.hh"
#include "omega/tgbaalgos/bfssteps.hh"
#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // A depth-first stack entry: a state (not owned), the iterator over its
  // successors positioned on the next one to visit (deleted by whoever
  // removes the entry), and the label and acceptance conditions of the
  // transition that entered the state (bddfalse for an initial state).
  struct stack_item
  {
    stack_item(const state* s, tgba_succ_iterator* it, bdd label, bdd acc)
      : s(s),
        it(it),
        label(label),
        acc(acc)
    {
    }

    const state* s;
    tgba_succ_iterator* it;
    bdd label;
    bdd acc;
  };

  // Front = top.
  typedef std::list<stack_item> stack_type;

  // A nested depth-first search: a blue and a red stack sharing one depth
  // counter (the sum of both heights).
  class ndfs_search : public emptiness_check, public ec_statistics
  {
  public:
    ndfs_search(const tgba* a, option_map o);

    const stack_type& get_st_blue() const { return st_blue; }

    const stack_type& get_st_red() const { return st_red; }

  protected:
    // The successor that `f`'s iterator is on (owned by the caller), with
    // the label and acceptance conditions of its transition; moves the
    // iterator on and counts the transition.
    const state* take_successor(stack_item& f, bdd& label, bdd& acc)
    {
      const state* s = f.it->current_state();
      label = f.it->current_condition();
      acc = f.it->current_acceptance_conditions();
      f.it->next();
      inc_transitions();
      return s;
    }

    // Pushes `s` with a new iterator positioned on its first successor.
    void push(stack_type& st, const state* s, const bdd& label, const bdd& acc);
    // Removes the top entry and deletes its iterator (not its state).
    void pop(stack_type& st);
    // Removes every entry of both stacks, the blue one first; with
    // `release`, the entries own their states and release them.
    void clear_stacks(bool release);

    // The three counter lines, then, while a cycle is on the stacks, the
    // length of the counter-example read off them.
    std::ostream& print_stats_with_stacks(std::ostream& os) const;
    // The three counter lines.
    std::ostream& print_counters(std::ostream& os) const;

    stack_type st_blue;
    stack_type st_red;
    bdd all_conditions;
  };

  // Refuses, with std::invalid_argument, to build the check `name` on an
  // automaton whose number of acceptance conditions lies outside
  // [min, max].
  void require_acceptance_conditions(const tgba* a, const char* name,
                                     unsigned min, unsigned max);

  // The check built by `exact`, or with the option "bsh" set, the one
  // built by `bsh` with a bit-state table of that many bytes;
  // std::invalid_argument for a negative size.
  emptiness_check*
  exact_or_bit_state(const tgba* a, option_map o,
                     emptiness_check* (*exact)(const tgba*, option_map),
                     emptiness_check* (*bsh)(const tgba*, size_t, option_map));

  // Two bits of colour per slot, four slots per byte; a state's slot is
  // chosen by its hash, so states that share a slot share a colour.
  class bit_state_slots
  {
  public:
    // std::bad_alloc when `size` bytes cannot be had.
    explicit bit_state_slots(size_t size);
    ~bit_state_slots();

    bit_state_slots(const bit_state_slots&) = delete;
    bit_state_slots& operator=(const bit_state_slots&) = delete;

    struct slot
    {
      unsigned char* byte;
      unsigned shift;

      unsigned get() const { return (*byte >> shift) & 3; }

      void set(unsigned c) const
      {
        *byte
          = static_cast<unsigned char>((*byte & ~(3u << shift)) | (c << shift));
      }
    };

    slot slot_of(const state* s) const
    {
      size_t v = s->hash();
      return slot{bytes_ + v % size_, static_cast<unsigned>(v & 3) * 2};
    }

  private:
    size_t size_;
    unsigned char* bytes_;
  };

  template <class Search, class Heap> class ndfs_switch_result;
  template <class Search, class Heap> class ndfs_result;

  // A nested search whose colours are kept in a heap of type `Heap` and
  // that can be resumed after a cycle to look for the next one.  The
  // heap gives the colour of the initial state (`initial_color`) and says
  // whether it owns the states (otherwise each stack entry owns its
  // state, and the heap is a bit-state table that may confuse states).
  template <class Heap> class resumable_search : public ndfs_search
  {
  public:
    resumable_search(const tgba* a, size_t size, option_map o)
      : ndfs_search(a, o),
        h(size),
        exhausted_(false)
    {
    }

    ~resumable_search() override { clear_stacks(!Heap::owns_states); }

    bool safe() const override { return Heap::owns_states; }

    // After a result, drops the state that closed the cycle and goes on.
    emptiness_check_result* check() override
    {
      if (!st_red.empty())
        {
          if (!Heap::owns_states)
            st_red.front().s->destroy();
          pop(st_red);
          if ((!st_red.empty() && dfs_red()) || dfs_blue())
            return new_result();
          return nullptr;
        }
      // Every reachable state has been coloured: nothing is left.
      if (exhausted_)
        return nullptr;
      OMEGA_ASSERT(st_blue.empty());
      const state* s0 = a_->get_init_state();
      inc_states();
      h.add_new_state(s0, Heap::initial_color);
      push(st_blue, s0, bddfalse, bddfalse);
      if (dfs_blue())
        return new_result();
      return nullptr;
    }

    std::ostream& print_stats(std::ostream& os) const override
    {
      return print_stats_with_stacks(os);
    }

    const Heap& get_heap() const { return h; }

  protected:
    // True when a cycle is found; false, with `exhausted_` set, when the
    // blue stack runs empty.
    virtual bool dfs_blue() = 0;
    // True when a cycle is found; false when the red stack runs empty.
    virtual bool dfs_red() = 0;

    // The blue search: a successor never seen enters the heap with
    // `new_color` and the blue stack; `on_known(f, s, c, label, acc)`
    // handles a successor s already coloured (c) reached from entry f, and
    // `on_leave(s, c, label, acc)` the state s just popped, entered by
    // label and acc.  Each answers whether a cycle is found; either takes
    // s over.
    template <class Color, class Known, class Leave>
    bool blue_loop(Color new_color, Known on_known, Leave on_leave)
    {
      while (!st_blue.empty())
        {
          stack_item& f = st_blue.front();
          if (!f.it->done())
            {
              bdd label, acc;
              const state* s = this->take_successor(f, label, acc);
              typename Heap::color_ref c = h.get_color_ref(s);
              if (c.is_white())
                {
                  this->inc_states();
                  h.add_new_state(s, new_color);
                  this->push(st_blue, s, label, acc);
                }
              else if (on_known(f, s, c, label, acc))
                return true;
            }
          else
            {
              const state* s = f.s;
              bdd label = f.label;
              bdd acc = f.acc;
              this->pop(st_blue);
              typename Heap::color_ref c = h.get_color_ref(s);
              OMEGA_ASSERT(!c.is_white());
              if (on_leave(s, c, label, acc))
                return true;
            }
        }
      exhausted_ = true;
      return false;
    }

    // The red search: a successor whose colour `enters` accepts takes the
    // colour `red` and goes on the red stack, and the search succeeds when
    // `found(s, colour before)` holds; other successors are released
    // unless the heap keeps them.
    template <class Color, class Enters, class Found>
    bool red_loop(Color red, Enters enters, Found found)
    {
      while (!st_red.empty())
        {
          stack_item& f = st_red.front();
          if (!f.it->done())
            {
              bdd label, acc;
              const state* s = this->take_successor(f, label, acc);
              typename Heap::color_ref c = h.get_color_ref(s);
              Color col = c.get_color();
              if (enters(col))
                {
                  c.set_color(red);
                  this->push(st_red, s, label, acc);
                  if (found(s, col))
                    return true;
                }
              else if (c.is_white() || !Heap::owns_states)
                s->destroy();
            }
          else
            {
              if (!Heap::owns_states)
                f.s->destroy();
              this->pop(st_red);
            }
        }
      return false;
    }

    Heap h;
    bool exhausted_;

  private:
    emptiness_check_result* new_result()
    {
      return new ndfs_switch_result<resumable_search, Heap>(*this, o_);
    }
  };

  // A nested search over a heap of type `Heap` that owns the states, run
  // once: after a result or after exhausting the automaton, check()
  // returns null.  Its result is computed by `ndfs_result`.
  template <class Heap> class one_shot_search : public ndfs_search
  {
  public:
    one_shot_search(const tgba* a, option_map o)
      : ndfs_search(a, o)
    {
    }

    ~one_shot_search() override { clear_stacks(false); }

    emptiness_check_result* check() override
    {
      if (!st_blue.empty() || h.size() > 0)
        return nullptr;
      OMEGA_ASSERT(st_red.empty());
      const state* s0 = a_->get_init_state();
      inc_states();
      add_initial(s0);
      push(st_blue, s0, bddfalse, bddfalse);
      if (dfs_blue())
        return new ndfs_result<one_shot_search, Heap>(*this);
      return nullptr;
    }

    std::ostream& print_stats(std::ostream& os) const override
    {
      return print_counters(os);
    }

    const Heap& get_heap() const { return h; }

  protected:
    // Stores the initial state in the heap.
    virtual void add_initial(const state* s0) = 0;
    // True when a cycle is found, leaving the stacks to the result.
    virtual bool dfs_blue() = 0;

    Heap h;
  };

  // Looks `s` up in a table keyed by states (a set or a map); when the
  // table holds an equal state as another object, releases `s` and makes
  // it the stored one, so that one object stands for each state.
  inline const state* key_of(const state* k)
  {
    return k;
  }

  template <class V>
  const state* key_of(const std::pair<const state* const, V>& p)
  {
    return p.first;
  }

  template <class Table>
  auto find_stored(Table& t, const state*& s) -> decltype(t.find(s))
  {
    auto i = t.find(s);
    if (i != t.end())
      {
        const state* k = key_of(*i);
        if (k != s)
          {
            s->destroy();
            s = k;
          }
      }
    return i;
  }

  // Acceptance sets are BDDs over the acceptance variables.  `x` holds a
  // condition that `covered` lacks.
  inline bool adds_to(const bdd& x, const bdd& covered)
  {
    return (x & covered) != x;
  }

  // Counter names of a result: over a heap that counts its states (N = 1)
  // the size of the search space too.
  template <class R, int N> class stats_interface : public ars_statistics
  {
  };

  template <class R> class stats_interface<R, 1> : public acss_statistics
  {
  public:
    unsigned acss_states() const override
    {
      return static_cast<const R*>(this)->search_space_size();
    }
  };

  // The run read straight off the stacks of a search that stopped on a
  // cycle: the blue stack from the initial state, then the red stack,
  // whose top closes the cycle on a state of the blue stack.
  tgba_run* run_from_stacks(const stack_type& st_blue,
                            const stack_type& st_red);

  // An accepting run built from what a nested search `ms` has visited:
  // transitions that carry every acceptance condition on cycles through
  // one state, joined by shortest paths over visited states, and a
  // shortest prefix to that cycle.  The search must outlive the result
  // and must not be resumed while the result is used.
  template <class Search, class Heap>
  class ndfs_result
    : public emptiness_check_result,
      public stats_interface<ndfs_result<Search, Heap>, Heap::has_size>
  {
  public:
    explicit ndfs_result(const Search& ms)
      : emptiness_check_result(ms.automaton()),
        ms_(ms),
        h_(ms.get_heap())
    {
    }

    tgba_run* accepting_run() override;

    unsigned search_space_size() const { return h_.size(); }

  private:
    struct transition
    {
      const state* source;
      bdd label;
      bdd acc;
      const state* dest;
    };
    typedef std::list<transition> tr_list;
    typedef std::unordered_multimap<const state*, transition, state_ptr_hash,
                                    state_ptr_equal>
      tr_map;

    // States a path search has met; it owns them.
    struct owning_set : state_set
    {
      ~owning_set()
      {
        for (const state* s: *this)
          s->destroy();
      }
    };

    // Shortest path to a source state of `target`, over visited states.
    template <bool cycle> class min_path : public bfs_steps
    {
    public:
      min_path(ndfs_result* r, const tr_map& target)
        : bfs_steps(r->automaton()),
          r_(r),
          target_(target)
      {
      }

      const state* filter(const state* s) override
      {
        if (!r_->h_.has_been_visited(s) || seen_.count(s))
          {
            s->destroy();
            return nullptr;
          }
        if (cycle)
          r_->inc_ars_cycle_states();
        else
          r_->inc_ars_prefix_states();
        seen_.insert(s);
        return s;
      }

      bool match(tgba_run::step&, const state* dest) override
      {
        return target_.count(dest) > 0;
      }

    private:
      ndfs_result* r_;
      owning_set seen_;
      const tr_map& target_;
    };

    // Whether `target` is reachable over visited states outside `dead`.
    class test_path : public bfs_steps
    {
    public:
      test_path(ndfs_result* r, const state* target, state_set& dead)
        : bfs_steps(r->automaton()),
          r_(r),
          target_(target),
          dead_(dead)
      {
      }

      const state* filter(const state* s) override
      {
        if (!r_->h_.has_been_visited(s) || seen_.count(s) || dead_.count(s))
          {
            s->destroy();
            return nullptr;
          }
        r_->inc_ars_cycle_states();
        seen_.insert(s);
        return s;
      }

      bool match(tgba_run::step&, const state* dest) override
      {
        return dest->compare(target_) == 0;
      }

      void finalize(const father_map&, const tgba_run::step&, const state*,
                    tgba_run::steps&) override
      {
      }

      const state_set& seen() const { return seen_; }

    private:
      ndfs_result* r_;
      owning_set seen_;
      const state* target_;
      state_set& dead_;
    };

    void append(tr_list& acc_trans, bdd& covered, const state* source,
                const bdd& label, const bdd& acc, const state* dest,
                bool cover = true)
    {
      OMEGA_ASSERT(h_.has_been_visited(source));
      OMEGA_ASSERT(h_.has_been_visited(dest));
      acc_trans.push_back(
        transition{source->clone(), label, acc, dest->clone()});
      if (cover)
        covered |= acc;
    }

    bool search(const state* s, const state* target, state_set& dead);
    void dfs(const state* start, tr_list& acc_trans, bdd& covered);
    void construct_cycle(tgba_run* run, const tr_list& acc_trans);
    void construct_prefix(tgba_run* run);

    const Search& ms_;
    const Heap& h_;
  };

  template <class Search, class Heap>
  tgba_run* ndfs_result<Search, Heap>::accepting_run()
  {
    const stack_type& stb = ms_.get_st_blue();
    const stack_type& str = ms_.get_st_red();
    OMEGA_ASSERT(!stb.empty());
    bdd all = a_->all_acceptance_conditions();
    bdd covered = bddfalse;
    tr_list acc_trans;
    const state* start = stb.front().s->clone();

    if (!str.empty())
      {
        if (a_->number_of_acceptance_conditions() == 0)
          {
            const stack_item& p = str.front();
            const stack_item& q
              = str.size() > 1 ? *std::next(str.begin()) : stb.front();
            append(acc_trans, covered, q.s, p.label, p.acc, p.s, false);
          }
        else
          {
            // Transitions of the blue path above the first entry equal
            // to the top, then the one into the red stack, then the red
            // path; only those that bring a new condition.
            auto i = stb.rbegin();
            while (i->s->compare(start) != 0)
              ++i;
            for (auto n = std::next(i); n != stb.rend(); i = n++)
              if (adds_to(n->acc, covered))
                append(acc_trans, covered, i->s, n->label, n->acc, n->s);
            const stack_item& r = str.back();
            if (adds_to(r.acc, covered))
              append(acc_trans, covered, stb.front().s, r.label, r.acc, r.s);
            auto c = str.rbegin();
            for (auto n = std::next(c); n != str.rend(); c = n++)
              if (adds_to(n->acc, covered))
                append(acc_trans, covered, c->s, n->label, n->acc, n->s);
          }
      }

    if (covered != all)
      dfs(start, acc_trans, covered);
    start->destroy();
    OMEGA_ASSERT(!acc_trans.empty());

    tgba_run* run = new tgba_run;
    construct_cycle(run, acc_trans);
    construct_prefix(run);
    for (const transition& t: acc_trans)
      {
        t.source->destroy();
        t.dest->destroy();
      }
    return run;
  }

  template <class Search, class Heap>
  void ndfs_result<Search, Heap>::dfs(const state* start, tr_list& acc_trans,
                                      bdd& covered)
  {
    OMEGA_ASSERT(h_.has_been_visited(start));
    bdd all = a_->all_acceptance_conditions();
    state_set seen;
    state_set dead;
    stack_type st;

    const state* s0 = start->clone();
    seen.insert(s0);
    tgba_succ_iterator* i0 = a_->succ_iter(s0);
    i0->first();
    st.emplace_front(s0, i0, bddfalse, bddfalse);

    for (;;)
      {
        OMEGA_ASSERT(!st.empty());
        stack_item& f = st.front();
        if (!f.it->done())
          {
            const state* s = f.it->current_state();
            bdd label = f.it->current_condition();
            bdd acc = f.it->current_acceptance_conditions();
            f.it->next();
            if (!h_.has_been_visited(s) || dead.count(s))
              {
                s->destroy();
                continue;
              }
            if (!seen.count(s))
              {
                this->inc_ars_cycle_states();
                seen.insert(s);
                tgba_succ_iterator* i = a_->succ_iter(s);
                i->first();
                st.emplace_front(s, i, label, acc);
                continue;
              }
            if (adds_to(acc, covered))
              {
                this->inc_ars_cycle_states();
                if (search(s, start, dead))
                  {
                    append(acc_trans, covered, f.s, label, acc, s);
                    if (covered == all)
                      {
                        s->destroy();
                        break;
                      }
                  }
              }
            s->destroy();
          }
        else
          {
            stack_item g = f;
            delete g.it;
            st.pop_front();
            if (!st.empty() && adds_to(g.acc, covered)
                && search(g.s, start, dead))
              {
                append(acc_trans, covered, st.front().s, g.label, g.acc, g.s);
                if (covered == all)
                  break;
              }
          }
      }

    for (stack_item& e: st)
      delete e.it;
    for (const state* s: seen)
      s->destroy();
    for (const state* s: dead)
      s->destroy();
  }

  template <class Search, class Heap>
  bool ndfs_result<Search, Heap>::search(const state* s, const state* target,
                                         state_set& dead)
  {
    if (s->compare(target) == 0)
      return true;
    test_path tp(this, target, dead);
    if (const state* x = tp.filter(s->clone()))
      {
        tgba_run::steps path;
        if (const state* res = tp.search(x, path))
          {
            OMEGA_ASSERT(res->compare(target) == 0);
            return true;
          }
      }
    // Nothing met from `s` leads to the target: never enter it again.
    for (const state* d: tp.seen())
      if (!dead.count(d))
        dead.insert(d->clone());
    return false;
  }

  template <class Search, class Heap>
  void ndfs_result<Search, Heap>::construct_cycle(tgba_run* run,
                                                  const tr_list& acc_trans)
  {
    OMEGA_ASSERT(!acc_trans.empty());
    transition begin = acc_trans.front();
    tr_map target;
    for (auto i = std::next(acc_trans.begin()); i != acc_trans.end(); ++i)
      {
        const transition& t = *i;
        if (t.source->compare(begin.source) == 0
            && t.source->compare(t.dest) == 0)
          run->cycle.push_back(
            tgba_run::step{t.source->clone(), t.label, t.acc});
        else
          target.emplace(t.source, t);
      }
    run->cycle.push_back(
      tgba_run::step{begin.source->clone(), begin.label, begin.acc});
    transition current = begin;

    while (!target.empty())
      {
        auto i = target.find(current.dest);
        if (i == target.end())
          {
            min_path<true> mp(this, target);
            const state* x = mp.filter(current.dest->clone());
            OMEGA_ASSERT(x);
            const state* res = mp.search(x, run->cycle);
            OMEGA_ASSERT(res);
            i = target.find(res);
            OMEGA_ASSERT(i != target.end());
          }
        current = i->second;
        run->cycle.push_back(
          tgba_run::step{current.source->clone(), current.label, current.acc});
        target.erase(i);
      }

    if (current.dest->compare(begin.source) != 0)
      {
        target.emplace(begin.source,
                       transition{nullptr, bddfalse, bddfalse, nullptr});
        min_path<true> mp(this, target);
        const state* x = mp.filter(current.dest->clone());
        OMEGA_ASSERT(x);
        const state* res = mp.search(x, run->cycle);
        OMEGA_ASSERT(res);
        OMEGA_ASSERT(res->compare(begin.source) == 0);
      }
  }

  template <class Search, class Heap>
  void ndfs_result<Search, Heap>::construct_prefix(tgba_run* run)
  {
    tr_map keys;
    for (const tgba_run::step& st: run->cycle)
      keys.emplace(st.s, transition{nullptr, bddfalse, bddfalse, nullptr});

    const state* cycle_entry_point = nullptr;
    const state* s0 = a_->get_init_state();
    auto k = keys.find(s0);
    if (k != keys.end())
      {
        s0->destroy();
        cycle_entry_point = k->first->clone();
      }
    else
      {
        min_path<false> mp(this, keys);
        if (const state* x = mp.filter(s0))
          if (const state* res = mp.search(x, run->prefix))
            cycle_entry_point = res->clone();
      }
    OMEGA_ASSERT(cycle_entry_point);

    auto ep = run->cycle.begin();
    while (ep != run->cycle.end() && ep->s->compare(cycle_entry_point) != 0)
      ++ep;
    OMEGA_ASSERT(ep != run->cycle.end());
    cycle_entry_point->destroy();
    run->cycle.splice(run->cycle.end(), run->cycle, run->cycle.begin(), ep);
  }

  // The result of a search that can also read its run off the stacks:
  // with the option "ar:from_stack" set, the run comes from the stacks,
  // otherwise it is computed by `ndfs_result`.  Changing the option on the
  // result switches between the two.
  template <class Search, class Heap>
  class ndfs_switch_result : public emptiness_check_result
  {
  public:
    ndfs_switch_result(const Search& ms, option_map o)
      : emptiness_check_result(ms.automaton(), o),
        ms_(ms),
        inner_(make(o_.get("ar:from_stack") != 0))
    {
    }

    ~ndfs_switch_result() override { delete inner_; }

    tgba_run* accepting_run() override { return inner_->accepting_run(); }

    const unsigned_statistics* statistics() const override
    {
      return inner_->statistics();
    }

  protected:
    void options_updated(const option_map& old) override
    {
      bool was = old.get("ar:from_stack") != 0;
      bool now = o_.get("ar:from_stack") != 0;
      if (was != now)
        {
          delete inner_;
          inner_ = make(now);
        }
    }

  private:
    class result_from_stack : public emptiness_check_result,
                              public acss_statistics
    {
    public:
      explicit result_from_stack(const Search& ms)
        : emptiness_check_result(ms.automaton()),
          ms_(ms)
      {
      }

      tgba_run* accepting_run() override
      {
        return run_from_stacks(ms_.get_st_blue(), ms_.get_st_red());
      }

      unsigned acss_states() const override { return 0; }

    private:
      const Search& ms_;
    };

    emptiness_check_result* make(bool from_stack) const
    {
      if (from_stack)
        return new result_from_stack(ms_);
      return new ndfs_result<Search, Heap>(ms_);
    }

    const Search& ms_;
    emptiness_check_result* inner_;
  };
}

#endif

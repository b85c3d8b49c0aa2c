// What the nested depth-first checks share, and their accepting runs.
#include "omega/tgbaalgos/ndfs_result.hh"

#include <cstdlib>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

namespace omega
{
  // Throws invalid_argument when the automaton's acceptance-condition count lies outside [min,
  // max]. For example, min = 1 and a count of 0 gives "<name> needs at least 1 acceptance
  // condition; the automaton has 0", with the plural only when the bound differs from 1.
  void require_acceptance_conditions(const tgba* a, const char* name,
                                     unsigned min, unsigned max)
  {
    unsigned n = a->number_of_acceptance_conditions();
    if (n < min)
      throw std::invalid_argument(
        std::string(name) + " needs at least " + std::to_string(min)
        + " acceptance condition" + (min == 1 ? "" : "s")
        + "; the automaton has " + std::to_string(n));
    if (n > max)
      throw std::invalid_argument(
        std::string(name) + " handles at most " + std::to_string(max)
        + " acceptance condition" + (max == 1 ? "" : "s")
        + "; the automaton has " + std::to_string(n));
  }

  // The "bsh" option picks the search. 0, the default, runs the exact check. A negative value is
  // rejected. A positive value is passed to the bit-state variant as its table size.
  emptiness_check*
  exact_or_bit_state(const tgba* a, option_map o,
                     emptiness_check* (*exact)(const tgba*, option_map),
                     emptiness_check* (*bsh)(const tgba*, size_t, option_map))
  {
    int size = o.get("bsh", 0);
    if (size == 0)
      return exact(a, o);
    if (size < 0)
      throw std::invalid_argument("the size of the bit-state table (bsh="
                                  + std::to_string(size)
                                  + ") must be positive");
    return bsh(a, static_cast<size_t>(size), o);
  }

  bit_state_slots::bit_state_slots(size_t size)
    : size_(size),
      bytes_(nullptr)
  {
    if (size == 0)
      throw std::invalid_argument("a bit-state table needs at least one "
                                  "byte");
    // calloc zeroes the bytes, so every slot starts clear. A failed allocation is turned into
    // bad_alloc.
    bytes_ = static_cast<unsigned char*>(std::calloc(size, 1));
    if (!bytes_)
      throw std::bad_alloc();
  }

  bit_state_slots::~bit_state_slots()
  {
    std::free(bytes_);
  }

  ndfs_search::ndfs_search(const tgba* a, option_map o)
    : emptiness_check(a, o),
      all_conditions(a->all_acceptance_conditions())
  {
  }

  // Each stack item owns the successor iterator made here, already positioned on its first
  // successor. pop deletes it and lowers the depth again.
  void ndfs_search::push(stack_type& st, const state* s, const bdd& label,
                         const bdd& acc)
  {
    inc_depth();
    tgba_succ_iterator* i = a_->succ_iter(s);
    i->first();
    st.emplace_front(s, i, label, acc);
  }

  void ndfs_search::pop(stack_type& st)
  {
    dec_depth();
    delete st.front().it;
    st.pop_front();
  }

  // Empties the blue stack, then the red one. With release set, each item's state is also
  // destroyed before its iterator goes.
  void ndfs_search::clear_stacks(bool release)
  {
    for (stack_type* st: {&st_blue, &st_red})
      while (!st->empty())
        {
          if (release)
            st->front().s->destroy();
          pop(*st);
        }
  }

  std::ostream& ndfs_search::print_counters(std::ostream& os) const
  {
    os << states() << " distinct nodes visited" << std::endl;
    os << transitions() << " transitions explored" << std::endl;
    os << max_depth() << " nodes for the maximal stack depth" << std::endl;
    return os;
  }

  std::ostream& ndfs_search::print_stats_with_stacks(std::ostream& os) const
  {
    print_counters(os);
    if (!st_red.empty())
      {
        OMEGA_ASSERT(!st_blue.empty());
        // The state on top of the red stack is already on the blue stack and starts the cycle, so
        // it is counted once.
        unsigned long long n = st_blue.size() + st_red.size() - 1;
        os << n << " nodes for the counter example" << std::endl;
      }
    return os;
  }

  // Stack fronts are tops. Each step pairs a state with the label and acceptance stored on the
  // item above it, which is the transition leaving it. Take blue A,B,C and red D,E,B, bottom to
  // top, with target B. The prefix is A, and the cycle is B,C,D,E, closing back on B.
  tgba_run* run_from_stacks(const stack_type& st_blue, const stack_type& st_red)
  {
    OMEGA_ASSERT(!st_blue.empty());
    OMEGA_ASSERT(!st_red.empty());
    tgba_run* run = new tgba_run;
    const state* target = st_red.front().s;
    tgba_run::steps* l = &run->prefix;

    // The blue path up to the state that closes the cycle is the prefix,
    // the rest of it and the red path the cycle.
    auto e = st_blue.rbegin();
    for (auto u = std::next(e); u != st_blue.rend(); e = u++)
      {
        if (l == &run->prefix && e->s->compare(target) == 0)
          l = &run->cycle;
        l->push_back(tgba_run::step{e->s->clone(), u->label, u->acc});
      }
    // The loop never tests the top blue state, so it may itself be the target.
    if (l == &run->prefix && e->s->compare(target) == 0)
      l = &run->cycle;
    OMEGA_ASSERT(l == &run->cycle);
    const stack_item& r = st_red.back();
    l->push_back(tgba_run::step{e->s->clone(), r.label, r.acc});
    auto c = st_red.rbegin();
    for (auto u = std::next(c); u != st_red.rend(); c = u++)
      l->push_back(tgba_run::step{c->s->clone(), u->label, u->acc});
    return run;
  }
}

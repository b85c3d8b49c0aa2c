// The instanciator of the fast route, the empty checker and the key
// callbacks of the shared tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/fast_graph.hh"
#include "omega/fasttgbaalgos/ec/ec.hh"

namespace
{
  // The key callbacks take a state as the integer form of its address, so the tests pack pointers
  // the same way.
  uint64_t key(const omega::fasttgba_state* s)
  {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(s));
  }

  TEST(SimpleInstanciator, HandsOutTheDriversAutomata)
  {
    omega::acc_dict acc;
    test::fast_graph a({{}}, acc, 0), b({{}}, acc, 0), c({{}}, acc, 0);
    // a appears twice and c sits at position 2, so a lookup by position can be told apart from a
    // lookup of the first automaton.
    std::vector<const omega::fasttgba*> v = {&a, &b, &c, &a};
    auto si = std::make_unique<omega::simple_instanciator>(v);
    EXPECT_FALSE(si->have_weak());
    EXPECT_TRUE(si->have_strong());
    EXPECT_FALSE(si->have_terminal());
    std::unique_ptr<omega::instance_automaton> i1(si->new_instance());
    std::unique_ptr<omega::instance_automaton> i2(si->new_instance());
    // Each instance hands out the same automata: position 0 through get_automaton(), position 1
    // through get_automaton1(), and any position through get_automaton(t).
    for (auto* i: {i1.get(), i2.get()})
      {
        EXPECT_EQ(i->get_automaton(), &a);
        EXPECT_EQ(i->get_automaton1(), &b);
        for (int t = 0; t < 4; ++t)
          EXPECT_EQ(i->get_automaton(t), v[t]);
      }
    // The automata outlive instances and instanciator.
    i1.reset();
    si.reset();
    EXPECT_EQ(i2->get_automaton(2), &c);
    // c is still usable after both owners are gone; its initial state is released by the caller
    // through destroy.
    omega::fasttgba_state* s = c.get_init_state();
    s->destroy();
  }

  TEST(SimpleInstanciatorDeathTest, RefusesWhatItDoesNotOffer)
  {
    omega::acc_dict acc;
    test::fast_graph a({{}}, acc, 0);
    std::vector<const omega::fasttgba*> v = {&a, &a};
    omega::simple_instanciator si(v);
    std::unique_ptr<omega::instance_automaton> i(si.new_instance());
    // The BA, weak and terminal accessors end the process, and so do a position past the vector
    // and an instanciator built from a single automaton.
    EXPECT_DEATH(i->get_ba_automaton(), "fasttgbaalgos/ec/ec");
    EXPECT_DEATH(i->get_weak_automaton(), "false");
    EXPECT_DEATH(i->get_terminal_automaton(), "false");
    EXPECT_DEATH(i->get_automaton(2), "");
    std::vector<const omega::fasttgba*> one = {&a};
    EXPECT_DEATH(omega::simple_instanciator{one}, "");
  }

  TEST(FakeEc, ReportsNothing)
  {
    omega::fake_ec f(3);
    for (int round = 0; round < 2; ++round)
      {
        EXPECT_FALSE(f.check());
        EXPECT_FALSE(f.has_counterexample());
        EXPECT_EQ(f.csv(), "no_ec,0,0,0,0,0,0,0,0,0,0,0,0");
        EXPECT_EQ(f.get_elapsed_time(), 0);
        EXPECT_EQ(f.nb_inserted(), 0u);
      }
  }

  TEST(StateCallbacks, CompareAndHashThroughTheStates)
  {
    const omega::state_key_callbacks& cb = omega::fasttgba_state_callbacks;
    EXPECT_EQ(cb.cmp, &omega::fasttgba_state_ptrint_cmp_wrapper);
    EXPECT_EQ(cb.hash, &omega::fasttgba_state_ptrint_hash_wrapper);
    EXPECT_EQ(cb.clone, &omega::fasttgba_state_ptrint_clone_wrapper);
    EXPECT_EQ(cb.free, &omega::fasttgba_state_ptrint_free_wrapper);
    test::graph_state* a = new test::graph_state(7);
    test::graph_state* b = new test::graph_state(7);
    test::graph_state* c = new test::graph_state(8);
    // Comparison goes by the states' values, not their addresses, so two distinct states of 7
    // compare equal. The hash is the state's own hash cut to 32 bits.
    EXPECT_EQ(cb.cmp(key(a), key(b)), 0);
    EXPECT_NE(cb.cmp(key(a), key(c)), 0);
    EXPECT_EQ(cb.hash(key(a), nullptr), static_cast<uint32_t>(a->hash()));
    EXPECT_EQ(cb.hash(key(a), nullptr), cb.hash(key(b), nullptr));
    // A table stores a clone of its own and releases it through free.
    // The clone outlives the state it was taken from.
    uint64_t stored = cb.clone(key(a), nullptr);
    // The clone is a fourth live state, alongside a, b and c.
    EXPECT_EQ(test::graph_state::alive, 4);
    a->destroy();
    EXPECT_EQ(cb.cmp(stored, key(b)), 0);
    EXPECT_EQ(cb.hash(stored, nullptr), cb.hash(key(b), nullptr));
    // free releases only the clone; b and c are still alive and are destroyed by hand.
    cb.free(stored);
    EXPECT_EQ(test::graph_state::alive, 2);
    for (auto* s: {b, c})
      s->destroy();
  }
}

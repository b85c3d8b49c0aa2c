// The fast product and the model-only fast automaton through the fast
// automaton interface: initial states, plain and shuffled iterators,
// labels, marks, and four product copies explored by four threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/timed/fast_product/fast_setup.hh"

namespace
{
  using fast_test::explore;
  using fast_test::fast_setup;
  using fast_test::successor;
  using fast_test::successors;

  // Eight internal moves out of the initial state.
  const char* fan
    = "int[0,8] v;\nprocess P() { state A, B; init A;\n"
      "  trans A -> B { select i : int[1,8]; assign v = i; }; }\nsystem P;\n";

  TEST(FastProduct, AutomatonInterfaceAnswers)
  {
    fast_setup s(fan);
    s.edge(1, 1);
    XYZ::fastta_Product& prod = s.product();
    XYZ::ftgba_nta& nta = s.model_only();
    const omega::fasttgba_state* a = prod.get_init_state();
    const omega::fasttgba_state* b = prod.get_init_state();
    EXPECT_NE(a, b);
    EXPECT_EQ(0, a->compare(b));
    EXPECT_EQ(a->hash(), b->hash());
    // A state just taken from get_init_state is expected to report exactly two references; this
    // pins down how the product retains its initial states.
    EXPECT_EQ(2u, dynamic_cast<const XYZ::ftgba_State*>(a)->references());
    // Projecting onto the product itself answers the same pointer, and the test releases it here
    // as well as at the end, so the projection must hand out a reference of its own; projecting
    // onto the model-only automaton answers null.
    omega::fasttgba_state* p = prod.project_state(a, &prod);
    EXPECT_EQ(a, p);
    p->destroy();
    EXPECT_EQ(nullptr, prod.project_state(a, &nta));
    EXPECT_EQ(&s.aps(), prod.get_dict());
    EXPECT_EQ(&s.accs(), prod.get_acc());
    // The product prints only the location vector, while the model-only automaton's text starts
    // with the process assignment, so the two differ for the same state.
    EXPECT_EQ("  Loc: [A,0]  ", prod.format_state(a));
    EXPECT_EQ(0u, nta.format_state(a).find("P = A; "));
    omega::fasttgba_succ_iterator* it = prod.succ_iter(a);
    it->first();
    ASSERT_FALSE(it->done());
    // No proposition: the condition is the cube without literal.
    EXPECT_EQ(omega::cube(s.aps()).dump(), prod.transition_annotation(it));
    // format_transition is reached only through the product's own iterator type; with these edges
    // it yields just the prefix.
    EXPECT_EQ("from ",
              static_cast<XYZ::fastta_prod_SuccIter*>(it)->format_transition());
    EXPECT_TRUE(it->current_acceptance_marks().empty());
    delete it;
    a->destroy();
    b->destroy();
  }

  // Both constructors reject a generator that has no model: one built over no automaton, and one
  // over a real automaton whose read was never called, so having an automaton is not enough.
  TEST(FastProduct, GeneratorsThatHaveNotReadAModelAreRefused)
  {
    rovozo::ftgba_Gen none(nullptr);
    EXPECT_THROW(XYZ::fastta_Product p(none), std::logic_error);
    fast_setup s(fan);
    s.edge(1, 1);
    rovozo::ftgba_Gen unread(s.automaton());
    EXPECT_THROW(XYZ::ftgba_nta n(unread), std::logic_error);
  }

  // The fan model has eight moves; the third argument of successors asks for a shuffled order, and
  // two shuffled lists must differ from the plain one and from each other, yet sort to the same
  // list.
  TEST(FastProduct, ShuffledIteratorsPermuteTheSameSuccessors)
  {
    fast_setup s(fan);
    const int f = s.mark("F");
    s.edge(1, 1, {}, {f});
    s.edge(1, 1);
    XYZ::fastta_Product& prod = s.product();
    XYZ::ftgba_nta& nta = s.model_only();
    const omega::fasttgba_state* init = prod.get_init_state();
    // The initial state taken from the product is handed to the model-only automaton too, so each
    // automaton must accept the other's states.
    for (const omega::fasttgba* a: {static_cast<const omega::fasttgba*>(&prod),
                                    static_cast<const omega::fasttgba*>(&nta)})
      {
        std::vector<successor> plain = successors(*a, init);
        std::vector<successor> first = successors(*a, init, 5);
        std::vector<successor> second = successors(*a, init, 5);
        // Sixteen for the product is the model's eight moves taken once per edge added out of 1.
        EXPECT_EQ(a == &prod ? 16u : 8u, plain.size());
        // Sixteen or eight elements: an unchanged order is most unlikely.
        EXPECT_NE(plain, first);
        EXPECT_NE(first, second);
        for (std::vector<successor>* v: {&plain, &first, &second})
          std::sort(v->begin(), v->end());
        EXPECT_EQ(plain, first);
        EXPECT_EQ(plain, second);
      }
    init->destroy();
  }

  // With no successor or a single one, a shuffle cannot change anything, so the shuffled list must
  // equal the plain one for both models.
  TEST(FastProduct, ShortListsKeepTheirOrder)
  {
    const char* models[] = {
      "process P() { state A; init A; }\nsystem P;\n",
      "process P() { state A, B; init A; trans A -> B {}; }\nsystem P;\n",
    };
    for (const char* m: models)
      {
        fast_setup s(m);
        XYZ::fastta_Product& prod = s.product();
        const omega::fasttgba_state* init = prod.get_init_state();
        EXPECT_EQ(successors(prod, init), successors(prod, init, 7)) << m;
        init->destroy();
      }
  }

  TEST(FastProduct, ModelOnlySuccessorsCarryTheSourceMarksAlone)
  {
    fast_setup s("process P() { state A, B; buchi A; init A;\n"
                 "  trans A -> B {}, B -> A {}; }\nsystem P;\n");
    const int f = s.mark("F");
    s.edge(1, 1, {}, {f});
    XYZ::ftgba_nta& nta = s.model_only();
    const omega::fasttgba_state* init = nta.get_init_state();
    const auto succ = successors(nta, init);
    ASSERT_EQ(1u, succ.size());
    EXPECT_EQ("0[P] ", succ[0].marks);
    EXPECT_TRUE(nta.all_acceptance_marks().all());
    init->destroy();
  }

  // The single-threaded count on the setup's own product is the reference; each copy has its own
  // generator that reads the model itself, and only the automaton is shared.
  TEST(FastProduct, FourCopiesOverOneAutomatonRunOnFourThreads)
  {
    fast_setup s(timed_test::fischer(3));
    const int p = s.prop("id == 0");
    const int f = s.mark("F");
    s.edge(1, 1, {{p, true}}, {f});
    s.edge(1, 1, {{p, false}});
    const size_t expected = explore(s.product()).states;
    std::vector<std::unique_ptr<rovozo::ftgba_Gen>> gens;
    std::vector<std::unique_ptr<XYZ::fastta_Product>> prods;
    for (int i = 0; i < 4; ++i)
      {
        gens.emplace_back(new rovozo::ftgba_Gen(s.automaton()));
        gens.back()->read(s.path());
        prods.emplace_back(new XYZ::fastta_Product(*gens.back()));
      }
    std::vector<size_t> found(4, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
      threads.emplace_back([&, i] {
        found[size_t(i)] = explore(*prods[size_t(i)], i == 0 ? -1 : i).states;
      });
    for (std::thread& t: threads)
      t.join();
    for (size_t n: found)
      EXPECT_EQ(expected, n);
  }
}

// The language-containment checker: verdicts with known answers, the caches
// (counted in products built), formulas it refuses, and the references it
// takes; and the containment-based reduction, whose results must keep the
// meaning of random formulas on random lasso words, judged by the lasso
// evaluator of the translation tests, which knows nothing of the checker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/formula_tree.hh"
#include "omega/ltlvisit/contain.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "omega/ltlvisit/reduce.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/ltlvisit/tunabbrev.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgbaalgos/ltl2tgba_fm.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "tests/support/formula_fixtures.hh"
#include "tests/support/automaton_view.hh"
#include "tests/support/lasso.hh"

using namespace omega;
using namespace omega::ltl;
using fixtures::held;

namespace
{
  // A formula in the property syntax, released at the end of the scope.
  held prop(const std::string& text)
  {
    return held(translate_test::parse(text));
  }

  // A checker with the switches of the reduction, on its own dictionary.
  struct checker_fixture
  {
    bdd_dict dict;
    language_containment_checker lcc{&dict, true, true, false, false};
  };

  typedef bool (language_containment_checker::*query)(const formula*,
                                                      const formula*);

  struct question
  {
    const char* name;
    query q;
    const char* l;
    const char* g;
    bool expected;
  };
}

TEST(LanguageContainment, KnownAnswers)
{
  const query contained = &language_containment_checker::contained;
  const query neg_contained = &language_containment_checker::neg_contained;
  const query contained_neg = &language_containment_checker::contained_neg;
  const query equal = &language_containment_checker::equal;
  const question cases[] = {
    {"contained", contained, "a", "a | b", true},
    {"contained", contained, "a | b", "a", false},
    {"contained", contained, "G a", "F a", true},
    {"contained", contained, "F a", "G a", false},
    {"contained", contained, "F G a", "G F a", true},
    {"contained", contained, "G F a", "F G a", false},
    {"contained", contained, "a & !a", "b", true},
    {"contained", contained, "a & !a", "0", true},
    {"contained", contained, "b", "1", true},
    {"contained", contained, "a U b", "F b", true},
    {"contained", contained, "X X a", "X a", false},
    {"contained_neg", contained_neg, "a & !a", "1", true},
    {"contained_neg", contained_neg, "a & !a", "F G a", true},
    {"contained_neg", contained_neg, "a", "!a", true},
    {"contained_neg", contained_neg, "G a", "F !a", true},
    {"contained_neg", contained_neg, "a", "b", false},
    {"contained_neg", contained_neg, "F a", "F !a", false},
    {"neg_contained", neg_contained, "a", "!a", true},
    {"neg_contained", neg_contained, "G a", "F !a", true},
    {"neg_contained", neg_contained, "a", "b", false},
    {"neg_contained", neg_contained, "1", "b", true},
    {"equal", equal, "F F a", "F a", true},
    {"equal", equal, "a U b", "b | (a & X(a U b))", true},
    {"equal", equal, "G F a", "G F a", true},
    {"equal", equal, "G a", "F a", false},
    {"equal", equal, "F a", "G a", false},
    {"equal", equal, "X 1", "1", true},
  };
  unsigned live = fixtures::live_nodes();
  for (const question& c: cases)
    {
      SCOPED_TRACE(std::string(c.name) + "(" + c.l + ", " + c.g + ")");
      held l = prop(c.l);
      held g = prop(c.g);
      unsigned lrefs = fixtures::refs(l), grefs = fixtures::refs(g);
      {
        checker_fixture cf;
        EXPECT_EQ((cf.lcc.*c.q)(l, g), c.expected);
        // The same question again is answered the same from the cache.
        EXPECT_EQ((cf.lcc.*c.q)(l, g), c.expected);
      }
      EXPECT_EQ(fixtures::refs(l), lrefs);
      EXPECT_EQ(fixtures::refs(g), grefs);
    }
  EXPECT_EQ(fixtures::live_nodes(), live);
}

TEST(LanguageContainment, AFormulaAgainstItself)
{
  const struct
  {
    const char* f;
    bool satisfiable;
  } cases[] = {
    {"a", true},  {"F G a & G F !a", false}, {"a U b", true},
    {"0", false}, {"G a & F !a", false},     {"1", true},
  };
  checker_fixture cf;
  for (const auto& c: cases)
    {
      SCOPED_TRACE(c.f);
      held f = prop(c.f);
      EXPECT_TRUE(cf.lcc.contained(f, f));
      EXPECT_TRUE(cf.lcc.equal(f, f));
      EXPECT_EQ(cf.lcc.contained_neg(f, f), !c.satisfiable);
    }
}

TEST(LanguageContainment, EachPairIsCheckedOnce)
{
  unsigned live = fixtures::live_nodes();
  {
    checker_fixture cf;
    language_containment_checker& lcc = cf.lcc;
    held a = prop("a"), b = prop("a | b"), nb = prop("!(a | b)");
    EXPECT_EQ(lcc.products_checked(), 0u);
    EXPECT_TRUE(lcc.contained(a, b));
    EXPECT_EQ(lcc.products_checked(), 1u);
    EXPECT_TRUE(lcc.contained(a, b));
    EXPECT_EQ(lcc.products_checked(), 1u);
    // The negation contained() made is the record of Not (a | b), and the
    // verdict is kept in both records of the pair.
    EXPECT_TRUE(lcc.contained_neg(a, nb));
    EXPECT_TRUE(lcc.contained_neg(nb, a));
    EXPECT_EQ(lcc.products_checked(), 1u);

    // equal() asks once when the first containment fails, twice otherwise.
    held g = prop("G a"), f = prop("F a");
    EXPECT_FALSE(lcc.equal(f, g));
    EXPECT_EQ(lcc.products_checked(), 2u);
    held ff = prop("F F a");
    EXPECT_TRUE(lcc.equal(f, ff));
    EXPECT_EQ(lcc.products_checked(), 4u);
  }
  EXPECT_EQ(fixtures::live_nodes(), live);
}

TEST(LanguageContainment, RefusesTimedFormulas)
{
  const struct
  {
    const char* text;
    const char* construct;
  } cases[] = {
    {"(U[x<=5] a b)", "timed operator"},
    {"(X (next (U[x<=5] a b)))", "timed"},
    {"(& a (finish b))", "Finish"},
  };
  unsigned live = fixtures::live_nodes();
  for (const auto& c: cases)
    {
      SCOPED_TRACE(c.text);
      held t(fixtures::make(c.text));
      held a = prop("a");
      unsigned refs = fixtures::refs(t);
      {
        checker_fixture cf;
        language_containment_checker& lcc = cf.lcc;
        EXPECT_FALSE(lcc.translatable(t));
        EXPECT_TRUE(lcc.translatable(a));
        const std::vector<std::function<void()>> asks = {
          [&] { lcc.contained(t, a); },     [&] { lcc.contained(a, t); },
          [&] { lcc.neg_contained(a, t); }, [&] { lcc.contained_neg(t, a); },
          [&] { lcc.equal(a, t); },
        };
        for (const auto& ask: asks)
          try
            {
              ask();
              ADD_FAILURE() << "accepted";
            }
          catch (const std::invalid_argument& e)
            {
              EXPECT_NE(std::string(e.what()).find(c.construct),
                        std::string::npos)
                << e.what();
            }
        EXPECT_EQ(lcc.products_checked(), 0u);
        // The checker still answers for untimed formulas.
        held b = prop("a | b");
        EXPECT_TRUE(lcc.contained(a, b));
      }
      // The checker kept its own references only.
      EXPECT_EQ(fixtures::refs(t), refs);
    }
  EXPECT_EQ(fixtures::live_nodes(), live);
}

TEST(LanguageContainment, RefusesNull)
{
  checker_fixture cf;
  held a = prop("a");
  EXPECT_THROW(cf.lcc.contained(nullptr, a), std::invalid_argument);
  EXPECT_THROW(cf.lcc.contained(a, nullptr), std::invalid_argument);
  EXPECT_THROW(cf.lcc.neg_contained(nullptr, a), std::invalid_argument);
  EXPECT_THROW(cf.lcc.contained_neg(a, nullptr), std::invalid_argument);
  EXPECT_THROW(cf.lcc.translatable(nullptr), std::invalid_argument);
  EXPECT_THROW(reduce_tau03(nullptr, true), std::invalid_argument);
  EXPECT_TRUE(cf.lcc.contained(a, a));
}

TEST(LanguageContainment, DestructorReleasesEverything)
{
  bdd_dict dict;
  unsigned live = fixtures::live_nodes();
  {
    language_containment_checker lcc(&dict, false, true, true, false);
    held f = prop("G(a -> F b) & X c");
    held g = prop("F b");
    held t(fixtures::make("(U[x<=5] a b)"));
    EXPECT_FALSE(lcc.contained(g, f));
    EXPECT_FALSE(lcc.translatable(t));
    EXPECT_FALSE(dict.var_map.empty());
  }
  EXPECT_TRUE(dict.var_map.empty());
  EXPECT_TRUE(dict.acc_map.empty());
  EXPECT_EQ(fixtures::live_nodes(), live);
}

// Of two equivalent operands, an Or keeps the later one and an And the
// earlier one (in the order of the formula without abbreviations).
TEST(ReduceTau03, EquivalentOperands)
{
  for (bool is_or: {true, false})
    for (bool stronger: {false, true})
      {
        held f = prop(is_or ? "F a | F F a" : "G a & G G a");
        held u(unabbreviate_ltl(f));
        const multop* m = dynamic_cast<const multop*>(u.get());
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->size(), 2u);
        held expected(reduce_tau03(m->nth(is_or ? 1 : 0), stronger));
        held r(reduce_tau03(f, stronger));
        EXPECT_EQ(r.get(), expected.get())
          << to_string(r, false) << " for " << to_string(f, false);
      }
}

// An automaton operator is kept as written, and a rule that would compare
// it is not applied; the checker names it when asked about it directly.
TEST(ReduceTau03, AutomatonOperatorsStay)
{
  unsigned live = fixtures::live_nodes();
  {
    namespace ft = omega::ltl::formula_tree;
    auto* leaf = new ft::node_atomic;
    leaf->i = 0;
    nfa::ptr seq(new nfa);
    seq->set_name("seq");
    seq->add_transition(0, 1, ft::node_ptr(leaf));
    held op(automatop::instance(
      seq, new automatop::vec{translate_test::parse("a | !a")}, false));
    held f(multop::instance(multop::Or, op.get()->clone(),
                            translate_test::parse("c & !c")));
    held g(binop::instance(binop::U, op.get()->clone(), op.get()->clone()));
    for (bool stronger: {false, true})
      {
        held r(reduce_tau03(f, stronger));
        EXPECT_EQ(r.get(), op.get());
        held s(reduce_tau03(g, stronger));
        EXPECT_EQ(s.get(), g.get());
      }
    checker_fixture cf;
    held a = prop("a");
    EXPECT_FALSE(cf.lcc.translatable(op));
    try
      {
        cf.lcc.contained(a, op);
        ADD_FAILURE() << "accepted";
      }
    catch (const std::invalid_argument& e)
      {
        EXPECT_NE(std::string(e.what()).find("automaton operator"),
                  std::string::npos)
          << e.what();
      }
  }
  EXPECT_EQ(fixtures::live_nodes(), live);
}

namespace
{
  struct propositions
  {
    std::vector<held> held_props;
    atomic_proposition_set set;

    explicit propositions(const std::vector<std::string>& names)
    {
      for (const std::string& n: names)
        {
          held_props.push_back(prop(n));
          set.insert(static_cast<const atomic_prop*>(held_props.back().get()));
        }
    }
  };

  struct named_reduction
  {
    const char* name;
    std::function<formula*(const formula*)> run;
  };
}

// Every reduction by containment keeps the meaning of random formulas.
TEST(ReduceTau03, KeepsTheMeaning)
{
  const std::vector<named_reduction> reductions = {
    {"reduce_tau03", [](const formula* f) { return reduce_tau03(f, false); }},
    {"reduce_tau03 stronger",
     [](const formula* f) { return reduce_tau03(f, true); }},
    {"reduce 8", [](const formula* f) { return reduce(f, 8); }},
    {"reduce 1|16", [](const formula* f) { return reduce(f, 1 | 16); }},
  };
  const std::vector<std::string> names{"a", "b", "c"};
  std::srand(2412);
  propositions aps(names);
  random_ltl rl(&aps.set);
  unsigned live = fixtures::live_nodes();
  const int formulas = 600 / fixtures::sanitizer_divisor;
  int changed = 0;
  for (int k = 0; k < formulas && !HasFailure(); ++k)
    {
      held f(rl.generate(1 + k % 16));
      std::vector<translate_test::lasso> words;
      std::vector<bool> expected;
      for (int i = 0; i < 20; ++i)
        {
          words.push_back(translate_test::random_lasso(names, 3, 4, 0));
          expected.push_back(translate_test::holds(f, words.back()));
        }
      for (const named_reduction& r: reductions)
        {
          held g(r.run(f));
          changed += g.get() != f.get();
          for (std::size_t i = 0; i < words.size(); ++i)
            if (translate_test::holds(g, words[i]) != expected[i])
              {
                ADD_FAILURE()
                  << r.name << " changed the meaning of " << to_string(f, false)
                  << " into " << to_string(g, false) << " on "
                  << words[i].str();
                break;
              }
        }
    }
  EXPECT_GT(changed, formulas); // the reductions did rewrite
  EXPECT_EQ(fixtures::live_nodes(), live);
}

// The translations apply the reduction loop, with the containment options
// when asked, to their input: the reduction then works on a dictionary of
// its own beside the translation's, which it leaves as it was.
TEST(ReduceTau03, InsideTheTranslations)
{
  const std::vector<std::string> names{"a", "b", "c"};
  const char* const texts[] = {
    "(a | !a) U[<=2] b",
    "G(a -> (c | F !c) U[>1] b) & X(b & !b | a)",
    "(a & b) U b | X(c | !c)",
    "G(a | !a) W F(b U c)",
  };
  std::srand(1224);
  for (const char* text: texts)
    for (int options: {1 | 8, 1 | 16})
      {
        SCOPED_TRACE(text);
        held f = prop(text);
        bdd_dict d;
        std::unique_ptr<tgba_explicit_formula> a(
          mtl_to_tgba_fm(f, &d, false, true, true, false, nullptr, options));
        for (int i = 0; i < 200; ++i)
          {
            translate_test::lasso w
              = translate_test::random_lasso(names, 3, 4, 3);
            ASSERT_EQ(translate_test::accepts(a.get(), w),
                      translate_test::holds(f, w))
              << "reduction " << options << " on " << w.str();
          }
        a.reset();
        EXPECT_TRUE(d.var_map.empty());
      }
}

// The translations reduce destinations without the containment options:
// with them a destination F b & S, where S implies F b, would lose the
// conjunct that carries the promise of F b, and the automaton would accept
// words it should not: here S = G b R X F b, on a word with a single b.
TEST(ReduceTau03, TranslationDestinations)
{
  held f = prop("G b R F X b");
  translate_test::lasso w;
  w.names = {"a", "b", "c"};
  w.letters = {4, 2, 5, 1, 0, 4, 1};
  w.delays = {0, 0, 0, 0, 0, 0, 0};
  w.loop = 3;
  ASSERT_FALSE(translate_test::holds(f, w));
  for (int options: {1 | 8, 1 | 16})
    {
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(
        ltl_to_tgba_fm(f, &d, false, true, true, false, nullptr, options));
      EXPECT_FALSE(translate_test::accepts(a.get(), w))
        << "reduction " << options;
    }
}

// The comparison of a property automaton with the transitions a test expects.
#include "tests/support/expect.hh"

#include <gtest/gtest.h>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgba/bddprint.hh"

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace translate_test
{
  void expect_transitions(const translate_test::automaton_view& v,
                          const omega::bdd_dict& d,
                          const std::vector<expected_transition>& expected)
  {
    // Counting every transition first makes extra or missing transitions fail even when each
    // expected one is found; since one transition may satisfy several identical expectations, only
    // this count catches duplicates.
    std::size_t n = 0;
    for (auto& o: v.out)
      n += o.second.size();
    EXPECT_EQ(expected.size(), n);
    for (const expected_transition& e: expected)
      {
        // BDDs are canonical over one dictionary, so comparing `cond` with == compares the
        // conditions as Boolean functions, not as text.
        bdd cond = translate_test::condition(d, e.cond);
        // Any matching transition of the source state counts; its position in the list does not.
        bool found = false;
        auto i = v.out.find(e.src);
        if (i != v.out.end())
          for (const translate_test::transition_view& t: i->second)
            found |= t.dst == e.dst && t.cond == cond && t.acc == e.acc;
        EXPECT_TRUE(found) << e.src << " -> " << e.dst << " under " << e.cond;
      }
    // HasFailure also sees failures raised earlier in the test; then every transition is printed
    // to standard output, its condition written through the dictionary, to show what the automaton
    // really has.
    if (testing::Test::HasFailure())
      for (auto& o: v.out)
        for (const translate_test::transition_view& t: o.second)
          {
            std::ostringstream os;
            os << "  " << t.src << " -> " << t.dst << " under ";
            omega::bdd_print_formula(os, &d, t.cond) << " in {";
            for (const std::string& c: t.acc)
              os << ' ' << c;
            std::cout << os.str() << " }\n";
          }
  }

  int compare_on_words(
    const omega::ltl::formula* f, const omega::tgba_explicit_formula* a,
    int words, const std::function<translate_test::lasso()>& draw,
    const std::function<translate_test::lasso(const translate_test::lasso&)>&
      seen)
  {
    int failures = 0;
    for (int k = 0; k < words; ++k)
      {
        translate_test::lasso w = draw();
        // Only the formula sees the word mapped by `seen`; the automaton always runs on the drawn
        // word.
        bool expected = translate_test::holds(f, seen ? seen(w) : w);
        if (translate_test::accepts(a, w) != expected)
          {
            ADD_FAILURE() << omega::ltl::to_string(f) << " on " << w.str()
                          << ": should " << (expected ? "" : "not ")
                          << "be accepted";
            ++failures;
          }
      }
    return failures;
  }

  // Walks one path from the root: at each node of a cube one child is false, so a & !b goes high
  // at a, low at b and reaches true, while a | b has no false child at a and is rejected.
  bool is_cube(bdd b)
  {
    if (b == bddfalse)
      return false;
    while (b != bddtrue)
      if (bdd_low(b) == bddfalse)
        b = bdd_high(b);
      else if (bdd_high(b) == bddfalse)
        b = bdd_low(b);
      else
        return false;
    return true;
  }

  std::set<std::tuple<std::string, std::string, int, std::set<std::string>>>
  transition_set(const translate_test::automaton_view& v)
  {
    std::set<std::tuple<std::string, std::string, int, std::set<std::string>>>
      res;
    // The condition is kept as its BDD node id, which equals another only for the same function
    // while both BDDs live.
    for (auto& o: v.out)
      for (const translate_test::transition_view& t: o.second)
        res.emplace(t.src, t.dst, t.cond.id(), t.acc);
    return res;
  }

  omega::ltl::formula* random_timed_formula(const omega::ltl::random_ltl& rl,
                                            int size,
                                            omega::ltl::multop::type beside)
  {
    using namespace omega::ltl;
    static const char* const comparisons[] = {"<=", ">=", "<", ">"};
    // `t` picks the operator type and its low two bits the comparison, matching types laid out as
    // family plus comparison: t = 6 gives "<" with a bound from 1 to 3, such as "<2".
    int t = std::rand() % 16;
    std::string bound
      = std::string(comparisons[t % 4]) + std::to_string(1 + std::rand() % 3);
    formula* f = tbinop::instance(static_cast<tbinop::type>(t), bound,
                                  rl.generate(size), rl.generate(size));
    switch (std::rand() % 4)
      {
      case 0:
        return f;
      case 1:
        return unop::instance(unop::G, f);
      case 2:
        return multop::instance(beside, f, rl.generate(size));
      default:
        return unop::instance(unop::Not, f);
      }
  }

  proposition_set::proposition_set(const std::vector<std::string>& names)
  {
    for (const std::string& n: names)
      set.insert(static_cast<omega::ltl::atomic_prop*>(
        omega::ltl::default_environment::instance().require(n)));
  }

  proposition_set::~proposition_set()
  {
    for (const omega::ltl::atomic_prop* ap: set)
      ap->destroy();
  }
}

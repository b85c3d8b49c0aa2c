// Comparing a property automaton with the transitions a test expects.
#ifndef TMC_TESTS_SUPPORT_EXPECT_HH
#define TMC_TESTS_SUPPORT_EXPECT_HH

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "omega/ltlast/multop.hh"
#include "omega/ltlvisit/apcollect.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "tests/support/automaton_view.hh"
#include "tests/support/lasso.hh"

namespace translate_test
{
  struct expected_transition
  {
    const char* src;
    const char* dst;
    // As translate_test::condition reads it.
    const char* cond;
    std::set<std::string> acc;
  };

  // Fails the current test unless `v` has exactly the transitions of
  // `expected`, in any order.
  void expect_transitions(const translate_test::automaton_view& v,
                          const omega::bdd_dict& d,
                          const std::vector<expected_transition>& expected);

  // Runs `a`, the automaton of `f`, on `words` words from `draw` and
  // reports each word it accepts or rejects against the meaning of `f`
  // (`seen` gives the word `f` is evaluated on; the word itself when
  // null).  Returns the number of disagreements.
  int compare_on_words(
    const omega::ltl::formula* f, const omega::tgba_explicit_formula* a,
    int words, const std::function<translate_test::lasso()>& draw,
    const std::function<translate_test::lasso(const translate_test::lasso&)>&
      seen
    = nullptr);

  // Whether `b` is one conjunction of literals.
  bool is_cube(bdd b);

  // The transitions of `v`, in no particular order, comparable between
  // automata on one dictionary.
  std::set<std::tuple<std::string, std::string, int, std::set<std::string>>>
  transition_set(const translate_test::automaton_view& v);

  // A random formula with one timed operator of a random type and bound
  // near its top: alone, under G, beside a random formula (joined by
  // `beside`), or negated.  Draws from rand().
  omega::ltl::formula* random_timed_formula(const omega::ltl::random_ltl& rl,
                                            int size,
                                            omega::ltl::multop::type beside
                                            = omega::ltl::multop::And);

  // Every proposition of `names`, with one reference each, for a random
  // formula generator; destruction drops the references.
  struct proposition_set
  {
    explicit proposition_set(const std::vector<std::string>& names);
    ~proposition_set();
    proposition_set(const proposition_set&) = delete;
    proposition_set& operator=(const proposition_set&) = delete;

    omega::ltl::atomic_proposition_set set;
  };
}

#endif

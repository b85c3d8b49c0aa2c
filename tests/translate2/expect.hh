// Comparing a property automaton with the transitions a test expects.
#ifndef TMC_TESTS_TRANSLATE2_EXPECT_HH
#define TMC_TESTS_TRANSLATE2_EXPECT_HH

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "omega/ltlvisit/apcollect.hh"
#include "tests/translate/automaton_view.hh"
#include "tests/translate/lasso.hh"

namespace translate2_test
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
      seen = nullptr);

  // Whether `b` is one conjunction of literals.
  bool is_cube(bdd b);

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

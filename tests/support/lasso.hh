// Ultimately periodic words with time stamps, the meaning of a formula on
// them (written here independently of the translation), and whether a
// property automaton accepts them.
#ifndef TMC_TESTS_SUPPORT_LASSO_HH
#define TMC_TESTS_SUPPORT_LASSO_HH

#include <string>
#include <vector>

#include "omega/ltlast/formula.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace translate_test
{
  // letters[0] ... letters[n-1], then forever back to letters[loop].  A
  // letter is a bit set over the proposition names.  Position i is read at
  // time stamp t_i; delays[i] is the time from position i to the next one.
  // A loop of total delay 0 never lets time pass.
  struct lasso
  {
    std::vector<std::string> names;
    std::vector<unsigned> letters;
    std::vector<int> delays;
    std::size_t loop;

    std::size_t size() const { return letters.size(); }
    std::size_t succ(std::size_t i) const
    {
      return i + 1 < letters.size() ? i + 1 : loop;
    }
    std::string str() const;
  };

  // A random lasso of at most `max_prefix` + `max_cycle` letters over
  // `names`; with `max_delay` above 0, random delays up to it whose loop
  // lets time pass, otherwise all delays 0.  With `zeno_loop`, every delay
  // of the loop is 0 instead: time stops for ever once the loop is reached.
  // Draws from rand().
  lasso random_lasso(const std::vector<std::string>& names, unsigned max_prefix,
                     unsigned max_cycle, int max_delay, bool zeno_loop = false);

  // The lasso written `text` over `names`: letters such as "ab" (a and b
  // hold; "-" when none does), each optionally followed by "/" and the
  // one-digit delay to the next letter, separated by blanks; "|" before
  // the loop.
  lasso parse_lasso(const std::vector<std::string>& names,
                    const std::string& text);

  // Whether `f` holds at the first position of `w`.
  bool holds(const omega::ltl::formula* f, const lasso& w);

  // Whether `a` has an accepting run on `w`: a transition reads position
  // i at time t_i, checks its clock constraints against the time passed
  // since each clock's last reset (or since time 0), then resets its
  // clocks.
  bool accepts(const omega::tgba_explicit_formula* a, const lasso& w);
}

#endif

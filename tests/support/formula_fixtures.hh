// Test helpers: formulas written in a small prefix notation, a census of
// live formula nodes, and an evaluator of untimed formulas on lasso words.
//
// Notation: a proposition is a lower-case word; 1 and 0 are the constants;
// an operator applies as (op arg...): !, X, F, G, finish, ^, ->, <->, U,
// R, W, M, & and | (two operands or more), and timed operators written
// with their bracket, such as (U[x<=5] a b) or (SR[>3] a b), and (next t)
// for the timed_next of t.
#ifndef TESTS_SUPPORT_FORMULA_FIXTURES_HH
#define TESTS_SUPPORT_FORMULA_FIXTURES_HH

#include <set>
#include <string>
#include <vector>

#include "omega/ltlast/formula.hh"

#if defined(__SANITIZE_ADDRESS__)
#define LTLREWRITE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LTLREWRITE_SANITIZED 1
#endif
#endif

namespace fixtures
{
  // Long random checks run this many times fewer rounds under the
  // sanitizers, which slow them down some fifty times.
#ifdef LTLREWRITE_SANITIZED
  const int sanitizer_divisor = 5;
#else
  const int sanitizer_divisor = 1;
#endif

  // The formula that `text` denotes, with one reference for the caller.
  omega::ltl::formula* make(const std::string& text);

  // A formula made from `text`, released at the end of the scope.
  class held
  {
  public:
    explicit held(const std::string& text)
      : f_(make(text))
    {
    }
    explicit held(omega::ltl::formula* f)
      : f_(f)
    {
    }
    ~held()
    {
      if (f_)
        f_->destroy();
    }
    held(const held&) = delete;
    held& operator=(const held&) = delete;
    held(held&& o)
      : f_(o.f_)
    {
      o.f_ = nullptr;
    }

    omega::ltl::formula* get() const { return f_; }
    operator omega::ltl::formula*() const { return f_; }

  private:
    omega::ltl::formula* f_;
  };

  // Reference count of a node (constants count as 0).
  unsigned refs(const omega::ltl::formula* f);

  // Number of live nodes of every reference-counted kind.
  unsigned live_nodes();

  // A lasso word: letters 0 .. size-1, the last one followed by `loop`.
  // Each letter is the set of propositions that hold there.
  struct lasso
  {
    std::vector<std::set<std::string>> letters;
    unsigned loop;
  };

  // The truth value of an untimed formula at every position of `w`.
  std::vector<bool> eval(const omega::ltl::formula* f, const lasso& w);

  // A random lasso of at most `max_len` letters over `props`.
  lasso random_lasso(const std::vector<std::string>& props, unsigned max_len);
}

#endif

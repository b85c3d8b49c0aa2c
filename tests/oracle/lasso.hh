// Timed properties over generated networks, their direct evaluation on
// lasso-shaped runs in integer time, and the bounded search for such runs
// in the reference's state graph.
//
// A run is an infinite sequence of discrete steps.  Each step observes the
// discrete part (locations and variables) of the state it leaves and takes
// place at an integer time.  A lasso is a finite prefix of steps followed
// by a cycle of steps repeated for ever; the cycle lasts a whole number of
// time units (possibly zero).  A clock bound is measured from the step that
// starts an operator to the step that fulfils or breaks it.
#ifndef TMC_TESTS_ORACLE_LASSO_HH
#define TMC_TESTS_ORACLE_LASSO_HH

#include "tests/oracle/reference.hh"

#include <memory>
#include <string>
#include <vector>

namespace tmc_oracle
{
  struct property
  {
    enum kind_t
    {
      loc_atom, // process `a` is in location `b`
      var_atom, // variable `a` compared (op) with `b`
      not_,
      and_,
      or_,
      implies,
      until, // untimed, strong
      release,
      eventually,
      always,
      t_until,   // first U[cmp bound] second
      t_release, // first R[cmp bound] second
      t_eventually,
      t_always
    };
    kind_t kind = loc_atom;
    int a = 0, b = 0;
    int_op op = int_op::eq;
    bool strict = false; // bound compared with < instead of <=
    int bound = 0;
    std::vector<std::shared_ptr<property>> sub;

    std::string text() const;
  };

  using property_ptr = std::shared_ptr<property>;

  // A random property over the network's locations and variables, with
  // bounds 0..8 and timed operators nested at most twice.
  property_ptr random_property(rng& r, const network& n);

  struct lasso
  {
    // Per step: the discrete part of the state it leaves, and its time.
    std::vector<std::string> obs;
    std::vector<long> time;
    std::size_t loop = 0; // index of the first step of the cycle
    long cycle_time = 0;  // time units of one pass through the cycle
  };

  // The value of the property (of its negation when `negated`) at the
  // first step of the lasso.  With `pending`, a timed until that tmc would
  // have to fulfil and whose left operand holds for ever on a cycle that
  // takes no time counts as fulfilled: the reading under which tmc accepts
  // such runs today (see OracleRegression in regression_test.cc).
  bool evaluate(const property& p, bool negated, const lasso& l,
                const explorer& ref, bool pending = false);

  // Searches lassos of at most `max_edges` delays and steps in total,
  // looking at no more than `budget` lassos, for one on which the property
  // (its negation when `negated`) holds.
  bool find_lasso(const explorer& ref, const property& p, bool negated,
                  bool pending, int max_edges, long budget, std::uint64_t seed,
                  lasso* found = nullptr);
}

#endif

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
      loc_atom,   // process `a` is in location `b`
      var_atom,   // variable `a` compared (op) with `b`
      clock_atom, // clock `a` compared (op: <, <=, >= or >) with `b`
      not_,
      and_,
      or_,
      implies,
      next,
      until, // untimed, strong
      release,
      eventually,
      always,
      t_until,   // first U[cmp bound] second (SU with `strong`)
      t_release, // first R[cmp bound] second (SR with `strong`)
      t_eventually,
      t_always
    };
    kind_t kind = loc_atom;
    int a = 0, b = 0;
    int_op op = int_op::eq;
    // The bound of a timed operator: the distance compared with `bound` by
    // <= (neither flag), < (strict), >= (lower) or > (lower and strict).
    bool strict = false;
    bool lower = false;
    // SU, SR and their eventually and always forms <+>, [+]: the operator
    // looks at the steps after the one that starts it, never at that one.
    bool strong = false;
    int bound = 0;
    std::vector<std::shared_ptr<property>> sub;

    std::string text() const;
  };

  using property_ptr = std::shared_ptr<property>;

  // What random properties may hold besides the upper bounds <= and < of
  // U, R, <> and []: the plain draw of the long-standing checks, or the
  // wide one.
  struct property_options
  {
    bool lower_bounds = false; // >= and >
    bool strong = false;       // SU, SR, <+>, [+]
    bool next = false;         // X
    bool negative = false;     // "<0": a bound that no distance meets
    bool clock_atoms = false;  // "x0 < 3", bounds up to the largest constant
    int max_bound = 8;

    static property_options wide();
  };

  // A random property over the network's locations, variables (and clocks,
  // when asked), with bounds 0..max_bound and timed operators nested at
  // most twice.
  property_ptr random_property(rng& r, const network& n,
                               const property_options& opt = {});

  // The same property with every bound (of timed operators and of clock
  // atoms) multiplied by k.
  property_ptr scaled(const property& p, int k);

  struct lasso
  {
    // Per step: the state it leaves (its discrete part at least, then the
    // reference's capped clock values when clock atoms are asked), and its
    // time.
    std::vector<std::string> obs;
    std::vector<long> time;
    std::size_t loop = 0; // index of the first step of the cycle
    long cycle_time = 0;  // time units of one pass through the cycle
    // Times count in 1/unit of the model's time unit.  A lasso of a
    // converging run has a huge unit and counts its nudges as 1: a cycle
    // that takes less than a unit takes no time at the scale of the bounds.
    long unit = 1;
  };

  // The value of the property (of its negation when `negated`) at the
  // first step of the lasso.  With `pending`, a timed until that tmc would
  // have to fulfil and whose left operand holds for ever on a cycle that
  // takes no time counts as fulfilled: the reading under which tmc accepts
  // such runs today (see OracleRegression in regression_test.cc).
  bool evaluate(const property& p, bool negated, const lasso& l,
                const explorer& ref, bool pending = false);

  // The steps of a run that tmc reports: the discrete parts (as the
  // reference writes them) of the states they leave, a prefix and then a
  // cycle repeated for ever.
  struct discrete_trace
  {
    std::vector<std::string> steps;
    std::size_t loop = 0;
    // What tmc's zone of each state says of the network's clocks: bounds
    // "x_a - x_b < c" (or <=), with -1 for the clock that is always 0.
    struct bound
    {
      int a = -1, b = -1;
      long c = 0;
      bool strict = false;
    };
    std::vector<std::vector<bound>> zones;
    // The property transition that leaves each state, as tmc writes it:
    // its label (without the clock atoms) and its acceptance marks.
    std::vector<std::string> labels, marks;
  };

  // Reads the run that "-c" writes into "couter_example.txt" for a model
  // written by write_xta; false when the text holds no run.
  bool read_trace(const std::string& text, const network& n,
                  discrete_trace& out);

  enum class replay_result
  {
    not_a_run,      // no run of the model takes the trace's steps
    property_fails, // none that the search saw satisfies the property
    confirmed
  };

  // Replays a trace through the reference: searches the lassos of integer
  // time that take the trace's steps in order (the trace's cycle once or
  // more per pass of the lasso's cycle), looking at no more than `budget`
  // of them, for one on which the property (its negation when `negated`)
  // holds.  With `converging`, the lassos may also let time pass by
  // moments (nudges) far shorter than a unit, whose sum stays below any
  // unit: the runs whose time converges while steps still come strictly
  // later.
  // With `scale` above 0, the replay is guided by tmc's zones (the
  // network being scaled by it): a step is taken only where the clocks lie
  // in the zones of the states it leaves and reaches.  The zones only
  // narrow the search; the property is still evaluated on what it finds.
  replay_result replay(const explorer& ref, const discrete_trace& t,
                       const property& p, bool negated, long budget,
                       std::uint64_t seed, bool converging = false,
                       lasso* found = nullptr, int scale = 0);

  // Searches lassos of at most `max_edges` delays and steps in total,
  // looking at no more than `budget` lassos, for one on which the property
  // (its negation when `negated`) holds.
  bool find_lasso(const explorer& ref, const property& p, bool negated,
                  bool pending, int max_edges, long budget, std::uint64_t seed,
                  lasso* found = nullptr);
}

#endif

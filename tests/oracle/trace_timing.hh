// Timing a run that tmc reports by solving the clock constraints of its
// steps, for the runs that a search over delays does not time: those whose
// steps must keep to narrow windows fixed by the property's clocks.
#ifndef TMC_TESTS_ORACLE_TRACE_TIMING_HH
#define TMC_TESTS_ORACLE_TRACE_TIMING_HH

#include "tests/oracle/lasso.hh"

#include <string>
#include <vector>

namespace tmc_oracle
{
  // The property automaton as tmc draws it with -b: per transition the
  // literals of its cube, the clocks it resets and its acceptance marks.
  struct property_automaton
  {
    struct literal
    {
      // kind 0: a proposition, compared with the trace's labels by its
      // text; 1: a clock atom of the network ("x0 < 2"); 2: a clock atom
      // of the property's own clocks ("x1>7", "progress0>=3").
      int kind = 0;
      std::string text;
      bool positive = true;
      int clock = 0; // network clock, or property clock by number
      int_op op = int_op::le;
      long bound = 0;
    };
    struct transition
    {
      int dst = 0;
      std::vector<literal> cube;
      std::vector<int> resets; // property clocks by number
      std::string marks;
    };
    int initial = -1;
    std::vector<std::vector<transition>> out; // by state number
    int clocks = 0;                           // property clocks
  };

  // Reads what -b writes for a property over the network's names; false
  // when the text is no automaton.
  bool read_automaton(const std::string& dot, const network& n,
                      property_automaton& out);

  // Searches a timing of the trace in units of 1/k (k from 1 while the
  // reference's clocks can count the property's bounds, up to `max_bound`)
  // under which the network takes the trace's steps and the automaton the
  // transitions that the trace shows, the cycle repeated with the same
  // delays: a system of difference constraints over the times of the
  // steps, one per choice of edges and of transitions, the period of the
  // cycle tried in turn.  Each timing found is replayed through the
  // reference and the property (its negation when `negated`) evaluated on
  // it: the automaton only guides the search.  Spends at most `budget`
  // units of work: one per choice or period tried, more on long traces (a
  // unit is some 4096 updates of the constraints' closure).  `unit`
  // receives the k of the timing found.
  bool time_trace(const network& n, const discrete_trace& t,
                  const property_automaton& a, const property& p, bool negated,
                  int max_bound, long budget, lasso* found = nullptr,
                  int* unit = nullptr);
}

#endif

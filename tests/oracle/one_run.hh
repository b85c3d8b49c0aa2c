// Models with exactly one run, built from a random timed lasso word: for
// every property exactly one of it and its negation has an accepting path,
// and the direct evaluation on the word says which.
#ifndef TMC_TESTS_ORACLE_ONE_RUN_HH
#define TMC_TESTS_ORACLE_ONE_RUN_HH

#include "tests/oracle/lasso.hh"
#include "tests/oracle/oracle.hh"

#include <cstdint>
#include <vector>

namespace tmc_oracle
{
  // A timed lasso word: per step the values of the propositions (the
  // variables v0, v1) and the delay since the step before (since the start
  // for the first step); after the last step the word goes on with step
  // `loop`, after that step's delay again.
  struct timed_word
  {
    std::vector<std::vector<int>> props;
    std::vector<int> delay;
    std::size_t loop = 0;
  };

  // A word of 1 to 6 steps with delays 0..3; with `timeless_loop` every
  // step of the cycle takes place without delay, so time stops.
  timed_word random_word(rng& r, bool timeless_loop);

  // The word of a one-run seed, drawn from r (which then draws the
  // properties): its cycle takes no time for about half of the seeds.
  rng one_run_rng(std::uint64_t seed);
  timed_word seed_word(rng& r);

  // One process P0 with a location l<i> per step i; clock x0 measures the
  // delay of each step (guard x0 == d, invariant x0 <= d, reset) and x1 is
  // never reset.  The edge of a step sets the variables to the values of
  // the next step.
  network one_run_network(const timed_word& w);

  // The run of a network that has exactly one (every state has exactly one
  // move), as a lasso; false when some state has another number of moves.
  bool the_run(const explorer& ref, lasso& out);

  // Draws a word and cfg.timed_properties wide properties from the seed
  // and checks tmc's verdicts on both routes and on the model scaled in
  // time.
  void check_one_run_model(std::uint64_t seed, const oracle_config& cfg,
                           seed_report& report);
}

#endif

// A discrete-time interpreter of the generated networks, written apart from
// the zone code: integer clock values capped just above the largest
// constant, one time unit per delay step, the synchronisation rules of the
// program (binary and broadcast channels, committed and urgent locations,
// urgent channels).  On closed networks the locations it reaches are those
// that dense time reaches.
#ifndef TMC_TESTS_ORACLE_REFERENCE_HH
#define TMC_TESTS_ORACLE_REFERENCE_HH

#include "tests/oracle/network.hh"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tmc_oracle
{
  // A state: one byte per process (its location), per variable (its value)
  // and per clock (its capped value, with a bit set when a nudge put it a
  // moment past that value), in that order.
  using rstate = std::string;

  // a op b.
  bool compare(int a, int_op op, int b);
  // The comparison of a clock constraint.
  int_op as_int_op(clock_op op);

  class explorer
  {
  public:
    // Clocks are capped just above the largest constant of the network, or
    // at `least_cap` when that is higher (to measure the longer waits that
    // a property's bounds ask for).
    explicit explorer(const network& n, int least_cap = 0);

    struct step
    {
      // Participating (process, edge index) pairs: the internal or sending
      // edge first, then the receivers in process order.
      std::vector<std::pair<int, int>> edges;
      rstate target;
    };

    rstate initial() const;
    // Whether time may not pass in s.
    bool urgent(const rstate& s) const;
    // The discrete steps that s can take.
    std::vector<step> steps(const rstate& s) const;
    // The same with every clock constraint (guard or invariant) taken as
    // holding: the steps that the discrete part of s can take at some
    // clock values.  Exact on the generated networks for the receivers of
    // broadcasts and the edges of urgent channels, which read no clock.
    std::vector<step> untimed_steps(const rstate& s) const;
    // The state one time unit later; false when time may not pass.
    bool tick(const rstate& s, rstate& out) const;

    // The discrete parts (locations and variables) of the reachable states.
    // False when more than `limit` states are reachable.
    bool reachable(std::set<std::string>& discrete, std::size_t limit) const;

    // The discrete part of a state.
    std::string discrete(const rstate& s) const;
    int location(const rstate& s, int p) const { return s[p]; }
    int value(const rstate& s, int v) const { return s[procs_ + v]; }
    // Capped: exact up to the largest constant of the network.  The
    // integer part only, after a nudge.
    int clock(const rstate& s, int c) const
    {
      return s[procs_ + vars_ + c] & ~past_bit;
    }
    // Whether the clock compares so with the bound (== and != as well).
    bool clock_holds(const rstate& s, int c, int_op op, int bound) const;

    // For runs whose time converges: the state a moment later, less than
    // any time unit, after which every clock that is not capped lies past
    // its integer value until its next reset; false when time may not
    // pass.  Ticks keep that offset.
    bool nudge(const rstate& s, rstate& out) const;

    const network& net() const { return n_; }
    // The value at which clocks stop counting.
    int cap() const { return cap_; }

  private:
    static constexpr char past_bit = 0x40;

    // Without `timed`, clock constraints hold.
    bool holds(const rstate& s, const guard& g, bool timed = true) const;
    bool invariants_hold(const rstate& s, bool timed = true) const;
    bool apply(const rstate& s, const std::vector<std::pair<int, int>>& edges,
               rstate& out, bool timed = true) const;
    // All enabled synchronisations and internal moves; `urgent_sync` tells
    // whether one of them uses an urgent channel.
    std::vector<std::vector<std::pair<int, int>>>
    enabled(const rstate& s, bool& urgent_sync, bool timed = true) const;
    std::vector<step> steps(const rstate& s, bool timed) const;

    const network& n_;
    int procs_, vars_, cap_;
  };
}

#endif

// Counters of emptiness checks and of accepting-run computations, readable
// by name.
#ifndef OMEGA_TGBAALGOS_EMPTINESS_STATS_HH
#define OMEGA_TGBAALGOS_EMPTINESS_STATS_HH

#include <cstring>
#include <map>

#include "omega/misc/invariant.hh"

namespace omega
{
  struct char_ptr_less_than
  {
    bool operator()(const char* left, const char* right) const
    {
      return std::strcmp(left, right) < 0;
    }
  };

  // Named getters.  A subclass registers each of its counters in its
  // constructor under a name with static lifetime; the names are kept in
  // alphabetical order.
  class unsigned_statistics
  {
  public:
    virtual ~unsigned_statistics() {}

    typedef unsigned (unsigned_statistics::*unsigned_fun)() const;
    typedef std::map<const char*, unsigned_fun, char_ptr_less_than> stats_map;
    stats_map stats;
  };

  // The counters of a search.
  class ec_statistics : public unsigned_statistics
  {
  public:
    ec_statistics()
      : states_(0),
        transitions_(0),
        depth_(0),
        max_depth_(0)
    {
      stats["states"] = static_cast<unsigned_fun>(&ec_statistics::states);
      stats["transitions"]
        = static_cast<unsigned_fun>(&ec_statistics::transitions);
      stats["max. depth"]
        = static_cast<unsigned_fun>(&ec_statistics::max_depth);
    }

    void set_states(unsigned n) { states_ = n; }

    void inc_states() { ++states_; }

    void inc_transitions() { ++transitions_; }

    void inc_depth(unsigned n = 1)
    {
      depth_ += n;
      if (depth_ > max_depth_)
        max_depth_ = depth_;
    }

    void dec_depth(unsigned n = 1)
    {
      OMEGA_ASSERT(depth_ >= n);
      depth_ -= n;
    }

    unsigned states() const { return states_; }

    unsigned transitions() const { return transitions_; }

    unsigned max_depth() const { return max_depth_; }

    unsigned depth() const { return depth_; }

  private:
    unsigned states_;
    unsigned transitions_;
    unsigned depth_;
    unsigned max_depth_;
  };

  // The counters of an accepting-run computation: states examined while
  // computing the prefix and the cycle (a state examined twice counts
  // twice).
  class ars_statistics : public unsigned_statistics
  {
  public:
    ars_statistics()
      : prefix_states_(0),
        cycle_states_(0)
    {
      stats["(non unique) states for prefix"]
        = static_cast<unsigned_fun>(&ars_statistics::ars_prefix_states);
      stats["(non unique) states for cycle"]
        = static_cast<unsigned_fun>(&ars_statistics::ars_cycle_states);
    }

    void inc_ars_prefix_states() { ++prefix_states_; }

    void inc_ars_cycle_states() { ++cycle_states_; }

    unsigned ars_prefix_states() const { return prefix_states_; }

    unsigned ars_cycle_states() const { return cycle_states_; }

  private:
    unsigned prefix_states_;
    unsigned cycle_states_;
  };

  // Adds the size of the search space of the accepting SCC.
  class acss_statistics : public ars_statistics
  {
  public:
    acss_statistics()
    {
      stats["search space states"]
        = static_cast<unsigned_fun>(&acss_statistics::acss_states);
    }

    virtual ~acss_statistics() {}

    virtual unsigned acss_states() const = 0;
  };
}

#endif

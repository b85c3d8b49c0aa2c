// Shared helpers of the formula tests: live-node counts of every formula
// class, to check that a piece of code releases exactly what it made, and
// small formula makers.
#ifndef TESTS_SUPPORT_FORMULA_HELPERS_HH
#define TESTS_SUPPORT_FORMULA_HELPERS_HH

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"

namespace tmc_test
{
  struct node_counts
  {
    std::array<unsigned, 9> n;

    static node_counts now()
    {
      using namespace omega::ltl;
      return node_counts{
        {{atomic_prop::instance_count(), unop::instance_count(),
          binop::instance_count(), multop::instance_count(),
          tbinop::instance_count(), timed_next::instance_count(),
          atomic_clock_constraint::instance_count(),
          clock_reset::instance_count(), automatop::instance_count()}}};
    }

    bool operator==(const node_counts& o) const { return n == o.n; }
  };

  inline std::ostream& operator<<(std::ostream& os, const node_counts& c)
  {
    const char* names[] = {"ap",         "unop", "binop", "multop",   "tbinop",
                           "timed_next", "cc",   "reset", "automatop"};
    for (unsigned i = 0; i < c.n.size(); ++i)
      os << names[i] << '=' << c.n[i] << ' ';
    return os;
  }

  /// The proposition `name` of the default environment (one reference).
  inline omega::ltl::formula* ap(const std::string& name)
  {
    return omega::ltl::default_environment::instance().require(name);
  }

  /// The reference count of `f`; 0 for the uncounted constants.
  inline unsigned refs(const omega::ltl::formula* f)
  {
    auto* r = dynamic_cast<const omega::ltl::ref_formula*>(f);
    return r ? r->ref_count_() : 0;
  }

  /// A fixture whose tests must give back every node they made.
  class leak_checked : public ::testing::Test
  {
  protected:
    void SetUp() override { before_ = node_counts::now(); }
    void TearDown() override { EXPECT_EQ(before_, node_counts::now()); }
    node_counts before_;
  };
}

#endif

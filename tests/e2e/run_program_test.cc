// The time limit of the runs of the end-to-end tests: a program that does
// not end is killed at the limit with what it wrote kept, one that ends is
// left alone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/run_program.hh"

TEST(RunProgram, KillsAProgramAtItsTimeLimitAndKeepsItsOutput)
{
  const auto start = std::chrono::steady_clock::now();
  auto slow = tmc_test::run_program(
    {"/bin/sh", "-c", "echo started; exec sleep 30"}, std::string(), 0.3);
  const std::chrono::duration<double> took
    = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(slow.timed_out);
  EXPECT_EQ(slow.status, -1);
  EXPECT_EQ(slow.out, "started\n");
  EXPECT_LT(took.count(), 10);

  auto quick = tmc_test::run_program({"/bin/sh", "-c", "echo done; exit 3"},
                                     std::string(), 30);
  EXPECT_FALSE(quick.timed_out);
  EXPECT_EQ(quick.status, 3);
  EXPECT_EQ(quick.out, "done\n");
}

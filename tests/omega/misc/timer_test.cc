// Tests of the processor-time timers and the timer table.
#include <gtest/gtest.h>

#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>

#include "omega/misc/timer.hh"

namespace
{
  // Spends processor time until clock() has moved.
  void burn()
  {
    // Spinning until clock() changes guarantees at least one tick, so the timers below have
    // something to measure.
    clock_t c = clock();
    volatile unsigned x = 0;
    while (clock() == c)
      for (int i = 0; i < 1000; ++i)
        x = x + i;
  }

  TEST(Timer, AccumulatesUserTimeOnly)
  {
    omega::timer t;
    EXPECT_FALSE(t.is_running());
    EXPECT_EQ(t.utime(), 0);
    t.start();
    EXPECT_TRUE(t.is_running());
    burn();
    t.stop();
    clock_t first = t.utime();
    EXPECT_GT(first, 0);
    t.start();
    burn();
    t.stop();
    // A second start and stop adds to the first total instead of replacing it.
    EXPECT_GT(t.utime(), first);
    EXPECT_EQ(t.stime(), 0);
    EXPECT_FALSE(t.is_running());
  }

  TEST(Timer, StateErrors)
  {
    omega::timer t;
    // The timer asserts on its running state, so stopping a stopped timer or starting a running
    // one aborts with that assertion.
    EXPECT_DEATH(t.stop(), "Assertion `running_' failed");
    t.start();
    EXPECT_DEATH(t.start(), "Assertion `!running_' failed");
    omega::timer_map m;
    m.start("step");
    // The map forwards to each named timer's own assertions: a name already running cannot start
    // again, and an unknown name cannot stop.
    EXPECT_DEATH(m.start("step"), "!running_");
    EXPECT_DEATH(m.stop("other"), "running_");
  }

  // The header is two lines of column titles and a rule of 79 dashes; each row below is 79
  // characters wide as well.
  const std::string header
    = "                       |    user time   |    sys. time   |"
      "      total     |\n"
      "                  name | ticks        % | ticks        % |"
      " ticks        % |   n\n"
      + std::string(79, '-') + "\n";

  TEST(TimerMap, EmptyTable)
  {
    omega::timer_map m;
    std::ostringstream os;
    m.print(os);
    // With no timers the percentages still show 100.0, not a division of zero by zero.
    EXPECT_EQ(os.str(),
              header + std::string(79, '-')
                + "\n"
                  "                 TOTAL |     0    100.0 |     0    100.0 |"
                  "     0    100.0 |\n");
  }

  // The row the table must hold for one timer, built independently.
  std::string row(const std::string& name, long ticks, double pct,
                  const char* sep, int n)
  {
    std::ostringstream os;
    // The name is right-aligned in 22 columns, ticks in 6 and percentages in 8 with one decimal;
    // the system-time columns stay at 0 and n is the number of starts.
    os << std::fixed << std::setprecision(1) << std::setw(22) << name << sep
       << std::setw(6) << ticks << ' ' << std::setw(8) << pct << sep
       << std::setw(6) << 0 << ' ' << std::setw(8) << 0.0 << sep << std::setw(6)
       << ticks << ' ' << std::setw(8) << pct << sep << std::setw(4) << n
       << '\n';
    return os.str();
  }

  TEST(TimerMap, Rows)
  {
    omega::timer_map m;
    const std::string longname = "a step with a very long name";
    ASSERT_EQ(longname.size(), 28u);
    m.start("model checking");
    burn();
    m.stop("model checking");
    m.start("model checking");
    m.stop("model checking");
    // Left running, so its row is marked and counts the ticks it has gathered so far.
    m.start(longname);
    std::ostringstream os;
    m.print(os);
    std::string out = os.str();
    ASSERT_EQ(out.compare(0, header.size(), header), 0) << out;

    // Read the ticks back from the rows, then check every column.
    std::istringstream in(out.substr(header.size()));
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The name takes 22 columns and the separator 2, so the ticks begin at column 24 and take 6
    // columns.
    long running_ticks = std::stol(first.substr(24, 6));
    long mc_ticks = std::stol(second.substr(24, 6));
    EXPECT_GT(mc_ticks, 0);
    // Each percentage is that timer's ticks over this total: 3 of 4 ticks gives 75.0.
    long total = running_ticks + mc_ticks;
    // The running timer's row: cut to 22 characters, "+|" separators.
    EXPECT_EQ(first + "\n", row(longname.substr(0, 22), running_ticks,
                                running_ticks * 100.0 / total, "+|", 1));
    EXPECT_EQ(second + "\n", row("model checking", mc_ticks,
                                 mc_ticks * 100.0 / total, " |", 2));
    std::ostringstream tot;
    tot << std::string(79, '-') << "\n                 TOTAL |" << std::setw(6)
        << total << "    100.0 |     0    100.0 |" << std::setw(6) << total
        << "    100.0 |\n";
    std::string rest((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, tot.str());
    // Fixed notation stays on the stream.
    EXPECT_TRUE(os.flags() & std::ios::fixed);
  }
}

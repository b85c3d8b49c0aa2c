// Processor-time timers, and a table of named timers.
#ifndef OMEGA_MISC_TIMER_HH
#define OMEGA_MISC_TIMER_HH

#include <ctime>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>

namespace omega
{
  // Processor time spent between start() and stop(), added up over
  // several runs.  All the measured time is counted as user time; the
  // system part stays 0.
  class timer
  {
  public:
    timer();

    // The timer must be stopped.
    void start();
    // The timer must be running.
    void stop();

    // Accumulated ticks of clock().
    clock_t utime() const;
    clock_t stime() const;
    bool is_running() const;

  private:
    struct time_info
    {
      clock_t utime;
      clock_t stime;
    };

    time_info start_;
    time_info total_;
    bool running_;
  };

  // One timer per step name, with the number of times each was started.
  class timer_map
  {
  public:
    // Starts the timer of `name` (made on first use) and counts the start.
    void start(const std::string& name);
    // Stops the timer of `name` (made on first use).
    void stop(const std::string& name);

    // A table of all timers, in name order, with their shares of the
    // totals.  The stream is left in fixed notation with one decimal.
    std::ostream& print(std::ostream& os) const;

  private:
    std::map<std::string, std::pair<timer, int>> tm_;
  };
}

#endif

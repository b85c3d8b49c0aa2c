// Processor-time timers and a table of named timers.
#include "omega/misc/timer.hh"

#include <cstdint>
#include <iomanip>
#include <ostream>

#include "omega/misc/invariant.hh"

namespace omega
{
  // A new timer is stopped, with nothing counted.
  timer::timer()
    : start_{0, 0},
      total_{0, 0},
      running_(false)
  {
  }

  void timer::start()
  {
    OMEGA_ASSERT(!running_);
    running_ = true;
    // Only the user part of the start time is recorded.
    start_.utime = clock();
  }

  void timer::stop()
  {
    // Adds the ticks since start() to the total, so several runs add up.
    total_.utime += clock() - start_.utime;
    OMEGA_ASSERT(running_);
    running_ = false;
  }

  clock_t timer::utime() const
  {
    return total_.utime;
  }

  // Never changed after construction, so always 0.
  clock_t timer::stime() const
  {
    return total_.stime;
  }

  bool timer::is_running() const
  {
    return running_;
  }

  void timer_map::start(const std::string& name)
  {
    // A new name gets a stopped timer started 0 times. The reference stays valid because std::map
    // does not move its elements.
    std::pair<timer, int>& e = tm_[name];
    e.first.start();
    // The start count is shown in the last column of print.
    ++e.second;
  }

  void timer_map::stop(const std::string& name)
  {
    tm_[name].first.stop();
  }

  namespace
  {
    void group(std::ostream& os, uint64_t ticks, double percent,
               const char* sep)
    {
      os << std::setw(6) << ticks << ' ' << std::setw(8) << percent << sep;
    }

    // The percent that part is of whole, or 0 when whole is 0: 30 ticks of 120 give 25.0.
    double share(uint64_t part, uint64_t whole)
    {
      return whole ? part * 100.0 / whole : 0.0;
    }
  }

  std::ostream& timer_map::print(std::ostream& os) const
  {
    // The totals are summed first, because each row shows its share of them.
    uint64_t u = 0, s = 0;
    for (const auto& i: tm_)
      {
        u += i.second.first.utime();
        s += i.second.first.stime();
      }
    uint64_t t = u + s;

    std::ios::fmtflags old = os.flags();
    os << std::fixed << std::setprecision(1) << std::right;
    const std::string rule(79, '-');
    os << std::string(23, ' ')
       << "|    user time   |    sys. time   |      total     |" << std::endl
       << std::setw(23) << "name "
       << "| ticks        % | ticks        % | ticks        % |   n"
       << std::endl
       << rule << std::endl;
    for (const auto& i: tm_)
      {
        const timer& tim = i.second.first;
        // A running timer's row is marked with '+' before each bar.
        const char* sep = tim.is_running() ? "+|" : " |";
        uint64_t iu = tim.utime(), is = tim.stime();
        // Names longer than 22 characters are cut.
        os << std::setw(22) << i.first.substr(0, 22) << sep;
        group(os, iu, share(iu, u), sep);
        group(os, is, share(is, s), sep);
        group(os, iu + is, share(iu + is, t), sep);
        os << std::setw(4) << i.second.second << std::endl;
      }
    os << rule << std::endl
       << std::setw(22) << "TOTAL"
       << " |";
    // The total row shows 100 in every group, even when its total is 0.
    group(os, u, 100.0, " |");
    group(os, s, 100.0, " |");
    group(os, t, 100.0, " |");
    os << std::endl;
    // setf adds the saved flags to the current ones, so fixed and right stay set, as does the
    // precision of 1.
    os.setf(old);
    return os;
  }
}

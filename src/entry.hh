// The program's entry: usage text, verdict block and processor-time report.
#ifndef TMC_SRC_ENTRY_HH
#define TMC_SRC_ENTRY_HH

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <new>
#include <string>

namespace XYZ
{
  // Prints the usage text on the error stream and ends with status 1.
  [[noreturn]] void syntax(const char* program_name);

  // A console colour hook; deliberately does nothing.
  void set_console_color(std::uint16_t colour);

  // The verdict block: a star line, one of the four verdict texts, the star
  // line again and two line ends.
  void print_verdict(std::ostream& os, bool found, bool is_universal);

  // Flushes the stream (and, for standard output, the C library's buffer
  // under it) and answers why what was written on it was lost: "Could not
  // write standard output" and the system's reason, or "" when all of it
  // was written.
  std::string output_failure(std::ostream& os);

  // Ends the run after memory ran out: one line on the error stream and
  // status 1.  The line is the report of an omega::out_of_memory, else
  // "out of memory <stage>" with ", after <states> states" when `states`
  // is not negative.  Nothing is released on the way: the structures of
  // the stage that failed may be half updated.  Standard output keeps what
  // the run printed before, which is never a verdict.
  [[noreturn]] void end_out_of_memory(const std::bad_alloc& e,
                                      const char* stage,
                                      long long states = -1);

  // Some objects of a run live until the process ends by design (the
  // dictionary, the product, the check specification): they are never
  // deleted, and recording them here keeps them reachable, so that leak
  // checkers tell them from real leaks.  Returns the object.
  void keep_until_exit(const void* object);
  template <class T> T* kept_until_exit(T* object)
  {
    keep_until_exit(static_cast<const void*>(object));
    return object;
  }

  // Processor time used since construction, printed at destruction as
  // "X.XX s", a line end and an empty line.  Ends through exit() print
  // nothing, since no destructor runs then.  When the stream has lost
  // output, the destructor reports it on the error stream and ends the
  // run with status 1: a run must not report success that nobody saw.
  class cpu_time_report
  {
  public:
    explicit cpu_time_report(std::ostream& os);
    ~cpu_time_report();
    cpu_time_report(const cpu_time_report&) = delete;
    cpu_time_report& operator=(const cpu_time_report&) = delete;

  private:
    std::ostream& os_;
    std::clock_t start_;
  };
}

#endif

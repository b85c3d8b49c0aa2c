// The program's entry: usage text, verdict block and processor-time report.
#ifndef TMC_SRC_ENTRY_HH
#define TMC_SRC_ENTRY_HH

#include <cstdint>
#include <ctime>
#include <iosfwd>

namespace XYZ
{
  // Prints the usage text on the error stream and ends with status 1.
  [[noreturn]] void syntax(const char* program_name);

  // A console colour hook; deliberately does nothing.
  void set_console_color(std::uint16_t colour);

  // The verdict block: a star line, one of the four verdict texts, the star
  // line again and two line ends.
  void print_verdict(std::ostream& os, bool found, bool is_universal);

  // Processor time used since construction, printed at destruction as
  // "X.XX s", a line end and an empty line.  Ends through exit() print
  // nothing, since no destructor runs then.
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

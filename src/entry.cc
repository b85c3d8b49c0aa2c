// Usage text, verdict block, kept objects and the processor-time report.
#include "src/entry.hh"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "omega/misc/out_of_memory.hh"

namespace XYZ
{
  void syntax(const char* program_name)
  {
    std::cerr << "Usage: " << program_name
              << " MODEL_FILE PROPERTY_FILE [check_algorithm_number]\n"
              << "where MODEL is a timed automata .xml, xta, or .ta file\n"
              << "3rd parameter decide which checking algorithm: 0, 1, 2, 3\n"
              << "4th parameter choose exstrapolation method: 0, 1, 2, 3\n"
              << "5th parameter: -c means print cycle; -s means print state "
                 "space; -d means print for debug\n";
    std::exit(1);
  }

  void set_console_color(std::uint16_t) {}

  void print_verdict(std::ostream& os, bool found, bool is_universal)
  {
    static const char stars[] = "\n*******************************************";
    os << stars;
    if (is_universal)
      os << (found ? "\nA counter example is found, the property is not TRUE!"
                   : "\nNo counter example is found, the property is TRUE!");
    else
      os << (found ? "\nAn accepting path is found, the property is TRUE!"
                   : "\nNo accepting path is found, the property is not TRUE!");
    os << '\n' << stars << "\n\n";
  }

  void end_out_of_memory(const std::bad_alloc& e, const char* stage,
                         long long states)
  {
    // Written through the C library's buffer-free stream: no allocation.
    if (auto known = dynamic_cast<const omega::out_of_memory*>(&e))
      std::fprintf(stderr, "%s\n", known->what());
    else
      std::fprintf(stderr, "%s\n", omega::out_of_memory(stage, states).what());
    std::exit(1);
  }

  void keep_until_exit(const void* object)
  {
    // Never destroyed, so that the list outlives every exit path.
    static std::vector<const void*>* kept = new std::vector<const void*>;
    kept->push_back(object);
  }

  cpu_time_report::cpu_time_report(std::ostream& os)
    : os_(os),
      start_(std::clock())
  {
  }

  cpu_time_report::~cpu_time_report()
  {
    double s = double(std::clock() - start_) / CLOCKS_PER_SEC;
    std::ios::fmtflags flags = os_.flags();
    std::streamsize prec = os_.precision();
    os_ << std::fixed << std::setprecision(2) << s << " s\n" << std::endl;
    os_.flags(flags);
    os_.precision(prec);
    // The last words of a run that ends normally: a verdict that never
    // reached its reader must not end with status 0.
    const std::string failure = output_failure(os_);
    if (!failure.empty())
      {
        std::cerr << failure << std::endl;
        std::exit(1);
      }
  }

  std::string output_failure(std::ostream& os)
  {
    errno = 0;
    os.flush();
    bool failed = !os;
    int error = errno;
    if (&os == &std::cout)
      {
        // The standard stream writes through the C library's buffer,
        // whose failures the C++ stream does not see.
        if (std::fflush(stdout) != 0 && error == 0)
          error = errno;
        failed = failed || std::ferror(stdout);
      }
    if (!failed)
      return "";
    std::string text = "Could not write standard output";
    if (error != 0)
      text += std::string(": ") + std::strerror(error);
    return text;
  }
}

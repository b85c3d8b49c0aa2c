// Reading the command-line options of a run into its settings.
#include "src/options/options.hh"

#include <cerrno>
#include <climits>
#include <cstdlib>

int extrapolation = 3;
int checkAlgo = 0;
bool tgba_based = true;
bool printBuchiAutomaton = false;
bool printStateSpace = false;
bool printCycle = false;
bool Lurro_Debug = false;
std::string dir_str;

namespace XYZ
{
  namespace
  {
    bool starts_with(const std::string& s, const char* prefix)
    {
      return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
    }

    // Reads the decimal number that follows `prefix_len` characters of `arg`
    // the way the standard string-to-int conversion does (leading blanks and
    // a sign accepted, reading stops at the first non-digit).  Returns false
    // when there is no number or it does not fit an int.
    bool read_number(const std::string& arg, std::size_t prefix_len, int& out)
    {
      const char* begin = arg.c_str() + prefix_len;
      char* end = nullptr;
      errno = 0;
      long v = std::strtol(begin, &end, 10);
      if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
      out = static_cast<int>(v);
      return true;
    }

    // The thread count "-tn" asks for: `n` when the machine has that many
    // hardware threads, else all of them when it has more than two;
    // `current` otherwise and for a count below 1.
    int thread_count(int n, unsigned hardware_threads, int current)
    {
      if (n <= 0)
        return current;
      if (hardware_threads >= static_cast<unsigned>(n))
        return n;
      if (hardware_threads > 2)
        return static_cast<int>(hardware_threads);
      return current;
    }

    // Applies one option to `v`.  False, with v.error set, when the
    // option's number cannot be read; options that are not known, or whose
    // number is out of range, change nothing (or give the default).
    bool read_option(const std::string& arg, unsigned hardware_threads,
                     option_values& v)
    {
      int n = 0;
      auto number = [&](std::size_t len) {
        if (read_number(arg, len, n))
          return true;
        v.error = "invalid number in option " + arg;
        return false;
      };
      if (starts_with(arg, "-a"))
        {
          if (!number(2))
            return false;
          if (0 <= n && n <= 5)
            v.checkAlgo = n;
        }
      else if (starts_with(arg, "-e"))
        {
          if (arg == "-e0")
            v.extrapolation = 0;
          else if (arg == "-e1")
            v.extrapolation = 1;
          else if (arg == "-e2")
            v.extrapolation = 2;
          else if (arg == "-e4")
            v.extrapolation = 4;
        }
      else if (arg == "-b")
        v.printBuchiAutomaton = true;
      else if (arg == "-c")
        v.printCycle = true;
      else if (arg == "-d")
        v.Lurro_Debug = true;
      else if (starts_with(arg, "-p"))
        {
          if (!number(2))
            return false;
          if (n > 0)
            v.run.property_index = n;
        }
      else if (arg == "-s")
        v.printStateSpace = true;
      else if (starts_with(arg, "-DS"))
        {
          if (!number(3))
            return false;
          v.run.ds_policy = (0 <= n && n <= 3) ? n : 2;
        }
      else if (starts_with(arg, "-tn"))
        {
          if (!number(3))
            return false;
          v.run.thread_count
            = thread_count(n, hardware_threads, v.run.thread_count);
        }
      return true;
    }
  }

  option_values read_options(const std::vector<std::string>& args,
                             unsigned hardware_threads)
  {
    option_values v;
    for (const std::string& arg: args)
      if (!arg.empty() && arg[0] == '-'
          && !read_option(arg, hardware_threads, v))
        return v;
    v.tgba_based = v.checkAlgo <= 0 || v.printCycle || v.printStateSpace;
    return v;
  }

  void apply_options(const option_values& v)
  {
    ::extrapolation = v.extrapolation;
    ::checkAlgo = v.checkAlgo;
    ::tgba_based = v.tgba_based;
    ::printBuchiAutomaton = v.printBuchiAutomaton;
    ::printStateSpace = v.printStateSpace;
    ::printCycle = v.printCycle;
    ::Lurro_Debug = v.Lurro_Debug;
  }

  std::string directory_of(const std::string& model_file)
  {
    std::string::size_type slash = model_file.rfind('/');
    if (slash == std::string::npos)
      return std::string();
    return model_file.substr(0, slash + 1);
  }
}

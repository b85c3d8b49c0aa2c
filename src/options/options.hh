// Process-wide settings of one run, read from the command line.
#ifndef TMC_SRC_OPTIONS_OPTIONS_HH
#define TMC_SRC_OPTIONS_OPTIONS_HH

#include <string>
#include <vector>

// Zone extrapolation mode: 0, 1, 2, 3 (default) or 4.
extern int extrapolation;
// Check of the run: 0 is the default route, 1 to 5 select a fast check.
extern int checkAlgo;
// True on the default route (BDD-labelled product and Couvreur's check).
extern bool tgba_based;
extern bool printBuchiAutomaton; // -b
extern bool printStateSpace;     // -s
extern bool printCycle;          // -c
extern bool Lurro_Debug;         // -d (nothing reads it)
// Directory of the model file, up to and including its last '/': the prefix
// of every output file name.
extern std::string dir_str;

namespace XYZ
{
  // Settings that belong to one run of main rather than to the process.
  struct run_settings
  {
    int property_index = 0;   // -p
    bool is_universal = true; // cleared by "-Exists "
    int ds_policy = 2;        // -DS
    int thread_count = 2;     // -tn
  };

  // What reading the options gave: the process-wide values and the run's
  // own.  `error` is non-empty when an option's number could not be read.
  struct option_values
  {
    int extrapolation = 3;
    int checkAlgo = 0;
    bool tgba_based = true;
    bool printBuchiAutomaton = false;
    bool printStateSpace = false;
    bool printCycle = false;
    bool Lurro_Debug = false;
    run_settings run;
    std::string error;
  };

  // Reads the options (the arguments after the two file names) left to
  // right, a later one overriding an earlier one, and derives the route.
  // `hardware_threads` bounds "-tn".  Arguments that do not start with '-',
  // unknown options and out-of-range numbers are ignored (or give the
  // default).  An option whose number cannot be read stops the reading:
  // `error` says "invalid number in option " and the option, and the
  // values are those read before it.
  option_values read_options(const std::vector<std::string>& args,
                             unsigned hardware_threads);

  // Copies the process-wide part of `v` into the globals above; the run's
  // own settings and dir_str are left as they are.
  void apply_options(const option_values& v);

  // The directory prefix of a model file name ("" when it has no '/').
  std::string directory_of(const std::string& model_file);
}

#endif

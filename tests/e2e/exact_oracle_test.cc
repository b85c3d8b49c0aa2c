// Every model of the end-to-end fixtures and of the examples as a case of
// the exact search: where the search without extrapolation (-e4) ends, its
// verdict is exact, and every extrapolation mode and a fast check must give
// it too.  The models are found when the test starts, so a fixture written
// for any other reason becomes a case here without being listed.  Each
// model is checked on the properties of its property file (the one of the
// same base name next to it) or, without one, on the reachability of each
// location of each process.  A model that tmc refuses, or on which -e4
// gives no verdict, is meant to be faulty and is no case; a property whose
// -e4 search does not end within the time limit is skipped and listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "misc/removecomments.hh"
#include "nta/system.hh"
#include "src/property.hh"
#include "tests/e2e/e2e_run.hh"
#include "timed/model_file.hh"

using tmc_test::any_route_verdict;
using tmc_test::tmc;

namespace
{
  namespace fs = std::filesystem;

  // The -e4 runs that end take at most a tenth of a second in the release
  // build (a second and a half under the sanitizers, on a loaded machine);
  // the limits leave a wide margin over that, and the runs that reach them
  // never end.  Under the sanitizers every run of tmc costs half a second
  // more and the verdicts are already those of the release build: there
  // the oracle looks for memory faults on each model's paths, with the
  // default mode and a fast check on the first case of each model.
#ifdef TMC_E2E_SANITIZED
  const double exact_limit = 4;
  const std::size_t cases_per_model = 1;
  const std::vector<std::vector<std::string>> compared = {{}, {"-a3"}};
#else
  const double exact_limit = 1;
  const std::size_t cases_per_model = std::size_t(-1);
  const std::vector<std::vector<std::string>> compared
    = {{}, {"-e0"}, {"-e1"}, {"-e2"}, {"-a3"}, {"-a2"}};
#endif
  // Extrapolation keeps the zone graph finite: a compared run that does
  // not end within this limit is a failure, not a skipped case.
  const double compared_limit = 120;

  struct model_file
  {
    std::string path;
    std::string shown; // relative to the source tree
  };

  void PrintTo(const model_file& m, std::ostream* os)
  {
    *os << m.shown;
  }

  bool is_model(const fs::path& p)
  {
    const std::string ext = p.extension().string();
    return ext == ".xta" || ext == ".ta" || ext == ".xml";
  }

  // The model files below the fixtures' and the examples' folders, in the
  // order of their paths so that the test names stay put.
  std::vector<model_file> all_models()
  {
    const fs::path root(TMC_SOURCE_DIR);
    std::vector<model_file> found;
    for (const char* folder: {"examples", "tests/e2e/models"})
      for (const fs::directory_entry& e:
           fs::recursive_directory_iterator(root / folder))
        if (e.is_regular_file() && is_model(e.path()))
          found.push_back(
            {e.path().string(), e.path().lexically_relative(root).string()});
    std::sort(found.begin(), found.end(),
              [](const model_file& a, const model_file& b) {
                return a.shown < b.shown;
              });
    return found;
  }

  // The usable lines of a property file, as tmc numbers them for -p.
  std::vector<std::string> file_properties(const std::string& path)
  {
    std::ostringstream text;
    if (!XYZ::removecomments(text, path.c_str()))
      return {};
    return XYZ::usable_lines(text.str());
  }

  // "-Exists <> "P.l"" for each location l of each process P; none when the
  // model cannot be read or has errors (tmc refuses it then: no case).
  std::vector<std::string> location_properties(const std::string& model)
  {
    NTA::TimedAutomataSystem system;
    if (!rovozo::read_model_file(model, system) || system.hasErrors())
      return {};
    std::vector<std::string> properties;
    std::set<std::string> processes;
    for (NTA::instance_t& p: system.getProcesses())
      {
        // Each instance of a template with free parameters is one process
        // per value, all under one name.
        if (p.templ == nullptr || !processes.insert(p.uid.getName()).second)
          continue;
        for (const NTA::state_t& s: p.templ->states)
          properties.push_back("-Exists <> \"" + p.uid.getName() + "."
                               + s.uid.getName() + "\"");
      }
    return properties;
  }

  // The properties of a model, one a line of the file that holds them: its
  // own property file, or one of its locations' reachability written into
  // `dir`.
  struct property_list
  {
    std::string file;
    std::vector<std::string> lines;
  };

  property_list properties_of(const model_file& m,
                              const tmc_test::temp_dir& dir)
  {
    const fs::path own = fs::path(m.path).replace_extension(".prop");
    if (fs::exists(own))
      return {own.string(), file_properties(own.string())};
    property_list l{dir.path() + "locations.prop", location_properties(m.path)};
    std::ofstream out(l.file, std::ios::binary);
    for (const std::string& p: l.lines)
      out << p << '\n';
    return l;
  }

  // Every compared option on the property that `pick` selects gives
  // `verdict`; `what` names the case in the failures.
  void expect_verdict(const std::string& model, const std::string& prop_file,
                      const std::string& pick, const std::string& what,
                      const std::string& verdict)
  {
    for (const std::vector<std::string>& options: compared)
      {
        std::vector<std::string> argv = options;
        argv.push_back(pick);
        auto r = tmc(model, prop_file, argv, compared_limit);
        const std::string shown = options.empty() ? "default mode" : options[0];
        EXPECT_FALSE(r.timed_out)
          << what << ", " << shown << ": did not end within " << compared_limit
          << " s";
        EXPECT_EQ(any_route_verdict(r), verdict)
          << what << ", " << shown << ": status " << r.status
          << ", the expected verdict is that of -e4\n"
          << r.out << r.err;
      }
  }

  class ExactOracle : public testing::TestWithParam<model_file>
  {
  };

  TEST_P(ExactOracle, EveryModeAgreesWithTheExactSearch)
  {
    const model_file& m = GetParam();
    tmc_test::temp_dir dir;
    const property_list properties = properties_of(m, dir);
    std::size_t cases = 0;
    std::vector<std::string> skipped;
    for (std::size_t i = 0;
         i < properties.lines.size() && cases < cases_per_model; ++i)
      {
        const std::string pick = "-p" + std::to_string(i);
        const std::string what
          = m.shown + ", " + properties.lines[i] + " (" + pick + ")";
        auto exact = tmc(m.path, properties.file, {"-e4", pick}, exact_limit);
        const std::string verdict = any_route_verdict(exact);
        if (exact.timed_out)
          skipped.push_back(what);
        else if (!verdict.empty())
          {
            ++cases;
            expect_verdict(m.path, properties.file, pick, what, verdict);
          }
      }
    for (const std::string& s: skipped)
      std::printf("-e4 did not end within %g s: %s\n", exact_limit, s.c_str());
    if (cases == 0 && !skipped.empty())
      GTEST_SKIP() << "-e4 ended on no property within " << exact_limit << " s";
  }

  INSTANTIATE_TEST_SUITE_P(Models, ExactOracle, testing::ValuesIn(all_models()),
                           [](const testing::TestParamInfo<model_file>& info) {
                             std::string name = info.param.shown;
                             for (char& c: name)
                               if (!std::isalnum(static_cast<unsigned char>(c)))
                                 c = '_';
                             return name;
                           });
}

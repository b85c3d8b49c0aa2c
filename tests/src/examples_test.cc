// Tests that both forms of every example model are read without problems.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "nta/modelreader.hh"

namespace
{
  const std::string examples = std::string(TMC_SOURCE_DIR) + "/examples/";

  // The errors and warnings of reading one model, one a line.
  std::string problems_of(const std::string& name)
  {
    const std::string path = examples + name;
    NTA::TimedAutomataSystem system;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
      {
        if (parseXMLFile(path.c_str(), &system, true) != 0)
          return "cannot open " + path;
      }
    else
      {
        std::FILE* f = std::fopen(path.c_str(), "r");
        if (!f)
          return "cannot open " + path;
        parseXTA(f, &system, true);
        std::fclose(f);
      }
    std::ostringstream os;
    for (const NTA::error_t& e: system.getErrors())
      os << e << '\n';
    for (const NTA::error_t& e: system.getWarnings())
      os << e << '\n';
    return os.str();
  }

  // Every example comes in both forms, and both read cleanly.
  TEST(Examples, BothFormsReadWithoutProblems)
  {
    for (const char* base:
         {"cycle", "fischer", "fischer-broken", "train-gate", "buchi"})
      for (const char* ext: {".xta", ".xml"})
        {
          const std::string name = std::string(base) + ext;
          EXPECT_EQ(problems_of(name), "") << name;
        }
  }
}

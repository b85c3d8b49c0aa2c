// Reads test models written in the text form into a parsed system and
// captures what the printers write.
#ifndef TESTS_SUPPORT_PRINT_MODEL_HH
#define TESTS_SUPPORT_PRINT_MODEL_HH

#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "nta/system.hh"
#include "nta/systembuilder.hh"
#include "nta/xtaparser.hh"

// A system read from model text in the new syntax; the test fails when the
// text has errors.  A text without system line is read as declarations.
struct Model
{
  NTA::TimedAutomataSystem system;

  explicit Model(const std::string& text)
  {
    NTA::SystemBuilder builder(&system);
    if (text.find("system") != std::string::npos)
      parseXTA(text.c_str(), &builder, true);
    else
      parseXTA(text.c_str(), &builder, true, NTA::PART_DECLARATIONS, "");
    std::ostringstream errors;
    for (const NTA::error_t& e: system.getErrors())
      errors << e << "\n";
    EXPECT_EQ("", errors.str()) << text;
  }

  NTA::template_t& templ(const std::string& name)
  {
    for (NTA::template_t& t: system.getTemplates())
      if (t.uid.getName() == name)
        return t;
    ADD_FAILURE() << "no template " << name;
    return system.getTemplates().front();
  }

  NTA::function_t& function(const std::string& name)
  {
    for (NTA::function_t& f: system.getGlobals().functions)
      if (f.uid.getName() == name)
        return f;
    for (NTA::template_t& t: system.getTemplates())
      for (NTA::function_t& f: t.functions)
        if (f.uid.getName() == name)
          return f;
    ADD_FAILURE() << "no function " << name;
    return system.getGlobals().functions.front();
  }

  NTA::variable_t& variable(const std::string& name)
  {
    for (NTA::variable_t& v: system.getGlobals().variables)
      if (v.uid.getName() == name)
        return v;
    for (NTA::template_t& t: system.getTemplates())
      for (NTA::variable_t& v: t.variables)
        if (v.uid.getName() == name)
          return v;
    ADD_FAILURE() << "no variable " << name;
    return system.getGlobals().variables.front();
  }
};

// What a printer writes on the standard output.
inline std::string captureStdout(const std::function<void()>& print)
{
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  std::ios_base::fmtflags flags = std::cout.flags();
  print();
  std::cout.flags(flags);
  std::cout.rdbuf(old);
  return out.str();
}

#endif

// A system builder driven by hand, as a reader would drive it.
#ifndef TESTS_NTA_BUILDERS_HARNESS_HH
#define TESTS_NTA_BUILDERS_HARNESS_HH

#include <functional>
#include <string>
#include <vector>

#include "nta/systembuilder.hh"

struct Harness
{
  NTA::TimedAutomataSystem sys;
  NTA::SystemBuilder b{&sys};
  typedef NTA::ParserBuilder P;

  Harness()
  {
    b.addPosition(0, 0, 1, "");
    b.setPosition(0, 1);
  }

  // Runs reports the way the readers do: a TypeException is recorded as an
  // error at the current position.
  void run(const std::function<void(NTA::SystemBuilder&)>& reports)
  {
    try
      {
        reports(b);
      }
    catch (const NTA::TypeException& e)
      {
        b.handleError(std::string(e.what()));
      }
  }

  std::vector<std::string> errors() const
  {
    std::vector<std::string> out;
    for (const NTA::error_t& e: sys.getErrors())
      out.push_back(e.msg);
    return out;
  }

  unsigned depth() { return b.getExpressions().size(); }
  NTA::expression_t top() { return b.getExpressions()[0]; }

  NTA::symbol_t lookup(const char* name, NTA::frame_t frame)
  {
    NTA::symbol_t s;
    frame.resolve(name, s);
    return s;
  }
  NTA::symbol_t global(const char* name)
  {
    return lookup(name, sys.getGlobals().frame);
  }

  // int name; or const int name = value;
  void intVar(const char* name)
  {
    b.typeInt(P::PREFIX_NONE);
    b.declVar(name, false);
  }
  void constInt(const char* name, int value)
  {
    b.typeInt(P::PREFIX_CONSTANT);
    b.exprNat(value);
    b.declVar(name, true);
  }

  // A template with the given int parameters and locations, left open.
  NTA::template_t& openTemplate(const char* name,
                                std::vector<const char*> params,
                                std::vector<const char*> locations)
  {
    for (const char* p: params)
      {
        b.typeInt(P::PREFIX_CONSTANT);
        b.declParameter(p, false);
      }
    b.procBegin(name);
    for (const char* l: locations)
      b.procState(l, false);
    if (!locations.empty())
      b.procStateInit(locations[0]);
    return sys.getTemplates().back();
  }
};

#endif

// A model read from text into an evaluator, with one bound state buffer.
#ifndef TESTS_TIMED_EVALUATOR_MODEL_HH
#define TESTS_TIMED_EVALUATOR_MODEL_HH

#include <stdexcept>
#include <string>
#include <vector>

#include "nta/modelreader.hh"
#include "nta/systembuilder.hh"
#include "nta/xtaparser.hh"
#include "timed/evaluator.hh"

struct Model
{
  NTA::TimedAutomataSystem sys;
  rovozo::Evaluator ev;
  rovozo::layout_t layout;
  std::vector<char> state;
  std::string errors;

  // Reads and type-checks the model; `declare` false stops before the
  // declarations are processed.
  explicit Model(const std::string& text, bool declare = true)
  {
    parseXTA(text.c_str(), &sys, true);
    for (const NTA::error_t& e: sys.getErrors())
      errors += e.msg + "\n";
    if (declare && errors.empty())
      load();
  }

  void load()
  {
    ev.processDeclGlobals(sys);
    std::vector<NTA::instance_t> procs(sys.getProcesses().begin(),
                                       sys.getProcesses().end());
    ev.processDecl(procs);
    layout = rovozo::layout_t::make(static_cast<uint32_t>(procs.size()),
                                    ev.slotCount(), ev.clocks.dim);
    state.assign(layout.stateSize, 0);
    ev.bind(state.data(), layout);
    for (size_t i = 0; i < ev.initialValues.size(); ++i)
      slots()[i] = ev.initialValues[i];
    ev.clocks.initial();
    for (size_t p = 0; p < procs.size(); ++p)
      {
        NTA::template_t* t = procs[p].templ;
        const NTA::state_t* init
          = static_cast<const NTA::state_t*>(t->init.getData());
        loc(p) = static_cast<uint16_t>(init ? init->locNr : 0);
      }
  }

  int32_t* slots()
  {
    return reinterpret_cast<int32_t*>(state.data() + layout.offVar);
  }
  raw_t* zone()
  {
    return reinterpret_cast<raw_t*>(state.data() + layout.offZone);
  }
  uint16_t& loc(size_t p)
  {
    return reinterpret_cast<uint16_t*>(state.data())[p];
  }

  NTA::template_t& templ(const char* name)
  {
    for (NTA::template_t& t: sys.getTemplates())
      if (t.uid.getName() == name)
        return t;
    return sys.getTemplates().front();
  }

  // Parses an expression over the global declarations (and, for a process
  // number, over that process's template).
  NTA::expression_t expr(const std::string& text, int process = -1);

  // An update: expressions separated by top-level commas.
  NTA::expression_t update(const std::string& text, int process = -1);

  // A global symbol by name.
  NTA::symbol_t global(const char* name)
  {
    NTA::symbol_t s;
    sys.getGlobals().frame.resolve(name, s);
    return s;
  }

  int32_t value(const std::string& text, int process = -1)
  {
    return ev.eval(process, expr(text, process)).get();
  }
  void run(const std::string& text, int process = -1)
  {
    NTA::expression_t e = update(text, process);
    ev.evalCmd(process, e);
  }
};

#endif

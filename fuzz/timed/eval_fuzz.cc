// Models read from arbitrary text are laid out and their guards,
// invariants and updates evaluated on the initial state: every fault must
// come out as a model error, an evaluation error or a declaration error,
// never as a crash.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz/timed/declared_model.hh"

namespace
{
  bool isNameStart(char c)
  {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }

  bool isNamePart(char c)
  {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
  }

  // Whether the text holds a loop or a quantifier, which may run as long as
  // the model says.  The words are looked for as the model reader splits
  // the text, outside comments only, so that a model whose comments or
  // names merely contain them is still evaluated; an inner "//" runs to
  // the end of its line inside a block comment too.
  bool holdsLoop(const char* text)
  {
    const char* p = text;
    bool inComment = false;
    while (*p != '\0')
      {
        if (p[0] == '/' && p[1] == '/')
          {
            while (*p != '\0' && *p != '\n')
              ++p;
            continue;
          }
        if (inComment)
          {
            inComment = !(p[0] == '*' && p[1] == '/');
            p += inComment ? 1 : 2;
            continue;
          }
        if (p[0] == '/' && p[1] == '*')
          {
            inComment = true;
            p += 2;
            continue;
          }
        if (!isNameStart(*p))
          {
            ++p;
            continue;
          }
        const char* start = p;
        while (isNamePart(*p))
          ++p;
        const std::string word(start, p);
        for (const char* loop: {"while", "for", "do", "forall", "exists"})
          if (word == loop)
            return true;
      }
    return false;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), size);
  if (holdsLoop(text.c_str()))
    return 0;
  NTA::TimedAutomataSystem sys;
  rovozo::Evaluator ev;
  std::vector<NTA::instance_t> procs;
  try
    {
      if (!tmc_fuzz::declareModel(text, sys, ev, procs))
        return 0;
    }
  catch (const std::exception&)
    {
      // Declarations the evaluator refuses otherwise: nothing to evaluate
      // (the bounds target looks into these).
      return 0;
    }
  rovozo::layout_t layout;
  try
    {
      layout = rovozo::layout_t::make(static_cast<uint32_t>(procs.size()),
                                      ev.slotCount(), ev.clocks.dim);
    }
  catch (const std::exception&)
    {
      // Too many processes or values for the state layout: refused cleanly.
      return 0;
    }
  std::vector<char> state(layout.stateSize, 0), start;
  ev.bind(state.data(), layout);
  for (size_t i = 0; i < ev.initialValues.size(); ++i)
    reinterpret_cast<int32_t*>(state.data() + layout.offVar)[i]
      = ev.initialValues[i];
  ev.clocks.initial();
  ev.clocks.up();
  start = state;
  for (size_t p = 0; p < procs.size(); ++p)
    {
      NTA::template_t* t = procs[p].templ;
      if (t == nullptr)
        continue;
      const int32_t process = static_cast<int32_t>(p);
      for (NTA::edge_t& e: t->edges)
        {
          state = start;
          ev.bind(state.data(), layout);
          try
            {
              // As the search does: a guard, an update or an invariant may
              // empty the zone, and an empty zone is never extrapolated.
              if (ev.eval(process, e.guard).get() == 0 || ev.clocks.isEmpty())
                continue;
              ev.evalCmd(process, e.assign);
              if (ev.clocks.isEmpty())
                continue;
              if (ev.eval(process, e.dst->invariant).get() == 0
                  || ev.clocks.isEmpty())
                continue;
              ev.extrapolate();
            }
          catch (const std::exception&)
            {
              // An evaluation error (out of range, division by zero, ...) on
              // this edge is an expected outcome; the next edge starts afresh.
            }
        }
    }
  return 0;
}

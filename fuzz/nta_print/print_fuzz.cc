// Reads arbitrary bytes as a text model (the first byte's low bit picks the
// new or the old syntax) and, when the model reads and type-checks without
// error, has every printer of parsed systems write it: no legal model may
// make a printer crash or stop.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "misc/print_info_nta.hh"
#include "misc/xml2dot.hh"
#include "misc/xml2xta.hh"
#include "nta/modelreader.hh"
#include "nta/prettyprinter.hh"
#include "nta/typeexception.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  bool newxta = (data[0] & 1) == 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  NTA::TimedAutomataSystem system;
  try
    {
      if (!parseXTA(text.c_str(), &system, newxta))
        return 0;
    }
  catch (const NTA::TypeException&)
    {
      // A fatal scanner fault ends the read.
      return 0;
    }
  std::ostringstream out;
  xml2xta(out, system);
  xml2dot(out, system, "");
  SimplePrettyPrinter printer(out);
  system.accept(printer);
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  NTA::ntaTest(system);
  std::cout.rdbuf(old);
  return 0;
}

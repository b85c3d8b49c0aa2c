// Reads arbitrary bytes as an XML model: reader, builders, text parser and
// type checker must end normally or with std::runtime_error (a structural
// fault of the document), never crash or leak.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <libxml/xmlerror.h>

#include "nta/modelreader.hh"

namespace
{
  void quiet(void*, const char*, ...) {}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  xmlSetGenericErrorFunc(nullptr, quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), size);
  for (bool newxta: {true, false})
    {
      NTA::TimedAutomataSystem system;
      try
        {
          parseXMLBuffer(text.c_str(), &system, newxta);
        }
      catch (const std::runtime_error&)
        {
          // Malformed documents are refused by exception: a clean rejection,
          // which is all this target asks of arbitrary input.
        }
    }
  return 0;
}

// Fuzz target: model text of every part of the grammar, in both syntaxes,
// read into a system builder.  The first byte chooses the part (its value
// modulo 13) and the syntax (bit 7); the rest is the text.  The builder is
// put in the state the XML reader leaves it in before each kind of element
// text.  Exceptions that may leave a parse (unsupported reports, fatal
// scanner errors) end a run normally; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "nta/builder.hh"
#include "nta/system.hh"
#include "nta/systembuilder.hh"
#include "nta/typeexception.hh"
#include "nta/xtaparser.hh"

namespace
{
  // Runs one report outside the parser as a reader would: faults of the
  // builder are recorded, not thrown on.
  template <typename F> void report(NTA::SystemBuilder& b, F f)
  {
    try
      {
        f();
      }
    catch (NTA::TypeException& e)
      {
        b.handleError(std::string(e.what()));
      }
  }

  void parsePart(NTA::SystemBuilder& b, const std::string& text, bool newxta,
                 NTA::xta_part_t part)
  {
    using namespace NTA;
    const char* t = text.c_str();
    switch (part)
      {
      case PART_PARAMETERS:
        parseXTA(t, &b, newxta, part, "/nta/template[1]/parameter");
        report(b, [&] { b.procBegin("P"); });
        report(b, [&] { b.procEnd(); });
        break;
      case PART_LOCAL_DECLARATIONS:
        report(b, [&] { b.procBegin("P"); });
        parseXTA(t, &b, newxta, part, "/nta/template[1]/declaration");
        report(b, [&] { b.procEnd(); });
        break;
      case PART_INVARIANT:
        {
          // Like the XML reader: an invariant that parsed is the location's.
          report(b, [&] { b.procBegin("P"); });
          bool parsed = parseXTA(t, &b, newxta, part,
                                 "/nta/template[1]/location[1]/label")
                        == 0;
          report(b, [&] { b.procState("l", parsed); });
          report(b, [&] { b.procEnd(); });
          break;
        }
      case PART_SELECT:
      case PART_GUARD:
      case PART_SYNC:
      case PART_ASSIGNMENT:
        report(b, [&] { b.procBegin("P"); });
        report(b, [&] { b.procState("l", false); });
        report(b, [&] { b.procEdgeBegin("l", "l", true); });
        parseXTA(t, &b, newxta, part, "/nta/template[1]/transition[1]/label");
        report(b, [&] { b.procEdgeEnd("l", "l"); });
        report(b, [&] { b.procEnd(); });
        break;
      case PART_PROPERTY:
        parseProperty(t, &b, (text.size() & 1) != 0);
        break;
      default:
        parseXTA(t, &b, newxta, part, "");
        break;
      }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  NTA::xta_part_t part = static_cast<NTA::xta_part_t>(data[0] % 13);
  bool newxta = (data[0] & 0x80) == 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  NTA::TimedAutomataSystem system;
  NTA::SystemBuilder builder(&system);
  try
    {
      parsePart(builder, text, newxta, part);
    }
  catch (NTA::NotSupportedException&)
    {
      // A construct the reader refuses: a clean rejection of the input.
    }
  catch (NTA::TypeException&)
    {
      // A type error reported by exception: also a clean rejection.
    }
  return 0;
}

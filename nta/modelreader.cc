// The entry points of the model reader, for XML and text models.
#include "nta/modelreader.hh"

#include <string>

#include "nta/expressionbuilder.hh"
#include "nta/systembuilder.hh"
#include "nta/typechecker.hh"
#include "nta/xmlreader.hh"
#include "nta/xtaparser.hh"

using namespace NTA;

namespace
{
  // Runs one reading.  The builders refuse the statements they do not
  // support by an exception, which ends the reading; its message becomes an
  // error at the place the reader had reached.
  template <class Read> int guarded(ExpressionBuilder& builder, Read read)
  {
    try
      {
        return read();
      }
    catch (const NotSupportedException& e)
      {
        builder.handleError(std::string(e.what()));
        return 0;
      }
  }

  void typeCheck(TimedAutomataSystem* system)
  {
    if (system->hasErrors())
      return;
    TypeChecker checker(system);
    system->accept(checker);
  }

  template <class Read> int readXML(TimedAutomataSystem* system, Read read)
  {
    SystemBuilder builder(system);
    int result = guarded(builder, [&]() { return read(&builder); });
    if (result != 0)
      return result;
    typeCheck(system);
    return 0;
  }

  template <class Read> bool readXTA(TimedAutomataSystem* system, Read read)
  {
    SystemBuilder builder(system);
    guarded(builder, [&]() { return read(&builder); });
    typeCheck(system);
    return !system->hasErrors();
  }
}

int parseXMLFile(const char* filename, TimedAutomataSystem* system, bool newxta)
{
  return readXML(system, [&](ParserBuilder* b) {
    return parseXMLFile(filename, b, newxta);
  });
}

int parseXMLBuffer(const char* buffer, TimedAutomataSystem* system, bool newxta)
{
  return readXML(system, [&](ParserBuilder* b) {
    return parseXMLBuffer(buffer, b, newxta);
  });
}

bool parseXTA(FILE* file, TimedAutomataSystem* system, bool newxta)
{
  return readXTA(system,
                 [&](ParserBuilder* b) { return parseXTA(file, b, newxta); });
}

bool parseXTA(const char* buffer, TimedAutomataSystem* system, bool newxta)
{
  return readXTA(system,
                 [&](ParserBuilder* b) { return parseXTA(buffer, b, newxta); });
}

expression_t parseExpression(const char* text, TimedAutomataSystem* system,
                             bool newxta)
{
  ExpressionBuilder builder(system);
  guarded(builder, [&]() {
    return parseXTA(text, &builder, newxta, PART_EXPRESSION, "");
  });
  // Text that yields no expression leaves the stack empty.
  expression_t result;
  if (builder.getExpressions().size() > 0)
    result = builder.getExpressions()[0];
  if (!system->hasErrors())
    {
      TypeChecker checker(system);
      checker.checkExpression(result);
    }
  return result;
}

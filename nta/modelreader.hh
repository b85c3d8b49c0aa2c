// The ways into the model reader: a model in the XML form or in the text
// form, from a file or from memory, read into a parsed system and
// type-checked, and single expressions parsed against a system already read.
//
// None of them clears the system first, and none reports errors by its
// result alone: callers read hasErrors, getErrors and getWarnings of the
// system afterwards.  A model whose reading recorded an error is not
// type-checked.  newxta selects the new syntax of the text form (true) or
// the old one (false) for every text that is parsed.
#ifndef NTA_MODELREADER_HH
#define NTA_MODELREADER_HH

#include <cstdio>

#include "nta/expression.hh"
#include "nta/system.hh"

// -1 when the file cannot be opened (nothing is read or recorded), else 0.
// Structural faults of the document leave as std::runtime_error, with what
// was recorded before them kept in the system.
int parseXMLFile(const char* filename, NTA::TimedAutomataSystem* system,
                 bool newxta);
// The same for a zero-terminated XML text; -1 when libxml2 gives no reader.
int parseXMLBuffer(const char* buffer, NTA::TimedAutomataSystem* system,
                   bool newxta);
// A model in the text form from an open file (which stays open) or from a
// zero-terminated text; true when the system has no error afterwards.
bool parseXTA(FILE* file, NTA::TimedAutomataSystem* system, bool newxta);
bool parseXTA(const char* buffer, NTA::TimedAutomataSystem* system,
              bool newxta);
// One expression in the scope of the system's global declarations, typed
// when the system has no error.  Text that yields no expression gives the
// empty expression (its syntax errors are recorded in the system).
NTA::expression_t parseExpression(const char* text,
                                  NTA::TimedAutomataSystem* system,
                                  bool newxta);

namespace NTA
{
  using ::parseExpression;
  using ::parseXMLBuffer;
  using ::parseXMLFile;
  using ::parseXTA;
}

#endif

// Reading a model file: a name ending in ".xml" (exactly, lower case) is
// read by the XML reader, every other name by the text reader, both with
// the new syntax.  Every reading of the model in the system goes through
// this rule.
#ifndef TIMED_MODEL_FILE_HH
#define TIMED_MODEL_FILE_HH

#include <string>

#include "nta/system.hh"

namespace rovozo
{
  // Whether the name selects the XML reader.
  bool is_xml_model_name(const std::string& name);

  // Reads the file into the system (which is not cleared first); false
  // when the file cannot be opened, errno then telling why.  Problems of
  // the model itself are recorded in the system's lists.
  bool read_model_file(const std::string& name,
                       NTA::TimedAutomataSystem& system);
}

#endif

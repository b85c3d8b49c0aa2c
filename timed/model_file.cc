// Reading a model file with the reader its name selects.
#include "timed/model_file.hh"

#include <cerrno>
#include <cstdio>

#include "nta/modelreader.hh"

namespace rovozo
{
  bool is_xml_model_name(const std::string& name)
  {
    static const std::string suffix = ".xml";
    return name.size() >= suffix.size()
           && name.compare(name.size() - suffix.size(), suffix.size(), suffix)
                == 0;
  }

  bool read_model_file(const std::string& name,
                       NTA::TimedAutomataSystem& system)
  {
    if (is_xml_model_name(name))
      {
        // The XML reader answers -1 only when the file cannot be opened.
        if (std::FILE* probe = std::fopen(name.c_str(), "r"))
          std::fclose(probe);
        else
          return false;
        return parseXMLFile(name.c_str(), &system, true) != -1;
      }
    std::FILE* file = std::fopen(name.c_str(), "r");
    if (file == nullptr)
      return false;
    parseXTA(file, &system, true);
    std::fclose(file);
    return true;
  }
}

// The exception by which the model library reports a fault that stops the
// building operation at hand; the readers catch it and record its message.
#ifndef NTA_TYPEEXCEPTION_HH
#define NTA_TYPEEXCEPTION_HH

#include <stdexcept>
#include <string>
#include <boost/format.hpp>

namespace NTA
{
  class TypeException : public std::runtime_error
  {
  public:
    explicit TypeException(const std::string& msg)
      : std::runtime_error(msg)
    {
    }
    explicit TypeException(const char* msg)
      : std::runtime_error(msg)
    {
    }
    explicit TypeException(const boost::format& fmt)
      : std::runtime_error(fmt.str())
    {
    }
  };
}

#endif

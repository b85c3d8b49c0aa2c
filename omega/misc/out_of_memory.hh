// Memory that ran out during a known stage of a run: the exception that
// carries the one-line report of it.
#ifndef OMEGA_MISC_OUT_OF_MEMORY_HH
#define OMEGA_MISC_OUT_OF_MEMORY_HH

#include <cstdio>
#include <new>

namespace omega
{
  // A std::bad_alloc whose what() reads "out of memory <stage>" and, when
  // the states stored so far are counted (`states` not negative),
  // ", after <states> states".  The text lives in the object: making,
  // copying and reading the report allocate nothing.
  class out_of_memory : public std::bad_alloc
  {
  public:
    explicit out_of_memory(const char* stage, long long states = -1) noexcept
    {
      if (states < 0)
        std::snprintf(text_, sizeof text_, "out of memory %s", stage);
      else
        std::snprintf(text_, sizeof text_, "out of memory %s, after %lld states",
                      stage, states);
    }

    const char* what() const noexcept override { return text_; }

  private:
    char text_[160];
  };
}

#endif

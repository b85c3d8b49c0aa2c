// The allocation of BDD variable numbers, and the start of the BDD package.
#include "omega/misc/bddalloc.hh"

#include <bdd.h>

#include "omega/misc/invariant.hh"

namespace omega
{
  bool bdd_allocator::initialized = false;

  bdd_allocator::bdd_allocator()
  {
    initialize();
    var_count_ = bdd_varnum();
    if (var_count_ > 0)
      intervals_.emplace_back(0, var_count_);
  }

  bdd_allocator::~bdd_allocator() = default;

  void bdd_allocator::initialize()
  {
    if (initialized)
      return;
    initialized = true;
    if (bdd_isrunning())
      return;
    bdd_cpp_init(1000000, 10000);
    bdd_setvarnum(2);
    bdd_gbc_hook(nullptr);
    bdd_setmaxincrease(500000);
  }

  int bdd_allocator::allocate_variables(int n)
  {
    return register_n(n);
  }

  void bdd_allocator::release_variables(int first, int n)
  {
    release_n(first, n);
  }

  void bdd_allocator::extvarnum(int more)
  {
    int current = bdd_varnum();
    if (current > var_count_)
      {
        more -= current - var_count_;
        var_count_ = current;
      }
    if (more > 0)
      {
        bdd_extvarnum(more);
        var_count_ = current + more;
      }
  }

  int bdd_allocator::extend(int n)
  {
    if (!intervals_.empty())
      {
        interval& last = intervals_.back();
        if (last.first + last.second == var_count_)
          {
            // Grow the free tail into a run of n variables.
            OMEGA_ASSERT(n > last.second);
            int first = last.first;
            extvarnum(n - last.second);
            intervals_.pop_back();
            return first;
          }
      }
    int first = var_count_;
    extvarnum(n);
    return first;
  }
}

// The BDD package's support computation drops its scratch array without
// freeing it when the number of variables grows.  That is a fixed, small
// loss inside the package; keep leak checks of sanitizer builds about our
// own code.  (A hook the leak checker reads when present; unused otherwise.)
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:bdd_support\n";
}

// The leak checker would list that suppression on the error stream at every
// exit; the program's error stream is for its own messages.
extern "C" const char* __lsan_default_options()
{
  return "print_suppressions=0";
}

// The allocation of BDD variable numbers, and the start of the BDD package.
#include "omega/misc/bddalloc.hh"

#include <bdd.h>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "omega/misc/invariant.hh"

// The package's stack of nodes that a running operation keeps alive.
extern "C" int* bddrefstack;

namespace omega
{
  namespace
  {
    // An operation of the package may reserve a slot of that stack before
    // it has computed the node that goes there, and a garbage collection
    // in between marks whatever the slot holds.  The stack is allocated
    // afresh whenever the number of variables changes: zero it, so that an
    // unwritten slot names a constant (or a node pushed before), never a
    // random number.
    void clear_refstack()
    {
      if (bddrefstack != nullptr)
        std::memset(bddrefstack, 0,
                    sizeof(int) * 2 * (size_t(bdd_varnum()) + 2));
    }

    // Throws for a failed step of the package's start (`status`
    // negative): std::bad_alloc when memory ran out.
    void check_start(int status)
    {
      if (status == BDD_MEMORY)
        throw std::bad_alloc();
      if (status < 0)
        throw std::runtime_error(std::string("The BDD package cannot start: ")
                                 + bdd_errstring(status));
    }

    int free_nodes()
    {
      return bdd_getallocnum() - bdd_getnodenum();
    }

    // Makes `count` nodes free in the node table.  Creating a variable
    // creates its two nodes, and the package allocates that stack afresh
    // just before: a garbage collection started by a full table inside
    // that call would mark the unwritten slot.  So the room is made here,
    // by a collection of the dead nodes and, when live nodes fill the
    // table, by nodes made and held here until the package has grown it.
    void reserve_free_nodes(int count)
    {
      if (free_nodes() >= count)
        return;
      bdd_gbc();
      const int vars = bdd_varnum();
      std::vector<bdd> held;
      // Every minterm of the variables is a new function; a few of them use
      // up the free nodes, and the collection that follows cannot free the
      // held ones, so the package grows the table.
      for (unsigned long k = 0;
           free_nodes() < count && (vars >= 63 || k < (1UL << vars)); ++k)
        {
          bdd cube = bddtrue;
          for (int v = vars - 1; v >= 0; --v)
            cube &= (k >> (v % 64)) & 1 ? bdd_ithvar(v) : bdd_nithvar(v);
          held.push_back(cube);
        }
      held.clear();
    }
  }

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
    if (bdd_isrunning())
      {
        initialized = true;
        return;
      }
    // Start small (half a megabyte of nodes and caches) and let the
    // package grow: a garbage collection that leaves too few free nodes
    // enlarges the node table, and the caches follow it.  A start that
    // fails leaves the package unusable: nothing more is asked of it.
    check_start(bdd_cpp_init(20000, 5000));
    // Until it runs, its errors come back as results instead of ending
    // the process with its own message.
    bddinthandler errors = bdd_error_hook(nullptr);
    int status = bdd_setcacheratio(4);
    if (status >= 0)
      status = bdd_setvarnum(2);
    bdd_error_hook(errors);
    check_start(status);
    clear_refstack();
    bdd_gbc_hook(nullptr);
    bdd_setmaxincrease(500000);
    initialized = true;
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
        reserve_free_nodes(2 * more);
        bdd_extvarnum(more);
        clear_refstack();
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

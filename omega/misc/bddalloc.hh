// Allocation of BDD variable numbers, and the start of the BDD package.
#ifndef OMEGA_MISC_BDDALLOC_HH
#define OMEGA_MISC_BDDALLOC_HH

#include "omega/misc/freelist.hh"

namespace omega
{
  // Hands out BDD variable numbers and takes them back.  Every variable
  // that exists when the allocator is made counts as free for it; new
  // variables are created in the package when none fits.
  class bdd_allocator : private free_list
  {
  public:
    // Starts the BDD package if nothing has started it yet (see
    // initialize, whose errors it throws).
    bdd_allocator();
    ~bdd_allocator() override;

    // Starts the BDD package once per process: 20,000 nodes, a cache of
    // 5,000 entries, 2 variables, at most 500,000 nodes added per resize,
    // and silent garbage collections.  Does nothing when the package is
    // already running.  Throws std::bad_alloc when the package cannot get
    // its memory, std::runtime_error when it fails to start for another
    // reason; the package must not be used then.
    static void initialize();

    // The first of n consecutive free variables, now in use.
    int allocate_variables(int n);
    // Gives the variables [first, first + n) back.
    void release_variables(int first, int n);

  protected:
    // Makes `more` further variables exist, counting those that other users
    // of the package created since this allocator last looked.  The node
    // table is given room for their nodes first, so that no garbage
    // collection runs while the package creates them.
    void extvarnum(int more);
    int extend(int n) override;

    using free_list::dump_free_list;
    using free_list::free_count;

    static bool initialized;
    int var_count_;
  };
}

#endif

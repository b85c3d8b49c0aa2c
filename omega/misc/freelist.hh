// Free lists of integers kept as sorted, disjoint runs.
#ifndef OMEGA_MISC_FREELIST_HH
#define OMEGA_MISC_FREELIST_HH

#include <iosfwd>
#include <list>
#include <utility>

namespace omega
{
  // A set of free numbers kept as a list of runs (first number, count) in
  // ascending order.  Runs never overlap nor touch and are never empty.
  // When no run is large enough for a request, `extend` supplies fresh
  // numbers.
  class free_list
  {
  public:
    virtual ~free_list();

    // The first of n consecutive numbers, now in use.  The smallest run
    // that fits is used (the first exact fit at once; the earliest of equal
    // candidates), taken from its low end.
    int register_n(int n);

    // The numbers [first, first + n) become free again.
    void release_n(int first, int n);

    // Adds the run [first, first + n) of free numbers, merged with the runs
    // it overlaps or touches.
    void insert(int first, int n);

    // Marks every number of [first, first + n) as in use.
    void remove(int first, int n);

    // One run of free numbers: (first number, count).
    typedef std::pair<int, int> interval;
    typedef std::list<interval> interval_list;

    // Marks [first, first + n), which lies inside the run at `where`, as
    // in use.
    void remove(interval_list::iterator where, int first, int n);

    // How many numbers are free.
    int free_count() const;

    // "  (first, count)" for each run, nothing else.
    std::ostream& dump_free_list(std::ostream& os) const;

  protected:
    // n consecutive numbers from outside the list, now in use.
    virtual int extend(int n) = 0;

    interval_list intervals_;
  };
}

#endif

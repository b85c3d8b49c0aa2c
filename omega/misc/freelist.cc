// Free lists of integers kept as sorted, disjoint runs.
#include "omega/misc/freelist.hh"

#include <algorithm>
#include <ostream>

#include "omega/misc/invariant.hh"

namespace omega
{
  free_list::~free_list() = default;

  // Best fit by one scan: runs shorter than n are skipped, an exact fit ends the search, and
  // otherwise only a strictly smaller run replaces the candidate, so ties keep the earliest. With
  // runs (0,3),(10,5),(20,4), n = 2 takes (0,3), returns 0 and leaves (2,1); n = 4 takes (20,4)
  // whole.
  int free_list::register_n(int n)
  {
    auto best = intervals_.end();
    for (auto i = intervals_.begin(); i != intervals_.end(); ++i)
      {
        if (i->second < n)
          continue;
        if (i->second == n)
          {
            best = i;
            break;
          }
        if (best == intervals_.end() || i->second < best->second)
          best = i;
      }
    // No run holds n numbers, so the derived class supplies them.
    if (best == intervals_.end())
      return extend(n);
    int first = best->first;
    remove(best, first, n);
    return first;
  }

  void free_list::release_n(int first, int n)
  {
    insert(first, n);
  }

  void free_list::insert(int first, int n)
  {
    int end = first + n;
    for (auto i = intervals_.begin(); i != intervals_.end(); ++i)
      {
        int ifirst = i->first;
        int iend = i->first + i->second;
        // The new run ends before *i without touching it; as the runs are sorted, no later run can
        // touch it either.
        if (end < ifirst)
          {
            intervals_.insert(i, interval(first, n));
            return;
          }
        if (first > iend)
          continue;
        // [first, end) overlaps or touches *i: merge them.
        int new_end = std::max(end, iend);
        i->first = std::min(first, ifirst);
        i->second = new_end - i->first;
        // Swallow the following runs that the merged one reaches.
        auto next = std::next(i);
        // Merging may reach further runs: with (0,2),(5,3), insert(2,3) first widens (0,2) to
        // (0,5), which touches (5,3), so that run is absorbed, giving (0,8).
        while (next != intervals_.end() && next->first <= new_end)
          {
            new_end = std::max(new_end, next->first + next->second);
            i->second = new_end - i->first;
            next = intervals_.erase(next);
          }
        return;
      }
    // The new run lies after every run and touches none.
    intervals_.emplace_back(first, n);
  }

  void free_list::remove(interval_list::iterator where, int first, int n)
  {
    if (first == where->first)
      {
        where->second -= n;
        OMEGA_ASSERT(where->second >= 0);
        if (where->second == 0)
          intervals_.erase(where);
        else
          where->first = first + n;
      }
    else if (first + n == where->first + where->second)
      {
        where->second -= n;
        OMEGA_ASSERT(where->second > 0);
      }
    else
      {
        // The run lies strictly inside: split the interval in two.
        int f = where->first;
        // For the run (10,10) and remove(12,3): before = 2, after = 5, giving (10,2) then (15,5);
        // the low part goes in front to keep the order.
        int c = where->second;
        int before = first - f;
        int after = f + c - first - n;
        OMEGA_ASSERT(before > 0);
        OMEGA_ASSERT(after > 0);
        where->first = first + n;
        where->second = after;
        intervals_.insert(where, interval(f, before));
      }
  }

  void free_list::remove(int first, int n)
  {
    int end = first + n;
    auto i = intervals_.begin();
    while (i != intervals_.end() && i->first < end)
      {
        int ifirst = i->first;
        int iend = i->first + i->second;
        // Taken first because removing may erase *i; a run added by a split lands before *i and is
        // not visited.
        auto next = std::next(i);
        if (iend > first)
          {
            int b = std::max(ifirst, first);
            int e = std::min(iend, end);
            remove(i, b, e - b);
          }
        i = next;
      }
  }

  int free_list::free_count() const
  {
    int res = 0;
    for (auto& i: intervals_)
      res += i.second;
    return res;
  }

  std::ostream& free_list::dump_free_list(std::ostream& os) const
  {
    for (auto& i: intervals_)
      os << "  (" << i.first << ", " << i.second << ')';
    return os;
  }
}

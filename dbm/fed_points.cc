// Federations and points: valuations and how long a point may let time
// pass, forwards or backwards, while staying inside.
#include <limits>
#include <stdexcept>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"

namespace dbm
{

  namespace
  {
    const double INF_D = std::numeric_limits<double>::infinity();
    // A null bitset means no clock is stopped, so the bit is only read when one is given.
    inline bool isStopped(const uint32_t* stopped, cindex_t i)
    {
      return stopped && base_readBit(stopped, i);
    }
  } // namespace

  // The valuation comes from the head zone alone, never from the other zones.
  Valuation<double>& fed_t::getValuation(Valuation<double>& v,
                                         const bool* freeClocks) const
  {
    if (isEmpty())
      throw std::out_of_range("No clock valuation for empty federations");
    return head()->dbm.getValuation(v, freeClocks);
  }

  bool fed_t::getMinDelay(const double* point, cindex_t dim, double* t,
                          double* minVal, bool* minStrict,
                          const uint32_t* stopped) const
  {
    const bool both = minVal && minStrict;
    // With only the reference clock there is nothing to delay, so any non-empty federation gives
    // zero delay. An empty one falls through, visits no zone and returns false.
    if (dim == 1 && !isEmpty())
      {
        *t = 0;
        if (both)
          {
            *minVal = 0;
            *minStrict = false;
          }
        return true;
      }
    *t = INF_D;
    if (both)
      {
        *minVal = INF_D;
        *minStrict = true;
      }
    for (const fdbm_t* z = head(); z; z = z->next)
      {
        double d, v = INF_D;
        bool s = true;
        // Each zone gets the out-pointers that were asked for. Yet minVal and minStrict are only
        // written back when both are given, and only by the zone with the smallest delay.
        z->dbm.getMinDelay(point, dim, &d, minVal ? &v : nullptr,
                           minStrict ? &s : nullptr, stopped);
        if (d < *t)
          {
            *t = d;
            if (both)
              {
                *minVal = v;
                *minStrict = s;
              }
          }
      }
    // True only if some zone gave a finite delay; *t stays infinite when no zone can be reached by
    // delaying.
    return *t <= std::numeric_limits<double>::max();
  }

  bool fed_t::getMaxBackDelay(const double* point, cindex_t dim, double* t,
                              double bound) const
  {
    *t = 0;
    for (const fdbm_t* z = head(); z; z = z->next)
      {
        double v;
        // Zones that report failure are skipped; the result is the largest delay any zone reports.
        if (z->dbm.getMaxBackDelay(point, dim, &v, bound) && v > *t)
          *t = v;
      }
    return *t > 0;
  }

  bool fed_t::getDelay(const double* point, cindex_t dim, double* min,
                       double* max, double* minVal, bool* minStrict,
                       double* maxVal, bool* maxStrict,
                       const uint32_t* stopped) const
  {
    // The minimum delay is taken first; if no zone can be reached, every max output is zeroed.
    const bool ok = getMinDelay(point, dim, min, minVal, minStrict, stopped);
    const bool bothMax = maxVal && maxStrict;
    if (!ok)
      {
        *max = 0;
        if (bothMax)
          {
            *maxVal = 0;
            *maxStrict = false;
          }
        return false;
      }
    *max = *min;
    bool tracking = false;
    if (bothMax)
      {
        *maxVal = *min;
        *maxStrict = false;
        // Max value tracking needs all four value and strictness pointers; otherwise maxVal just
        // mirrors the minimum delay.
        if (minVal && minStrict)
          {
            tracking = true;
            *maxVal = *minStrict ? base_addEpsilon(*minVal, 2e-6) : *minVal;
            *maxStrict = *minStrict;
          }
      }
    // q holds the point moved forward by d, the delay reached so far.
    scratch_t<double, 32> q(dim);
    double d = *min;
    const fdbm_t* last = nullptr;
    for (const fdbm_t* z = head(); z;)
      {
        // The zone that last pushed max is skipped after each restart, so it is not measured again
        // from its own exit point.
        if (z == last)
          {
            z = z->next;
            continue;
          }
        q[0] = point[0];
        // Stopped clocks keep their value while time passes; the reference clock never moves.
        for (cindex_t i = 1; i < dim; ++i)
          q[i] = isStopped(stopped, i) ? point[i] : point[i] + d;
        if (!dbm_isRealPointIncluded(q.get(), z->dbm(), dim))
          {
            z = z->next;
            continue;
          }
        // The clock that leaves the zone first; stopped clocks never do.
        double room = INF_D, value = 0;
        bool strict = false;
        for (cindex_t i = 1; i < dim; ++i)
          {
            // Entry (i,0) bounds clock i from above. An unbounded clock, like a stopped one, never
            // limits the room.
            const raw_t u = z->dbm(i, 0);
            if (u >= dbm_LS_INFINITY || isStopped(stopped, i))
              continue;
            const int32_t c = dbm_raw2bound(u);
            // Room left before clock i reaches its bound, e.g. c=5 with q[i]-q[0]=3.5 gives 1.5. A
            // strict bound is pulled in by an epsilon, which is cut tenfold up to nine times while
            // the result is negative.
            double r = c - (q[i] - q[0]);
            if (dbm_rawIsStrict(u))
              {
                double e = 2e-6, lowered = base_subtractEpsilon(r, e);
                for (int tries = 1; lowered < 0 && tries < 10; ++tries)
                  {
                    e /= 10;
                    lowered = base_subtractEpsilon(r, e);
                  }
                r = lowered;
              }
            if (r < room)
              {
                room = r;
                // The bound value is measured from the original point, not from q.
                value = c - (point[i] - point[0]);
                strict = dbm_rawIsStrict(u);
              }
          }
        // No clock in this zone bounds the delay, so max is infinite and the search ends.
        if (room == INF_D)
          {
            *max = INF_D;
            if (tracking)
              {
                *maxVal = INF_D;
                *maxStrict = true;
              }
            return ok;
          }
        const double D = d + room;
        if (D > *max)
          {
            *max = D;
            if (tracking && *maxVal <= value)
              {
                *maxVal = value;
                *maxStrict = strict;
              }
            // Once the zone extends the reach, the scan restarts from the head with the larger d,
            // since an earlier zone may now hold the moved point.
            last = z;
            d = D;
            z = head();
            continue;
          }
        z = z->next;
      }
    return ok;
  }

  // The total backward delay from the point that keeps it inside the union
  // of the zones chained through: within a zone the point may go back until
  // a clock meets its lower bound (a strict one kept at a distance of 0.5),
  // then it goes on in another zone that holds the point reached, as long as
  // that gains ground.
  double fed_t::possibleBackDelay(const double* point, cindex_t dim) const
  {
    // With only the reference clock no clock can move back.
    if (dim < 2)
      return 0;
    const fdbm_t* z = head();
    while (z && !dbm_isRealPointIncluded(point, z->dbm(), dim))
      z = z->next;
    if (!z)
      return 0;
    scratch_t<double, 32> q(dim);
    double d = 0;
    for (;;)
      {
        double r = INF_D;
        for (cindex_t i = 1; i < dim; ++i)
          {
            // Entry (0,i) holds the negated lower bound of clock i. For example, x>=2 gives a
            // limit of 2, so point[i]=5 allows going back 3.
            const raw_t low = z->dbm(0, i);
            double limit
              = -dbm_raw2bound(low) + (dbm_rawIsStrict(low) ? 0.5 : 0.0);
            double back = point[i] - limit;
            if (back < r)
              r = back;
          }
        // The walk stops as soon as the next zone gains no ground.
        if (!(r > d))
          return d;
        q[0] = point[0];
        // q is always shifted from the original point, so r is the total delay, not a step.
        for (cindex_t i = 1; i < dim; ++i)
          q[i] = point[i] - r;
        const fdbm_t* next = nullptr;
        for (const fdbm_t* y = head(); y && !next; y = y->next)
          if (y != z && dbm_isRealPointIncluded(q.get(), y->dbm(), dim))
            next = y;
        d = r;
        if (!next)
          return d;
        z = next;
      }
  }

} // namespace dbm

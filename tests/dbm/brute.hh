// A brute-force model of zones for the tests: a zone is the set of points
// it holds on a grid of step 1/(n+1) for n clocks.  Coordinates are scaled
// by S = 2(n+1), so grid points have even coordinates and the midpoints
// between them (used to enumerate delays) are integers as well.
#ifndef TMC_TESTS_DBM_BRUTE_HH
#define TMC_TESTS_DBM_BRUTE_HH

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"

namespace brute
{

  typedef std::vector<int64_t> point_t; // point[0] is the reference clock, 0

  struct grid_t
  {
    cindex_t dim;
    int64_t S;   // scale
    int32_t C;   // largest constant used by random zones
    int64_t top; // largest scaled coordinate of the grid

    explicit grid_t(cindex_t d)
      : dim(d),
        S(2 * static_cast<int64_t>(d)),
        C(d <= 3 ? 2 : 1),
        top(static_cast<int64_t>((d - 1) * (d <= 3 ? 2 : 1) + 1) * 2 * d)
    {
    }

    // Calls f on every grid point.
    void forEach(const std::function<void(const point_t&)>& f) const
    {
      point_t p(dim, 0);
      for (;;)
        {
          f(p);
          cindex_t k = 1;
          while (k < dim && p[k] + 2 > top)
            p[k++] = 0;
          if (k >= dim)
            return;
          p[k] += 2;
        }
    }
  };

  // Whether bound `raw` holds for difference `diff` (scaled by S).
  inline bool holds(int64_t diff, raw_t raw, int64_t S)
  {
    if (raw >= dbm_LS_INFINITY)
      return true;
    int64_t c = static_cast<int64_t>(dbm_raw2bound(raw)) * S;
    return dbm_rawIsWeak(raw) ? diff <= c : diff < c;
  }

  inline bool member(const raw_t* dbm, cindex_t dim, const point_t& p,
                     int64_t S, bool relaxed = false)
  {
    for (cindex_t i = 0; i < dim; ++i)
      for (cindex_t j = 0; j < dim; ++j)
        {
          raw_t r = dbm[i * dim + j];
          if (relaxed && r < dbm_LS_INFINITY && !(i == 0 && j == 0))
            r |= 1;
          if (!holds(p[i] - p[j], r, S))
            return false;
        }
    return true;
  }

  // Reference closure, written independently of the library: true when the
  // constraints are satisfiable.
  inline bool refClose(raw_t* m, cindex_t dim)
  {
    for (cindex_t k = 0; k < dim; ++k)
      for (cindex_t i = 0; i < dim; ++i)
        for (cindex_t j = 0; j < dim; ++j)
          {
            raw_t a = m[i * dim + k], b = m[k * dim + j];
            if (a >= dbm_LS_INFINITY || b >= dbm_LS_INFINITY)
              continue;
            // (c1, w1) + (c2, w2) = (c1 + c2, w1 && w2)
            raw_t s = 2 * (dbm_raw2bound(a) + dbm_raw2bound(b)) + ((a & b) & 1);
            if (s < m[i * dim + j])
              m[i * dim + j] = s;
          }
    for (cindex_t i = 0; i < dim; ++i)
      if (m[i * dim + i] < dbm_LE_ZERO)
        return false;
    return true;
  }

  struct zone_gen_t
  {
    std::mt19937 rng;
    explicit zone_gen_t(unsigned seed)
      : rng(seed)
    {
    }

    int32_t uniform(int32_t lo, int32_t hi)
    {
      return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    }

    // A random closed non-empty zone with constants in [-C, C].
    std::vector<raw_t> zone(const grid_t& g)
    {
      const cindex_t dim = g.dim;
      for (;;)
        {
          std::vector<raw_t> m(dim * dim);
          dbm_init(m.data(), dim);
          int n = uniform(0, static_cast<int32_t>(dim) + 2);
          for (int k = 0; k < n; ++k)
            {
              cindex_t i = static_cast<cindex_t>(uniform(0, dim - 1)),
                       j = static_cast<cindex_t>(uniform(0, dim - 1));
              if (i == j)
                continue;
              int32_t c = i == 0   ? -uniform(0, g.C)
                          : j == 0 ? uniform(0, g.C)
                                   : uniform(-g.C, g.C);
              raw_t r = dbm_bound2raw(c, uniform(0, 1) == 0);
              if (r < m[i * dim + j])
                m[i * dim + j] = r;
              if (uniform(0, 5) == 0)
                { // now and then an equality
                  raw_t o = dbm_bound2raw(-c, false);
                  m[i * dim + j] = dbm_bound2raw(c, false);
                  if (o < m[j * dim + i])
                    m[j * dim + i] = o;
                }
            }
          if (refClose(m.data(), dim))
            return m;
        }
    }

    raw_t raw(const grid_t& g, cindex_t i, cindex_t j)
    {
      int32_t c = i == 0   ? -uniform(0, g.C)
                  : j == 0 ? uniform(0, g.C)
                           : uniform(-g.C, g.C);
      return dbm_bound2raw(c, uniform(0, 1) == 0);
    }
  };

  // Compares the zone `got` (or emptiness) with the expected point predicate
  // on the whole grid; returns the number of points that differ.
  inline size_t differences(const grid_t& g, const raw_t* got, bool gotNonEmpty,
                            const std::function<bool(const point_t&)>& expected)
  {
    size_t bad = 0;
    g.forEach([&](const point_t& p) {
      bool in = gotNonEmpty && member(got, g.dim, p, g.S);
      if (in != expected(p))
        ++bad;
    });
    return bad;
  }

  // Whether some zone of the federation holds the point.
  inline bool inFed(const dbm::fed_t& f, const point_t& p, int64_t S)
  {
    for (dbm::fed_t::const_iterator it = f.begin(); it != f.end(); ++it)
      if (member((*it)(), f.getDimension(), p, S))
        return true;
    return false;
  }

} // namespace brute

#endif

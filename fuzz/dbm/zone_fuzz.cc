// Runs byte-chosen sequences of zone and federation operations and checks
// that federations stay well formed and that the set operations keep
// their defining properties.  The constants are small, or scaled up to the
// operand range of the federation operations (dbm_fedSafeBound): the
// operations must stay exact up to it, and a federation that grows beyond
// it is dropped before the next operation, as the library's contract asks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"

namespace
{

#define CHECK(cond)                                                            \
  do                                                                           \
    {                                                                          \
      if (!(cond))                                                             \
        {                                                                      \
          std::fprintf(stderr, "zone_fuzz: %s (line %d)\n", #cond, __LINE__);  \
          std::abort();                                                        \
        }                                                                      \
    }                                                                          \
  while (0)

  struct input_t
  {
    const uint8_t* data;
    size_t size, pos;
    uint8_t next() { return pos < size ? data[pos++] : 0; }
    bool done() const { return pos >= size; }
  };

  void checkShape(const dbm::fed_t& f)
  {
    size_t n = 0;
    for (auto it = f.begin(); it != f.end(); ++it, ++n)
      {
        CHECK(!it->isEmpty());
        CHECK(it->getDimension() == f.getDimension());
        CHECK(dbm_isClosed((*it)(), f.getDimension()));
        CHECK(!dbm_isEmpty((*it)(), f.getDimension()));
      }
    CHECK(n == f.size());
  }

  // A random zone with small constants times `scale`, built while each
  // constraint keeps its sums in range.
  dbm::dbm_t zone(input_t& in, cindex_t dim, int32_t scale)
  {
    std::vector<raw_t> m(dim * dim);
    dbm_init(m.data(), dim);
    for (int k = in.next() % 5; k > 0; --k)
      {
        cindex_t i = in.next() % dim, j = in.next() % dim;
        if (i == j)
          continue;
        int32_t c = static_cast<int32_t>(in.next() % 9) - 4;
        if (i == 0 && c > 0)
          c = -c;
        if (j == 0 && c < 0)
          c = -c;
        raw_t r = dbm_bound2raw(c * scale, in.next() & 1);
        if (!dbm_constrainFits(m.data(), dim, i, j, r))
          break;
        if (!dbm_constrain1(m.data(), dim, i, j, r))
          return dbm::dbm_t(dim);
      }
    return dbm::dbm_t(m.data(), dim);
  }

  bool inRange(const raw_t* m, cindex_t dim)
  {
    return dbm_range(m, dim) <= dbm_fedSafeBound(dim);
  }

  // Whether every zone of f is within the operand range (results of an
  // operation may not be, and are then no operands for the checks).
  bool fits(const dbm::fed_t& f)
  {
    for (auto it = f.begin(); it != f.end(); ++it)
      if (!inRange((*it)(), f.getDimension()))
        return false;
    return true;
  }

  // Drops f when one of its zones left the operand range.
  void keepInRange(dbm::fed_t& f)
  {
    if (!fits(f))
      f = dbm::fed_t(f.getDimension());
  }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  input_t in{data, size, 0};
  const cindex_t dim = 1 + in.next() % 4;
  // Four times the scale is the largest constant drawn.
  const int32_t scale
    = (in.next() & 1) ? std::max(1, dbm_fedSafeBound(dim) / 4) : 1;
  dbm::fed_t f(dim), g(dim);
  std::vector<int32_t> max(dim, 3 * scale);
  max[0] = 0;
  for (int steps = 0; steps < 64 && !in.done(); ++steps)
    {
      const uint8_t op = in.next() % 16;
      dbm::dbm_t z = zone(in, dim, scale);
      if (!z.isEmpty() && !inRange(z(), dim))
        z = dbm::dbm_t(dim);
      keepInRange(f);
      keepInRange(g);
      const cindex_t x = dim > 1 ? 1 + in.next() % (dim - 1) : 0;
      switch (op)
        {
        case 0:
          f |= z;
          break;
        case 1:
          g |= z;
          break;
        case 2:
          {
            dbm::fed_t before = f;
            f -= z;
            CHECK(!f.intersects(z));
            if (fits(f))
              CHECK(f.isSubtractionEmpty(before));
            break;
          }
        case 3:
          {
            dbm::fed_t before = f;
            f &= g;
            if (fits(f))
              CHECK(f.isSubtractionEmpty(before) && f.isSubtractionEmpty(g));
            break;
          }
        case 4:
          {
            dbm::fed_t before = f;
            before.setMutable();
            f.mergeReduce(in.next() % 3, in.next() % 3);
            CHECK(f.exactRelation(before) == base_EQUAL);
            break;
          }
        case 5:
          {
            dbm::fed_t before = f;
            before.setMutable();
            if (in.next() & 1)
              f.convexReduce();
            else
              f.partitionReduce();
            CHECK(f.exactRelation(before) == base_EQUAL);
            break;
          }
        case 6:
          f.up();
          break;
        case 7:
          f.down();
          break;
        case 8:
          if (x)
            f.updateValue(x, (in.next() % 4) * scale);
          break;
        case 9:
          if (x)
            f.constrain(x, 0,
                        dbm_bound2raw((in.next() % 5) * scale, in.next() & 1));
          break;
        case 10:
          {
            dbm::fed_t before = f;
            f.extrapolateMaxBounds(max.data());
            if (fits(f))
              CHECK(before.isSubtractionEmpty(f));
            break;
          }
        case 11:
          {
            dbm::fed_t good = f, past = f;
            good.predt(g);
            past.down();
            if (fits(good) && fits(past))
              CHECK(good.isSubtractionEmpty(past)); // inside the past of f
            checkShape(good);
            break;
          }
        case 12:
          {
            dbm::fed_t a = f, b = g;
            a -= g;
            b &= f;
            a |= b; // (f - g) | (f & g) is f
            if (fits(a))
              CHECK(a.exactRelation(f) == base_EQUAL);
            break;
          }
        case 13:
          f.expensiveReduce();
          break;
        case 14:
          f.expensiveConvexReduce();
          break;
        case 15:
          std::swap(f, g);
          break;
        }
      checkShape(f);
      checkShape(g);
    }
  return 0;
}

// Runs byte-chosen sequences of zone and federation operations and checks
// that federations stay well formed and that the set operations keep
// their defining properties.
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

  // A random zone with small constants.
  dbm::dbm_t zone(input_t& in, cindex_t dim)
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
        raw_t r = dbm_bound2raw(c, in.next() & 1);
        if (!dbm_constrain1(m.data(), dim, i, j, r))
          return dbm::dbm_t(dim);
      }
    return dbm::dbm_t(m.data(), dim);
  }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  input_t in{data, size, 0};
  const cindex_t dim = 1 + in.next() % 4;
  dbm::fed_t f(dim), g(dim);
  std::vector<int32_t> max(dim, 3);
  max[0] = 0;
  for (int steps = 0; steps < 64 && !in.done(); ++steps)
    {
      const uint8_t op = in.next() % 16;
      dbm::dbm_t z = zone(in, dim);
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
            CHECK(f.isSubtractionEmpty(before));
            break;
          }
        case 3:
          {
            dbm::fed_t before = f;
            f &= g;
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
            f.updateValue(x, in.next() % 4);
          break;
        case 9:
          if (x)
            f.constrain(x, 0, dbm_bound2raw(in.next() % 5, in.next() & 1));
          break;
        case 10:
          {
            dbm::fed_t before = f;
            f.extrapolateMaxBounds(max.data());
            CHECK(before.isSubtractionEmpty(f));
            break;
          }
        case 11:
          {
            dbm::fed_t good = f, past = f;
            good.predt(g);
            past.down();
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

// The zone operations on the successor path, at 2, 7 and 15 clocks.
#include <benchmark/benchmark.h>

#include <vector>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"
#include "dbm/hash.hh"

namespace
{

  // A closed zone with a spread of bounds: clock k in [k, 2k + 3] and
  // x_k - x_{k-1} <= 2.
  std::vector<raw_t> sampleZone(cindex_t dim)
  {
    // Entry i * dim + j holds the bound on x_i - x_j, with clock 0 as the reference, so m[k]
    // bounds x_0 - x_k (giving the lower bound k) and m[k * dim] bounds x_k - x_0 (giving the
    // upper bound 2k + 3).
    std::vector<raw_t> m(dim * dim);
    dbm_init(m.data(), dim);
    for (cindex_t k = 1; k < dim; ++k)
      {
        m[k] = dbm_bound2raw(-static_cast<int32_t>(k), false);
        m[k * dim] = dbm_bound2raw(static_cast<int32_t>(2 * k + 3), k % 2 == 0);
        // For dim 3 the bounds are -1 and -2 in m[1] and m[2], 5 and 7 in m[3] and m[6], and 2 in
        // m[7], which bounds x_2 - x_1.
        if (k > 1)
          m[k * dim + k - 1] = dbm_bound2raw(2, false);
      }
    // Closing tightens every entry to the tightest bound the others imply, which gives the
    // canonical form the operations below take as input.
    dbm_close(m.data(), dim);
    return m;
  }

  cindex_t dimOf(const benchmark::State& s)
  {
    // The argument is the matrix dimension, one more than the clock count because of the reference
    // clock, so 3, 8 and 16 give 2, 7 and 15 clocks.
    return static_cast<cindex_t>(s.range(0));
  }

  void BM_close(benchmark::State& state)
  {
    const cindex_t dim = dimOf(state);
    std::vector<raw_t> z = sampleZone(dim), m(z.size());
    for (auto _: state)
      {
        // The copy restores the closed sample every iteration, because each operation below
        // changes m in place; the copy is timed along with the operation.
        base_copySmall(m.data(), z.data(), z.size());
        // Index dim * dim - 2 is row dim - 1, column dim - 2, which is the x_k - x_{k-1} entry the
        // sample set for the last clock (index 7 when dim is 3).
        m[dim * dim - 1 - 1] = 1; // loosen one entry, so closing has work
        benchmark::DoNotOptimize(dbm_close(m.data(), dim));
      }
  }

  void BM_constrain(benchmark::State& state)
  {
    const cindex_t dim = dimOf(state);
    std::vector<raw_t> z = sampleZone(dim), m(z.size());
    // c is the last clock, and its new bound c + 1 lies between its sample bounds c and 2c + 3
    // (for dim 3, 3 against [2, 7]), so the constraint tightens the zone without emptying it.
    const cindex_t c = dim - 1;
    for (auto _: state)
      {
        base_copySmall(m.data(), z.data(), z.size());
        benchmark::DoNotOptimize(
          dbm_constrain1(m.data(), dim, c, 0,
                         dbm_bound2raw(static_cast<int32_t>(c + 1), false)));
      }
  }

  void BM_up(benchmark::State& state)
  {
    const cindex_t dim = dimOf(state);
    std::vector<raw_t> z = sampleZone(dim), m(z.size());
    for (auto _: state)
      {
        base_copySmall(m.data(), z.data(), z.size());
        dbm_up(m.data(), dim);
        // dbm_up returns nothing, so the matrix itself is passed to DoNotOptimize to keep the
        // call.
        benchmark::DoNotOptimize(m.data());
      }
  }

  void BM_reset(benchmark::State& state)
  {
    const cindex_t dim = dimOf(state);
    std::vector<raw_t> z = sampleZone(dim), m(z.size());
    for (auto _: state)
      {
        base_copySmall(m.data(), z.data(), z.size());
        // Clock 1 is set to 0 on a fresh copy each time, so every iteration resets the same zone.
        dbm_updateValue(m.data(), dim, 1, 0);
        benchmark::DoNotOptimize(m.data());
      }
  }

  // Both LU extrapolations registered below have this signature, so one template times either of
  // them.
  typedef void (*extrapolation_t)(raw_t*, cindex_t, const int32_t*,
                                  const int32_t*);

  template <extrapolation_t extrapolate>
  void BM_extrapolate(benchmark::State& state)
  {
    const cindex_t dim = dimOf(state);
    std::vector<raw_t> z = sampleZone(dim), m(z.size());
    // Each clock gets an L constant of 3 and a U constant of 4, and entry 0 belongs to the
    // reference clock and is zeroed. The sample's lower bounds k exceed 3 from clock 4 on, so only
    // the dim 8 and dim 16 runs have bounds above the constants.
    std::vector<int32_t> L(dim, 3), U(dim, 4);
    L[0] = U[0] = 0;
    // The sample is delayed once, before the loop, so each extrapolation starts from the same
    // delayed zone.
    dbm_up(z.data(), dim);
    for (auto _: state)
      {
        base_copySmall(m.data(), z.data(), z.size());
        extrapolate(m.data(), dim, L.data(), U.data());
        benchmark::DoNotOptimize(m.data());
      }
  }

  void BM_hash(benchmark::State& state)
  {
    const cindex_t dim = dimOf(state);
    std::vector<raw_t> z = sampleZone(dim);
    // Hashing only reads the zone, so no copy is needed per iteration.
    for (auto _: state)
      benchmark::DoNotOptimize(hash_computeI32(z.data(), z.size(), dim));
  }

  void BM_relation(benchmark::State& state)
  {
    const cindex_t dim = dimOf(state);
    std::vector<raw_t> a = sampleZone(dim), b = a;
    // b is a after a delay, so a lies inside b and the relation compares two nested zones that are
    // not equal.
    dbm_up(b.data(), dim);
    for (auto _: state)
      benchmark::DoNotOptimize(dbm_relation(a.data(), b.data(), dim));
  }

} // namespace

BENCHMARK(BM_close)->Arg(3)->Arg(8)->Arg(16);
BENCHMARK(BM_constrain)->Arg(3)->Arg(8)->Arg(16);
BENCHMARK(BM_up)->Arg(3)->Arg(8)->Arg(16);
BENCHMARK(BM_reset)->Arg(3)->Arg(8)->Arg(16);
BENCHMARK_TEMPLATE(BM_extrapolate, dbm_extrapolateLUBounds)
  ->Arg(3)
  ->Arg(8)
  ->Arg(16);
BENCHMARK_TEMPLATE(BM_extrapolate, dbm_diagonalExtrapolateLUBounds)
  ->Arg(3)
  ->Arg(8)
  ->Arg(16);
BENCHMARK(BM_hash)->Arg(3)->Arg(8)->Arg(16);
BENCHMARK(BM_relation)->Arg(3)->Arg(8)->Arg(16);

namespace
{

  // The federation work of one successor: a guard intersected in, a zone
  // subtracted, the unboundedness test.
  void BM_fedSuccessor(benchmark::State& state)
  {
    const cindex_t dim = dimOf(state);
    // guard and cut both start as copies of the closed sample and are constrained before the loop.
    std::vector<raw_t> z = sampleZone(dim), guard = z, cut = z;
    dbm_up(z.data(), dim);
    dbm_constrain1(guard.data(), dim, 1, 0, dbm_bound2raw(4, false));
    // guard bounds x_1 above by 4, while cut bounds x_0 - x_1 by -3, a lower bound of 3 on x_1.
    // The cut therefore overlaps the guarded part of the zone, and the subtraction has something
    // to remove.
    dbm_constrain1(cut.data(), dim, 0, 1, dbm_bound2raw(-3, true));
    const dbm::fed_t zone(z.data(), dim);
    const dbm::dbm_t cutZone(cut.data(), dim);
    for (auto _: state)
      {
        // &= and -= change f in place, so each iteration starts from a fresh copy of the const
        // zone, and that copy is part of the timed work.
        dbm::fed_t f = zone;
        f &= guard.data();
        f -= cutZone;
        benchmark::DoNotOptimize(f.isUnbounded());
      }
  }

} // namespace

BENCHMARK(BM_fedSuccessor)->Arg(3)->Arg(8)->Arg(16);

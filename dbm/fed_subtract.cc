// Subtraction: a zone minus a zone is cut, constraint by constraint of
// the subtracted zone's minimal graph, into disjoint pieces.
#include "dbm/dbm.hh"
#include "dbm/fed.hh"
#include "dbm/mingraph.hh"

namespace dbm
{

  namespace
  {

    // Score given to cuts on an unbounded entry of A; once it is the best, subtractZone stops
    // scoring the rest.
    const raw_t UNBOUNDED_CUT = static_cast<raw_t>(0x80000002u);

    inline raw_t weakSum(raw_t a, raw_t b)
    {
      // Both bounds are made weak before adding, so strictness is ignored.
      return dbm_addFiniteFinite(a | 1, b | 1);
    }

    // How much the cut (i, j) of S tightens A; lower is better.  A cut that
    // another path of S through A already implies scores infinity.
    raw_t score(const raw_t* A, const raw_t* S, cindex_t dim, cindex_t i,
                cindex_t j)
    {
      const raw_t aij = A[i * dim + j];
      if (aij >= dbm_LS_INFINITY)
        return UNBOUNDED_CUT;
      // t is S's bound made weak; if a path from i to j through some k, one step in S and one in
      // A, is at most t, the cut follows from the others and scores infinity.
      const raw_t t = S[i * dim + j] | 1;
      for (cindex_t k = 0; k < dim; ++k)
        {
          if (k == i || k == j)
            continue;
          raw_t skj = S[k * dim + j], aik = A[i * dim + k];
          if (skj < dbm_LS_INFINITY && aik < dbm_LS_INFINITY
              && weakSum(skj, aik) <= t)
            return dbm_LS_INFINITY;
          raw_t sik = S[i * dim + k], akj = A[k * dim + j];
          if (sik < dbm_LS_INFINITY && akj < dbm_LS_INFINITY
              && weakSum(sik, akj) <= t)
            return dbm_LS_INFINITY;
        }
      // Otherwise the gap t - aij, taken on unsigned values; the more S tightens A, the lower it
      // is.
      return static_cast<raw_t>(static_cast<uint32_t>(t)
                                - static_cast<uint32_t>(aij));
    }

    // Cuts the zone of `node` by S into disjoint pieces, pushed in front of
    // `pieces`; the node becomes the last piece or is freed.
    void subtractZone(fdbm_t* node, const raw_t* S, cindex_t dim,
                      const uint32_t* bits, uint32_t n, dbmlist_t& pieces)
    {
      // Collects the entries of S's n-bit minimal graph that are tighter than A, each packed as
      // column << 16 | row from the flat index k.
      scratch_t<uint32_t, 64> cuts(n);
      uint32_t m = 0;
      {
        const raw_t* A = node->dbm();
        uint32_t seen = 0;
        for (uint32_t k = 0; seen < n; ++k)
          {
            if (!base_readBit(bits, k))
              continue;
            ++seen;
            if (S[k] < A[k])
              cuts[m++] = ((k % dim) << 16) | (k / dim);
          }
      }
      // No entry of S is tighter than A, so A lies in S and nothing remains.
      if (m == 0)
        {
          node->removeAndNext();
          return;
        }
      for (;;)
        {
          raw_t best = 0x7FFFFFFF;
          uint32_t chosen = 0;
          for (uint32_t idx = 0; idx < m;)
            {
              const raw_t* A = node->dbm();
              const cindex_t i = cuts[idx] & 0xFFFF, j = cuts[idx] >> 16;
              const raw_t sij = S[i * dim + j];
              if (A[j * dim + i] <= dbm_negRaw(sij))
                {
                  // What is left of A lies outside S.
                  pieces.pushFront(node);
                  return;
                }
              // A already meets this cut, so it is dropped; with no cut left, A lies inside S and
              // is freed.
              if (A[i * dim + j] <= sij)
                {
                  cuts[idx] = cuts[--m];
                  if (m == 0)
                    {
                      node->removeAndNext();
                      return;
                    }
                  continue;
                }
              if (best != UNBOUNDED_CUT)
                {
                  raw_t s = score(A, S, dim, i, j);
                  if (s < best)
                    {
                      best = s;
                      chosen = idx;
                    }
                }
              ++idx;
            }
          // The chosen cut splits A: the part violating it becomes a piece and A keeps satisfying
          // it; the last cut leaves A as the final piece. E.g. A: 0 <= x <= 10 minus S: 2 <= x <=
          // 4, cutting x <= 4 first, gives 4 < x <= 10, then A ends as 0 <= x < 2.
          const cindex_t i = cuts[chosen] & 0xFFFF, j = cuts[chosen] >> 16;
          const raw_t c = S[i * dim + j];
          cuts[chosen] = cuts[--m];
          if (m == 0)
            {
              raw_t* A = node->dbm.getCopy();
              A[j * dim + i] = dbm_negRaw(c);
              // dbm_closeij restores closure after one entry changes.
              dbm_closeij(A, dim, j, i);
              pieces.pushFront(node);
              return;
            }
          fdbm_t* piece = fdbm_t::create();
          piece->dbm = dbm_t(node->dbm(), dim);
          raw_t* P = piece->dbm.getCopy();
          P[j * dim + i] = dbm_negRaw(c);
          dbm_closeij(P, dim, j, i);
          pieces.pushFront(piece);
          raw_t* A = node->dbm.getCopy();
          A[i * dim + j] = c;
          dbm_closeij(A, dim, i, j);
        }
    }

    // The minimal graph of S without trivial lower bounds; its size.
    uint32_t cutGraph(const raw_t* S, cindex_t dim, uint32_t* bits)
    {
      // n counts the minimal-graph bits; 0 means S has no constraints left after cleaning.
      uint32_t n = dbm_analyzeForMinDBM(S, dim, bits);
      return dbm_cleanBitMatrix(S, dim, bits, n);
    }

    // Every upper bound of S strictly below the zone's.
    bool upperBoundsBelow(const raw_t* S, const raw_t* Z, cindex_t dim)
    {
      // Compares column 0, the upper bound of each clock.
      for (cindex_t i = 1; i < dim; ++i)
        if (!(S[i * dim] < Z[i * dim]))
          return false;
      return true;
    }

  } // namespace

  void fed_t::ptr_subtract(const raw_t* S, cindex_t dim)
  {
    ifed_t* body = ifed_;
    // With only the reference clock, subtraction removes every zone.
    if (dim < 2)
      {
        body->clear();
        return;
      }
    bits_scratch_t bits(base_bitWords(dim * dim));
    bool analysed = false;
    uint32_t n = 0;
    dbmlist_t result;
    fdbm_t* node = body->head;
    // The body is detached and rebuilt in result while the old list is consumed; S's minimal graph
    // is built once, on the first overlapping zone.
    body->head = nullptr;
    body->size = 0;
    while (node)
      {
        fdbm_t* next = node->next;
        node->next = nullptr;
        if (!dbm_haveIntersection(node->dbm(), S, dim))
          {
            // A zone disjoint from S is kept whole.
            result.pushFront(node);
          }
        else
          {
            if (!analysed)
              {
                analysed = true;
                n = cutGraph(S, dim, bits.get());
                if (n == 0)
                  { // S holds every valuation
                    node->removeAndNext();
                    fdbm_t::removeAll(next);
                    result.clear();
                    return;
                  }
              }
            dbmlist_t pieces;
            subtractZone(node, S, dim, bits.get(), n, pieces);
            // Pieces and kept zones are pruned of mutual inclusions before joining.
            result.removeIncluded(pieces);
            result.unionWith(pieces);
          }
        node = next;
      }
    body->head = result.head;
    body->size = result.size;
  }

  fed_t& fed_t::subtract(const raw_t* A, const raw_t* B, cindex_t dim)
  {
    return subtract(dbm_t(A, dim), B);
  }

  fed_t& fed_t::subtract(const dbm_t& a, const raw_t* B)
  {
    const cindex_t dim = a.getDimension();
    // A fresh body replaces the handle's; an empty a, dimension below 2 or a graph with no bits
    // leave it empty.
    ifed_t* body = ifed_t::create(dim);
    if (!a.isEmpty() && dim >= 2)
      {
        if (!dbm_haveIntersection(a(), B, dim))
          {
            fdbm_t* node = fdbm_t::create();
            node->dbm = a;
            body->pushFront(node);
          }
        else
          {
            bits_scratch_t bits(base_bitWords(dim * dim));
            uint32_t n = cutGraph(B, dim, bits.get());
            if (n > 0)
              {
                fdbm_t* node = fdbm_t::create();
                node->dbm = a;
                subtractZone(node, B, dim, bits.get(), n, *body);
              }
          }
      }
    // A handle always holds a body: release the previous one.
    ifed_->decRef();
    ifed_ = body;
    return *this;
  }

  fed_t& fed_t::subtract(const dbm_t& a, const dbm_t& b)
  {
    if (!b.isEmpty())
      return subtract(a, b());
    // With b empty the result is a alone.
    ifed_t* body = ifed_t::create(a.getDimension());
    if (!a.isEmpty())
      {
        fdbm_t* node = fdbm_t::create();
        node->dbm = a;
        body->pushFront(node);
      }
    ifed_->decRef();
    ifed_ = body;
    return *this;
  }

  bool fed_t::isSubtractionEmpty(const raw_t* D, cindex_t dim) const
  {
    // Empty exactly when this lies within D.
    return le(D, dim);
  }

  bool fed_t::isSubtractionEmpty(const fed_t& other) const
  {
    if (isEmpty() || sameAs(other))
      return true;
    if (other.isEmpty())
      return false;
    // Cheap tests first: one zone delegates; a federation inside other's first zone is covered; a
    // single other zone failing that test cannot cover it. Only then is the difference computed.
    if (size() == 1)
      return head()->dbm.isSubtractionEmpty(other);
    if (le(other.head()->dbm(), getDimension()))
      return true;
    if (other.size() == 1)
      return false;
    fed_t tmp(*this);
    tmp -= other;
    return tmp.isEmpty();
  }

  bool fed_t::isSubtractionEmpty(const raw_t* D, cindex_t dim, const fed_t& f)
  {
    if (f.isEmpty())
      return false;
    // Below dimension 2, or when f includes D by isSupersetEq, D is covered.
    if (dim < 2 || f.isSupersetEq(D, dim))
      return true;
    if (f.size() == 1)
      return false;
    fed_t tmp(D, dim);
    tmp -= f;
    return tmp.isEmpty();
  }

  bool dbm_t::isSubtractionEmpty(const fed_t& f) const
  {
    if (isEmpty())
      return true;
    if (f.isEmpty())
      return false;
    if (f >= *this)
      return true;
    if (f.size() == 1)
      return false;
    fed_t tmp(*this);
    tmp -= f;
    return tmp.isEmpty();
  }

  bool fed_t::canSkipSubtract(const raw_t* S, cindex_t dim) const
  {
    // Skips when dim is below 2 or some zone has every upper bound strictly above S's;
    // subtractDown then only applies down.
    for (const fdbm_t* f = head(); f; f = f->next)
      if (dim < 2 || upperBoundsBelow(S, f->dbm(), dim))
        return true;
    return false;
  }

  fed_t& fed_t::subtractDown(const raw_t* S)
  {
    if (isEmpty())
      return *this;
    const cindex_t dim = getDimension();
    if (!canSkipSubtract(S, dim))
      {
        // ptr_subtract edits the body in place, so it is made unshared first.
        setMutable();
        ptr_subtract(S, dim);
      }
    return down();
  }

  fed_t& fed_t::subtractDown(const dbm_t& d)
  {
    if (isEmpty())
      return *this;
    if (d.isEmpty())
      return down();
    // d may be a zone of this, so it is copied before the body changes.
    dbm_t keep(d);
    return subtractDown(keep());
  }

  fed_t& fed_t::subtractDown(const fed_t& other)
  {
    if (isEmpty())
      return *this;
    if (other.isEmpty())
      return down();
    // keep holds other's zones through the loop; each is subtracted in turn, and an empty result
    // returns without down.
    fed_t keep(other);
    const cindex_t dim = getDimension();
    setMutable();
    for (const fdbm_t* D = keep.head(); D; D = D->next)
      {
        if (canSkipSubtract(D->dbm(), dim))
          continue;
        ptr_subtract(D->dbm(), dim);
        if (isEmpty())
          return *this;
      }
    return down();
  }

} // namespace dbm

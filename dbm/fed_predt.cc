// Timed predecessors, extrapolation that keeps given constraints exact,
// the facets of zones at their bounds, and operations on one clock.
#include <algorithm>
#include <vector>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"

namespace dbm
{

  namespace
  {

    // The past of z, restricted when a restriction is given.
    dbm_t pastOf(const dbm_t& z, const raw_t* restrict)
    {
      // Works on a copy so z keeps its bounds; the restriction is applied after down(), so it
      // clips the whole past rather than z alone.
      dbm_t p = z;
      p.down();
      if (restrict)
        p &= restrict;
      return p;
    }

    fed_t& restrictedPast(fed_t& f, const raw_t* restrict)
    {
      f.down();
      if (restrict)
        f &= restrict;
      return f;
    }

    // Appends the zones of `part` behind those of `acc` and merges the new
    // ones.
    void appendReduced(fed_t& acc, fed_t& part)
    {
      // Passing the old size as skip makes mergeReduce test only the appended zones, each against
      // every zone before it; an older zone can still be dropped or absorbed when a new zone
      // includes or merges with it.
      size_t s = acc.size();
      acc.appendEnd(part);
      acc.mergeReduce(s, 0);
    }

    // The past of ((past(bad) & g) - bad), restricted.
    fed_t enteringBad(const dbm_t& pastBad, const dbm_t& g, const dbm_t& bad,
                      const raw_t* restrict)
    {
      dbm_t inside = pastBad;
      inside &= g;
      // T only sets the dimension; subtract replaces its body with inside minus bad.
      fed_t T(inside.getDimension());
      T.subtract(inside, bad);
      return restrictedPast(T, restrict);
    }

    // Good zone g avoiding one bad zone: (past(g) - past(bad)) | past(...).
    fed_t avoiding(const dbm_t& gPast, const dbm_t& g, const dbm_t& bad,
                   const raw_t* restrict)
    {
      // P starts as the restricted past of g; when that past does not meet bad, no subtraction can
      // change it, so it is returned whole.
      fed_t P(gPast);
      if (!gPast.intersects(bad))
        return P;
      dbm_t pastBad = pastOf(bad, restrict);
      P -= pastBad;
      fed_t T = enteringBad(pastBad, g, bad, restrict);
      appendReduced(P, T);
      return P;
    }

  } // namespace

  fed_t& fed_t::predt(const dbm_t& bad, const raw_t* restrict)
  {
    // An empty bad zone leaves nothing to avoid: the result is just the restricted past of every
    // zone.
    if (bad.isEmpty())
      return restrictedPast(*this, restrict);
    if (isEmpty())
      return *this;
    return predtRaw(bad, bad(), restrict);
  }

  fed_t& fed_t::predt(const raw_t* bad, cindex_t dim, const raw_t* restrict)
  {
    if (isEmpty())
      {
        setDimension(dim);
        return *this;
      }
    return predtRaw(dbm_t(bad, dim), bad, restrict);
  }

  fed_t& fed_t::predtRaw(const dbm_t& bad, const raw_t*, const raw_t* restrict)
  {
    // R is built apart and assigned at the end, so the zones of *this stay intact while the loop
    // walks them; the raw form of bad is not read.
    fed_t R(bad.getDimension());
    for (const fdbm_t* g = head(); g; g = g->next)
      {
        fed_t P = avoiding(pastOf(g->dbm, restrict), g->dbm, bad, restrict);
        appendReduced(R, P);
      }
    return *this = R;
  }

  fed_t& fed_t::predt(const fed_t& bad, const raw_t* restrict)
  {
    // When this and bad share one body every good zone is also bad, and the result is set empty.
    if (sameAs(bad))
      return setEmpty();
    if (bad.size() == 1)
      return predt(bad.head()->dbm, restrict);
    if (bad.isEmpty())
      return restrictedPast(*this, restrict);
    if (isEmpty())
      return *this;
    // For each good zone the results of avoiding each bad zone are intersected, so a point stays
    // only if every such result keeps it.
    fed_t R(getDimension());
    for (const fdbm_t* g = head(); g; g = g->next)
      {
        const dbm_t gPast = pastOf(g->dbm, restrict);
        const fdbm_t* b = bad.head();
        fed_t P = avoiding(gPast, g->dbm, b->dbm, restrict);
        for (b = b->next; b && !P.isEmpty(); b = b->next)
          {
            // A bad zone outside past(g) would yield past(g) itself, which cannot shrink P, so the
            // call is skipped.
            if (!gPast.intersects(b->dbm))
              continue;
            fed_t Q = avoiding(gPast, g->dbm, b->dbm, restrict);
            P &= Q;
          }
        appendReduced(R, P);
      }
    return *this = R;
  }

  bool fed_t::isIncludedInPredt(const fed_t& good, const fed_t& bad) const
  {
    if (isEmpty())
      return true;
    // With no good zones, or good equal to bad, the predecessor is empty and this nonempty set
    // cannot lie in it.
    if (good.isEmpty() || good.sameAs(bad))
      return false;
    fed_t goodPast(good);
    goodPast.down();
    // The predecessor lies inside past(good) and inside each part below, so
    // leaving one of them decides; the inclusions are tested exactly, as a
    // zone-by-zone test would miss zones covered by several others.
    if (!isSubtractionEmpty(goodPast))
      return false;
    if (bad.isEmpty())
      return true;
    // good avoiding one bad zone: (past(good) - past(b)) | past((good &
    // past(b)) - b).
    auto avoidingZone = [&](const dbm_t& b) {
      dbm_t pastB = b;
      pastB.down();
      fed_t P(goodPast);
      P -= pastB;
      fed_t T(good);
      T &= pastB;
      if (!T.isEmpty())
        {
          T -= b;
          T.down();
          P.unionWith(T);
        }
      return P;
    };
    const fdbm_t* b = bad.head();
    fed_t P = avoidingZone(b->dbm);
    if (!b->next)
      return isSubtractionEmpty(P);
    // Each Q must also cover this, which gives an early exit before the final test on the
    // intersection.
    if (!isSubtractionEmpty(P))
      return false;
    for (b = b->next; b; b = b->next)
      {
        if (P.isEmpty())
          return false;
        fed_t Q = avoidingZone(b->dbm);
        if (!isSubtractionEmpty(Q))
          return false;
        P &= Q;
      }
    return isSubtractionEmpty(P);
  }

  constraint_t satisfiedSide(const dbm_t& z, const constraint_t& c)
  {
    // Returns c when some point of z satisfies it, either because z lies wholly within c or
    // because z's opposite bound is looser than c's negation; otherwise, and for an empty z, the
    // negation. For c: x_i - x_j <= 5 the negation is x_j - x_i < -5.
    if (!z.isEmpty()
        && (c.value >= z(c.i, c.j) || z(c.j, c.i) > dbm_negRaw(c.value)))
      return c;
    return constraint_t(c.j, c.i, dbm_negRaw(c.value));
  }

  fed_t& fed_t::splitExtrapolate(const constraint_t* first,
                                 const constraint_t* last, const int32_t* max)
  {
    ifed_t* body = setMutable();
    const cindex_t dim = body->dim;
    // First pass: each zone with points on both sides of c is split, a new copy taking c and the
    // zone itself its negation; later constraints split the pieces of earlier ones too.
    for (const constraint_t* c = first; c != last; ++c)
      for (fdbm_t* z = body->head; z;)
        {
          const raw_t* m = z->dbm();
          if (c->value < m[c->i * dim + c->j]
              && m[c->j * dim + c->i] > dbm_negRaw(c->value))
            {
              fdbm_t* other = fdbm_t::create(z->next);
              other->dbm = z->dbm;
              z->next = other;
              ++body->size;
              other->dbm.ptr_constrain(c->i, c->j, c->value);
              z->dbm.ptr_constrain(c->j, c->i, dbm_negRaw(c->value));
              z = other->next;
            }
          else
            {
              z = z->next;
            }
        }
    std::vector<constraint_t> records;
    // Second pass: each zone's side of every constraint is recorded, the zone is extrapolated, and
    // the sides are re-imposed so extrapolation cannot carry it across a splitting constraint.
    for (fdbm_t* z = body->head; z; z = z->next)
      {
        records.clear();
        for (const constraint_t* c = first; c != last; ++c)
          {
            const raw_t* m = z->dbm();
            // Negated when the zone's bound is looser than c while its opposite bound already lies
            // within c's negation; a missing matrix counts as negated.
            bool negated = !m
                           || (c->value < m[c->i * dim + c->j]
                               && m[c->j * dim + c->i] <= dbm_negRaw(c->value));
            records.insert(
              records.begin(),
              negated ? constraint_t(c->j, c->i, dbm_negRaw(c->value)) : *c);
          }
        if (z->dbm.isEmpty())
          continue;
        // getCopy hands out a writable matrix for the extrapolation against max.
        dbm_extrapolateMaxBounds(z->dbm.getCopy(), dim, max);
        for (const constraint_t& r: records)
          if (!z->dbm.ptr_constrain(r.i, r.j, r.value))
            break;
      }
    // Zones that the records emptied leave the list before it is merged.
    removeEmpty();
    ifed_->mergeReduce(dim, 0, 0);
    return *this;
  }

  namespace
  {
    // The facets of the zones at their non-strict lower (or upper) bounds.
    fed_t facets(const fed_t& f, bool lower)
    {
      const cindex_t dim = f.getDimension();
      // An empty federation, or one with only the reference clock, is returned unchanged.
      if (f.isEmpty() || dim < 2)
        return f;
      fed_t R(dim);
      for (const fdbm_t* z = f.head(); z; z = z->next)
        {
          fed_t F(dim);
          for (cindex_t i = 1; i < dim; ++i)
            {
              // Row 0 holds lower bounds and column 0 upper bounds; only a finite weak bound is
              // reached by points of the zone, so strict and infinite ones give no facet.
              const raw_t b = lower ? z->dbm(0, i) : z->dbm(i, 0);
              if (!dbm_rawIsWeak(b) || b >= dbm_LS_INFINITY)
                continue;
              dbm_t pinned = z->dbm;
              // 2 - b is the weak bound of opposite sign, so the zone is pinned to its bound: a
              // lower bound x_i >= 3 adds x_i <= 3, leaving the slice x_i = 3.
              bool ok = lower ? pinned.ptr_constrain(i, 0, 2 - b)
                              : pinned.ptr_constrain(0, i, 2 - b);
              if (ok)
                {
                  fdbm_t* node = fdbm_t::create();
                  node->dbm = pinned;
                  F.append(node);
                }
            }
          appendReduced(R, F);
        }
      // With several zones a facet of one may lie inside another; each zone whose tightening call
      // returns true has that tightened copy removed from R.
      if (f.size() >= 2)
        for (const fdbm_t* z = f.head(); z && !R.isEmpty(); z = z->next)
          {
            dbm_t tight = z->dbm;
            if (lower ? tight.ptr_tightenDown() : tight.ptr_tightenUp())
              R -= tight;
          }
      return R;
    }
  } // namespace

  fed_t fed_t::toLowerBounds() const
  {
    return facets(*this, true);
  }
  fed_t fed_t::toUpperBounds() const
  {
    return facets(*this, false);
  }

  int32_t fed_t::maxOnZero(cindex_t x)
  {
    forEachZoneDropEmpty([x](dbm_t& d) {
      if (!d.intersectionAxis(x))
        d.setEmpty();
    });
    // best starts at 0, so an empty result gives 0; each remaining zone offers its raw x - 0
    // entry, its upper bound on x.
    int32_t best = 0;
    for (const fdbm_t* z = head(); z; z = z->next)
      best = std::max(best, dbm_raw2bound(z->dbm(x, 0)));
    return best;
  }

  dbm_t fed_t::makeUnboundedFrom(const int32_t* low) const
  {
    const cindex_t dim = getDimension();
    dbm_t r = dbm_t::makeUnbounded(low, dim);
    if (dim < 2)
      return r;
    raw_t* m = r.getCopy();
    // Each row-0 entry, a lower bound of clock j, becomes the smallest raw value among r's and
    // every zone's.
    for (const fdbm_t* z = head(); z; z = z->next)
      for (cindex_t j = 1; j < dim; ++j)
        m[j] = std::min(m[j], z->dbm(0, j));
    return r;
  }

} // namespace dbm

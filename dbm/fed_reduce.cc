// Keeping federations small without changing their set: inclusion
// filters, merging of neighbouring zones, hulls and unions.
#include <algorithm>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"

namespace dbm
{

  namespace
  {

    // Shared by every federation; heuristicMergeReduce sets it and mergeReduce reads it at level 0
    // to pick the stricter merge test.
    bool useHeuristicMerge = true;

    // How two zones A and B lie to each other, pair by pair of bounds.
    struct comparison_t
    {
      // Set when some pair of opposite bounds leaves no common point; compare then stops at once,
      // so the other fields are partial.
      bool separated = false;
      bool aInB = true, bInA = true;
      // Counts clocks i with some j < i whose two bounds match in both zones; anyEqual notes one
      // such pair, anyOneSide a pair matching in one direction.
      cindex_t equalRows = 0;
      bool anyEqual = false, anyOneSide = false;
    };

    inline bool gap(raw_t x, raw_t y)
    {
      // Both bounds finite and their weak sum at most raw zero: compare takes this as the two
      // zones sharing no valuation.
      return x < dbm_LS_INFINITY && y < dbm_LS_INFINITY
             && dbm_addFiniteWeak(x, y) <= 0;
    }

    comparison_t compare(const raw_t* a, const raw_t* b, cindex_t dim)
    {
      comparison_t r;
      // With one clock there are no pairs below the diagonal; the flags are preset so a merge is
      // still tried, as equalRows + 2 >= dim then holds.
      if (dim < 3)
        {
          r.equalRows = 1;
          r.anyEqual = r.anyOneSide = true;
        }
      for (cindex_t i = 1; i < dim; ++i)
        {
          bool rowEqual = false;
          for (cindex_t j = 0; j < i; ++j)
            {
              const raw_t aij = a[i * dim + j], aji = a[j * dim + i];
              const raw_t bij = b[i * dim + j], bji = b[j * dim + i];
              if (gap(bji, aij) || gap(bij, aji))
                {
                  r.separated = true;
                  return r;
                }
              r.aInB = r.aInB && aij <= bij && aji <= bji;
              r.bInA = r.bInA && bij <= aij && bji <= aji;
              if (aij == bij && aji == bji)
                {
                  rowEqual = true;
                  r.anyEqual = true;
                }
              if (aij == bij || aji == bji)
                r.anyOneSide = true;
            }
          if (rowEqual)
            ++r.equalRows;
        }
      return r;
    }

    // Whether the hull h of A and B adds nothing outside the zones of `list`.
    bool hullCovered(const dbm_t& h, const fdbm_t* A, const fdbm_t* B,
                     const fdbm_t* list, int level)
    {
      // H is what the hull adds beyond A; if B covers it, the hull equals the union of A and B.
      fed_t H(h);
      H -= A->dbm;
      if (H <= B->dbm)
        return true;
      if (level == 0)
        return false;
      H -= B->dbm;
      const cindex_t dim = h.getDimension();
      for (const fdbm_t* w = list; w && !H.isEmpty(); w = w->next)
        {
          if (w == A || w == B)
            continue;
          // Level 1 only drops pieces of H wholly inside one zone, so H empties only when each
          // piece fits a single zone; higher levels subtract exactly.
          if (level == 1)
            H.removeIncludedIn(w->dbm(), dim);
          else
            H -= w->dbm;
        }
      return H.isEmpty();
    }

    // Unlinks *prev; keeps `watch` (a link that may point into the freed
    // node) valid.
    inline void unlink(dbmlist_t& list, fdbm_t** prev, fdbm_t**& watch)
    {
      // watch is mergeReduce's link to A. When B directly precedes A, watch is B's next field,
      // which dies with B; after unlinking, *prev holds A, so watch moves to prev.
      if (watch == &(*prev)->next)
        watch = prev;
      *prev = (*prev)->removeAndNext();
      --list.size;
    }

  } // namespace

  void fed_t::heuristicMergeReduce(bool on)
  {
    useHeuristicMerge = on;
  }

  void dbmlist_t::mergeReduce(cindex_t dim, size_t skip, int level)
  {
    if (size <= 1 || size <= skip)
      return;
    fdbm_t** aPrev = &head;
    for (size_t k = 0; k < skip; ++k)
      aPrev = &(*aPrev)->next;
    // Each zone A from the skip point on is compared with every zone before it; the first skip
    // zones only serve as partners, so they are not tested against each other.
    while (*aPrev)
      {
        fdbm_t* A = *aPrev;
        bool removedA = false;
        for (fdbm_t** bPrev = &head; *bPrev != A;)
          {
            fdbm_t* B = *bPrev;
            // With only the reference clock every nonempty zone is the same single valuation, so
            // any A after the head duplicates B.
            if (dim <= 1)
              {
                removedA = true;
                break;
              }
            const comparison_t c = compare(A->dbm(), B->dbm(), dim);
            if (c.separated)
              {
                bPrev = &B->next;
                continue;
              }
            if (c.aInB)
              {
                removedA = true;
                break;
              }
            if (c.bInA)
              {
                // B inside A is freed; bPrev now points at the following zone, so the loop goes on
                // without advancing.
                unlink(*this, bPrev, aPrev);
                continue;
              }
            // At level 0 the heuristic asks for many equal rows, e.g. dim 4 needs equalRows >= 2;
            // otherwise one equal row suffices, and hullCovered decides.
            const bool tryMerge = (level == 0 && useHeuristicMerge)
                                    ? c.equalRows + 2 >= dim
                                    : c.equalRows != 0;
            if (tryMerge)
              {
                dbm_t h = A->dbm;
                h += B->dbm;
                if (hullCovered(h, A, B, head, level))
                  {
                    // A grows to the hull and B is freed; the scan restarts from the head because
                    // the larger A may now include or merge with zones already passed.
                    A->dbm = h;
                    unlink(*this, bPrev, aPrev);
                    bPrev = &head;
                    continue;
                  }
              }
            bPrev = &B->next;
          }
        if (removedA)
          {
            *aPrev = A->removeAndNext();
            --size;
          }
        else
          {
            aPrev = &A->next;
          }
      }
  }

  void dbmlist_t::removeIncluded(dbmlist_t& other)
  {
    // X including Y drops Y; DIFFERENT keeps both; any other result, subset or equal, drops X, so
    // of an equal pair other's copy stays. Stops once other is empty.
    for (fdbm_t** xPrev = &head; *xPrev && other.head;)
      {
        fdbm_t* X = *xPrev;
        bool removedX = false;
        for (fdbm_t** yPrev = &other.head; *yPrev;)
          {
            fdbm_t* Y = *yPrev;
            int r = X->dbm.relation(Y->dbm);
            if (r == base_SUPERSET)
              {
                *yPrev = Y->removeAndNext();
                --other.size;
              }
            else if (r == base_DIFFERENT)
              {
                yPrev = &Y->next;
              }
            else
              {
                *xPrev = X->removeAndNext();
                --size;
                removedX = true;
                break;
              }
          }
        if (!removedX)
          xPrev = &X->next;
      }
  }

  void dbmlist_t::reduce(cindex_t dim)
  {
    if (size <= 1)
      return;
    // Each zone is compared with the zones after it; of an equal pair the later one goes, and X is
    // dropped once a later zone includes it.
    for (fdbm_t** xPrev = &head; *xPrev;)
      {
        fdbm_t* X = *xPrev;
        bool removedX = false;
        for (fdbm_t** yPrev = &X->next; *yPrev;)
          {
            int r = dbm_relation(X->dbm(), (*yPrev)->dbm(), dim);
            if (r == base_SUPERSET || r == base_EQUAL)
              {
                *yPrev = (*yPrev)->removeAndNext();
                --size;
              }
            else if (r == base_SUBSET)
              {
                *xPrev = X->removeAndNext();
                --size;
                removedX = true;
                break;
              }
            else
              {
                yPrev = &(*yPrev)->next;
              }
          }
        if (!removedX)
          xPrev = &X->next;
      }
  }

  fed_t& fed_t::mergeReduce(size_t skip, int level)
  {
    ifed_->mergeReduce(ifed_->dim, skip, level); // keeps the set: in place
    return *this;
  }

  fed_t& fed_t::reduce()
  {
    ifed_->reduce(ifed_->dim);
    return *this;
  }

  bool fed_t::removeIncludedIn(const raw_t* raw, cindex_t dim)
  {
    // Drops zones inside raw; returns false when a kept zone includes raw, so operator|= knows raw
    // adds nothing.
    bool noneIncludes = true;
    ifed_t* body = setMutable();
    for (fdbm_t** prev = &body->head; *prev;)
      {
        int r = dbm_relation((*prev)->dbm(), raw, dim);
        if (r == base_SUBSET || r == base_EQUAL)
          {
            *prev = (*prev)->removeAndNext();
            --body->size;
            continue;
          }
        if (r == base_SUPERSET)
          noneIncludes = false;
        prev = &(*prev)->next;
      }
    return noneIncludes;
  }

  fed_t& fed_t::removeIncludedIn(const fed_t& other)
  {
    // Sharing one body means every zone lies in other, leaving nothing.
    if (sameAs(other))
      return setEmpty();
    if (other.isEmpty())
      return *this;
    ifed_t* body = setMutable();
    for (fdbm_t** prev = &body->head; *prev;)
      {
        // In the library's relation values EQUAL carries the SUPERSET bit, so zones equal to
        // other's set go too.
        if (other.relation((*prev)->dbm) & base_SUPERSET)
          {
            *prev = (*prev)->removeAndNext();
            --body->size;
          }
        else
          {
            prev = &(*prev)->next;
          }
      }
    return *this;
  }

  fed_t& fed_t::unionWith(fed_t& other)
  {
    if (&other == this || other.isEmpty())
      return *this;
    ifed_t* o = other.setMutable();
    ifed_t* body = setMutable();
    // Both lists are pruned against each other first, then other's remaining zones are spliced on;
    // other itself is changed.
    body->removeIncluded(*o);
    body->unionWith(*o);
    return *this;
  }

  fed_t& fed_t::convexHull()
  {
    if (size() <= 1)
      return *this;
    ifed_t* body = setMutable();
    fdbm_t* first = body->head;
    for (fdbm_t* f = first->next; f; f = f->removeAndNext())
      first->dbm += f->dbm;
    first->next = nullptr;
    body->size = 1;
    return *this;
  }

  fed_t& fed_t::operator+=(const dbm_t& d)
  {
    const dbm_t keep(d); // d may be a zone that the hull frees
    convexHull();
    if (keep.isEmpty())
      return *this;
    if (isEmpty())
      return *this = keep;
    setMutable()->head->dbm += keep;
    return *this;
  }

  fed_t& fed_t::operator+=(const raw_t* raw)
  {
    convexHull();
    if (isEmpty())
      return *this = raw;
    setMutable()->head->dbm += raw;
    return *this;
  }

  fed_t& fed_t::operator+=(const fed_t& other)
  {
    convexHull();
    if (other.isEmpty())
      return *this;
    dbm_t h = other.head()->dbm;
    for (const fdbm_t* f = other.head()->next; f; f = f->next)
      h += f->dbm;
    if (isEmpty())
      return *this = h;
    setMutable()->head->dbm += h;
    return *this;
  }

  fed_t& fed_t::expensiveReduce()
  {
    if (size() <= 1)
      return *this;
    ifed_t* body = ifed_; // the set does not change: in place
    // Each zone X is taken out in turn: if it includes all the others the federation shrinks to X;
    // if the rest covers it X is freed; otherwise it returns to its slot.
    for (fdbm_t** prev = &body->head; *prev;)
      {
        fdbm_t* X = *prev;
        *prev = X->next;
        --body->size;
        bool coversAll = true;
        for (const fdbm_t* f = body->head; f && coversAll; f = f->next)
          coversAll = f->dbm <= X->dbm;
        if (coversAll)
          {
            body->clear();
            X->next = nullptr;
            body->head = X;
            body->size = 1;
            return *this;
          }
        // rest shares the body without copying; the count is raised first so that rest's reference
        // is accounted for while X is outside the list.
        body->refCounter++;
        fed_t rest(body);
        bool covered = X->dbm.isSubtractionEmpty(rest);
        if (covered)
          {
            X->removeAndNext();
            if (body->size < 2)
              return *this;
            continue;
          }
        X->next = *prev;
        *prev = X;
        ++body->size;
        prev = &X->next;
      }
    return *this;
  }

  namespace
  {
    dbm_t hullOf(const fed_t& f)
    {
      dbm_t h = f.head()->dbm;
      for (const fdbm_t* z = f.head()->next; z; z = z->next)
        h += z->dbm;
      return h;
    }
  } // namespace

  fed_t& fed_t::expensiveConvexReduce()
  {
    if (size() <= 1)
      return *this;
    // D holds the holes of the hull; the attempt stops when D is large: over five times the zone
    // count, or, once merged, more zones than this. E.g. 4 zones with 3 merged holes go on, and F
    // must stay below 21 zones.
    const dbm_t h = hullOf(*this);
    fed_t D(h);
    D -= *this;
    if (D.size() > 5 * size())
      return *this;
    D.mergeReduce();
    if (D.size() > size())
      return *this;
    fed_t F(h);
    // F is hull minus holes, the same set partitioned anew; it replaces the zones only when,
    // merged, it has fewer, and the swap hands the old zones to F.
    F -= D;
    if (F.size() < 3 * (D.size() + size()))
      {
        F.mergeReduce();
        if (F.size() < size())
          {
            ifed_t* f = F.setMutable();
            std::swap(ifed_->head, f->head);
            std::swap(ifed_->size, f->size);
          }
      }
    return *this;
  }

  fed_t& fed_t::convexReduce()
  {
    // Works on the body in place: the set does not change.  A zone X
    // collects in a group G the zones that share a facet with it, and X and
    // G are replaced by their hull, or by a smaller partition of the hull,
    // when the hull adds nothing.
    if (size() <= 1)
      return *this;
    ifed_t* body = ifed_;
    const cindex_t dim = body->dim;
    fed_t G(dim);
    ifed_t* g = G.setMutable(); // never shared: G is not copied
    // detach unlinks a zone without freeing it so it can move into G; dropAt unlinks and frees.
    auto detach = [body](fdbm_t** prev) {
      fdbm_t* n = *prev;
      *prev = n->next;
      n->next = nullptr;
      --body->size;
      return n;
    };
    auto dropAt = [body](fdbm_t** prev) {
      *prev = (*prev)->removeAndNext();
      --body->size;
    };
    fdbm_t** cursor = &body->head;
    while (*cursor)
      {
        fdbm_t* X = *cursor;
        dbm_t h = X->dbm;
        bool restart = false;
        for (fdbm_t** yPrev = &X->next; *yPrev;)
          {
            fdbm_t* Y = *yPrev;
            const comparison_t c = compare(X->dbm(), Y->dbm(), dim);
            if (dim > 1 && c.separated)
              {
                yPrev = &Y->next;
                continue;
              }
            if (dim <= 1 || c.aInB)
              { // X inside Y
                dropAt(cursor);
                // X is freed inside Y; the group's zones return to the end of the body, and cursor
                // already points at the next zone.
                body->appendEnd(*g);
                restart = true;
                break;
              }
            if (c.bInA)
              {
                dropAt(yPrev);
                continue;
              }
            if (c.anyEqual)
              {
                dbm_t t = X->dbm;
                t += Y->dbm;
                fed_t T(t);
                T -= X->dbm;
                T -= Y->dbm;
                if (T.isEmpty())
                  { // the hull of X and Y is their union
                    X->dbm = t;
                    dropAt(yPrev);
                    // X becomes the hull and is scanned again, since cursor still points at it;
                    // G's zones return to the body.
                    body->appendEnd(*g);
                    restart = true;
                    break;
                  }
              }
            // Y shares a bound with X: it leaves the body for G and h grows by it.
            if (c.anyEqual || c.anyOneSide)
              { // absorb Y into the group
                h += Y->dbm;
                g->pushFront(detach(yPrev));
                continue;
              }
            yPrev = &Y->next;
          }
        if (restart)
          continue;
        if (!g->head)
          {
            cursor = &X->next;
            continue;
          }
        // Later zones already inside h join G too, since they add nothing outside the hull.
        for (fdbm_t** zPrev = &X->next; *zPrev;)
          {
            if (dbm_isSubsetEq((*zPrev)->dbm(), h(), dim))
              g->pushFront(detach(zPrev));
            else
              zPrev = &(*zPrev)->next;
          }
        G.mergeReduce();
        fed_t F1(h);
        F1 -= X->dbm;
        F1 -= G;
        if (F1.isEmpty())
          { // X and G fill their hull
            // X takes the hull and the group zones, all inside h, are freed; X is scanned again
            // unless it is the last zone.
            X->dbm = h;
            g->clear();
            if (body->size == 1)
              return *this;
            continue;
          }
        F1.mergeReduce();
        fed_t F2(h);
        F2 -= F1;
        F2.mergeReduce();
        // F2 is h minus F1, the union of X and G; when its partition has no more zones than G it
        // replaces X and G, shrinking the list by at least one.
        if (F2.size() <= G.size())
          { // a partition of X and G no larger than G
            dropAt(cursor);
            body->appendEnd(*F2.setMutable());
            g->clear();
            continue;
          }
        // Otherwise a copy of X is pushed on G and expensiveReduce drops redundant zones; if the
        // copy survives at the head, X stays and the copy is freed, else X is covered by G and
        // freed. The rest of G returns to the body.
        fdbm_t* front = fdbm_t::create();
        front->dbm = X->dbm;
        g->pushFront(front);
        G.expensiveReduce();
        if (g->head && g->head->dbm.sameAs(X->dbm))
          {
            g->head = g->head->removeAndNext();
            --g->size;
            cursor = &X->next;
          }
        else
          {
            dropAt(cursor);
          }
        body->appendEnd(*g);
      }
    return *this;
  }

  fed_t& fed_t::partitionReduce()
  {
    // Two zones go straight to convexReduce; a single zone needs nothing.
    if (size() <= 2)
      return size() == 2 ? convexReduce() : *this;
    ifed_t* body = ifed_;
    const cindex_t dim = body->dim;
    fed_t R(dim);
    matrix_scratch_t scratch(static_cast<size_t>(dim) * dim);
    while (body->head)
      {
        // A group: the first zone and every zone that touches the group.
        fed_t G(dim);
        ifed_t* g = G.setMutable();
        fdbm_t* first = body->head;
        body->head = first->next;
        --body->size;
        first->next = nullptr;
        g->head = first;
        g->size = 1;
        fdbm_t* last = first;
        // y walks the group as it grows, so the group collects every zone linked to the first by a
        // chain that dbm_relaxedIntersection reports as meeting; scratch is its dim-by-dim work
        // matrix.
        for (fdbm_t* y = g->head; y; y = y->next)
          for (fdbm_t** zPrev = &body->head; *zPrev;)
            {
              fdbm_t* z = *zPrev;
              if (dbm_relaxedIntersection(scratch.get(), y->dbm(), z->dbm(),
                                          dim))
                {
                  *zPrev = z->next;
                  --body->size;
                  z->next = nullptr;
                  last->next = z;
                  last = z;
                  ++g->size;
                }
              else
                {
                  zPrev = &z->next;
                }
            }
        // Each group is reduced alone, then its zones move to R, which is swapped into the body at
        // the end.
        G.convexReduce().expensiveConvexReduce();
        R.append(G);
      }
    ifed_t* r = R.setMutable();
    std::swap(body->head, r->head);
    std::swap(body->size, r->size);
    return *this;
  }

  fed_t fed_t::getUnbounded() const
  {
    fed_t r(getDimension());
    // Empty zones go to the bounded side; |= drops zones included in one already taken.
    for (const fdbm_t* f = head(); f; f = f->next)
      if (dbm_isUnbounded(f->dbm(), getDimension()))
        r |= f->dbm;
    return r;
  }

  fed_t fed_t::getBounded() const
  {
    fed_t r(getDimension());
    for (const fdbm_t* f = head(); f; f = f->next)
      if (f->dbm.isEmpty() || !dbm_isUnbounded(f->dbm(), getDimension()))
        r |= f->dbm;
    return r;
  }

  fed_t& fed_t::driftWiden()
  {
    ifed_t* body = setMutable();
    fed_t copies(body->dim);
    ifed_t* c = copies.setMutable();
    // Each original zone is copied before being widened in place, so the result holds both the
    // widened and the original zones.
    for (fdbm_t* f = body->head; f; f = f->next)
      {
        fdbm_t* node = fdbm_t::create();
        node->dbm = f->dbm;
        c->pushFront(node);
        f->dbm.driftWiden();
      }
    return append(copies);
  }

  fed_t& fed_t::operator|=(const dbm_t& d)
  {
    if (isEmpty())
      return *this = d;
    if (d.isEmpty())
      return *this;
    // d is copied first, since it may be a zone of this that removeIncludedIn frees; it is added
    // only when no remaining zone includes it.
    dbm_t keep(d);
    if (removeIncludedIn(keep(), getDimension()))
      {
        fdbm_t* node = fdbm_t::create();
        node->dbm = keep;
        ifed_->pushFront(node);
      }
    return *this;
  }

  fed_t& fed_t::operator|=(const raw_t* raw)
  {
    if (isEmpty())
      return *this = raw;
    if (removeIncludedIn(raw, getDimension()))
      {
        fdbm_t* node = fdbm_t::create();
        node->dbm = dbm_t(raw, getDimension());
        ifed_->pushFront(node);
      }
    return *this;
  }

  fed_t& fed_t::operator|=(const fed_t& other)
  {
    if (sameAs(other) || other.isEmpty())
      return *this;
    if (isEmpty())
      return *this = other;
    // keep holds other's zones while *this changes, and each is joined through the single-zone
    // union.
    fed_t keep(other);
    for (const fdbm_t* f = keep.head(); f; f = f->next)
      *this |= f->dbm;
    return *this;
  }

} // namespace dbm

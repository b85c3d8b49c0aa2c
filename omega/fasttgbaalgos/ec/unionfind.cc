// Single-threaded union-find over the states of a fast automaton.
#include "omega/fasttgbaalgos/ec/unionfind.hh"

#include <algorithm>
#include <unordered_map>

namespace omega
{
  namespace
  {
    // Calls destroy on every state key, then empties the map. Each variant runs this in its
    // destructor and in clear.
    void release_keys(uf_index_map& m)
    {
      for (auto& p: m)
        p.first->destroy();
      m.clear();
    }

    // The parent links of a union-find: `parent(k)` is element k's slot
    // and `up(k)` whether k hangs under the element its slot names (else
    // k is a root).
    template <class Parent, class Up> struct links
    {
      // parent(k) returns a reference, so compress can write links through it.
      Parent parent;
      Up up;

      // The end of the path from i, without changing anything.
      int top(int i) const
      {
        // Stops at the first element that up rejects, which is the root.
        while (up(i))
          i = parent(i);
        return i;
      }

      // Hangs every element on the path from i straight under r.
      void compress(int i, int r) const
      {
        // Rewrites each visited slot to r, stopping at the root or at an element already under r.
        // E.g. on the path 5→3→2 with root 2, slot 5 becomes 2 and slot 3, already under 2, is
        // left as it is.
        while (up(i) && parent(i) != r)
          {
            int next = parent(i);
            parent(i) = r;
            i = next;
          }
      }

      // One walk finds the root and a second walk compresses the path behind it.
      int root(int i) const
      {
        int r = top(i);
        compress(i, r);
        return r;
      }

      // Parent steps from each element (from 1 up) to its root; the
      // largest count.
      int max_depth(size_t n) const
      {
        int best = 0;
        // Every variant places a sentinel at element 0, so counting starts at 1.
        for (size_t i = 1; i < n; ++i)
          {
            int d = 0;
            for (int k = static_cast<int>(i); up(k); k = parent(k))
              ++d;
            best = std::max(best, d);
          }
        return best;
      }

      // The size of the largest class.
      int max_part(size_t n) const
      {
        // Only the sentinel exists, or nothing at all, so there is no class.
        if (n < 2)
          return 0;
        // Counts elements per root. E.g. elements 1..3 whose roots are 2, 2 and 5 give counts 2
        // and 1, so the answer is 2.
        std::unordered_map<int, int> count;
        int best = 0;
        for (size_t i = 1; i < n; ++i)
          best = std::max(best, ++count[top(static_cast<int>(i))]);
        return best;
      }
    };

    template <class Parent, class Up>
    links<Parent, Up> make_links(Parent parent, Up up)
    {
      return {parent, up};
    }

    // Parents as values of at least 1; a root holds 0 or less.
    template <class V> auto signed_links(V& parent)
    {
      // decltype(auto) keeps the vector element's reference. A slot at 0 or below is a root,
      // holding either a rank or the dead mark.
      return make_links(
        [&parent](int k) -> decltype(auto) { return parent[k]; },
        [&parent](int k) { return parent[k] > 0; });
    }

    // A root is its own parent.
    template <class V> auto self_links(V& parent)
    {
      // Used by the variant that keeps ranks in a separate vector; slot 0 parented to itself reads
      // as a root.
      return make_links(
        [&parent](int k) -> decltype(auto) { return parent[k]; },
        [&parent](int k) { return parent[k] != k; });
    }

    template <class V> auto element_links(V& elements)
    {
      // The parentheses make decltype(auto) yield int& for the member rather than a copy, so
      // compress writes into the element itself.
      return make_links(
        [&elements](int k) -> decltype(auto) { return (elements[k].parent); },
        [&elements](int k) { return elements[k].parent >= 1; });
    }

    // The elements from 1 up that `is_root` accepts; 0 for fewer than
    // two elements.
    template <class F> int count_roots(size_t n, F is_root)
    {
      // Each bool adds as 0 or 1.
      int res = 0;
      for (size_t i = 1; i < n; ++i)
        res += is_root(static_cast<int>(i));
      return res;
    }

    // Union by rank, ranks kept as -1 - rank in a root's slot, after the
    // immediate-parent check; on equal ranks i's class keeps the root.
    // `root` is the variant's own.
    template <class Parent, class Root>
    void unite_by_rank(int i, int j, Parent parent, Root root)
    {
      // Quick test before any root search: a root stands for itself and any other element for its
      // parent. So an element hanging directly under the other, or two siblings, are found
      // together at once.
      int pi = parent(i) < 0 ? i : parent(i);
      int pj = parent(j) < 0 ? j : parent(j);
      if (pi == pj)
        return;
      // root is the variant's own, with whatever compression and dead handling it performs.
      int ri = root(i);
      int rj = root(j);
      if (ri == rj)
        return;
      int d = parent(ri);
      int e = parent(rj);
      // -d is 1 + rank, and the lower-ranked root goes under the other. E.g. d = -1 (rank 0) and e
      // = -2 (rank 1) put ri under rj. With d = e = -1, rj goes under ri and ri's slot becomes -2,
      // which is rank 1.
      if (-d < -e)
        parent(ri) = rj;
      else
        {
          parent(rj) = ri;
          if (d == e)
            parent(ri) = d - 1;
        }
    }
  }

  // -------------------------------------------------------------------
  // union_find

  union_find::union_find(acc_dict& acc)
    : dict_(acc),
      empty_(acc)
  {
    // Slot 0 is a sentinel with parent 0 and the shared empty marks, so real elements are numbered
    // from 1.
    parent_.push_back(0);
    acc_.push_back(&empty_);
  }

  union_find::~union_find()
  {
    // Each markset other than empty_ belongs to one slot and is freed here. empty_ is shared by
    // every slot without marks.
    for (markset* m: acc_)
      if (m != &empty_)
        delete m;
    release_keys(index_map_);
  }

  bool union_find::add(const fasttgba_state* s, int*)
  {
    int n = static_cast<int>(parent_.size());
    // A state already present changes nothing and gives false. The index argument is never
    // written.
    if (!index_map_.emplace(s, n).second)
      return false;
    // -1 marks a root of rank 0.
    parent_.push_back(-1);
    acc_.push_back(&empty_);
    return true;
  }

  int union_find::root(int i)
  {
    return signed_links(parent_).root(i);
  }

  void union_find::unite(const fasttgba_state* a, const fasttgba_state* b)
  {
    // Both states must already have been added.
    int ri = root(index_map_.find(a)->second);
    int rj = root(index_map_.find(b)->second);
    if (ri == rj)
      return;
    // The higher value is the lower rank.
    if (parent_[ri] > parent_[rj])
      std::swap(ri, rj);
    else if (parent_[ri] == parent_[rj])
      --parent_[ri];
    // After the swap, ri holds the lower value and so the higher rank; its slot was lowered by one
    // on a tie. rj then hangs under ri.
    parent_[rj] = ri;
    markset* from = acc_[rj];
    // The absorbed class's marks move into ri's. Its markset stays allocated in slot rj until the
    // destructor or clear frees it.
    if (from->empty())
      return;
    // Copy on first write: a root still sharing empty_ gets its own markset, so the shared one is
    // never altered.
    if (acc_[ri] == &empty_)
      acc_[ri] = new markset(*from);
    else
      *acc_[ri] |= *from;
  }

  bool union_find::same_partition(const fasttgba_state* a,
                                  const fasttgba_state* b)
  {
    return root(index_map_.find(a)->second) == root(index_map_.find(b)->second);
  }

  void union_find::add_acc(const fasttgba_state* s, markset m)
  {
    int r = root(index_map_.find(s)->second);
    // Nothing is done when the class already has exactly m. Otherwise m is added with the same
    // copy on first write as in unite.
    if (*acc_[r] == m)
      return;
    if (acc_[r] == &empty_)
      acc_[r] = new markset(std::move(m));
    else
      *acc_[r] |= m;
  }

  markset union_find::get_acc(const fasttgba_state* s)
  {
    // Marks are kept only at roots, so a copy of the root's markset is returned.
    return *acc_[root(index_map_.find(s)->second)];
  }

  bool union_find::contains(const fasttgba_state* s)
  {
    return index_map_.find(s) != index_map_.end();
  }

  void union_find::make_dead(const fasttgba_state* s)
  {
    // Slot 0 makes the root read as dead while it stays a root; its rank is lost. Every member
    // reaches the dead root through root.
    parent_[root(index_map_.find(s)->second)] = 0;
  }

  bool union_find::is_dead(const fasttgba_state* s)
  {
    return parent_[root(index_map_.find(s)->second)] == 0;
  }

  int union_find::get_color(const fasttgba_state* s)
  {
    // Three colours: not in the map, in a class whose root is dead, or live.
    if (!contains(s))
      return unvisited;
    return is_dead(s) ? dead : live;
  }

  unsigned union_find::max_alive()
  {
    // The number of states in the map. Only clear removes them, so this is also the peak since
    // construction or the last clear.
    return static_cast<unsigned>(index_map_.size());
  }

  unsigned union_find::max_dead()
  {
    // This variant has no dead store, so this, dead_size and live_get all return 0.
    return 0;
  }

  unsigned union_find::size()
  {
    // Includes the sentinel slot.
    return static_cast<unsigned>(parent_.size());
  }

  unsigned union_find::dead_size()
  {
    return 0;
  }

  int union_find::live_get(const fasttgba_state*)
  {
    return 0;
  }

  int union_find::nbPart() const
  {
    // Live roots (negative) and dead roots (0) both count.
    return count_roots(parent_.size(),
                       [this](int i) { return parent_[i] <= 0; });
  }

  int union_find::maxDepth() const
  {
    return signed_links(parent_).max_depth(parent_.size());
  }

  int union_find::maxPart() const
  {
    return signed_links(parent_).max_part(parent_.size());
  }

  void union_find::clear()
  {
    // Starts at 1 because slot 0 always holds empty_.
    for (size_t i = 1; i < acc_.size(); ++i)
      if (acc_[i] != &empty_)
        delete acc_[i];
    release_keys(index_map_);
    parent_.assign(1, 0);
    acc_.assign(1, &empty_);
  }

  // -------------------------------------------------------------------
  // setOfDisjointSetsIPC_LRPC

  setOfDisjointSetsIPC_LRPC::setOfDisjointSetsIPC_LRPC(acc_dict& acc)
    : uf_parent_vector(acc),
      dead_(0)
  {
    // dead_ is 0, so slot 0 is its own parent and reads as a root to self_links.
    parent_.push_back(dead_);
    rank_.push_back(0);
  }

  setOfDisjointSetsIPC_LRPC::~setOfDisjointSetsIPC_LRPC()
  {
    release_keys(index_map_);
  }

  bool setOfDisjointSetsIPC_LRPC::add(const fasttgba_state* s, int*)
  {
    int n = static_cast<int>(parent_.size());
    if (!index_map_.emplace(s, n).second)
      return false;
    // A new element is its own parent, a root of rank 0 recorded in rank_.
    parent_.push_back(n);
    rank_.push_back(0);
    return true;
  }

  int setOfDisjointSetsIPC_LRPC::root(int i)
  {
    return self_links(parent_).root(i);
  }

  void setOfDisjointSetsIPC_LRPC::unite(const fasttgba_state* a,
                                        const fasttgba_state* b)
  {
    int i = index_map_.find(a)->second;
    int j = index_map_.find(b)->second;
    // A shared parent already proves the same class, so no root search is needed.
    if (parent_[i] == parent_[j])
      return;
    int ri = root(i);
    int rj = root(j);
    if (ri == rj)
      return;
    // Union by rank with ranks held in rank_. On a tie, ri stays root and its rank grows by one.
    if (rank_[ri] < rank_[rj])
      parent_[ri] = rj;
    else
      {
        parent_[rj] = ri;
        if (rank_[ri] == rank_[rj])
          ++rank_[ri];
      }
  }

  int setOfDisjointSetsIPC_LRPC::nbPart() const
  {
    // Roots are exactly the self-parented elements.
    return count_roots(parent_.size(),
                       [this](int i) { return parent_[i] == i; });
  }

  int setOfDisjointSetsIPC_LRPC::maxDepth() const
  {
    return self_links(parent_).max_depth(parent_.size());
  }

  int setOfDisjointSetsIPC_LRPC::maxPart() const
  {
    return self_links(parent_).max_part(parent_.size());
  }

  void setOfDisjointSetsIPC_LRPC::clear()
  {
    release_keys(index_map_);
    parent_.assign(1, dead_);
    rank_.assign(1, 0);
  }

  // -------------------------------------------------------------------
  // setOfDisjointSetsIPC_LRPC_MS

  setOfDisjointSetsIPC_LRPC_MS::setOfDisjointSetsIPC_LRPC_MS(acc_dict& acc)
    : uf_parent_vector(acc),
      dead_(0)
  {
    // Slot 0 holds dead_. As a parent value, 0 marks a dead class rather than a link to element 0.
    parent_.push_back(dead_);
  }

  setOfDisjointSetsIPC_LRPC_MS::~setOfDisjointSetsIPC_LRPC_MS()
  {
    release_keys(index_map_);
  }

  bool setOfDisjointSetsIPC_LRPC_MS::add(const fasttgba_state* s, int*)
  {
    int n = static_cast<int>(parent_.size());
    if (!index_map_.emplace(s, n).second)
      return false;
    // The rank lives in the slot: -1 is a root of rank 0.
    parent_.push_back(-1);
    return true;
  }

  int setOfDisjointSetsIPC_LRPC_MS::root(int i)
  {
    auto l = signed_links(parent_);
    int r = l.top(i);
    // A class whose root holds dead_ reports root 0, so all dead states compare equal, and
    // compressing toward 0 turns each slot on the path into dead_. E.g. on the path 5→3→2 with
    // slot 2 at 0, slots 5 and 3 become 0 and 0 is returned.
    if (parent_[r] == dead_)
      r = dead_;
    l.compress(i, r);
    return r;
  }

  void setOfDisjointSetsIPC_LRPC_MS::unite(const fasttgba_state* a,
                                           const fasttgba_state* b)
  {
    // Elements are looked up by state, so both states must have been added.
    unite_by_rank(
      index_map_.find(a)->second, index_map_.find(b)->second,
      [this](int k) -> int& { return parent_[k]; },
      [this](int k) { return root(k); });
  }

  int setOfDisjointSetsIPC_LRPC_MS::nbPart() const
  {
    // Only live roots count; dead classes, whose slot is 0, do not.
    return count_roots(parent_.size(),
                       [this](int i) { return parent_[i] < 0; });
  }

  int setOfDisjointSetsIPC_LRPC_MS::maxDepth() const
  {
    return signed_links(parent_).max_depth(parent_.size());
  }

  int setOfDisjointSetsIPC_LRPC_MS::maxPart() const
  {
    return signed_links(parent_).max_part(parent_.size());
  }

  void setOfDisjointSetsIPC_LRPC_MS::clear()
  {
    release_keys(index_map_);
    parent_.assign(1, dead_);
  }

  // -------------------------------------------------------------------
  // setOfDisjointSetsIPC_LRPC_MS_Dead

  setOfDisjointSetsIPC_LRPC_MS_Dead::setOfDisjointSetsIPC_LRPC_MS_Dead(
    acc_dict& acc)
    : union_find(acc),
      dead_(0),
      deadstore_(new deadstore()),
      first_dead_(1),
      max_alive_(0)
  {
    // Sentinel element with parent dead_ and no state; real elements start at 1. Elements below
    // first_dead_ are live and those from first_dead_ upward are dead.
    elements_.push_back({dead_, nullptr});
  }

  setOfDisjointSetsIPC_LRPC_MS_Dead::~setOfDisjointSetsIPC_LRPC_MS_Dead()
  {
    release_keys(index_map_);
    delete deadstore_;
  }

  bool setOfDisjointSetsIPC_LRPC_MS_Dead::add(const fasttgba_state* s,
                                              int* index)
  {
    int n = static_cast<int>(elements_.size());
    // With no dead element to reuse, a fresh one is appended and first_dead_ moves past it so it
    // counts as live. E.g. with elements 1..4 live, size 5 equals first_dead_ 5, so s becomes
    // element 5 and first_dead_ becomes 6.
    if (first_dead_ == n)
      {
        first_dead_ = n + 1;
        bool inserted = index_map_.emplace(s, n).second;
        *index = n;
        elements_.push_back({-1, s});
        // Counts elements other than the sentinel. The peak is updated only on appends, since
        // reuse keeps the count.
        max_alive_
          = std::max(max_alive_, static_cast<unsigned>(elements_.size() - 1));
        return inserted;
      }
    // The lowest dead element changes hands; its former occupant moves to
    // the dead store.
    int b = first_dead_;
    const fasttgba_state* t = elements_[b].state;
    index_map_.erase(t);
    deadstore_->add(t);
    // The reused element starts as a fresh rank-0 root for s. Raising first_dead_ by one brings it
    // into the live range.
    elements_[b] = {-1, s};
    index_map_.emplace(s, b);
    *index = b;
    ++first_dead_;
    return false;
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::root(int i)
  {
    // Parents of 1 or more are links; values of 0 and below mark roots.
    return element_links(elements_).root(i);
  }

  void setOfDisjointSetsIPC_LRPC_MS_Dead::unite(const fasttgba_state* a,
                                                const fasttgba_state* b)
  {
    unite_by_rank(
      index_map_.find(a)->second, index_map_.find(b)->second,
      [this](int k) -> int& { return elements_[k].parent; },
      [this](int k) { return root(k); });
  }

  bool
  setOfDisjointSetsIPC_LRPC_MS_Dead::same_partition(const fasttgba_state* a,
                                                    const fasttgba_state* b)
  {
    // States in the dead store form one class among themselves and differ from every state that
    // still has a number.
    bool da = deadstore_->contains(a);
    bool db = deadstore_->contains(b);
    if (da || db)
      return da && db;
    int i = index_map_.find(a)->second;
    int j = index_map_.find(b)->second;
    // Numbered dead states likewise form one class: they match exactly when both are dead.
    if (i >= first_dead_)
      return j >= first_dead_;
    if (j >= first_dead_)
      return false;
    return root(i) == root(j);
  }

  // This variant keeps no marks: add_acc drops them and get_acc returns the empty set.
  void setOfDisjointSetsIPC_LRPC_MS_Dead::add_acc(const fasttgba_state*,
                                                  markset)
  {
  }

  markset setOfDisjointSetsIPC_LRPC_MS_Dead::get_acc(const fasttgba_state*)
  {
    return empty_;
  }

  bool setOfDisjointSetsIPC_LRPC_MS_Dead::contains(const fasttgba_state* s)
  {
    // Counts only numbered states. A state moved to the dead store is not contained, though
    // get_color still reports it dead.
    return index_map_.find(s) != index_map_.end();
  }

  void setOfDisjointSetsIPC_LRPC_MS_Dead::make_dead(const fasttgba_state* s)
  {
    // Every element numbered from s's upward becomes dead at once, so s must be the lowest element
    // of the closing component. E.g. with elements 1..7 live and s at 4, elements 1..3 stay live
    // and the next add reuses 4.
    first_dead_ = index_map_.find(s)->second;
  }

  bool setOfDisjointSetsIPC_LRPC_MS_Dead::is_dead(const fasttgba_state* s)
  {
    if (deadstore_->contains(s))
      return true;
    // s must be either in the dead store or numbered.
    return index_map_.find(s)->second >= first_dead_;
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::get_color(const fasttgba_state* s)
  {
    auto it = index_map_.find(s);
    if (it != index_map_.end())
      return it->second >= first_dead_ ? dead : live;
    return deadstore_->contains(s) ? dead : unvisited;
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS_Dead::max_alive()
  {
    return max_alive_;
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS_Dead::max_dead()
  {
    // The number of states moved out to the dead store so far.
    return deadstore_->size();
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS_Dead::size()
  {
    // Counts the sentinel and the dead elements that still have numbers.
    return static_cast<unsigned>(elements_.size());
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS_Dead::dead_size()
  {
    return deadstore_->size();
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::live_get(const fasttgba_state* s)
  {
    // s must be numbered; tarjanunioncheck uses this number as a lowlink.
    return index_map_.find(s)->second;
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::nbPart() const
  {
    // Partition statistics are not computed for this variant.
    return 0;
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::maxDepth() const
  {
    return 0;
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::maxPart() const
  {
    return 0;
  }

  void setOfDisjointSetsIPC_LRPC_MS_Dead::clear()
  {
    // Back to the state right after construction.
    release_keys(index_map_);
    delete deadstore_;
    deadstore_ = new deadstore();
    elements_.assign(1, {dead_, nullptr});
    first_dead_ = 1;
    max_alive_ = 0;
  }
}

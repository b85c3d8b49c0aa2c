#include "omega/fasttgbaalgos/ec/unionfind.hh"

#include <algorithm>
#include <unordered_map>

namespace omega
{
  namespace
  {
    void release_keys(uf_index_map& m)
    {
      for (auto& p: m)
        p.first->destroy();
      m.clear();
    }

    // Parent steps from each element (from 1 up) to its root, where
    // `parent_of` gives -1 at a root; the largest count.
    template<class F>
    int max_depth(size_t n, F parent_of)
    {
      int best = 0;
      for (size_t i = 1; i < n; ++i)
        {
          int d = 0;
          for (int p = parent_of(static_cast<int>(i)); p >= 0;
               p = parent_of(p))
            ++d;
          best = std::max(best, d);
        }
      return best;
    }

    // The size of the largest class, roots found by `root_of`.
    template<class F>
    int max_part(size_t n, F root_of)
    {
      if (n < 2)
        return 0;
      std::unordered_map<int, int> count;
      int best = 0;
      for (size_t i = 1; i < n; ++i)
        best = std::max(best, ++count[root_of(static_cast<int>(i))]);
      return best;
    }
  }

  // -------------------------------------------------------------------
  // union_find

  union_find::union_find(acc_dict& acc)
    : dict_(acc), empty_(acc)
  {
    parent_.push_back(0);
    acc_.push_back(&empty_);
  }

  union_find::~union_find()
  {
    for (markset* m: acc_)
      if (m != &empty_)
        delete m;
    release_keys(index_map_);
  }

  bool union_find::add(const fasttgba_state* s, int*)
  {
    int n = static_cast<int>(parent_.size());
    if (!index_map_.emplace(s, n).second)
      return false;
    parent_.push_back(-1);
    acc_.push_back(&empty_);
    return true;
  }

  int union_find::root(int i)
  {
    int r = i;
    while (parent_[r] > 0)
      r = parent_[r];
    while (parent_[i] > 0 && parent_[i] != r)
      {
        int next = parent_[i];
        parent_[i] = r;
        i = next;
      }
    return r;
  }

  void union_find::unite(const fasttgba_state* a, const fasttgba_state* b)
  {
    int ri = root(index_map_.find(a)->second);
    int rj = root(index_map_.find(b)->second);
    if (ri == rj)
      return;
    // The higher value is the lower rank.
    if (parent_[ri] > parent_[rj])
      std::swap(ri, rj);
    else if (parent_[ri] == parent_[rj])
      --parent_[ri];
    parent_[rj] = ri;
    markset* from = acc_[rj];
    if (from->empty())
      return;
    if (acc_[ri] == &empty_)
      acc_[ri] = new markset(*from);
    else
      *acc_[ri] |= *from;
  }

  bool union_find::same_partition(const fasttgba_state* a,
                                  const fasttgba_state* b)
  {
    return root(index_map_.find(a)->second)
      == root(index_map_.find(b)->second);
  }

  void union_find::add_acc(const fasttgba_state* s, markset m)
  {
    int r = root(index_map_.find(s)->second);
    if (*acc_[r] == m)
      return;
    if (acc_[r] == &empty_)
      acc_[r] = new markset(std::move(m));
    else
      *acc_[r] |= m;
  }

  markset union_find::get_acc(const fasttgba_state* s)
  {
    return *acc_[root(index_map_.find(s)->second)];
  }

  bool union_find::contains(const fasttgba_state* s)
  {
    return index_map_.find(s) != index_map_.end();
  }

  void union_find::make_dead(const fasttgba_state* s)
  {
    parent_[root(index_map_.find(s)->second)] = 0;
  }

  bool union_find::is_dead(const fasttgba_state* s)
  {
    return parent_[root(index_map_.find(s)->second)] == 0;
  }

  int union_find::get_color(const fasttgba_state* s)
  {
    if (!contains(s))
      return unvisited;
    return is_dead(s) ? dead : live;
  }

  unsigned union_find::max_alive()
  {
    return static_cast<unsigned>(index_map_.size());
  }

  unsigned union_find::max_dead()
  {
    return 0;
  }

  unsigned union_find::size()
  {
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
    if (parent_.size() < 2)
      return 0;
    return static_cast<int>(std::count_if(parent_.begin() + 1, parent_.end(),
                                          [](int p) { return p <= 0; }));
  }

  int union_find::maxDepth() const
  {
    return max_depth(parent_.size(), [this](int i)
                     { return parent_[i] > 0 ? parent_[i] : -1; });
  }

  int union_find::maxPart() const
  {
    return max_part(parent_.size(), [this](int i)
                    {
                      while (parent_[i] > 0)
                        i = parent_[i];
                      return i;
                    });
  }

  void union_find::clear()
  {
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
    : union_find(acc), dead_(0)
  {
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
    parent_.push_back(n);
    rank_.push_back(0);
    return true;
  }

  int setOfDisjointSetsIPC_LRPC::root(int i)
  {
    int r = i;
    while (parent_[r] != r)
      r = parent_[r];
    while (parent_[i] != r)
      {
        int next = parent_[i];
        parent_[i] = r;
        i = next;
      }
    return r;
  }

  void setOfDisjointSetsIPC_LRPC::unite(const fasttgba_state* a,
                                        const fasttgba_state* b)
  {
    int i = index_map_.find(a)->second;
    int j = index_map_.find(b)->second;
    if (parent_[i] == parent_[j])
      return;
    int ri = root(i);
    int rj = root(j);
    if (ri == rj)
      return;
    if (rank_[ri] < rank_[rj])
      parent_[ri] = rj;
    else
      {
        parent_[rj] = ri;
        if (rank_[ri] == rank_[rj])
          ++rank_[ri];
      }
  }

  bool setOfDisjointSetsIPC_LRPC::same_partition(const fasttgba_state* a,
                                                 const fasttgba_state* b)
  {
    return root(index_map_.find(a)->second)
      == root(index_map_.find(b)->second);
  }

  void setOfDisjointSetsIPC_LRPC::add_acc(const fasttgba_state*, markset)
  {
  }

  markset setOfDisjointSetsIPC_LRPC::get_acc(const fasttgba_state*)
  {
    return empty_;
  }

  bool setOfDisjointSetsIPC_LRPC::contains(const fasttgba_state* s)
  {
    return index_map_.find(s) != index_map_.end();
  }

  void setOfDisjointSetsIPC_LRPC::make_dead(const fasttgba_state* s)
  {
    parent_[root(index_map_.find(s)->second)] = dead_;
  }

  bool setOfDisjointSetsIPC_LRPC::is_dead(const fasttgba_state* s)
  {
    return root(index_map_.find(s)->second) == dead_;
  }

  int setOfDisjointSetsIPC_LRPC::get_color(const fasttgba_state* s)
  {
    if (!contains(s))
      return unvisited;
    return is_dead(s) ? dead : live;
  }

  unsigned setOfDisjointSetsIPC_LRPC::max_alive()
  {
    return static_cast<unsigned>(index_map_.size());
  }

  unsigned setOfDisjointSetsIPC_LRPC::max_dead()
  {
    return 0;
  }

  unsigned setOfDisjointSetsIPC_LRPC::size()
  {
    return static_cast<unsigned>(parent_.size());
  }

  unsigned setOfDisjointSetsIPC_LRPC::dead_size()
  {
    return 0;
  }

  int setOfDisjointSetsIPC_LRPC::live_get(const fasttgba_state*)
  {
    return 0;
  }

  int setOfDisjointSetsIPC_LRPC::nbPart() const
  {
    if (parent_.size() < 2)
      return 0;
    int n = 0;
    for (size_t i = 1; i < parent_.size(); ++i)
      n += parent_[i] == static_cast<int>(i);
    return n;
  }

  int setOfDisjointSetsIPC_LRPC::maxDepth() const
  {
    return max_depth(parent_.size(), [this](int i)
                     { return parent_[i] != i ? parent_[i] : -1; });
  }

  int setOfDisjointSetsIPC_LRPC::maxPart() const
  {
    return max_part(parent_.size(), [this](int i)
                    {
                      while (parent_[i] != i)
                        i = parent_[i];
                      return i;
                    });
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
    : union_find(acc), dead_(0)
  {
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
    parent_.push_back(-1);
    return true;
  }

  int setOfDisjointSetsIPC_LRPC_MS::root(int i)
  {
    int r = i;
    while (parent_[r] > 0)
      r = parent_[r];
    if (parent_[r] == dead_)
      r = dead_;
    while (parent_[i] > 0 && parent_[i] != r)
      {
        int next = parent_[i];
        parent_[i] = r;
        i = next;
      }
    return r;
  }

  void setOfDisjointSetsIPC_LRPC_MS::unite(const fasttgba_state* a,
                                           const fasttgba_state* b)
  {
    int i = index_map_.find(a)->second;
    int j = index_map_.find(b)->second;
    int pi = parent_[i] < 0 ? i : parent_[i];
    int pj = parent_[j] < 0 ? j : parent_[j];
    if (pi == pj)
      return;
    int ri = root(i);
    int rj = root(j);
    if (ri == rj)
      return;
    int d = parent_[ri];
    int e = parent_[rj];
    if (-d < -e)
      parent_[ri] = rj;
    else
      {
        parent_[rj] = ri;
        if (d == e)
          parent_[ri] = d - 1;
      }
  }

  bool setOfDisjointSetsIPC_LRPC_MS::same_partition(const fasttgba_state* a,
                                                    const fasttgba_state* b)
  {
    return root(index_map_.find(a)->second)
      == root(index_map_.find(b)->second);
  }

  void setOfDisjointSetsIPC_LRPC_MS::add_acc(const fasttgba_state*, markset)
  {
  }

  markset setOfDisjointSetsIPC_LRPC_MS::get_acc(const fasttgba_state*)
  {
    return empty_;
  }

  bool setOfDisjointSetsIPC_LRPC_MS::contains(const fasttgba_state* s)
  {
    return index_map_.find(s) != index_map_.end();
  }

  void setOfDisjointSetsIPC_LRPC_MS::make_dead(const fasttgba_state* s)
  {
    int r = root(index_map_.find(s)->second);
    parent_[r] = dead_;
  }

  bool setOfDisjointSetsIPC_LRPC_MS::is_dead(const fasttgba_state* s)
  {
    return root(index_map_.find(s)->second) == dead_;
  }

  int setOfDisjointSetsIPC_LRPC_MS::get_color(const fasttgba_state* s)
  {
    auto it = index_map_.find(s);
    if (it == index_map_.end())
      return unvisited;
    return root(it->second) == dead_ ? dead : live;
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS::max_alive()
  {
    return static_cast<unsigned>(index_map_.size());
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS::max_dead()
  {
    return 0;
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS::size()
  {
    return static_cast<unsigned>(parent_.size());
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS::dead_size()
  {
    return 0;
  }

  int setOfDisjointSetsIPC_LRPC_MS::live_get(const fasttgba_state*)
  {
    return 0;
  }

  int setOfDisjointSetsIPC_LRPC_MS::nbPart() const
  {
    if (parent_.size() < 2)
      return 0;
    return static_cast<int>(std::count_if(parent_.begin() + 1, parent_.end(),
                                          [](int p) { return p < 0; }));
  }

  int setOfDisjointSetsIPC_LRPC_MS::maxDepth() const
  {
    return max_depth(parent_.size(), [this](int i)
                     { return parent_[i] >= 1 ? parent_[i] : -1; });
  }

  int setOfDisjointSetsIPC_LRPC_MS::maxPart() const
  {
    return max_part(parent_.size(), [this](int i)
                    {
                      while (parent_[i] >= 1)
                        i = parent_[i];
                      return i;
                    });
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
    : union_find(acc), dead_(0), deadstore_(new deadstore()),
      first_dead_(1), max_alive_(0)
  {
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
    if (first_dead_ == n)
      {
        first_dead_ = n + 1;
        bool inserted = index_map_.emplace(s, n).second;
        *index = n;
        elements_.push_back({-1, s});
        max_alive_ = std::max(max_alive_,
                              static_cast<unsigned>(elements_.size() - 1));
        return inserted;
      }
    // The lowest dead element changes hands; its former occupant moves to
    // the dead store.
    int b = first_dead_;
    const fasttgba_state* t = elements_[b].state;
    index_map_.erase(t);
    deadstore_->add(t);
    elements_[b] = {-1, s};
    index_map_.emplace(s, b);
    *index = b;
    ++first_dead_;
    return false;
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::root(int i)
  {
    int r = i;
    while (elements_[r].parent >= 1)
      r = elements_[r].parent;
    while (elements_[i].parent >= 1 && elements_[i].parent != r)
      {
        int next = elements_[i].parent;
        elements_[i].parent = r;
        i = next;
      }
    return r;
  }

  void setOfDisjointSetsIPC_LRPC_MS_Dead::unite(const fasttgba_state* a,
                                                const fasttgba_state* b)
  {
    int i = index_map_.find(a)->second;
    int j = index_map_.find(b)->second;
    int pi = elements_[i].parent < 0 ? i : elements_[i].parent;
    int pj = elements_[j].parent < 0 ? j : elements_[j].parent;
    if (pi == pj)
      return;
    int ri = root(i);
    int rj = root(j);
    if (ri == rj)
      return;
    int d = elements_[ri].parent;
    int e = elements_[rj].parent;
    if (-d < -e)
      elements_[ri].parent = rj;
    else
      {
        elements_[rj].parent = ri;
        if (d == e)
          elements_[ri].parent = d - 1;
      }
  }

  bool setOfDisjointSetsIPC_LRPC_MS_Dead::same_partition(
    const fasttgba_state* a, const fasttgba_state* b)
  {
    bool da = deadstore_->contains(a);
    bool db = deadstore_->contains(b);
    if (da || db)
      return da && db;
    int i = index_map_.find(a)->second;
    int j = index_map_.find(b)->second;
    if (i >= first_dead_)
      return j >= first_dead_;
    if (j >= first_dead_)
      return false;
    return root(i) == root(j);
  }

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
    return index_map_.find(s) != index_map_.end();
  }

  void setOfDisjointSetsIPC_LRPC_MS_Dead::make_dead(const fasttgba_state* s)
  {
    first_dead_ = index_map_.find(s)->second;
  }

  bool setOfDisjointSetsIPC_LRPC_MS_Dead::is_dead(const fasttgba_state* s)
  {
    if (deadstore_->contains(s))
      return true;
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
    return deadstore_->size();
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS_Dead::size()
  {
    return static_cast<unsigned>(elements_.size());
  }

  unsigned setOfDisjointSetsIPC_LRPC_MS_Dead::dead_size()
  {
    return deadstore_->size();
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::live_get(const fasttgba_state* s)
  {
    return index_map_.find(s)->second;
  }

  int setOfDisjointSetsIPC_LRPC_MS_Dead::nbPart() const
  {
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

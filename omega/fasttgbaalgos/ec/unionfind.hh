// Single-threaded union-find over the states of a fast automaton.  Element
// 0 is a sentinel that stands for no state; the elements of the states
// follow in the order of creation.  union_find is a complete union-find
// that also keeps acceptance marks per class; the variants encode parents,
// ranks and the dead class differently.  The union-find checks use the
// dead variant, setOfDisjointSetsIPC_LRPC_MS_Dead.
#ifndef OMEGA_FASTTGBAALGOS_EC_UNIONFIND_HH
#define OMEGA_FASTTGBAALGOS_EC_UNIONFIND_HH

#include <vector>

#include "omega/fasttgbaalgos/ec/deadstore.hh"
#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/state_table.hh"

namespace omega
{
  // State -> element number.
  typedef fast_state_table<int> uf_index_map;

  // Preconditions common to all classes: `add` only for a state not known
  // yet (the structure takes it over); every other operation but
  // `get_color` only for a known state; `unite` only for live classes.
  class union_find
  {
  public:
    explicit union_find(acc_dict& acc);
    union_find(const union_find&) = delete;
    union_find& operator=(const union_find&) = delete;
    virtual ~union_find();

    // Whether a new element was made for s; `index` receives s's element
    // number in the dead variant.
    virtual bool add(const fasttgba_state* s, int* index);
    virtual void unite(const fasttgba_state* a, const fasttgba_state* b);
    virtual bool same_partition(const fasttgba_state* a,
                                const fasttgba_state* b);
    virtual void add_acc(const fasttgba_state* s, markset m);
    virtual markset get_acc(const fasttgba_state* s);
    virtual bool contains(const fasttgba_state* s);
    virtual void make_dead(const fasttgba_state* s);
    virtual bool is_dead(const fasttgba_state* s);
    // A color: live, dead or unvisited.
    virtual int get_color(const fasttgba_state* s);
    virtual unsigned max_alive();
    virtual unsigned max_dead();
    // Elements, the sentinel included.
    virtual unsigned size();
    virtual unsigned dead_size();
    virtual int live_get(const fasttgba_state* s);
    virtual int root(int i);

    // Statistics over the parent links (no path compression).
    int nbPart() const;
    int maxDepth() const;
    int maxPart() const;
    void clear();

  protected:
    uf_index_map index_map_;
    // >= 1: parent; -1 - rank: live root; 0: dead root (and the sentinel).
    std::vector<int> parent_;
    // Per element; a root's entry is its class's set.
    std::vector<markset*> acc_;
    acc_dict& dict_;
    markset empty_;
  };

  // What the variants that keep their classes in their own `parent_`
  // vector, with the dead class at element `dead_`, do alike: every
  // operation but `add`, `unite` and `root`.  `Self` declares
  // `index_map_`, `parent_` and `dead_` and the class as a friend; this
  // layer adds no member.
  template <class Self> class uf_parent_vector : public union_find
  {
  public:
    using union_find::union_find;

    bool same_partition(const fasttgba_state* a,
                        const fasttgba_state* b) override
    {
      return root(element(a)) == root(element(b));
    }

    // No marks are kept.
    void add_acc(const fasttgba_state*, markset) override {}

    markset get_acc(const fasttgba_state*) override { return empty_; }

    bool contains(const fasttgba_state* s) override
    {
      return map().find(s) != map().end();
    }

    void make_dead(const fasttgba_state* s) override
    {
      self().parent_[root(element(s))] = self().dead_;
    }

    bool is_dead(const fasttgba_state* s) override
    {
      return root(element(s)) == self().dead_;
    }

    int get_color(const fasttgba_state* s) override
    {
      auto it = map().find(s);
      if (it == map().end())
        return unvisited;
      return root(it->second) == self().dead_ ? dead : live;
    }

    unsigned max_alive() override
    {
      return static_cast<unsigned>(map().size());
    }

    unsigned max_dead() override { return 0; }

    unsigned size() override
    {
      return static_cast<unsigned>(self().parent_.size());
    }

    unsigned dead_size() override { return 0; }

    int live_get(const fasttgba_state*) override { return 0; }

  private:
    Self& self() { return static_cast<Self&>(*this); }

    uf_index_map& map() { return self().index_map_; }

    int element(const fasttgba_state* s) { return map().find(s)->second; }
  };

  class setOfDisjointSetsIPC_LRPC
    : public uf_parent_vector<setOfDisjointSetsIPC_LRPC>
  {
  public:
    explicit setOfDisjointSetsIPC_LRPC(acc_dict& acc);
    ~setOfDisjointSetsIPC_LRPC() override;

    bool add(const fasttgba_state* s, int* index) override;
    void unite(const fasttgba_state* a, const fasttgba_state* b) override;
    int root(int i) override;

    int nbPart() const;
    int maxDepth() const;
    int maxPart() const;
    void clear();

  protected:
    friend class uf_parent_vector<setOfDisjointSetsIPC_LRPC>;

    uf_index_map index_map_;
    // A root is its own parent; the dead class is rooted at dead_.
    std::vector<int> parent_;
    std::vector<int> rank_;
    int dead_;
  };

  class setOfDisjointSetsIPC_LRPC_MS
    : public uf_parent_vector<setOfDisjointSetsIPC_LRPC_MS>
  {
  public:
    explicit setOfDisjointSetsIPC_LRPC_MS(acc_dict& acc);
    ~setOfDisjointSetsIPC_LRPC_MS() override;

    bool add(const fasttgba_state* s, int* index) override;
    void unite(const fasttgba_state* a, const fasttgba_state* b) override;
    int root(int i) override;

    int nbPart() const;
    int maxDepth() const;
    int maxPart() const;
    void clear();

  protected:
    friend class uf_parent_vector<setOfDisjointSetsIPC_LRPC_MS>;

    uf_index_map index_map_;
    // >= 1: parent; < 0: -1 - rank of a live root; dead_: dead.
    std::vector<int> parent_;
    int dead_;
  };

  // Live states occupy elements 1 .. first_dead_ - 1 in the order they
  // were added; the elements from first_dead_ up hold dead states until a
  // new state takes the element, and their former occupants then move to
  // the dead store.  Killing a finished component is one assignment.
  class setOfDisjointSetsIPC_LRPC_MS_Dead : public union_find
  {
  public:
    explicit setOfDisjointSetsIPC_LRPC_MS_Dead(acc_dict& acc);
    ~setOfDisjointSetsIPC_LRPC_MS_Dead() override;

    // True when a new element was appended, false when a dead element
    // was reused.
    bool add(const fasttgba_state* s, int* index) override;
    void unite(const fasttgba_state* a, const fasttgba_state* b) override;
    bool same_partition(const fasttgba_state* a,
                        const fasttgba_state* b) override;
    // No marks are kept: add_acc does nothing, get_acc gives the empty
    // set.
    void add_acc(const fasttgba_state* s, markset m) override;
    markset get_acc(const fasttgba_state* s) override;
    bool contains(const fasttgba_state* s) override;
    // Every element from s's up dies.
    void make_dead(const fasttgba_state* s) override;
    bool is_dead(const fasttgba_state* s) override;
    int get_color(const fasttgba_state* s) override;
    unsigned max_alive() override;
    unsigned max_dead() override;
    unsigned size() override;
    unsigned dead_size() override;
    int live_get(const fasttgba_state* s) override;
    int root(int i) override;

    int nbPart() const;
    int maxDepth() const;
    int maxPart() const;
    void clear();

    struct idpair
    {
      int parent;
      const fasttgba_state* state;
    };

  protected:
    uf_index_map index_map_;
    std::vector<idpair> elements_;
    int dead_;
    deadstore* deadstore_;
    int first_dead_;
    unsigned max_alive_;
  };
}

#endif

// Couvreur's SCC-based emptiness check for transition-based generalised
// Büchi automata, on the fly, and its variant that looks at the known
// successors of a state before it enters a new one.
#ifndef OMEGA_TGBAALGOS_GTEC_GTEC_HH
#define OMEGA_TGBAALGOS_GTEC_GTEC_HH

#include <list>
#include <utility>
#include <vector>

#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/status.hh"

namespace omega
{
  // A new check on `a`, owned by the caller: the shy variant when the
  // option "shy" is set, else the plain check.  Options: "poprem"
  // (default 1) sets finished states aside on the root stack so that
  // removing an SCC needs no second walk; the shy variant also reads
  // "group" (default 1), "group2" and "onepass".
  emptiness_check*
  couvreur99(const tgba* a, option_map o = option_map(),
             const numbered_state_heap_factory* nshf
             = numbered_state_heap_hash_map_factory::instance());

  // Closes a cycle into the SCC holding a state numbered `threshold`: pops
  // the roots above it, whose conditions, entering conditions (the top of
  // `arc`, parallel to the top of `root`) and set-aside states it collects,
  // and adds them with `acc` (the closing transition's conditions) to that
  // SCC.  Returns the SCC's conditions, valid until the root stack changes.
  const bdd& merge_sccs(scc_stack& root, std::vector<bdd>& arc, int threshold,
                        const bdd& acc);

  // Told of each state whose SCC is removed.
  class scc_removal_listener
  {
  public:
    virtual ~scc_removal_listener() {}

    virtual void removed(const state* s) = 0;
  };

  // Marks the states of the SCC on top of the root stack, whose root is
  // `from`, as removed (-1).  With `poprem` they are the states set aside
  // on the top component; otherwise they are found again by a walk from
  // `from`, whose transitions `st` counts.
  void remove_scc(couvreur99_check_status* ecs, ec_statistics& st, bool poprem,
                  const state* from, scc_removal_listener* l = nullptr);

  class couvreur99_check : public emptiness_check, public ec_statistics
  {
  public:
    couvreur99_check(const tgba* a, option_map o = option_map(),
                     const numbered_state_heap_factory* nshf
                     = numbered_state_heap_hash_map_factory::instance());
    ~couvreur99_check() override;

    // The search runs once: its states stay behind for the result and the
    // counter-example, so a later call finds no further accepting run and
    // answers null, changing nothing.
    emptiness_check_result* check() override;

    // The status's two lines, then "N transitions explored" and "N items
    // max in DFS search stack".
    std::ostream& print_stats(std::ostream& os) const override;

    // The finished search, valid while the check lives.
    const couvreur99_check_status* result() const { return ecs_; }

    unsigned get_removed_components() const { return removed_components; }

    unsigned get_vmsize() const;

  protected:
    // Marks the states of the SCC whose root is `from` as removed (-1),
    // telling `listener_` when there is one.
    void remove_component(const state* from);

    // An item of the depth-first stack of check(): a state as the heap
    // stores it, its number, and the iterator on its next transition
    // (owned).  The number stays the state's own while the item is on the
    // stack: a state is removed only with its SCC, once it has been left.
    struct todo_entry
    {
      const state* s;
      int n;
      tgba_succ_iterator* succ;
    };
    typedef std::vector<todo_entry> todo_stack;

    // Steps of check(): enter a new state numbered `n` (not in the heap
    // yet, which takes it) with a root of its own, reached by a transition
    // with conditions `acc`; leave the top
    // state, removing its SCC when it is the root; end on an accepting
    // SCC closed at `seed`.
    void enter_state(todo_stack& todo, std::vector<bdd>& arc, const state* s,
                     int n, const bdd& acc);
    void backtrack(todo_stack& todo, std::vector<bdd>& arc);
    emptiness_check_result* accept(todo_stack& todo, const state* seed);

    // True on the first call only: every check() of this family starts
    // with it and answers null when it is false.
    bool first_search()
    {
      bool first = !searched_;
      searched_ = true;
      return first;
    }

    couvreur99_check_status* ecs_;
    bool poprem_;
    unsigned removed_components;
    scc_removal_listener* listener_;

  private:
    bool searched_;
  };

  class couvreur99_check_shy : public couvreur99_check
  {
  public:
    couvreur99_check_shy(const tgba* a, option_map o = option_map(),
                         const numbered_state_heap_factory* nshf
                         = numbered_state_heap_hash_map_factory::instance());
    ~couvreur99_check_shy() override;

    emptiness_check_result* check() override;

    // The depth-first stack with the pending successors of each item.
    void dump_queue(std::ostream& os);

  protected:
    struct successor
    {
      bdd acc;
      const state* s;
    };

    typedef std::list<successor> succ_queue;

    struct todo_item
    {
      // Queues every successor of `s` at once.
      todo_item(const state* s, int n, couvreur99_check_shy* ec);

      const state* s;
      int n;
      succ_queue q;
    };

    typedef std::list<todo_item> todo_list;

    // Releases the pending successors and empties the stacks once an
    // accepting SCC has been found.
    void clear_todo();

    virtual numbered_state_heap::state_index_p find_state(const state* s);

    std::vector<bdd> arc;
    int num;
    succ_queue::iterator pos;
    todo_list todo;
    bool group_;
    bool group2_;
    bool onepass_;

  private:
    // Releases the successors still queued in `todo`; returns how many.
    unsigned release_queued();
  };
}

#endif

// Enumeration of the elementary cycles of a strongly connected component.
#ifndef OMEGA_TGBAALGOS_CYCLES_HH
#define OMEGA_TGBAALGOS_CYCLES_HH

#include <deque>
#include <unordered_map>

#include "omega/tgbaalgos/scc.hh"

namespace omega
{
  // Johnson's search for circuits: a state stays blocked until a circuit
  // through it is found, and successors from which no circuit came back
  // are set aside until then.  Each circuit is reported to cycle_found().
  class enumerate_cycles
  {
  public:
    // `map` must be built already and outlive this object.
    explicit enumerate_cycles(const scc_map& map);
    virtual ~enumerate_cycles();

    enumerate_cycles(const enumerate_cycles&) = delete;
    enumerate_cycles& operator=(const enumerate_cycles&) = delete;

    // Reports every circuit of component `scc` (below scc_count()).
    void run(unsigned scc);

    // Called for each circuit, which runs along the stack from the entry
    // of `start` to the top; true to go on.  By default writes the state
    // texts of the circuit, each followed by a blank, and a newline on
    // the standard output.
    virtual bool cycle_found(const state* start);

  protected:
    typedef std::unordered_set<const state*, state_ptr_hash, state_ptr_equal>
      set_type;

    struct state_info
    {
      bool reached = false; // has left the stack once
      bool blocked = false;
      // Successors not to follow from here until this state is unmarked.
      set_type deleted_successors;
      // Predecessors to unmark with this state.
      set_type unblock_list;
    };

    // Owns its key states.
    typedef std::unordered_map<const state*, state_info, state_ptr_hash,
                               state_ptr_equal>
      tagged_map;
    typedef tagged_map::iterator tagged_state;

    struct dfs_entry
    {
      tagged_state ts;
      tgba_succ_iterator* succ;
      bool found_circuit;
    };

    // The entry of `s` (handed over), made if needed.
    tagged_state tag_state(const state* s);
    void push_state(tagged_state ts);
    // No circuit through y comes back to x for now.
    void nocycle(tagged_state x, tagged_state y);
    void unmark(tagged_state y);

    const tgba* aut_;
    const scc_map& sm_;
    tagged_map tags_;
    std::deque<dfs_entry> dfs_;

  private:
    void clear();
  };
}

#endif

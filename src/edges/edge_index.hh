// The table of the property automaton's edges, indexed by state number,
// that the timed generator reads while it computes successors.
#ifndef TMC_EDGES_EDGE_INDEX_HH
#define TMC_EDGES_EDGE_INDEX_HH

#include <bdd.h>
#include <vector>

#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace XYZ
{
  // One edge of the property automaton.
  struct edge_tgba
  {
    bdd condition;   // propositions, clock constraints and clock resets
    bdd acceptance;  // acceptance conditions
    int destination; // 0-based: the destination's traversal number - 1
  };

  // A depth-first traversal of the property automaton that numbers its
  // states (the initial state is 1) and appends every transition to entry
  // (source number - 1) of the index.  The caller sizes the index to the
  // automaton's number of states before run(); the traversal only appends.
  class construct_StateSet : public omega::tgba_reachable_iterator_depth_first
  {
  public:
    // `automaton` and `edges` must outlive the traversal.
    construct_StateSet(
      omega::explicit_conf<omega::tgba_explicit<omega::state_explicit_formula>,
                           omega::state_explicit_formula>* automaton,
      std::vector<std::vector<edge_tgba>>& edges);

    // The traversal's hooks: only process_link does something; it asserts
    // that both ends index an entry of the table.
    void start() override;
    void end() override;
    void process_state(const omega::state* s, int n,
                       omega::tgba_succ_iterator* si) override;
    void process_link(const omega::state* in_s, int in,
                      const omega::state* out_s, int out,
                      const omega::tgba_succ_iterator* si) override;

  private:
    std::vector<std::vector<edge_tgba>>& tgba_automaton_;
  };
}

#endif

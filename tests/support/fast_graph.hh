// A small fast automaton given by its edge lists, whose states are fresh
// heap objects every time one is handed out, so that tests see every lost
// or doubly released state.  Also an SCC oracle and instanciators over it.
#ifndef TESTS_SUPPORT_FAST_GRAPH_HH
#define TESTS_SUPPORT_FAST_GRAPH_HH

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "omega/fasttgba/fasttgba.hh"
#include "omega/fasttgbaalgos/ec/ec.hh"

namespace test
{
  // Edges of state i: (destination, marks as bits).  State 0 is initial.
  typedef std::vector<std::vector<std::pair<int, unsigned long>>> edge_list;

  class graph_state : public omega::fasttgba_state
  {
  public:
    explicit graph_state(int n);
    int compare(const omega::fasttgba_state* other) const override;
    size_t hash() const override;
    omega::fasttgba_state* clone() const override;
    void external_information() const override;
    void destroy() const override;
    // Public so that tests may keep probes on the stack.
    ~graph_state() override;

    int n;
    // States alive now, over all graphs.
    static long alive;
  };

  class fast_graph : public omega::fasttgba
  {
  public:
    // `marks` marks named m0, m1, ... are registered in `acc` first.
    fast_graph(edge_list edges, omega::acc_dict& acc, int marks);

    omega::fasttgba_state* get_init_state() const override;
    omega::fasttgba_succ_iterator*
    succ_iter(const omega::fasttgba_state* s) const override;
    // Reversed order for odd seeds.
    omega::fasttgba_succ_iterator*
    swarm_succ_iter(const omega::fasttgba_state* s, int seed) const override;
    omega::ap_dict* get_dict() const override;
    omega::acc_dict* get_acc() const override;
    std::string format_state(const omega::fasttgba_state* s) const override;
    std::string
    transition_annotation(const omega::fasttgba_succ_iterator*) const override;
    omega::fasttgba_state* project_state(const omega::fasttgba_state*,
                                         const omega::fasttgba*) const override;
    omega::markset all_acceptance_marks() const override;
    unsigned number_of_acceptance_marks() const override;

    edge_list edges;

  private:
    omega::acc_dict& acc_;
    mutable omega::ap_dict aps_;
  };

  // Offers one automaton as every automaton, the Büchi one included.
  class graph_instanciator : public omega::instanciator
  {
  public:
    explicit graph_instanciator(const omega::fasttgba* a)
      : a_(a)
    {
    }
    omega::instance_automaton* new_instance() override;
    bool have_weak() override { return false; }
    bool have_strong() override { return true; }
    bool have_terminal() override { return false; }

  private:
    const omega::fasttgba* a_;
  };

  // A reachable component with an internal edge whose internal edges
  // together carry all of `marks` marks.
  bool oracle_nonempty(const edge_list& g, int marks);
  // A reachable cycle through an edge that carries all marks.
  bool oracle_buchi_nonempty(const edge_list& g, int marks);
  // Reachable components, and those among them with one state.
  std::pair<int, int> oracle_scc_counts(const edge_list& g);

  // Up to 10 states; marks drawn among `marks`.
  edge_list random_graph(std::mt19937& gen, int marks);
}

#endif

// The output files of a run: the property automaton as a Graphviz graph and
// the reachable state space of the model.  Each file goes to the model
// file's directory (dir_str) and is written whole, from an in-memory text,
// at the end of its step.
#ifndef TMC_SRC_WRITERS_HH
#define TMC_SRC_WRITERS_HH

#include <iosfwd>
#include <string>

#include "omega/fasttgba/fasttgba.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace XYZ
{
  typedef omega::explicit_conf<
    omega::tgba_explicit<omega::state_explicit_formula>,
    omega::state_explicit_formula>
    formula_automaton;

  // A depth-first traversal that prints every state and every transition
  // it meets, then the totals, in the form of "StateSpace.txt".
  class marking_graph_visitor
    : public omega::tgba_reachable_iterator_depth_first
  {
  public:
    // Prints on standard output, or on `out`; `automaton` and `out` must
    // outlive the visitor.  run() explores the whole reachable part and
    // prints one block per state and per transition.
    explicit marking_graph_visitor(omega::tgba* automaton);
    marking_graph_visitor(omega::tgba* automaton, std::ostream& out);

    // The traversal's hooks: start() resets the totals, end() prints them,
    // the others print the state or the transition they are given.
    void start() override;
    void end() override;
    void process_state(const omega::state* s, int n,
                       omega::tgba_succ_iterator* si) override;
    void process_link(const omega::state* in_s, int in,
                      const omega::state* out_s, int out,
                      const omega::tgba_succ_iterator* si) override;

  private:
    std::ostream& os_;
    omega::tgba* automaton_;
    int states_;
    int transitions_;
  };

  // Writes `text` to `path`, replacing what was there.  False when the
  // file cannot be opened or the text cannot be written completely.
  bool write_file(const std::string& path, const std::string& text);

  // The names of the output files, without the directory.
  extern const char dot_file_name[];             // "dot_output.gv"
  extern const char state_space_file_name[];     // "StateSpace.txt"
  extern const char counter_example_file_name[]; // "couter_example.txt"
  extern const char fast_dot_file_name[];        // "fasttgba_dot_output.gv"

  // Writes the property automaton to dir_str + "dot_output.gv".  False
  // when the file cannot be written.
  bool print_dot_graph(formula_automaton* automaton);

  // Writes the reachable part of `automaton` to dir_str + "StateSpace.txt"
  // (see marking_graph_visitor).  False when the file cannot be written.
  bool print_reachability_graph(omega::tgba* automaton);

  // Writers of fast automata, for debugging the fast route.  The reachable
  // part of `automaton` as a Graphviz graph, to dir_str +
  // "fasttgba_dot_output.gv", and as a listing of its states and
  // transitions, to dir_str + "StateSpace.txt".  Both explore the whole
  // reachable part; false when the file cannot be written.
  bool print_dot_graph(const omega::fasttgba* automaton);
  bool print_reach_graph(const omega::fasttgba* automaton);
}

#endif

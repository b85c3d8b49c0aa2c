// Writing the output files of a run: the property graph and the state space.
#include "src/writers.hh"

#include <fstream>
#include <iostream>
#include <sstream>

#include "omega/fasttgbaalgos/dotty_dfs.hh"
#include "omega/fasttgbaalgos/reach_dfs.hh"
#include "omega/tgbaalgos/dotty.hh"
#include "src/options/options.hh"

namespace XYZ
{
  const char dot_file_name[] = "dot_output.gv";
  const char state_space_file_name[] = "StateSpace.txt";
  const char counter_example_file_name[] = "couter_example.txt";
  const char fast_dot_file_name[] = "fasttgba_dot_output.gv";

  // Delegates to the two-argument constructor with standard output as the stream.
  marking_graph_visitor::marking_graph_visitor(omega::tgba* automaton)
    : marking_graph_visitor(automaton, std::cout)
  {
  }

  marking_graph_visitor::marking_graph_visitor(omega::tgba* automaton,
                                               std::ostream& out)
    : omega::tgba_reachable_iterator_depth_first(automaton),
      os_(out),
      automaton_(automaton),
      states_(0),
      transitions_(0)
  {
  }

  // Reset here as well as in the constructor, so a second run() of one visitor prints only that
  // run's totals.
  void marking_graph_visitor::start()
  {
    states_ = 0;
    transitions_ = 0;
  }

  void marking_graph_visitor::end()
  {
    os_ << "\nThe number of  states is         " << states_
        << "\nThe number of  transtions  is    " << transitions_ << '\n';
  }

  void marking_graph_visitor::process_state(const omega::state* s, int n,
                                            omega::tgba_succ_iterator*)
  {
    ++states_;
    // n is the number the traversal gave the state, the number the transition lines below refer
    // to.
    os_ << "\n\nState " << n << ": " << automaton_->format_state(s) << '\n';
  }

  void marking_graph_visitor::process_link(const omega::state*, int in,
                                           const omega::state*, int out,
                                           const omega::tgba_succ_iterator* si)
  {
    // Incremented before printing, so the first transition is numbered 1.
    ++transitions_;
    os_ << "\nTrantion " << transitions_ << ":  " << in << " -> " << out << '\n'
        << automaton_->transition_annotation(si) << '\n';
  }

  bool write_file(const std::string& path, const std::string& text)
  {
    // Binary mode writes the text byte for byte, and trunc drops any earlier content of the file.
    std::ofstream f(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!f)
      return false;
    f << text;
    // Closing flushes the stream, so checking fail afterwards also catches an error in the last
    // write.
    f.close();
    return !f.fail();
  }

  bool print_dot_graph(formula_automaton* automaton)
  {
    std::ostringstream text;
    // The graph is built in memory first; the file is opened only once the text is complete.
    omega::dotty_reachable(text, automaton, false, nullptr);
    return write_file(dir_str + dot_file_name, text.str());
  }

  bool print_reachability_graph(omega::tgba* automaton)
  {
    std::ostringstream text;
    {
      // The visitor writes into `text` and is destroyed at the end of this block, before the file
      // is written.
      marking_graph_visitor v(automaton, text);
      v.run();
    }
    // The same file that print_reach_graph writes: whichever runs later replaces the other's
    // output.
    return write_file(dir_str + state_space_file_name, text.str());
  }

  bool print_dot_graph(const omega::fasttgba* automaton)
  {
    std::ostringstream text;
    {
      omega::dotty_dfs v(automaton, text);
      v.run();
    }
    return write_file(dir_str + fast_dot_file_name, text.str());
  }

  bool print_reach_graph(const omega::fasttgba* automaton)
  {
    std::ostringstream text;
    {
      omega::reach_dfs v(automaton, text);
      v.run();
    }
    return write_file(dir_str + state_space_file_name, text.str());
  }
}

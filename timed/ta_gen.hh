// The timed generator of the model alone, without property automaton.  On
// the fast route it completes the run's dictionaries before the fast
// product generators are built: set_acc_dict registers one acceptance
// mark per process with a Büchi location, and set_ap_dict writes, for
// every proposition of the converted property, the text of the model
// expression it stands for and marks the propositions that the model
// reads as clock constraints.
//
// It also offers the successor computation of the model alone and a
// debugging walk (test1) that prints the successors of one state.
#ifndef TIMED_TA_GEN_HH
#define TIMED_TA_GEN_HH

#include <string>

#include "omega/fasttgba/acc_dict.hh"
#include "omega/fasttgba/ap_dict.hh"
#include "timed/timed_core.hh"

namespace rovozo
{
  class TAGen : public timed_core
  {
  public:
    TAGen();
    ~TAGen() override;
    TAGen(const TAGen&) = delete;
    TAGen& operator=(const TAGen&) = delete;

    // Loads the model file, without property clocks.  Failures: a file
    // that cannot be opened, a model with errors, an error while
    // declarations are processed, a model that does not fit the state
    // layout (std::runtime_error).
    void read(std::string file);

    // Sizes the per-process mark list to the processes and registers a
    // mark named after each process with a Büchi location.  Neither
    // dictionary is owned.
    void set_acc_dict(omega::acc_dict* dict);
    // Appends the model text of every proposition to the dictionary's
    // texts and gives kind 2 to the propositions that compare a model
    // clock; a proposition that reads a clock in any other way ends the
    // run with status 1.
    void set_ap_dict(omega::ap_dict* dict);

    // Whether the expression involves a clock.
    bool has_a_clock(NTA::expression_t e);
    // Whether it is one comparison (<, <=, >=, >) of exactly one clock
    // operand with a non-clock operand.
    bool is_a_clock_constrain(NTA::expression_t e);

    // Prints every successor of the state on standard output.
    void test1(char* state);
    // The state's locations, property slot, invariants and evaluator view,
    // or its error's text.
    std::string showNode(char* state);
  };
}

#endif

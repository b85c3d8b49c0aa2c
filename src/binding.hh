// Binding the property's atoms to expressions of the model: every
// proposition, clock-constraint and clock-reset variable of the run's
// dictionary gets the text of the model expression it stands for, which the
// timed generator parses back.
#ifndef TMC_SRC_BINDING_HH
#define TMC_SRC_BINDING_HH

#include <string>

#include "nta/expression.hh"
#include "omega/tgba/bdddict.hh"

namespace XYZ
{
  // Reads the model (ends the run with status 1 when it cannot be read or
  // has errors) and fills dict->var_expr_map and dict->atom_cc_set.  The
  // model's errors go to standard output, its warnings to the error
  // stream.  A proposition that may change a variable, or that mentions a
  // clock without being a clock constraint, ends the run with status 1.
  // `dict` stays the caller's; one parse of the model and of every atom.
  void set_bdd_dict(std::string model_file, omega::bdd_dict* dict);

  // Whether the expression mentions a clock anywhere, under a negation or
  // inside a compound expression too.  Linear in the expression's size.
  bool has_a_clock(NTA::expression_t e);

  // Whether the expression compares exactly one clock side with a side
  // that mentions no clock by <, <=, >= or >.
  bool is_a_clock_constrain(NTA::expression_t e);

  // The model text of a clock constraint and of a clock reset of property
  // clock `clock`: "_x0 >= 5", "_x2 = 0".
  std::string clock_constraint_text(int clock, int op, int bound);
  std::string clock_reset_text(int clock);
}

#endif

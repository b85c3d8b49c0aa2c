// How the model reads one proposition of the property.  Both routes bind
// their propositions through bind_proposition, so a proposition is
// accepted or refused the same way whichever check runs: it must not
// change the state it is evaluated in, and when it mentions a clock
// anywhere it must be a single comparison of one clock with a clock-free
// value, which the generators apply to the zone; else it must be an
// integer or boolean value.
#ifndef TIMED_PROPOSITIONS_HH
#define TIMED_PROPOSITIONS_HH

#include <string>

#include "nta/expression.hh"

namespace omega
{
  namespace ltl
  {
    class formula;
  }
}

namespace rovozo
{
  // The text of the property that atom `f` stands for, as the property
  // wrote it: a proposition's own text, or for the constraint on the clock
  // of a timed operator that operator ("U[>5]", "<>[x<=3]") even where
  // negation turned it into another; "" for any other atom.
  std::string written_place(const omega::ltl::formula* f);

  // Whether the expression mentions a clock anywhere: a subexpression of
  // clock type, a clock (or an array of clocks) that it names, or one that
  // a function it calls reads.  False for an empty expression.
  bool mentions_clock(NTA::expression_t e);

  // Whether the expression is one comparison by <, <=, >= or > of an
  // operand of clock type with an operand that mentions no clock.
  bool is_clock_comparison(NTA::expression_t e);

  // The message that refuses the proposition `name`, parsed as `e` in the
  // model, or "" when it is accepted: a proposition that may assign a
  // variable (an assignment, an increment, a call of a function that
  // writes one), one that mentions a clock without being a clock
  // comparison, and a clock-free one that is no integer or boolean value
  // (an array, a record, a channel, a process), are refused.  `parsed` is
  // false when reading `e` recorded errors in the model: what is left of
  // it has no reliable type, and it is refused later as a syntax error.
  std::string proposition_refusal(const std::string& name, NTA::expression_t e,
                                  bool parsed);

  // Checks the proposition as proposition_refusal does; a refused one ends
  // the run with its message on the error stream and status 1.  True when
  // the model reads it as a clock constraint.
  bool bind_proposition(const std::string& name, NTA::expression_t e,
                        bool parsed);
}

#endif

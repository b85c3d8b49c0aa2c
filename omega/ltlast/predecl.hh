// Forward declarations of the formula node classes and visitors.
#ifndef OMEGA_LTLAST_PREDECL_HH
#define OMEGA_LTLAST_PREDECL_HH

namespace omega
{
  namespace ltl
  {
    // These are incomplete types: headers may hold pointers or references to them, but calling
    // members or deriving needs the full header.
    class formula;
    class ref_formula;
    class constant;
    class atomic_prop;
    class unop;
    class binop;
    class multop;
    class tbinop;
    class timed_next;
    class atomic_clock_constraint;
    class clock_reset;
    class automatop;
    class nfa;

    class visitor;
    class const_visitor;

    class environment;
  }
}

#endif

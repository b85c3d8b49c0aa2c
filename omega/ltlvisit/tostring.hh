// Printing formulas, in the property syntax and in Spin's syntax.
#ifndef OMEGA_LTLVISIT_TOSTRING_HH
#define OMEGA_LTLVISIT_TOSTRING_HH

#include <iosfwd>
#include <string>

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    /// Print `f` in the property syntax on `os`.  With `parenthesize_all`
    /// every atom and every nested unary node gets parentheses too.
    ///
    /// Printing a pending timed obligation (timed_next) numbers its clock
    /// if it has no number yet.
    std::ostream& to_string(const formula* f, std::ostream& os,
                            bool parenthesize_all = false);
    std::string to_string(const formula* f, bool parenthesize_all = false);

    /// The same in the syntax of Spin's never claims.
    std::ostream& to_spin_string(const formula* f, std::ostream& os,
                                 bool parenthesize_all = false);
    std::string to_spin_string(const formula* f, bool parenthesize_all = false);
  }
}

#endif

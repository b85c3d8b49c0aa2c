// Printing BDDs with the names of the formulas their variables stand for.
#ifndef OMEGA_TGBA_BDDPRINT_HH
#define OMEGA_TGBA_BDDPRINT_HH

#include <bdd.h>
#include <iosfwd>
#include <string>

namespace omega
{
  class bdd_dict;

  // Variables print as their formula; acceptance variables as the formula
  // in double quotes, or as Acc[formula] in the set and package formats;
  // state variables as Now[formula] and Next[formula]; a variable the
  // dictionary does not know as "?" and its number.  These printers share
  // process-wide state: one print at a time.

  // The literals of the cube `b`, separated by blanks, a negative one
  // preceded by "! ".  `b` must be a single cube.
  std::ostream& bdd_print_sat(std::ostream& os, const bdd_dict* dict, bdd b);
  std::string bdd_format_sat(const bdd_dict* dict, bdd b);

  // For every path of `b`, " " and the name of each variable set to 1.
  std::ostream& bdd_print_acc(std::ostream& os, const bdd_dict* dict, bdd b);

  // The variables set to 1 on the paths of `b`, as "{a, b}"; nothing at
  // all for false.
  std::ostream& bdd_print_accset(std::ostream& os, const bdd_dict* dict, bdd b);
  std::string bdd_format_accset(const bdd_dict* dict, bdd b);

  // The package's own set, Graphviz and node-table formats.
  std::ostream& bdd_print_set(std::ostream& os, const bdd_dict* dict, bdd b);
  std::string bdd_format_set(const bdd_dict* dict, bdd b);
  std::ostream& bdd_print_dot(std::ostream& os, const bdd_dict* dict, bdd b);
  std::ostream& bdd_print_table(std::ostream& os, const bdd_dict* dict, bdd b);

  // `b` read back as a formula (a disjunction of cubes) and printed.
  std::ostream& bdd_print_formula(std::ostream& os, const bdd_dict* dict,
                                  bdd b);
  std::string bdd_format_formula(const bdd_dict* dict, bdd b);
}

#endif

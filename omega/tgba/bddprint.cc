// Printing BDDs with the names of the formulas their variables stand for.
#include "omega/tgba/bddprint.hh"

#include <ostream>
#include <sstream>

#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"

namespace omega
{
  namespace
  {
    // The package calls the handlers below without any context: the print
    // in progress is described here.
    std::ostream* print_stream;
    // Set by start() at the beginning of every print and read by bdd_print_variable, so the
    // handlers below are only meaningful while one of the public printers is running.
    const bdd_dict* print_dict;
    bool print_acc_brackets = false;
    // Becomes true once print_accset_handler has written the opening brace, so later variables get
    // ", " instead of "{" and bdd_print_accset knows whether to close the set.
    bool accset_open = false;
    // Reset by bdd_print_sat before each walk, so the first literal printed gets no leading blank.
    bool first_literal = true;

    std::ostream& formula_text(std::ostream& os, const ltl::formula* f)
    {
      return ltl::to_string(f, os, false);
    }

    // Tries the tables in a fixed order: proposition-kind, then acceptance, then Now, then Next by
    // looking up v - 1, since a state's Next variable is the number after its Now. Example: if
    // state formula f has Now variable 7, then 7 prints as Now[f] and 8 as Next[f].
    void bdd_print_variable(std::ostream& os, int v)
    {
      auto vi = print_dict->var_formula_map.find(v);
      if (vi != print_dict->var_formula_map.end())
        {
          formula_text(os, vi->second);
          return;
        }
      auto ai = print_dict->acc_formula_map.find(v);
      if (ai != print_dict->acc_formula_map.end())
        {
          // The bracket form is chosen by start's third argument: bdd_print_accset and the package
          // formats pass true, while bdd_print_sat and bdd_print_acc pass false.
          if (print_acc_brackets)
            formula_text(os << "Acc[", ai->second) << ']';
          else
            formula_text(os << '"', ai->second) << '"';
          return;
        }
      auto ni = print_dict->now_formula_map.find(v);
      if (ni != print_dict->now_formula_map.end())
        {
          formula_text(os << "Now[", ni->second) << ']';
          return;
        }
      ni = print_dict->now_formula_map.find(v - 1);
      if (ni != print_dict->now_formula_map.end())
        {
          formula_text(os << "Next[", ni->second) << ']';
          return;
        }
      os << '?' << v;
    }

    void start(std::ostream& os, const bdd_dict* dict, bool brackets)
    {
      print_stream = &os;
      print_dict = dict;
      print_acc_brackets = brackets;
    }

    // bdd_allsat calls this once per path with one entry per variable: negative means the variable
    // is absent from the path, 0 means it is negated, and positive means it is set. Example: for
    // the cube a & !b this writes "a ! b", in variable order.
    void print_sat_handler(char* varset, int size)
    {
      for (int v = 0; v < size; ++v)
        {
          if (varset[v] < 0)
            continue;
          if (!first_literal)
            *print_stream << ' ';
          first_literal = false;
          if (varset[v] == 0)
            *print_stream << "! ";
          bdd_print_variable(*print_stream, v);
        }
    }

    // Only variables set to 1 are written, each after a blank, and negated ones are skipped.
    // Several paths are written one after another with no separator between them.
    void print_acc_handler(char* varset, int size)
    {
      for (int v = 0; v < size; ++v)
        if (varset[v] > 0)
          {
            *print_stream << ' ';
            bdd_print_variable(*print_stream, v);
          }
    }

    // Every path adds to one shared brace set, so the set's contents are the union of the positive
    // variables over all paths.
    void print_accset_handler(char* varset, int size)
    {
      for (int v = 0; v < size; ++v)
        if (varset[v] > 0)
          {
            *print_stream << (accset_open ? ", " : "{");
            bdd_print_variable(*print_stream, v);
            accset_open = true;
          }
    }

    // Prints `b` in one of the package's formats, naming the variables
    // after the dictionary.
    std::ostream& print_with_hook(std::ostream& os, const bdd_dict* dict,
                                  const bdd_ioformat& format, const bdd& b)
    {
      // The hook is removed after the print so that streaming a BDD elsewhere does not call
      // bdd_print_variable with a stale print_dict.
      start(os, dict, true);
      bdd_strm_hook(bdd_print_variable);
      os << format << b;
      bdd_strm_hook(nullptr);
      return os;
    }

    // Runs one of the stream printers on a string stream and returns the text, so each
    // bdd_format_* function matches its bdd_print_* counterpart.
    template <typename Print>
    std::string format_with(Print print, const bdd_dict* dict, const bdd& b)
    {
      std::ostringstream os;
      print(os, dict, b);
      return os.str();
    }
  }

  std::ostream& bdd_print_sat(std::ostream& os, const bdd_dict* dict, bdd b)
  {
    start(os, dict, false);
    // bdd_satone returns one path of b, which equals b only when b is already a single cube; a
    // wider BDD would otherwise be printed as several cubes run together.
    OMEGA_ASSERT(bdd_satone(b) == b);
    first_literal = true;
    bdd_allsat(b, print_sat_handler);
    return os;
  }

  std::string bdd_format_sat(const bdd_dict* dict, bdd b)
  {
    return format_with(bdd_print_sat, dict, b);
  }

  std::ostream& bdd_print_acc(std::ostream& os, const bdd_dict* dict, bdd b)
  {
    start(os, dict, false);
    bdd_allsat(b, print_acc_handler);
    return os;
  }

  std::ostream& bdd_print_accset(std::ostream& os, const bdd_dict* dict, bdd b)
  {
    start(os, dict, true);
    // This must be reset before the walk, or a previous set's state would suppress the opening
    // brace.
    accset_open = false;
    bdd_allsat(b, print_accset_handler);
    // If no path set any variable, no brace was opened, so nothing at all is written.
    if (accset_open)
      os << '}';
    return os;
  }

  std::string bdd_format_accset(const bdd_dict* dict, bdd b)
  {
    return format_with(bdd_print_accset, dict, b);
  }

  std::ostream& bdd_print_set(std::ostream& os, const bdd_dict* dict, bdd b)
  {
    return print_with_hook(os, dict, bddset, b);
  }

  std::string bdd_format_set(const bdd_dict* dict, bdd b)
  {
    return format_with(bdd_print_set, dict, b);
  }

  std::ostream& bdd_print_dot(std::ostream& os, const bdd_dict* dict, bdd b)
  {
    return print_with_hook(os, dict, bdddot, b);
  }

  std::ostream& bdd_print_table(std::ostream& os, const bdd_dict* dict, bdd b)
  {
    return print_with_hook(os, dict, bddtable, b);
  }

  std::ostream& bdd_print_formula(std::ostream& os, const bdd_dict* dict, bdd b)
  {
    // The returned formula carries one reference, which destroy() releases after printing. Its
    // variable lookups assert that each variable is proposition-kind.
    ltl::formula* f = bdd_to_formula(b, dict);
    formula_text(os, f);
    f->destroy();
    return os;
  }

  std::string bdd_format_formula(const bdd_dict* dict, bdd b)
  {
    return format_with(bdd_print_formula, dict, b);
  }
}

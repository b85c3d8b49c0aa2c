// Reading properties: the parser's entry point, its error list and the
// printer of that list.
#ifndef OMEGA_LTLPARSE_PUBLIC_HH
#define OMEGA_LTLPARSE_PUBLIC_HH

#include <iosfwd>
#include <list>
#include <string>
#include <utility>

#include "omega/ltlast/formula.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/ltlparse/location.hh"

namespace omega
{
  namespace ltl
  {
    /// One problem met while parsing: where it is and what it is.
    typedef std::pair<ltlyy::location, std::string> parse_error;
    /// The problems of one parse, in the order they were met.
    typedef std::list<parse_error> formula_syntax_errors;

    /// The deepest formula the parser builds: a text that nests operators
    /// more deeply is refused with an error, so that no pass over a parsed
    /// formula can run out of stack.  It is the limit of the rewriting
    /// passes, so that every formula the parser accepts can be rewritten
    /// and a too deep one is reported where it is written.
    const unsigned max_formula_depth = max_rewrite_depth;

    /// Parses `text` into a formula, asking `env` for every atomic
    /// proposition.  Problems are appended to `errors`; the parser goes on
    /// after most of them and then returns a formula that stands false in
    /// place of each broken part, so a caller must look at `errors` to know
    /// whether the text was correct.  The result is null when nothing
    /// sensible could be read.  A non-null result carries one reference
    /// for the caller.  `debug` writes a trace of the parse on the error
    /// stream.
    formula* parse(const std::string& text, formula_syntax_errors& errors,
                   environment& env = default_environment::instance(),
                   bool debug = false);

    /// Prints each error under `text` with carets marking its columns.
    /// Returns whether there was any error.
    bool format_parse_errors(std::ostream& os, const std::string& text,
                             const formula_syntax_errors& errors);
  }
}

#endif

// Reading the property of a run from the property file.
#ifndef TMC_SRC_PROPERTY_HH
#define TMC_SRC_PROPERTY_HH

#include <string>
#include <vector>

#include "omega/ltlast/formula.hh"

namespace XYZ
{
  /// The usable lines of a comment-free property text, in order: lines
  /// holding at least one letter, underscore or double quote, with their
  /// leading blanks and tabs cut and every carriage return made a blank.
  std::vector<std::string> usable_lines(const std::string& text);

  /// Handles the quantifier prefixes of a property line: "-Exists " near
  /// the start makes the property existential (`is_universal` false) and
  /// is cut, and so is "-Forall ", which changes nothing else.  Each cut
  /// removes the seven characters of the word and keeps the blank after
  /// it.
  void strip_quantifiers(std::string& text, bool& is_universal);

  /// Reads, echoes and parses the property of the run from `file`: the
  /// usable line numbered `property_index` (counted from 0; an index out of
  /// range is reset to 0, the first line).  `is_universal` must be true on
  /// entry.  A universal property is negated, so that a counter-example is
  /// sought.  Ends the process with status 1 when the file cannot be
  /// opened, holds no property or the property has syntax errors.  The
  /// result carries one reference for the caller.
  omega::ltl::formula* parser(std::string file, int& property_index,
                              bool& is_universal);
}

#endif

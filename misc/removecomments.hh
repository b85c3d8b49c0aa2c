// Strips the comments of a property file.
#ifndef TMC_MISC_REMOVECOMMENTS_HH
#define TMC_MISC_REMOVECOMMENTS_HH

#include <iosfwd>

namespace XYZ
{
  /// Copies `in` to `out` without its comments: block comments from "/*"
  /// to "*/" vanish without a trace, line comments from "//" to the line
  /// end keep their line feed (a backslash before the line feed continues
  /// the comment on the next line).  Comment marks inside single- or
  /// double-quoted text are copied as they are.
  void removecomments(std::ostream& out, std::istream& in);

  /// The same for the file named `file`; returns false when it cannot be
  /// opened or read (such as a directory).
  bool removecomments(std::ostream& out, const char* file);
}

#endif

// Running an external SAT solver and reading its answer.
#ifndef OMEGA_MISC_SATSOLVER_HH
#define OMEGA_MISC_SATSOLVER_HH

#include <vector>

#include "omega/misc/formater.hh"

namespace omega
{
  // Runs the solver command on an input and an output file, whose names
  // the two printables print (for %I and %O respectively).
  //
  // The command comes from the environment variable OMEGA_SATSOLVER,
  // which must use both %I and %O, and is "glucose %I >%O" without it.
  // It is read once, at the first call; a text without %I or %O throws
  // std::runtime_error (and the next call reads it again).
  //
  // The command is not handed to a shell.  Its text is cut into words at
  // blanks (single or double quotes group blanks into a word, a backslash
  // outside single quotes takes the next character literally); a word
  // "<", ">" or ">>", or a word starting with one of them, redirects the
  // standard input from, or the standard output to (">>": appending to),
  // the file named by the rest of the word or by the next word.  The
  // other words, with %I and %O replaced by the file names exactly as the
  // printables print them (so nothing in a name can change the words),
  // are the program and its arguments; the program is searched in PATH.
  //
  // Returns the wait status of the solver, as the platform's system()
  // would: its exit code is 127 when the program cannot be run, 1 when a
  // redirection fails; -1 when no process could be started.
  int satsolver(printable* input, printable* output);

  // The literals of the value lines ("v 1 -2 3 ... 0") of the solver's
  // output, in order, up to the first 0; "-" reads the standard input.
  // A file that cannot be opened gives no literal.
  std::vector<int> satsolver_get_solution(const char* filename);
}

#endif

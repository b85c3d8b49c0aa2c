// Infinite words: the labels of an accepting run, without its states.
#ifndef OMEGA_TGBAALGOS_WORD_HH
#define OMEGA_TGBAALGOS_WORD_HH

#include <bdd.h>
#include <iosfwd>
#include <list>

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  class bdd_dict;

  struct tgba_word
  {
    explicit tgba_word(const tgba_run* run);

    // Shortens the word: one letter for the whole cycle when its letters
    // are compatible, the cycle rotated back over the compatible end of
    // the prefix, and every letter reduced to one conjunction of literals.
    void simplify();

    // The prefix letters, each followed by "; ", then "cycle{", the cycle
    // letters separated by "; ", and "}".
    std::ostream& print(std::ostream& os, bdd_dict* d) const;

    typedef std::list<bdd> seq_t;
    seq_t prefix;
    seq_t cycle;
  };
}

#endif

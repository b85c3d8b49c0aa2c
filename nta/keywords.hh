// The words of the model text that are keywords, and the mode flags that
// select in which texts each of them is one.
#ifndef NTA_KEYWORDS_HH
#define NTA_KEYWORDS_HH

namespace NTA
{
  // Mode flags of the scanner; the parse entry points set them.
  enum
  {
    MODE_OLD = 1,
    MODE_NEW = 2,
    MODE_PROPERTY = 4,
    MODE_CONTROL = 16,
    MODE_STATEQUERY = 32
  };

  // The modes of the current text (a combination of the flags above).
  extern unsigned syntaxFlags;

  struct Keyword
  {
    const char* word;
    int token;      // the grammar's token code
    unsigned flags; // modes in which the word is a keyword
  };

  struct Keywords
  {
    // The row of word (length characters, need not end there), or null.
    static const Keyword* in_word_set(const char* word, unsigned length);
  };
}

// True when word is a keyword in at least one of the given modes.
bool isKeyword(const char* word, unsigned flags);

#endif

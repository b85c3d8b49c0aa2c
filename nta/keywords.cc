// The keywords of the model text and the syntax modes of each.
#include "nta/keywords.hh"

#include <cstring>

#include "xta_grammar.hh"

namespace NTA
{
  unsigned syntaxFlags = 0;

  namespace
  {
    // Flags: 2 new syntax; 3 old and new; 4 properties; 6 new and
    // properties; 7 all three; 20 properties with control (never a keyword
    // for the scanner); 32 state queries; 34 new and state queries; 35 old,
    // new and state queries.  Sorted by word for the search below.
    const Keyword table[] = {
      {"after_update", T_AFTER, 2},
      {"and", T_KW_AND, 7},
      {"assert", T_ASSERT, 2},
      {"assign", T_ASSIGN, 3},
      {"before_update", T_BEFORE, 2},
      {"bool", T_BOOL, 35},
      {"broadcast", T_BROADCAST, 3},
      {"buchi", T_BUCHI, 3},
      {"chan", T_CHAN, 35},
      {"clock", T_CLOCK, 35},
      {"commit", T_COMMIT, 3},
      {"const", T_CONST, 35},
      {"control", T_CONTROL, 20},
      {"control_t", T_CONTROL_T, 20},
      {"deadlock", T_DEADLOCK, 4},
      {"default", T_DEFAULT, 34},
      {"do", T_DO, 34},
      {"else", T_ELSE, 34},
      {"exists", T_EXISTS, 6},
      {"false", T_FALSE, 7},
      {"for", T_FOR, 34},
      {"forall", T_FORALL, 6},
      {"guard", T_GUARD, 3},
      {"if", T_IF, 34},
      {"imply", T_KW_IMPLY, 7},
      {"inf", T_INF, 20},
      {"init", T_INIT, 35},
      {"int", T_INT, 7},
      {"meta", T_META, 34},
      {"not", T_KW_NOT, 7},
      {"or", T_KW_OR, 7},
      {"priority", T_PRIORITY, 3},
      {"process", T_PROCESS, 3},
      {"progress", T_PROGRESS, 2},
      {"resultset", T_RESULTSET, 32},
      {"return", T_RETURN, 34},
      {"scalar", T_SCALAR, 7},
      {"select", T_SELECT, 2},
      {"state", T_STATE, 3},
      {"struct", T_STRUCT, 34},
      {"sup", T_SUP, 20},
      {"sync", T_SYNC, 3},
      {"system", T_SYSTEM, 3},
      {"trans", T_TRANS, 35},
      {"true", T_TRUE, 7},
      {"typedef", T_TYPEDEF, 34},
      {"urgent", T_URGENT, 3},
      {"void", T_VOID, 35},
      {"while", T_WHILE, 34},
    };
    const unsigned tableSize = sizeof(table) / sizeof(table[0]);
    const unsigned minLength = 2;
    const unsigned maxLength = 13;

    // Compares the first length characters of word with a NUL-ended row.
    int compare(const char* word, unsigned length, const char* row)
    {
      int c = std::strncmp(word, row, length);
      if (c != 0)
        return c;
      return row[length] == '\0' ? 0 : -1;
    }
  }

  const Keyword* Keywords::in_word_set(const char* word, unsigned length)
  {
    if (word == nullptr || length < minLength || length > maxLength)
      return nullptr;
    unsigned lo = 0, hi = tableSize;
    while (lo < hi)
      {
        unsigned mid = (lo + hi) / 2;
        int c = compare(word, length, table[mid].word);
        if (c == 0)
          return &table[mid];
        if (c < 0)
          hi = mid;
        else
          lo = mid + 1;
      }
    return nullptr;
  }
}

bool isKeyword(const char* word, unsigned flags)
{
  if (word == nullptr)
    return false;
  const NTA::Keyword* k = NTA::Keywords::in_word_set(word, std::strlen(word));
  return k != nullptr && (k->flags & flags) != 0;
}

// The scanner of properties, as the parser calls it.
#ifndef OMEGA_LTLPARSE_PARSEDECL_HH
#define OMEGA_LTLPARSE_PARSEDECL_HH

#include "omega/ltlparse/ltlparse.hh"

#define YY_DECL                                                                \
  int ltlyylex(ltlyy::parser::semantic_type* yylval, ltlyy::location* yylloc)
YY_DECL;

/// Makes `text` the scanner's input.  Every text is read afresh: the
/// scanner starts in its initial state with nothing left over from an
/// earlier text.
void flex_set_buffer(const char* text);

#endif

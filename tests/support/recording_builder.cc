// A builder that records the reports of the text parser as text.
#include "tests/support/recording_builder.hh"

using namespace NTA::Constants;

// Gives each operator kind the spelling of its enumerator, so that entries read like
// "exprBinary(PLUS)". A kind missing from the list falls to the default and is recorded as its
// integer value, so a new enumerator still gives an entry, only a numeric one.
std::string RecordingBuilder::kind(kind_t k)
{
  switch (k)
    {
// Each KIND(K) expands to a case label that returns K's own name through the preprocessor's
// stringizing operator; the macro is undefined right after the list so it cannot clash with
// anything later.
#define KIND(K)                                                                \
  case K:                                                                      \
    return #K;
      KIND(PLUS)
      KIND(MINUS) KIND(MULT) KIND(DIV) KIND(MOD) KIND(BIT_AND) KIND(BIT_OR)
        KIND(BIT_XOR) KIND(BIT_LSHIFT) KIND(BIT_RSHIFT) KIND(AND) KIND(OR)
          KIND(MIN) KIND(MAX) KIND(RATE) KIND(LT) KIND(LE) KIND(EQ) KIND(NEQ)
            KIND(GE) KIND(GT) KIND(NOT) KIND(ASSIGN) KIND(ASSPLUS)
              KIND(ASSMINUS) KIND(ASSDIV) KIND(ASSMOD) KIND(ASSMULT)
                KIND(ASSAND) KIND(ASSOR) KIND(ASSXOR) KIND(ASSLSHIFT)
                  KIND(ASSRSHIFT) KIND(EF) KIND(EG) KIND(AF) KIND(AG)
                    KIND(LEADSTO) KIND(A_UNTIL) KIND(A_WEAKUNTIL) KIND(EF2)
                      KIND(EG2) KIND(AF2) KIND(AG2) KIND(AG_R) KIND(EF_R)
                        KIND(CONTROL) KIND(EF_CONTROL) KIND(CONTROL_TOPT)
                          KIND(SUP) KIND(INF)
#undef KIND
                            default : return std::to_string(int(k));
    }
}

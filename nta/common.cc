// Names of the node kinds, and the report of a failed internal assertion.
#include "nta/common.hh"

#include <cstdio>
#include <cstdlib>

using namespace NTA::Constants;

// Maps each kind_t value to the spelling of its enumerator; expression_t::getKindStr reports kinds
// through it. The parameter is a plain int, so any integer may be passed, not only enum values.
const char* NTA::Constants::kindName(int kind)
{
  // Each value in the enum has its own case. A value in a gap between runs falls to the default;
  // for example 16 lies between RATE (14) and LT (20).
  switch (kind)
  {
  case PLUS: return "PLUS";
  case MINUS: return "MINUS";
  case MULT: return "MULT";
  case DIV: return "DIV";
  case MOD: return "MOD";
  case BIT_AND: return "BIT_AND";
  case BIT_OR: return "BIT_OR";
  case BIT_XOR: return "BIT_XOR";
  case BIT_LSHIFT: return "BIT_LSHIFT";
  case BIT_RSHIFT: return "BIT_RSHIFT";
  case AND: return "AND";
  case OR: return "OR";
  case MIN: return "MIN";
  case MAX: return "MAX";
  case RATE: return "RATE";
  case LT: return "LT";
  case LE: return "LE";
  case EQ: return "EQ";
  case NEQ: return "NEQ";
  case GE: return "GE";
  case GT: return "GT";
  case NOT: return "NOT";
  case FORALL: return "FORALL";
  case EXISTS: return "EXISTS";
  case ASSIGN: return "ASSIGN";
  case ASSPLUS: return "ASSPLUS";
  case ASSMINUS: return "ASSMINUS";
  case ASSDIV: return "ASSDIV";
  case ASSMOD: return "ASSMOD";
  case ASSMULT: return "ASSMULT";
  case ASSAND: return "ASSAND";
  case ASSOR: return "ASSOR";
  case ASSXOR: return "ASSXOR";
  case ASSLSHIFT: return "ASSLSHIFT";
  case ASSRSHIFT: return "ASSRSHIFT";
  case EF: return "EF";
  case EG: return "EG";
  case AF: return "AF";
  case AG: return "AG";
  case LEADSTO: return "LEADSTO";
  case A_UNTIL: return "A_UNTIL";
  case A_WEAKUNTIL: return "A_WEAKUNTIL";
  case EF2: return "EF2";
  case EG2: return "EG2";
  case AF2: return "AF2";
  case AG2: return "AG2";
  case AG_R: return "AG_R";
  case EF_R: return "EF_R";
  case CONTROL: return "CONTROL";
  case EF_CONTROL: return "EF_CONTROL";
  case CONTROL_TOPT: return "CONTROL_TOPT";
  case SUP: return "SUP";
  case INF: return "INF";
  case IDENTIFIER: return "IDENTIFIER";
  case CONSTANT: return "CONSTANT";
  case ARRAY: return "ARRAY";
  case POSTINCREMENT: return "POSTINCREMENT";
  case PREINCREMENT: return "PREINCREMENT";
  case POSTDECREMENT: return "POSTDECREMENT";
  case PREDECREMENT: return "PREDECREMENT";
  case UNARY_MINUS: return "UNARY_MINUS";
  case LIST: return "LIST";
  case DOT: return "DOT";
  case INLINEIF: return "INLINEIF";
  case COMMA: return "COMMA";
  case SYNC: return "SYNC";
  case DEADLOCK: return "DEADLOCK";
  case FUNCALL: return "FUNCALL";
  case UNKNOWN: return "UNKNOWN";
  case VOID_TYPE: return "VOID_TYPE";
  case CLOCK: return "CLOCK";
  case INT: return "INT";
  case BOOL: return "BOOL";
  case SCALAR: return "SCALAR";
  case LOCATION: return "LOCATION";
  case CHANNEL: return "CHANNEL ";
  case COST: return "COST";
  case INVARIANT: return "INVARIANT";
  case INVARIANT_WR: return "INVARIANT_WR";
  case GUARD: return "GUARD";
  case DIFF: return "DIFF";
  case CONSTRAINT: return "CONSTRAINT";
  case FORMULA: return "FORMULA";
  case BUCHI: return "BUCHI";
  case RANGE: return "RANGE";
  case LABEL: return "LABEL";
  case RECORD: return "RECORD";
  case REF: return "REF";
  case URGENT: return "URGENT";
  case COMMITTED: return "COMMITTED";
  case BROADCAST: return "BROADCAST";
  case TYPEDEF: return "TYPEDEF";
  case PROCESS: return "PROCESS";
  case PROCESSSET: return "PROCESSSET";
  case INSTANCE: return "INSTANCE";
  case META: return "META";
  case FUNCTION: return "FUNCTION";
  // The lowercase "unknown" differs from "UNKNOWN", which is returned for kind 600. A caller can
  // therefore tell a value that is no kind from the UNKNOWN type kind.
  default: return "unknown";
  }
}

// Reached through NTA_ASSERT and the expression file's EXPR_ASSERT and INDEX_ASSERT. It receives
// the enclosing function's name, a source label and the stringised condition. Being noreturn, the
// macros' failing branch needs no value or return path.
void NTA::assertionFailed(const char* operation, const char* file,
                          const char* condition)
{
  // With the expression macros a report reads, for example, "getKind: nta/expression: Assertion
  // `data' failed."
  std::fprintf(stderr, "%s: %s: Assertion `%s' failed.\n", operation, file,
               condition);
  // Flushing first makes sure the message is out before abort ends the process without normal exit
  // handling.
  std::fflush(stderr);
  std::abort();
}

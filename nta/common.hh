// Kinds shared by expression nodes and type nodes of the model library,
// synchronisation directions, and the library's internal assertions.
#ifndef NTA_COMMON_HH
#define NTA_COMMON_HH

namespace NTA
{
  namespace Constants
  {
    // Values 0 to 527 are expression kinds, 600 to 663 type kinds; RATE,
    // CONSTANT and ARRAY serve as both.  The gaps between the runs are no
    // kinds.
    enum kind_t
    {
      PLUS = 0,
      MINUS = 1,
      MULT = 2,
      DIV = 3,
      MOD = 4,
      BIT_AND = 5,
      BIT_OR = 6,
      BIT_XOR = 7,
      BIT_LSHIFT = 8,
      BIT_RSHIFT = 9,
      AND = 10,
      OR = 11,
      MIN = 12,
      MAX = 13,
      RATE = 14,

      LT = 20,
      LE = 21,
      EQ = 22,
      NEQ = 23,
      GE = 24,
      GT = 25,

      NOT = 30,
      FORALL = 31,
      EXISTS = 32,

      ASSIGN = 40,
      ASSPLUS = 41,
      ASSMINUS = 42,
      ASSDIV = 43,
      ASSMOD = 44,
      ASSMULT = 45,
      ASSAND = 46,
      ASSOR = 47,
      ASSXOR = 48,
      ASSLSHIFT = 49,
      ASSRSHIFT = 50,

      EF = 60,
      EG = 61,
      AF = 62,
      AG = 63,
      LEADSTO = 64,
      A_UNTIL = 65,
      A_WEAKUNTIL = 66,
      EF2 = 67,
      EG2 = 68,
      AF2 = 69,
      AG2 = 70,
      AG_R = 71,
      EF_R = 72,

      CONTROL = 80,
      EF_CONTROL = 81,
      CONTROL_TOPT = 82,
      SUP = 83,
      INF = 84,

      IDENTIFIER = 512,
      CONSTANT = 513,
      ARRAY = 514,
      POSTINCREMENT = 515,
      PREINCREMENT = 516,
      POSTDECREMENT = 517,
      PREDECREMENT = 518,
      UNARY_MINUS = 519,
      LIST = 520,
      DOT = 521,
      INLINEIF = 522,
      COMMA = 523,
      SYNC = 525,
      DEADLOCK = 526,
      FUNCALL = 527,

      UNKNOWN = 600,
      VOID_TYPE = 601,
      CLOCK = 602,
      INT = 603,
      BOOL = 604,
      SCALAR = 605,
      LOCATION = 606,
      CHANNEL = 607,
      COST = 608,
      INVARIANT = 609,
      INVARIANT_WR = 610,
      GUARD = 611,
      DIFF = 612,
      CONSTRAINT = 613,
      FORMULA = 614,
      BUCHI = 615,

      RANGE = 650,
      LABEL = 651,
      RECORD = 652,
      REF = 654,
      URGENT = 655,
      COMMITTED = 656,
      BROADCAST = 657,
      TYPEDEF = 658,
      PROCESS = 659,
      PROCESSSET = 660,
      INSTANCE = 661,
      META = 662,
      FUNCTION = 663
    };

    // The direction of a synchronisation, kept in the value of a SYNC node.
    enum synchronisation_t
    {
      SYNC_RECEIVE = 0,
      SYNC_SEND = 1
    };

    // The name of a kind ("PLUS", "CHANNEL ", ...); "unknown" for a value
    // that is no kind.
    const char* kindName(int kind);
  }

  // Reports a broken internal invariant (operation, source file, condition)
  // on the error stream and aborts.
  [[noreturn]] void assertionFailed(const char* operation, const char* file,
                                    const char* condition);
}

#define NTA_ASSERT(file, cond)                                                 \
  ((cond) ? (void)0 : ::NTA::assertionFailed(__func__, file, #cond))

#endif

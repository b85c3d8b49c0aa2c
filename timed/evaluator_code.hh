// The compiled form of model expressions and function bodies (private to
// the evaluator's sources).
#ifndef TIMED_EVALUATOR_CODE_HH
#define TIMED_EVALUATOR_CODE_HH

#include <limits>

#include "timed/evaluator.hh"

namespace rovozo
{
  const int32_t int_min = std::numeric_limits<int32_t>::min();
  const int32_t int_max = std::numeric_limits<int32_t>::max();

  // 32-bit two's complement wrap-around of an exact result.
  inline int32_t wrap(int64_t v)
  {
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }

  // The value a variable of the range starts with when it has no
  // initialiser: its lowest value when the range lies wholly above or below
  // 0, else 0.
  inline int32_t defaultValue(const Evaluator::SlotRange& r)
  {
    return (r.min > 0 && r.max > 0) || (r.min < 0 && r.max < 0) ? r.min : 0;
  }

  // Raises the EvalError of an integer operator's right operand (a zero
  // divisor, a shift outside 0 to 31).
  void checkOperand(int32_t kind, int32_t r);
  // The integer operator on two values; -1 for a kind that is none.
  int32_t applyOperator(int32_t kind, int32_t l, int32_t r);

  enum op_t : uint8_t
  {
    OP_CONST,      // i1: the value
    OP_VAR,        // flag: in the state slots; kind: 1 a constant that
                   // keeps its declared value; i1: offset; i2: count
    OP_NUM,        // a clock, channel or process: i1 its number, i2 count
    OP_ALIAS,      // i1: alias slot of a reference parameter
    OP_INDEX,      // a[b]: i1 lower index, i2 element size, c length
    OP_FIELD,      // a.field: i1 offset, i2 count
    OP_PROCMEMBER, // member of process a: i1 table of nodes per process
    OP_LOCTEST,    // process a in a location: i1 table of numbers
    OP_NOT,
    OP_NEG,
    OP_INCDEC, // kind; a target; i1 assignment info
    OP_BIN,    // kind; a, b
    OP_AND,
    OP_OR,
    OP_QUANT,      // kind; a body; i1..i2 range; c slot in values
    OP_IF,         // a ? b : c
    OP_COMMA,      // a, b
    OP_ZCONSTR,    // x_a - x_b kind (c - i1); a, b clock nodes or -1
    OP_CLOCKSET,   // clock a := b
    OP_CLOCKCOPY,  // clock a := clock b + c
    OP_ASSIGN,     // a := b; i1 assignment info
    OP_ASSIGNCOPY, // array or record a := b
    OP_COMPOUND,   // a op= b
    OP_CALL,       // i1 call site
    OP_UNKNOWN,    // flag: 0 nulop, 1 unop, 2 binop, 3 ternop, 4 clocks
    OP_ZERO
  };

  struct Evaluator::Node
  {
    uint8_t op;
    uint8_t flag;
    int32_t kind;
    int32_t a, b, c;
    int32_t i1, i2;
  };

  // An assigned target, for the message of a value out of its range (the
  // range is that of the slot written, see rangeAt).
  struct Evaluator::AssignInfo
  {
    NTA::expression_t target;
    int32_t process;
  };

  struct Evaluator::Alias
  {
    EvalValue ref;
  };

  struct Evaluator::Copy
  {
    // A local or parameter initialised at every entry of its scope.
    NTA::symbol_t symbol;
    int32_t offset, count;
    std::vector<int32_t> parts;      // nodes
    std::vector<int32_t> partCounts; // values each part gives
  };

  struct Evaluator::FuncCode
  {
    struct Param
    {
      bool ref;
      int32_t alias;  // reference parameters
      int32_t offset; // value parameters: slot in values
      int32_t count;  // values (arrays and records), 1 for a scalar
      bool aggregate;
      NTA::symbol_t symbol;
    };
    // A function's code is made in two steps: its parameters when a call
    // of it is first compiled (the call site needs no more), its body
    // later, from the list of pending bodies, so that compiling a chain of
    // calls takes no stack per call.
    enum state_t : uint8_t
    {
      PENDING,   // parameters only
      COMPILING, // its parameters or its body are being compiled
      DONE,      // the body is compiled
      CHECKED    // and so is every body it may call, none calling itself
    };
    NTA::function_t* function;
    int32_t process;
    state_t state;
    std::vector<Param> params;
    int32_t body;
    // The aliases of its reference parameters, the scope of its body.
    std::map<NTA::symbol_t, int32_t> aliases;
    // The functions its body calls (with repeats).
    std::vector<int32_t> callees;
  };

  struct Evaluator::CallSite
  {
    int32_t func;
    std::vector<int32_t> args;
    std::vector<EvalValue> scratch;
  };

  enum stmt_t : uint8_t
  {
    S_EMPTY,
    S_EXPR,
    S_FOR,
    S_ITER,
    S_WHILE,
    S_DOWHILE,
    S_BLOCK,
    S_IF,
    S_RETURN,
    S_UNSUPPORTED
  };

  struct Evaluator::Stmt
  {
    uint8_t kind;
    int32_t e1, e2, e3;         // expression nodes
    int32_t s1, s2;             // sub-statements (-1: none)
    int32_t slot, lo, hi;       // iteration variable
    std::vector<int32_t> list;  // statements of a block
    std::vector<int32_t> inits; // copies run on entry of a block
    const char* message;
  };

  struct Evaluator::CExpr
  {
    enum cls_t
    {
      INT,
      CLOCK,
      DIFF
    } cls;
    int32_t node; // INT: the value; CLOCK, DIFF: the (first) clock
    int32_t neg;  // DIFF: the clock subtracted
    int32_t off;  // CLOCK, DIFF: offset node, -1 for none
  };

  struct Evaluator::CompileScope
  {
    CompileScope* parent;
    std::map<NTA::symbol_t, int32_t> aliases;
  };
}

#endif

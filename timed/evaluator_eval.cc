// Compilation and evaluation of expressions, updates and model functions.
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <thread>
#include <unordered_set>

#include "timed/evaluator_code.hh"
#include "timed/timed_core.hh"

using namespace rovozo;
using namespace NTA;
using namespace NTA::Constants;

namespace
{

  // Recognises the six comparison kinds; compileBinary sends a comparison with a clock on either
  // side to a zone constraint instead of an integer operation.
  bool isComparison(int32_t k)
  {
    return k == LT || k == LE || k == EQ || k == NEQ || k == GE || k == GT;
  }

  bool isAssignment(int32_t k)
  {
    // Assumes the compound assignment kinds are numbered contiguously from ASSPLUS to ASSRSHIFT,
    // so a single range test covers all of them.
    return k == ASSIGN || (k >= ASSPLUS && k <= ASSRSHIFT);
  }

  // The operator of a compound assignment.
  int32_t operatorOf(int32_t k)
  {
    // Maps each compound assignment to its plain operator, for example ASSPLUS to PLUS. Any other
    // kind, ASSIGN included, comes back unchanged.
    switch (k)
      {
      case ASSPLUS:
        return PLUS;
      case ASSMINUS:
        return MINUS;
      case ASSDIV:
        return DIV;
      case ASSMOD:
        return MOD;
      case ASSMULT:
        return MULT;
      case ASSAND:
        return BIT_AND;
      case ASSOR:
        return BIT_OR;
      case ASSXOR:
        return BIT_XOR;
      case ASSLSHIFT:
        return BIT_LSHIFT;
      case ASSRSHIFT:
        return BIT_RSHIFT;
      default:
        return k;
      }
  }

  // Lists exactly the kinds that applyOperator computes. compileBinary compiles any other
  // two-operand kind to an OP_UNKNOWN node.
  bool isIntOperator(int32_t k)
  {
    switch (k)
      {
      case PLUS:
      case MINUS:
      case MULT:
      case DIV:
      case MOD:
      case BIT_AND:
      case BIT_OR:
      case BIT_XOR:
      case BIT_LSHIFT:
      case BIT_RSHIFT:
      case MIN:
      case MAX:
      case LT:
      case LE:
      case EQ:
      case NEQ:
      case GE:
      case GT:
        return true;
      default:
        return false;
      }
  }

  // Identity, not structure, is compared here: two handles to one node give the same pointer,
  // while equal expressions built separately give different ones.
  const void* nodeOf(const expression_t& e)
  {
    // An expression handle is one pointer to its shared node.
    return *reinterpret_cast<const void* const*>(&e);
  }

  // Only spreads entries over the cache buckets; compile still compares node and process per
  // entry, so colliding keys do no harm. A process of -1 contributes 2^32-1.
  uint64_t cacheKey(const expression_t& e, int32_t process)
  {
    return reinterpret_cast<uintptr_t>(nodeOf(e)) * 31u
           + static_cast<uint32_t>(process);
  }

  // The lowest address a call may start at on this thread's stack: what
  // lies below is kept for the deepest call's own evaluation and for
  // reporting.  Found once per thread; 0 where the stack is not known.
  uintptr_t stackFloor()
  {
    // The value 1 marks "not yet computed". Once the floor has been found it is a real address or
    // 0, and no frame address is below 0, so an unknown stack never triggers the limit.
    thread_local uintptr_t floor = 1;
    if (floor != 1)
      return floor;
    // Set before the lookup so that every early return leaves the "unknown" value 0.
    floor = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
      return floor;
    void* low = nullptr;
    size_t size = 0;
    size_t guard = 0;
    // pthread_attr_getstack gives the lowest address of the stack, and the stack grows down
    // towards it. The floor therefore sits above the guard pages plus a reserve.
    if (pthread_attr_getstack(&attr, &low, &size) == 0)
      {
        pthread_attr_getguardsize(&attr, &guard);
        // Reserve is a quarter of the stack, capped at 512 KiB: an 8 MiB stack reserves 512 KiB, a
        // 1 MiB stack 256 KiB.
        const size_t reserve = std::min<size_t>(size / 4, 512 * 1024);
        floor = reinterpret_cast<uintptr_t>(low) + guard + reserve;
      }
    // Reached on both outcomes of pthread_attr_getstack, so the attribute object initialised by
    // pthread_getattr_np is always released.
    pthread_attr_destroy(&attr);
    return floor;
  }

  [[noreturn]] void callsTooDeep()
  {
    // Threads of the multi-threaded check may meet the limit together:
    // the first says so and ends the run, the others wait for the end.
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    // test_and_set returns the previous state, so only the first caller sees false and prints.
    // Later callers sleep forever rather than return, as the function must not return.
    if (said.test_and_set())
      for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    std::cerr << "\nThe model's function calls nest too deep for the stack;"
                 " a larger stack (ulimit -s) lets them run."
              << std::endl;
    endRun(1);
  }

  // Gives a variable a value for as long as the scope lasts, however it
  // ends.
  template <class T> class Setting
  {
  public:
    // saved_ is initialised from var before the body overwrites it, so the destructor restores the
    // value the variable had on entry.
    Setting(T& var, T value)
      : var_(var),
        saved_(var)
    {
      var = value;
    }
    // Runs on normal exit and during stack unwinding alike, which is what lets compile and
    // compileBody throw ModelError without leaving depth, scope or call lists changed.
    ~Setting() { var_ = saved_; }
    // Copying is refused so that each saved value is restored exactly once.
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

  private:
    T& var_;
    T saved_;
  };

  // Used both for true recursion found in checkCalls and for a body that is needed while it is
  // still being compiled.
  ModelError callsItself(const function_t* fn)
  {
    return ModelError("The function " + fn->uid.getName()
                      + " calls itself; recursive functions are not"
                        " supported");
  }
}

// Nodes.

int32_t Evaluator::addNode(const Node& n)
{
  // Nodes are referred to by index. Indices stay valid as the vector grows, but a reference into
  // nodes taken before a push_back may not, which is why callers re-read nodes[...] after
  // compiling subexpressions.
  nodes.push_back(n);
  return static_cast<int32_t>(nodes.size() - 1);
}

int32_t Evaluator::constNode(int32_t v)
{
  // The constant is kept in i1. Operands a, b and c are -1 because a constant has no children.
  return addNode(Node{OP_CONST, 0, 0, -1, -1, -1, v, 0});
}

// A negative index means "no operand", so the other side is returned without a node: intOp(PLUS,
// -1, 7) yields 7. Only when both are present is an OP_BIN node added.
int32_t Evaluator::intOp(int32_t kind, int32_t a, int32_t b)
{
  if (a < 0)
    return b;
  if (b < 0)
    return a;
  return addNode(Node{OP_BIN, 0, kind, a, b, -1, 0, 0});
}

// Returns the node of an integral compiled expression. Clock and difference results are refused
// with the expression's text.
int32_t Evaluator::asInt(const CExpr& c, const expression_t& e)
{
  if (c.cls != CExpr::INT)
    throw ModelError("The clock expression " + e.toString()
                     + " is used where an integer is expected");
  return c.node;
}

// Compilation.

Evaluator::code_t Evaluator::compile(int32_t process, const expression_t& e)
{
  // Hashes node identity and process, then scans the bucket for an entry with the same node and
  // process. A hit returns code compiled earlier without touching nodes.
  uint64_t key = cacheKey(e, process);
  auto it = cache.find(key);
  if (it != cache.end())
    for (const CacheEntry& entry: it->second)
      if (nodeOf(entry.expr) == nodeOf(e) && entry.process == process)
        return entry.code;
  // Guards, invariants and propositions are free of side effects (the
  // type checker sees to it), so an expression compiled alone that assigns
  // is an update, whose value nothing reads.
  // Each level of ranges that call functions whose parameters or locals
  // have such ranges holds a compilation on the stack, as a call holds an
  // evaluation.
  if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < stackFloor())
    callsTooDeep();
  // Collects the functions that this expression's code calls. compileCall appends to whatever
  // expressionCalls points at, which for the scope below is this vector.
  std::vector<int32_t> calls;
  // compileDepth counts nested compile calls; outermost is true only for the first level, which
  // alone compiles all pending bodies and forgets unfinished ones on failure.
  const Setting<int32_t> depth(compileDepth, compileDepth + 1);
  const Setting<std::vector<int32_t>*> callList(expressionCalls, &calls);
  const bool outermost = compileDepth == 1;
  code_t code;
  try
    {
      // compileEffect rather than compileExpr lets a top-level assignment, comma list or
      // conditional update compile even though its value is not an integer expression.
      CExpr c = compileEffect(process, e);
      // An integral result is used as is; a bare clock reference is allowed as its clock number.
      // Clocks with offsets and differences are refused.
      if (c.cls == CExpr::INT)
        code = c.node;
      else if (c.cls == CExpr::CLOCK && c.off < 0)
        code = c.node; // a plain clock: its number
      else
        throw ModelError("The clock expression " + e.toString()
                         + " has no value of its own");
      // The code may run as soon as it is returned (a range read while a
      // body is compiled, too): every body it may reach is compiled first.
      // A nested compilation leaves the bodies its code does not reach to
      // the outermost one, so that compiling a chain of calls neither
      // nests nor checks the same bodies again at each level.
      if (outermost)
        compileBodies();
      else if (!calls.empty())
        compileReached(calls);
    }
  catch (...)
    {
      // A nested failure ends the outermost compilation too, which
      // forgets what neither finished.
      if (outermost)
        forgetUnfinishedFunctions();
      throw;
    }
  // The cache is only written after a successful compile, so a failing expression is compiled, and
  // fails, again at its next use.
  cache[key].push_back(CacheEntry{e, process, code});
  return code;
}

// Analyses of compiled code.

bool Evaluator::isPure(code_t c) const
{
  // Reports whether a node can be evaluated without changing any state. A negative index counts as
  // impure, and so does every op not listed: assignments, increments, calls, clock sets and
  // process members.
  if (c < 0)
    return false;
  const Node& nd = nodes[size_t(c)];
  switch (nd.op)
    {
    case OP_CONST:
    case OP_VAR:
    case OP_NUM:
      return true;
    case OP_INDEX:
    case OP_BIN:
    case OP_AND:
    case OP_OR:
      return isPure(nd.a) && isPure(nd.b);
    case OP_FIELD:
    case OP_NOT:
    case OP_NEG:
    case OP_LOCTEST:
      return isPure(nd.a);
    case OP_IF:
      return isPure(nd.a) && isPure(nd.b) && isPure(nd.c);
    // An OP_ZCONSTR operand of -1 stands for clock 0 or a zero offset, so absent operands do not
    // make the constraint impure.
    case OP_ZCONSTR:
      // Another comparison of clocks only prints a message.
      return (nd.kind == LT || nd.kind == LE || nd.kind == GT || nd.kind == GE
              || nd.kind == EQ)
             && (nd.a < 0 || isPure(nd.a)) && (nd.b < 0 || isPure(nd.b))
             && (nd.c < 0 || isPure(nd.c)) && (nd.i1 < 0 || isPure(nd.i1));
    default:
      return false;
    }
}

// Conservative: ops not listed, such as calls and process members, are assumed to read the zone.
// Constants and plain variable and slot references never do.
bool Evaluator::readsZone(int32_t n) const
{
  const Node& nd = nodes[size_t(n)];
  switch (nd.op)
    {
    case OP_CONST:
    case OP_VAR:
    case OP_NUM:
      return false;
    case OP_ZCONSTR:
      return true;
    case OP_INDEX:
    case OP_BIN:
    case OP_AND:
    case OP_OR:
      return readsZone(nd.a) || readsZone(nd.b);
    case OP_FIELD:
    case OP_NOT:
    case OP_NEG:
    case OP_LOCTEST:
      return readsZone(nd.a);
    case OP_IF:
      return readsZone(nd.a) || readsZone(nd.b) || readsZone(nd.c);
    default:
      return true;
    }
}

// Decides whether evaluation can end in a reported error. Division, modulo and shifts can (zero
// divisor, shift outside 0..31), and so can every op not listed, OP_INDEX (bounds) and OP_NUM
// included.
bool Evaluator::cannotRaise(int32_t n) const
{
  const Node& nd = nodes[size_t(n)];
  switch (nd.op)
    {
    case OP_CONST:
    case OP_VAR:
      return true;
    case OP_BIN:
      if (nd.kind == DIV || nd.kind == MOD || nd.kind == BIT_LSHIFT
          || nd.kind == BIT_RSHIFT)
        return false;
      return cannotRaise(nd.a) && cannotRaise(nd.b);
    case OP_AND:
    case OP_OR:
      return cannotRaise(nd.a) && cannotRaise(nd.b);
    case OP_NOT:
    case OP_NEG:
      return cannotRaise(nd.a);
    case OP_IF:
      return cannotRaise(nd.a) && cannotRaise(nd.b) && cannotRaise(nd.c);
    case OP_ZCONSTR:
      {
        // Plain clocks and a constant bound that a zone can hold.
        auto plainClock = [this](int32_t k) {
          return k < 0
                 || (nodes[size_t(k)].op == OP_NUM && nodes[size_t(k)].i1 >= 0
                     && nodes[size_t(k)].i1 < clockCount());
        };
        // Only a literal or a fixed constant qualifies. compileIdentifier marks fixed scalar
        // constants with kind 1 and flag 0, and their value is read from values now, at analysis
        // time.
        auto constant = [this](int32_t k, int64_t& v) {
          if (k < 0)
            return true;
          const Node& b = nodes[size_t(k)];
          if (b.op == OP_CONST)
            v = b.i1;
          else if (b.op == OP_VAR && b.flag == 0 && b.kind == 1)
            v = values[size_t(b.i1)];
          else
            return false;
          return true;
        };
        // hi comes from operand c (right-hand offset), lo from i1 (left-hand offset), matching the
        // evaluated bound c - i1.
        int64_t hi = 0, lo = 0;
        if (!plainClock(nd.a) || !plainClock(nd.b) || !constant(nd.c, hi)
            || !constant(nd.i1, lo))
          return false;
        const int64_t v = hi - lo;
        // Within ±max_clock_constant the bound passes clocks.checkConstant in evalNode, so this
        // constraint cannot raise. For example c=5 and i1=2 give 3.
        return v <= max_clock_constant && v >= -int64_t(max_clock_constant);
      }
    default:
      return false;
    }
}

// Flattens nested OP_AND nodes left to right: (a && b) && c gives a, b, c. Any other node, OP_OR
// included, is one conjunct.
void Evaluator::conjuncts(int32_t n, std::vector<code_t>& out) const
{
  const Node& nd = nodes[size_t(n)];
  if (nd.op == OP_AND)
    {
      conjuncts(nd.a, out);
      conjuncts(nd.b, out);
    }
  else
    out.push_back(n);
}

// Example: for x>0, y/z>1, clock x<3, w==1, the first two go early (all before are early). The
// clock bound reads the zone and goes to rest, ending the early run; w==1 goes to rest too because
// y/z is not error-free. Had the guard been clock x<3, w==1 with a constant bound, w==1 would
// still go early, since every conjunct before it cannot raise.
void Evaluator::splitGuard(code_t c, std::vector<code_t>& early,
                           std::vector<code_t>& rest) const
{
  early.clear();
  rest.clear();
  // An absent guard leaves both lists empty; callers therefore see no conjunct at all rather than
  // a constant true.
  if (c == no_code)
    return;
  std::vector<code_t> all;
  conjuncts(c, all);
  // A conjunct may go first when it reads no clock and changes nothing,
  // and either every conjunct before it goes first too, or neither it
  // nor any conjunct before it can raise an error: then it decides the
  // guard alone whenever it is false.
  bool allEarly = true;
  bool allSafe = true;
  for (code_t n: all)
    {
      const bool pure = isPure(n);
      const bool safe = pure && cannotRaise(n);
      if (pure && !readsZone(n) && (allEarly || (safe && allSafe)))
        early.push_back(n);
      else
        {
          rest.push_back(n);
          allEarly = false;
        }
      // Updated after the decision, so a conjunct is judged only by the conjuncts before it.
      allSafe = allSafe && safe;
    }
}

EvalValue Evaluator::eval(int32_t process, const expression_t& e)
{
  // Compiles (or finds in the cache) and evaluates against the current data, locations and zone.
  return evalNode(compile(process, e));
}

void Evaluator::evalCmd(int32_t process, const expression_t& e)
{
  // Same as eval but the value is dropped, for updates whose effect is all that matters.
  evalNode(compile(process, e));
}

int32_t Evaluator::resolveId(int32_t process, const expression_t& e)
{
  // Returns the index part of the result; for an OP_NUM reference that is the number the node
  // carries.
  return eval(process, e).index;
}

// Evaluates against the initial variable values with no locations and no zone. A clock copy then
// throws ModelError because clocks.dbm is null. The three fields are restored on return and on any
// exception before it is rethrown.
EvalValue Evaluator::evalStatic(int32_t process, const expression_t& e)
{
  int32_t* savedData = data;
  Locations savedLocations = locations;
  raw_t* savedZone = clocks.dbm;
  data = initialValues.data();
  locations = Locations();
  clocks.dbm = nullptr;
  try
    {
      EvalValue v = evalNode(compile(process, e));
      data = savedData;
      locations = savedLocations;
      clocks.dbm = savedZone;
      return v;
    }
  catch (...)
    {
      data = savedData;
      locations = savedLocations;
      clocks.dbm = savedZone;
      throw;
    }
}

Evaluator::CExpr Evaluator::compileExpr(int32_t process, const expression_t& e)
{
  // Default result: integral class with no node, no subtracted clock and no offset; the -1 fields
  // mean "absent".
  CExpr r{CExpr::INT, -1, -1, -1};
  // An empty expression compiles to the constant 1, so an absent guard or invariant holds. An
  // initialiser list evaluated as an expression also yields 1.
  if (e.empty())
    {
      r.node = constNode(1);
      return r;
    }
  kind_t kind = e.getKind();
  if (kind == LIST)
    {
      r.node = constNode(1);
      return r;
    }
  // Calls and member selections are handled before the child count, because their children count
  // differently from operators.
  if (kind == FUNCALL)
    return compileCall(process, e);
  if (kind == DOT)
    return compileDot(process, e);
  switch (e.getSize())
    {
    // No children: a literal, an identifier, or an unknown kind. flag 0 on OP_UNKNOWN selects the
    // "nulop" message and the value -1 in evalNode.
    case 0:
      if (kind == CONSTANT)
        r.node = constNode(e.getValue());
      else if (kind == IDENTIFIER)
        return compileIdentifier(process, e);
      else
        r.node = addNode(Node{OP_UNKNOWN, 0, kind, -1, -1, -1, 0, 0});
      return r;
    case 1:
      {
        switch (kind)
          {
          case NOT:
            r.node = addNode(Node{OP_NOT, 0, kind,
                                  asInt(compileExpr(process, e[0]), e[0]), -1,
                                  -1, 0, 0});
            return r;
          case UNARY_MINUS:
            r.node = addNode(Node{OP_NEG, 0, kind,
                                  asInt(compileExpr(process, e[0]), e[0]), -1,
                                  -1, 0, 0});
            return r;
          case PREINCREMENT:
          case PREDECREMENT:
          case POSTINCREMENT:
          case POSTDECREMENT:
            {
              // The target must be integral. assignInfo also checks that it is an assignable
              // variable and records the target and process for out-of-range messages.
              CExpr t = compileExpr(process, e[0]);
              if (t.cls != CExpr::INT)
                throw ModelError(
                  "A clock cannot be incremented or decremented: "
                  + e.toString());
              int32_t info = assignInfo(process, e[0]);
              r.node
                = addNode(Node{OP_INCDEC, 0, kind, t.node, -1, -1, info, 0});
              return r;
            }
          default:
            // flag 1 marks an unknown unary kind; evalNode prints it and yields the default value.
            r.node = addNode(Node{OP_UNKNOWN, 1, kind, -1, -1, -1, 0, 0});
            return r;
          }
      }
    case 2:
      return compileBinary(process, e);
    case 3:
      // Only the conditional expression has three children here, compiled for its value, so both
      // branches must be plain expressions.
      if (kind == INLINEIF)
        return compileChoice(process, e, false);
      r.node = addNode(Node{OP_UNKNOWN, 3, kind, -1, -1, -1, 0, 0});
      return r;
    default:
      // Four or more children compile to OP_ZERO, which evalNode does not handle explicitly and so
      // yields a default EvalValue.
      r.node = addNode(Node{OP_ZERO, 0, kind, -1, -1, -1, 0, 0});
      return r;
    }
}

Evaluator::CExpr Evaluator::compileIdentifier(int32_t process,
                                              const expression_t& e)
{
  CExpr r{CExpr::INT, -1, -1, -1};
  symbol_t sym = e.getSymbol();
  type_t basic = getBasicType(sym.getType());
  // Only the innermost scope is searched, and the loop always stops after one pass. A reference
  // parameter becomes an alias node read at run time from the binding of the current call.
  for (CompileScope* s = scope; s != nullptr; s = s->parent)
    {
      auto it = s->aliases.find(sym);
      if (it != s->aliases.end())
        {
          r.node = addNode(Node{OP_ALIAS, 0, 0, -1, -1, -1, it->second, 0});
          if (basic.is(CLOCK))
            r.cls = CExpr::CLOCK;
          return r;
        }
      break; // only the innermost function's parameters are visible
    }
  // Names outside the alias scope must have storage for this process, or the compile fails with
  // the symbol's name.
  VarData* v = getVarData(process, sym);
  if (v == nullptr)
    throw ModelError("The identifier " + sym.getName() + " has no value here");
  // A count of 0 from getVarData is treated as one slot.
  int32_t count = v->count > 0 ? v->count : 1;
  // kind 0 is a clock; its node carries the clock number. kinds 2 and 4 also compile to numbered
  // references but are integral. Every other kind reads or writes integer slots.
  switch (v->kind)
    {
    case 0:
      r.cls = CExpr::CLOCK;
      r.node = addNode(Node{OP_NUM, 0, 0, -1, -1, -1, v->offset, count});
      return r;
    case 2:
    case 4:
      r.node = addNode(Node{OP_NUM, 0, 0, -1, -1, -1, v->offset, count});
      return r;
    default:
      {
        // A scalar constant outside functions keeps the value it was
        // declared with (a function's constants are set at every call).
        const int32_t fixed
          = v->kind == 1 && v->storage == 0 && scope == nullptr ? 1 : 0;
        // storage 2 sets flag 1, selecting the data array instead of values when the node is read.
        r.node = addNode(Node{OP_VAR, uint8_t(v->storage == 2 ? 1 : 0), fixed,
                              -1, -1, -1, v->offset, count});
        return r;
      }
    }
}

// A field of a record is an offset into the record's slots. Otherwise the left side names a
// process, and the member is looked up per instance at run time through a table.
Evaluator::CExpr Evaluator::compileDot(int32_t process, const expression_t& e)
{
  CExpr r{CExpr::INT, -1, -1, -1};
  expression_t s = e[0];
  int32_t field = e.getIndex();
  type_t st = s.getType();
  if (st.is(RECORD))
    {
      CExpr base = compileExpr(process, s);
      int32_t offset = getRecordElementIndex(process, st, field);
      int32_t count = getElementCount(process, st.getSub(field));
      r.node
        = addNode(Node{OP_FIELD, 0, 0, asInt(base, s), -1, -1, offset, count});
      return r;
    }
  // A member of a process, in the scope of that process.
  symbol_t inst = s.getSymbol();
  // The process operand is compiled with process -1, outside any process, and must be integral; at
  // run time it selects a table row.
  int32_t proc = asInt(compileExpr(-1, s), s);
  // One entry per instance; -1 marks an instance that does not have the member, which evalNode
  // reports as an index out of bounds.
  std::vector<int32_t> table(instances.size(), -1);
  bool location = false, clock = false, found = false;
  for (size_t q = 0; q < instances.size(); ++q)
    {
      if (instances[q].instance.uid != inst
          || instances[q].instance.templ == nullptr)
        continue;
      frame_t frame = instances[q].instance.templ->frame;
      // The field index counts positions in the template's frame; an index outside this instance's
      // frame skips the instance rather than failing.
      if (field < 0 || uint32_t(field) >= frame.getSize())
        continue;
      symbol_t member = frame[field];
      found = true;
      if (member.getType().is(LOCATION))
        {
          location = true;
          // For a location the table holds its number, compared at run time with the instance's
          // current location.
          table[q] = static_cast<const state_t*>(member.getData())->locNr;
        }
      else
        {
          // Each instance's member is compiled in that instance's own process, so the table entry
          // reads the right instance's storage.
          CExpr m = compileIdentifier(static_cast<int32_t>(q),
                                      expression_t::createIdentifier(member));
          // The class of the result is taken from the last matching non-location member; a mix of
          // location and other members makes it a location test.
          clock = m.cls == CExpr::CLOCK;
          table[q] = m.node;
        }
    }
  if (!found)
    throw ModelError("No process has the member selected by " + e.toString());
  // The table is kept in procTables and named by index in i1; the process node goes in a.
  procTables.push_back(table);
  int32_t t = static_cast<int32_t>(procTables.size() - 1);
  r.node = addNode(Node{uint8_t(location ? OP_LOCTEST : OP_PROCMEMBER), 0, 0,
                        proc, -1, -1, t, 0});
  if (clock)
    r.cls = CExpr::CLOCK;
  return r;
}

// Strips subscripts and field selections to reach the base identifier: a[i].f checks a. Reference
// parameters in the current function are accepted without storage. Other names need kind 1 or 3
// storage.
int32_t Evaluator::assignInfo(int32_t process, const expression_t& target)
{
  expression_t base = target;
  while (!base.empty() && (base.getKind() == ARRAY || base.getKind() == DOT))
    base = base[0];
  if (base.empty() || base.getKind() != IDENTIFIER)
    throw ModelError(target.toString() + " cannot be assigned");
  symbol_t sym = base.getSymbol();
  if (scope == nullptr || scope->aliases.count(sym) == 0)
    {
      VarData* v = getVarData(process, sym);
      if (v == nullptr || (v->kind != 1 && v->kind != 3))
        throw ModelError(target.toString() + " cannot be assigned");
    }
  // The returned index lets store print the target's text and process when an assigned value is
  // out of range.
  assignInfos.push_back(AssignInfo{target, process});
  return static_cast<int32_t>(assignInfos.size() - 1);
}

Evaluator::CExpr Evaluator::compileBinary(int32_t process,
                                          const expression_t& e)
{
  CExpr r{CExpr::INT, -1, -1, -1};
  kind_t kind = e.getKind();
  if (isAssignment(kind))
    {
      // An assignment used as a value: integral assignments return their assigned value, while
      // clock assignments have none and are refused.
      CExpr a = compileAssign(process, e);
      const uint8_t op = nodes[size_t(a.node)].op;
      if (op == OP_CLOCKSET || op == OP_CLOCKCOPY)
        throw ModelError("A clock assignment cannot be used as a value: "
                         + e.toString());
      return a;
    }
  // All quantifiers over the same symbol in one process share one slot, made the first time, with
  // the full int range. The quantified range is evaluated now and fixed in the node.
  if (kind == FORALL || kind == EXISTS)
    {
      symbol_t sym = e[0].getSymbol();
      Key key(sym, process);
      if (vars.find(key) == vars.end())
        {
          setVar(key, VarData{1, 1, static_cast<int32_t>(values.size()), 0,
                              int_min, int_max});
          values.push_back(0);
          valueRanges.push_back(SlotRange{int_min, int_max});
        }
      int32_t slot = vars[key].offset;
      // i1 and i2 hold the inclusive lower and upper bounds, c the slot, a the body.
      std::pair<int32_t, int32_t> range = evalRange(process, sym.getType());
      int32_t body = asInt(compileExpr(process, e[1]), e[1]);
      r.node = addNode(
        Node{OP_QUANT, 0, kind, body, -1, slot, range.first, range.second});
      return r;
    }
  if (kind == ARRAY)
    {
      CExpr a = compileExpr(process, e[0]);
      if (a.cls == CExpr::DIFF || a.off >= 0)
        throw ModelError(e.toString() + " subscripts no array");
      int32_t index = asInt(compileExpr(process, e[1]), e[1]);
      type_t at = e[0].getType();
      if (!at.is(ARRAY))
        throw ModelError(e[0].toString() + " is not an array");
      std::pair<int32_t, int32_t> range = evalRange(process, at.getArraySize());
      // Computed in 64 bits so a full-width range does not overflow. A declared range [2,5] gives
      // length 4; the node keeps the length in c, the lower bound in i1 and the element size in
      // i2.
      int64_t length = static_cast<int64_t>(range.second) - range.first + 1;
      if (length <= 0 || length > int_max)
        throw ModelError("The array " + e[0].toString() + " has no elements");
      int32_t n = getElementCount(process, at.getSub());
      a.node = addNode(Node{OP_INDEX, 0, 0, a.node, index,
                            static_cast<int32_t>(length), range.first, n});
      return a;
    }
  // The left side runs only for its effect. A left side that is not integral (a clock or
  // difference reference) has nothing to run and is replaced by constant 0.
  if (kind == COMMA)
    {
      CExpr a = compileEffect(process, e[0]);
      CExpr b = compileExpr(process, e[1]);
      int32_t an = a.cls == CExpr::INT ? a.node : constNode(0);
      r.node = addNode(Node{OP_COMMA, 0, kind, an, asInt(b, e[1]), -1, 0, 0});
      return r;
    }
  if (kind == AND || kind == OR)
    {
      int32_t a = asInt(compileExpr(process, e[0]), e[0]);
      int32_t b = asInt(compileExpr(process, e[1]), e[1]);
      // A clock bound constrains the zone as it is evaluated: in a
      // disjunction of a clock bound and an integral condition the integral
      // side runs first, so that the bound applies only when that side fails.
      if (kind == OR && !e[0].getType().unknown()
          && !e[0].getType().isIntegral() && e[1].getType().isIntegral())
        std::swap(a, b);
      r.node = addNode(
        Node{uint8_t(kind == AND ? OP_AND : OP_OR), 0, kind, a, b, -1, 0, 0});
      return r;
    }
  if (!isIntOperator(kind))
    {
      r.node = addNode(Node{OP_UNKNOWN, 2, kind, -1, -1, -1, 0, 0});
      return r;
    }
  // Mixed clock/integer operands follow: only comparisons and adding or subtracting integers are
  // supported.
  CExpr a = compileExpr(process, e[0]);
  CExpr b = compileExpr(process, e[1]);
  if (a.cls == CExpr::INT && b.cls == CExpr::INT)
    {
      r.node = addNode(Node{OP_BIN, 0, kind, a.node, b.node, -1, 0, 0});
      return r;
    }
  if (isComparison(kind))
    {
      // Both sides as (clock, clock subtracted, offset); their difference
      // must bound one clock or one difference of two clocks.
      int32_t lp = -1, ln = -1, lo = -1, rp = -1, rn = -1, ro = -1;
      // An integral side contributes only an offset. A clock side gives its clock as positive, a
      // difference also its subtracted clock, and any attached offset.
      auto split = [](const CExpr& c, int32_t& p, int32_t& n, int32_t& o) {
        if (c.cls == CExpr::INT)
          o = c.node;
        else
          {
            p = c.node;
            n = c.cls == CExpr::DIFF ? c.neg : -1;
            o = c.off;
          }
      };
      split(a, lp, ln, lo);
      split(b, rp, rn, ro);
      // Clocks on the right switch sides. For 3 < x, lo is node 3 and rp is x, so pos is absent
      // and neg is x, giving 0 - x < 0 - 3, that is x > 3. For x - y <= 5, pos is x, neg is y and
      // the bound is 5.
      int32_t pos = lp >= 0 ? lp : rn;
      int32_t neg = ln >= 0 ? ln : rp;
      // A positive clock on both sides, or a subtracted clock on both, would leave more than one
      // clock on a side of the bound.
      if ((lp >= 0 && rn >= 0) || (ln >= 0 && rp >= 0))
        throw ModelError("The constraint " + e.toString()
                         + " relates more than two clocks");
      // pos - neg  kind  (ro - lo)
      r.node = addNode(Node{OP_ZCONSTR, 0, kind, pos, neg, ro, lo, 0});
      return r;
    }
  if (kind == PLUS || kind == MINUS)
    {
      // Moves the clock to the left so that 2 + x is handled like x + 2.
      if (a.cls == CExpr::INT && b.cls != CExpr::INT && kind == PLUS)
        std::swap(a, b);
      if (a.cls != CExpr::INT && b.cls == CExpr::INT)
        {
          // clock or difference plus or minus an integer
          int32_t off = b.node;
          // Subtraction negates the integer before it joins the offset, so x - 3 keeps x with
          // offset -3.
          if (kind == MINUS)
            off = addNode(Node{OP_NEG, 0, UNARY_MINUS, off, -1, -1, 0, 0});
          a.off = a.off < 0 ? off : intOp(PLUS, a.off, off);
          return a;
        }
      // x - y becomes a difference. Offsets combine as a.off - b.off: (x+1) - (y+4) has offset 1 +
      // (-4) = -3.
      if (kind == MINUS && a.cls == CExpr::CLOCK && b.cls == CExpr::CLOCK)
        {
          r.cls = CExpr::DIFF;
          r.node = a.node;
          r.neg = b.node;
          if (b.off >= 0)
            b.off = addNode(Node{OP_NEG, 0, UNARY_MINUS, b.off, -1, -1, 0, 0});
          r.off = a.off < 0 ? b.off : intOp(PLUS, a.off, b.off);
          return r;
        }
      if (kind == MINUS && a.cls == CExpr::INT && b.cls == CExpr::DIFF)
        {
          // n - (x - y + o) = y - x + (n - o)
          r.cls = CExpr::DIFF;
          r.node = b.neg;
          r.neg = b.node;
          r.off = b.off < 0 ? a.node : intOp(MINUS, a.node, b.off);
          return r;
        }
    }
  throw ModelError("Unsupported clock expression " + e.toString());
}

// Like compileExpr, but assignments, comma lists and conditionals whose value is dropped may
// contain clock assignments, which have no value.
Evaluator::CExpr Evaluator::compileEffect(int32_t process,
                                          const expression_t& e)
{
  if (e.empty())
    return compileExpr(process, e);
  const kind_t kind = e.getKind();
  if (isAssignment(kind) && e.getSize() == 2)
    return compileAssign(process, e);
  if (kind == COMMA && e.getSize() == 2)
    {
      CExpr a = compileEffect(process, e[0]);
      CExpr b = compileEffect(process, e[1]);
      int32_t an = a.cls == CExpr::INT ? a.node : constNode(0);
      CExpr r{CExpr::INT, -1, -1, -1};
      r.node = addNode(Node{OP_COMMA, 0, kind, an, asInt(b, e[1]), -1, 0, 0});
      return r;
    }
  if (kind == INLINEIF && e.getSize() == 3)
    return compileChoice(process, e, true);
  return compileExpr(process, e);
}

// dropped tells whether the value is read. When it is not, each branch may be an update such as a
// clock reset. A choice between two bare clocks is itself a clock.
Evaluator::CExpr Evaluator::compileChoice(int32_t process,
                                          const expression_t& e, bool dropped)
{
  CExpr r{CExpr::INT, -1, -1, -1};
  int32_t c = asInt(compileExpr(process, e[0]), e[0]);
  CExpr a = dropped ? compileEffect(process, e[1]) : compileExpr(process, e[1]);
  CExpr b = dropped ? compileEffect(process, e[2]) : compileExpr(process, e[2]);
  if (a.cls != CExpr::INT || b.cls != CExpr::INT)
    {
      if (a.cls == CExpr::CLOCK && b.cls == CExpr::CLOCK && a.off < 0
          && b.off < 0)
        {
          // A choice between two clocks is a clock.
          r.cls = CExpr::CLOCK;
          r.node = addNode(Node{OP_IF, 0, INLINEIF, c, a.node, b.node, 0, 0});
          return r;
        }
      throw ModelError("Unsupported clock expression " + e.toString());
    }
  r.node = addNode(Node{OP_IF, 0, INLINEIF, c, a.node, b.node, 0, 0});
  return r;
}

Evaluator::CExpr Evaluator::compileAssign(int32_t process,
                                          const expression_t& e)
{
  CExpr r{CExpr::INT, -1, -1, -1};
  kind_t kind = e.getKind();
  CExpr t = compileExpr(process, e[0]);
  if (t.cls != CExpr::INT)
    {
      // Only a bare clock, without offset, can be a target; its value may be an integer (set) or
      // another clock plus an optional offset (copy, offset in c).
      if (t.cls != CExpr::CLOCK || t.off >= 0)
        throw ModelError(e[0].toString() + " cannot be assigned");
      if (kind != ASSIGN)
        throw ModelError("A clock can only be assigned with '=': "
                         + e.toString());
      CExpr v = compileExpr(process, e[1]);
      if (v.cls == CExpr::INT)
        r.node = addNode(Node{OP_CLOCKSET, 0, kind, t.node, v.node, -1, 0, 0});
      else if (v.cls == CExpr::CLOCK)
        r.node
          = addNode(Node{OP_CLOCKCOPY, 0, kind, t.node, v.node, v.off, 0, 0});
      else
        throw ModelError("A clock cannot be assigned a clock difference: "
                         + e.toString());
      return r;
    }
  // The target is validated and recorded before the value is compiled; the record is used only for
  // messages when the stored value is out of range.
  int32_t info = assignInfo(process, e[0]);
  CExpr v = compileExpr(process, e[1]);
  int32_t vn = asInt(v, e[1]);
  if (kind == ASSIGN)
    {
      // Array or record values copy element by element at run time; scalars assign a single value.
      type_t st = e[1].getType();
      bool aggregate = st.is(ARRAY) || st.is(RECORD);
      r.node = addNode(Node{uint8_t(aggregate ? OP_ASSIGNCOPY : OP_ASSIGN), 0,
                            kind, t.node, vn, -1, info, 0});
    }
  else
    r.node = addNode(
      Node{OP_COMPOUND, 0, operatorOf(kind), t.node, vn, -1, info, 0});
  return r;
}

// Functions.

namespace
{
  // The message of a statement that function bodies cannot run.  Switch
  // statements are blocks, so they are told apart before blocks are.
  const char* unsupported(Statement* s)
  {
    if (dynamic_cast<SwitchStatement*>(s))
      return "Switch statement is not supported";
    if (dynamic_cast<CaseStatement*>(s))
      return "Case statement is not supported";
    if (dynamic_cast<DefaultStatement*>(s))
      return "Default statement is not supported";
    if (dynamic_cast<BreakStatement*>(s))
      return "Break statement is not supported";
    if (dynamic_cast<ContinueStatement*>(s))
      return "Continue statement is not supported";
    // nullptr means the statement kind is not one of the refused ones; compileStatement then
    // dispatches on its type.
    return nullptr;
  }
}

Evaluator::CExpr Evaluator::compileCall(int32_t process, const expression_t& e)
{
  CExpr r{CExpr::INT, -1, -1, -1};
  symbol_t fsym = e[0].getSymbol();
  FuncData* fd = getFuncData(process, fsym);
  if (fd == nullptr || fd->function == nullptr)
    throw ModelError("Unknown function " + e[0].toString());
  // Only the parameters are compiled here; the body is queued and compiled later by compileBodies
  // or compileReached.
  int32_t f = compileFunction(fd->function, process);
  // A call in a range read while a body is compiled runs then, not when
  // the body runs: it is the range's, not one of the body's callees.
  if (expressionCalls != nullptr)
    expressionCalls->push_back(f);
  else if (compilingFunction >= 0)
    funcCodes[size_t(compilingFunction)].callees.push_back(f);
  // e[0] is the callee, so the arguments start at e[1]. Fewer arguments than parameters fail;
  // arguments beyond the parameter count are not compiled.
  size_t nparams = funcCodes[f].params.size();
  if (e.getSize() < nparams + 1)
    throw ModelError("Too few arguments in " + e.toString());
  CallSite site;
  site.func = f;
  for (size_t i = 0; i < nparams; ++i)
    {
      expression_t arg = e[static_cast<uint32_t>(i + 1)];
      const FuncCode::Param p = funcCodes[f].params[i];
      CExpr a = compileExpr(process, arg);
      if (p.ref)
        {
          // A reference argument must denote storage: not a difference or a clock with offset, and
          // if integral, something whose base is an identifier.
          if (a.cls == CExpr::DIFF || a.off >= 0)
            throw ModelError("The argument " + arg.toString()
                             + " cannot be passed by reference");
          site.args.push_back(a.node);
          if (a.cls == CExpr::INT)
            {
              expression_t base = arg;
              while (!base.empty()
                     && (base.getKind() == ARRAY || base.getKind() == DOT))
                base = base[0];
              if (base.empty() || base.getKind() != IDENTIFIER)
                throw ModelError("The argument " + arg.toString()
                                 + " cannot be passed by reference");
            }
        }
      else
        site.args.push_back(asInt(a, arg));
    }
  // One scratch vector per call site, sized once and reused at each call, holds the evaluated
  // arguments until they are bound.
  site.scratch.resize(nparams);
  callSites.push_back(std::move(site));
  // The node only names the call site; arguments and callee live in callSites[i1].
  r.node = addNode(Node{OP_CALL, 0, 0, -1, -1, -1,
                        static_cast<int32_t>(callSites.size() - 1), 0});
  return r;
}

// Creates the local's slot with defaults, records it as set by calls, and compiles its initialiser
// into a Copy run by initLocal at each entry of the block.
int32_t Evaluator::compileLocalInit(int32_t process, const symbol_t& symbol,
                                    const expression_t& init)
{
  // The slot is made now, with the default value; the initialiser runs at
  // every entry of the scope.
  processSingleDecl(symbol, expression_t(), process, true);
  VarData* v = getVarData(process, symbol);
  if (v == nullptr || (v->kind != 1 && v->kind != 3))
    throw ModelError("The local " + symbol.getName()
                     + " has a type that functions cannot hold");
  Copy c;
  c.symbol = symbol;
  c.offset = v->offset;
  // kind 1 is one slot, kind 3 an aggregate of count slots.
  c.count = v->kind == 1 ? 1 : v->count;
  markCallSet(c.offset, c.count);
  // Flatten the initialiser along the declared type.
  struct Flatten
  {
    Evaluator& ev;
    int32_t process;
    Copy& c;
    // Appends parts in slot order. A part count of 1 is a scalar value, a positive count an
    // aggregate copied from a reference, and a negative count that many slots of defaults.
    void run(const expression_t& init, type_t type)
    {
      bool list = !init.empty() && init.getKind() == LIST;
      int32_t n = ev.getElementCount(process, type);
      if (init.empty())
        {
          c.parts.push_back(-1);
          c.partCounts.push_back(-n); // the defaults of n slots
          return;
        }
      // An aggregate initialised by an expression rather than a list, such as another array, is
      // copied from it whole.
      if (!list && (type.is(ARRAY) || type.is(RECORD)))
        {
          c.parts.push_back(ev.asInt(ev.compileExpr(process, init), init));
          c.partCounts.push_back(n);
          return;
        }
      if (type.is(ARRAY))
        {
          std::pair<int32_t, int32_t> r
            = ev.evalRange(process, type.getArraySize());
          int64_t len = static_cast<int64_t>(r.second) - r.first + 1;
          // An array initialised by {1,2} with three elements gives parts 1 and 2 and then one
          // default part for the missing element.
          for (int64_t i = 0; i < len; ++i)
            run(list && i < init.getSize() ? init[static_cast<uint32_t>(i)]
                                           : expression_t(),
                type.getSub());
          return;
        }
      if (type.is(RECORD))
        {
          for (size_t i = 0; i < type.getRecordSize(); ++i)
            run(list && i < init.getSize() ? init[static_cast<uint32_t>(i)]
                                           : expression_t(),
                type.getSub(i));
          return;
        }
      // Braces around a scalar, as in {5}, use the first element; empty braces give the default.
      if (list)
        {
          run(init.getSize() > 0 ? init[0] : expression_t(), type);
          return;
        }
      c.parts.push_back(ev.asInt(ev.compileExpr(process, init), init));
      c.partCounts.push_back(1);
    }
  } flatten{*this, process, c};
  flatten.run(init, symbol.getType());
  copies.push_back(std::move(c));
  return static_cast<int32_t>(copies.size() - 1);
}

// Grows the marker vector to match values, since slots may have been added since it was last
// sized. at() makes a slot outside the vector throw rather than write past it.
void Evaluator::markCallSet(int32_t offset, int32_t count)
{
  if (callSetValues.size() < values.size())
    callSetValues.resize(values.size(), 0);
  for (int32_t k = 0; k < count; ++k)
    callSetValues.at(size_t(offset) + size_t(k)) = 1;
}

void Evaluator::compileParams(function_t* fn, int32_t process, int32_t f)
{
  frame_t frame = fn->body->frame;
  type_t ftype = fn->uid.getType();
  // The function type has one more entry than the parameter list, so size()-1 parameters are
  // taken, and never more than the body frame holds.
  uint32_t nparams = ftype.size() > 0 ? uint32_t(ftype.size() - 1) : 0;
  std::vector<FuncCode::Param> params;
  for (uint32_t i = 0; i < nparams && i < frame.getSize(); ++i)
    {
      symbol_t sym = frame[i];
      type_t type = sym.getType();
      type_t basic = getBasicType(type);
      FuncCode::Param p{false, -1, 0, 1, false, sym};
      // Constant references are passed by value; other references become aliases.
      if (type.is(REF) && !basic.is(CONSTANT))
        {
          // By reference: an alias bound at each call.
          p.ref = true;
          // All calls of this function (for this process) share the one alias entry; bindArguments
          // rebinds it at each call.
          p.alias = static_cast<int32_t>(aliases.size());
          aliases.push_back(Alias{EvalValue()});
          funcCodes[size_t(f)].aliases[sym] = p.alias;
          params.push_back(p);
          continue;
        }
      if (basic.is(CLOCK) || basic.is(CHANNEL))
        throw ModelError("The parameter " + sym.getName() + " of "
                         + fn->uid.getName() + " must be passed by reference");
      // A value parameter gets ordinary storage, one slot or an aggregate's count of slots,
      // overwritten at each call.
      processSingleDecl(sym, expression_t(), process, true);
      VarData* v = getVarData(process, sym);
      p.offset = v->offset;
      p.count = v->kind == 3 ? v->count : 1;
      p.aggregate = v->kind == 3;
      markCallSet(p.offset, p.count);
      params.push_back(p);
    }
  funcCodes[f].params = params;
}

int32_t Evaluator::compileFunction(function_t* fn, int32_t process)
{
  // Functions are compiled once per function and process; the index is found again on every later
  // call site.
  auto key = std::make_pair(static_cast<const function_t*>(fn), process);
  auto found = funcIndex.find(key);
  if (found != funcIndex.end())
    return found->second;
  if (fn->body == nullptr)
    throw ModelError("The function " + fn->uid.getName() + " has no body");
  int32_t f = static_cast<int32_t>(funcCodes.size());
  // Registered before the parameters compile, so a parameter whose range calls this function gets
  // the same index instead of compiling it again.
  funcIndex[key] = f;
  // Being compiled until its parameters are: a parameter's range that
  // needs the function itself finds it so (compileReached).
  funcCodes.push_back(
    FuncCode{fn, process, FuncCode::COMPILING, {}, -1, {}, {}});
  compileParams(fn, process, f);
  // PENDING once parameters are done: callers may now refer to it, and the body is compiled later.
  funcCodes[size_t(f)].state = FuncCode::PENDING;
  pendingBodies.push_back(f);
  return f;
}

void Evaluator::compileBody(int32_t f)
{
  FuncCode& fc = funcCodes[size_t(f)];
  // COMPILING while the body compiles: compileReached and checkCalls treat reaching it then as a
  // call of itself.
  fc.state = FuncCode::COMPILING;
  function_t* fn = fc.function;
  const int32_t process = fc.process;
  const uint32_t nparams = static_cast<uint32_t>(fc.params.size());
  // Only the function's own parameters are aliases in its body, and its
  // calls are its callees.
  CompileScope local{nullptr, fc.aliases};
  const Setting<CompileScope*> inScope(scope, &local);
  const Setting<int32_t> inFunction(compilingFunction, f);
  // Nulled so that calls in the body go to this function's callees; a range compiled inside sets
  // its own list in compile.
  const Setting<std::vector<int32_t>*> inBody(expressionCalls, nullptr);
  const int32_t body = compileStatement(process, fn->body, fn, nparams);
  // Compiling the body may have added functions: fc may have moved.
  funcCodes[size_t(f)].body = body;
  funcCodes[size_t(f)].state = FuncCode::DONE;
}

// Takes bodies from the back. Compiling one may queue more, and the same loop picks those up until
// none is left.
void Evaluator::compileBodies()
{
  std::vector<int32_t> compiled;
  while (!pendingBodies.empty())
    {
      const int32_t f = pendingBodies.back();
      pendingBodies.pop_back();
      // A nested compilation that needed the body has compiled it.
      if (funcCodes[size_t(f)].state != FuncCode::PENDING)
        continue;
      compileBody(f);
      compiled.push_back(f);
    }
  // Checks recursion only from the bodies compiled here; functions already CHECKED are skipped.
  checkCalls(compiled);
}

// Compiles every body reachable from the roots through callees, each function visited once.
// Example: if f calls g and g is still COMPILING, a range inside g's body needs g before it
// exists, and the compile fails.
void Evaluator::compileReached(const std::vector<int32_t>& roots)
{
  std::vector<int32_t> work(roots);
  std::unordered_set<int32_t> seen(roots.begin(), roots.end());
  while (!work.empty())
    {
      const int32_t g = work.back();
      work.pop_back();
      const FuncCode::state_t state = funcCodes[size_t(g)].state;
      if (state == FuncCode::CHECKED)
        continue;
      // Its body waits for the range: the range needs the function it is
      // read for.
      if (state == FuncCode::COMPILING)
        throw callsItself(funcCodes[size_t(g)].function);
      if (state == FuncCode::PENDING)
        compileBody(g);
      for (int32_t h: funcCodes[size_t(g)].callees)
        if (seen.insert(h).second)
          work.push_back(h);
    }
  // The reached bodies are now DONE or already CHECKED, so checkCalls can walk them.
  checkCalls(roots);
}

void Evaluator::checkCalls(const std::vector<int32_t>& roots)
{
  // Depth first over the calls from each root, without recursion: a
  // frame is a function and the next of its callees to visit.  A function
  // is CHECKED once all its callees are; a callee on the stack calls
  // itself, and one whose body is not compiled is being compiled (no
  // other is left uncompiled), which it then needs.
  struct Frame
  {
    int32_t f;
    size_t next;
  };
  std::vector<Frame> stack;
  std::unordered_set<int32_t> onStack;
  // A callee already on the stack closes a cycle; for f calls g calls f, entering f the second
  // time throws. A callee still COMPILING or PENDING is also refused.
  auto enter = [&](int32_t g) {
    const FuncCode& gc = funcCodes[size_t(g)];
    if (gc.state != FuncCode::DONE || onStack.count(g) != 0)
      throw callsItself(gc.function);
    stack.push_back(Frame{g, 0});
    onStack.insert(g);
  };
  for (int32_t root: roots)
    {
      if (funcCodes[size_t(root)].state == FuncCode::CHECKED)
        continue;
      enter(root);
      while (!stack.empty())
        {
          Frame& top = stack.back();
          const FuncCode& fc = funcCodes[size_t(top.f)];
          if (top.next < fc.callees.size())
            {
              // next is advanced before entering the callee, so on return the frame continues with
              // the following callee.
              const int32_t g = fc.callees[top.next++];
              if (funcCodes[size_t(g)].state != FuncCode::CHECKED)
                enter(g);
              continue;
            }
          // All callees done: marked CHECKED so later walks, from any root, skip it.
          funcCodes[size_t(top.f)].state = FuncCode::CHECKED;
          onStack.erase(top.f);
          stack.pop_back();
        }
    }
}

void Evaluator::forgetUnfinishedFunctions()
{
  // A function whose body failed to compile, or was never reached, is
  // compiled again (and fails again) by the next call of it that is
  // compiled: none keeps a code that cannot run.
  pendingBodies.clear();
  // Entries that are not CHECKED are dropped from the index, so the next compileFunction makes a
  // new FuncCode instead of reusing this one. The old one stays in funcCodes, reset to PENDING.
  for (auto it = funcIndex.begin(); it != funcIndex.end();)
    {
      FuncCode& fc = funcCodes[size_t(it->second)];
      if (fc.state != FuncCode::CHECKED)
        {
          fc.state = FuncCode::PENDING;
          it = funcIndex.erase(it);
        }
      else
        ++it;
    }
}

// Each statement becomes a Stmt in stmts and is named by its index. A refused or unknown statement
// still compiles, into S_UNSUPPORTED, whose message is printed only when it is executed.
int32_t Evaluator::compileStatement(int32_t process, Statement* s,
                                    function_t* fn, uint32_t skip)
{
  Stmt st{S_EMPTY, -1, -1, -1, -1, -1, 0, 0, 0, {}, {}, nullptr};
  if (s == nullptr)
    {
      st.kind = S_UNSUPPORTED;
      st.message = "Unknown statement type";
    }
  else if (const char* message = unsupported(s))
    {
      st.kind = S_UNSUPPORTED;
      st.message = message;
    }
  else if (dynamic_cast<EmptyStatement*>(s))
    st.kind = S_EMPTY;
  else if (auto* x = dynamic_cast<ExprStatement*>(s))
    {
      st.kind = S_EXPR;
      st.e1 = asInt(compileEffect(process, x->expr), x->expr);
    }
  else if (auto* x = dynamic_cast<ForStatement*>(s))
    {
      st.kind = S_FOR;
      // Init and step are compiled as effects, the condition as a value; all three must be
      // integral.
      st.e1 = asInt(compileEffect(process, x->init), x->init);
      st.e2 = asInt(compileExpr(process, x->cond), x->cond);
      st.e3 = asInt(compileEffect(process, x->step), x->step);
      st.s1 = compileStatement(process, x->stat, fn, skip);
    }
  else if (auto* x = dynamic_cast<IterationStatement*>(s))
    {
      st.kind = S_ITER;
      // The iteration variable gets a slot for this process, and its range is evaluated now and
      // fixed in lo and hi.
      processSingleDecl(x->symbol, expression_t(), process, true);
      VarData* v = getVarData(process, x->symbol);
      std::pair<int32_t, int32_t> r = evalRange(process, x->symbol.getType());
      st.slot = v->offset;
      st.lo = r.first;
      st.hi = r.second;
      st.s1 = compileStatement(process, x->stat, fn, skip);
    }
  else if (auto* x = dynamic_cast<WhileStatement*>(s))
    {
      st.kind = S_WHILE;
      st.e1 = asInt(compileExpr(process, x->cond), x->cond);
      st.s1 = compileStatement(process, x->stat, fn, skip);
    }
  else if (auto* x = dynamic_cast<DoWhileStatement*>(s))
    {
      st.kind = S_DOWHILE;
      st.e1 = asInt(compileExpr(process, x->cond), x->cond);
      st.s1 = compileStatement(process, x->stat, fn, skip);
    }
  else if (auto* x = dynamic_cast<BlockStatement*>(s))
    {
      st.kind = S_BLOCK;
      // The block's own variables (a function body's frame starts with the
      // parameters) are initialised on every entry.
      frame_t frame = x->frame;
      // In the function's own body the first skip frame entries are the parameters, which
      // compileParams already placed.
      for (uint32_t i = x == fn->body ? skip : 0; i < frame.getSize(); ++i)
        {
          symbol_t sym = frame[i];
          const void* var = sym.getData();
          if (var == nullptr)
            continue;
          // The initialiser is found by matching the symbol's data pointer against the addresses
          // of the function's declared variables; a symbol without data is skipped.
          for (const variable_t& lv: fn->variables)
            if (&lv == var)
              {
                st.inits.push_back(compileLocalInit(process, sym, lv.expr));
                break;
              }
        }
      for (Statement* sub: *x)
        st.list.push_back(compileStatement(process, sub, fn, skip));
    }
  else if (auto* x = dynamic_cast<IfStatement*>(s))
    {
      st.kind = S_IF;
      st.e1 = asInt(compileExpr(process, x->cond), x->cond);
      st.s1 = compileStatement(process, x->trueStat, fn, skip);
      // s2 stays -1 without an else branch; execStmt then returns 0 when the condition is false.
      if (x->falseStat != nullptr)
        st.s2 = compileStatement(process, x->falseStat, fn, skip);
    }
  else if (auto* x = dynamic_cast<ReturnStatement*>(s))
    {
      st.kind = S_RETURN;
      st.e1 = asInt(compileExpr(process, x->value), x->value);
    }
  else
    {
      st.kind = S_UNSUPPORTED;
      st.message = "Unknown statement type";
    }
  stmts.push_back(std::move(st));
  return static_cast<int32_t>(stmts.size() - 1);
}

// Evaluation.

int32_t Evaluator::clockOf(int32_t n)
{
  // A plain clock is its number; no value needs building.
  const Node& nd = nodes[n];
  // A direct clock reference carries its number; any other node, such as a choice or process
  // member, is evaluated and its index taken. The result must be below clockCount.
  int32_t k = nd.op == OP_NUM ? nd.i1 : evalNode(n).index;
  if (k < 0 || k >= clockCount())
    emitError(err_index_out_of_bounds);
  return k;
}

// Checks the right operand before the operator runs: a zero divisor for DIV and MOD, and a shift
// count outside 0..31.
void rovozo::checkOperand(int32_t kind, int32_t r)
{
  switch (kind)
    {
    case DIV:
    case MOD:
      if (r == 0)
        emitError(err_divide_by_zero);
      break;
    case BIT_LSHIFT:
    case BIT_RSHIFT:
      if (r < 0 || r > 31)
        emitError(err_invalid_shift);
      break;
    default:
      break;
    }
}

// Callers check the operand first, so r is never 0 for DIV or MOD here. Comparisons yield 0 or 1,
// and a kind not listed yields -1.
int32_t rovozo::applyOperator(int32_t kind, int32_t l, int32_t r)
{
  switch (kind)
    {
    case PLUS:
      // Computed in 64 bits and passed to wrap, so int32 overflow does not happen in the
      // arithmetic itself.
      return wrap(static_cast<int64_t>(l) + r);
    case MINUS:
      return wrap(static_cast<int64_t>(l) - r);
    case MULT:
      return wrap(static_cast<int64_t>(l) * r);
    // The quotient of the smallest integer by -1 wraps like the others.
    case DIV:
      return r == -1 ? wrap(-static_cast<int64_t>(l)) : l / r;
    case MOD:
      // x % -1 is 0 for every x; treating it apart also covers the smallest int32, where the
      // hardware division would overflow.
      return r == -1 ? 0 : l % r;
    case BIT_LSHIFT:
      // Shifting the unsigned value drops the bits shifted out, so 1 << 31 yields the smallest
      // int32.
      return static_cast<int32_t>(static_cast<uint32_t>(l) << r);
    case BIT_RSHIFT:
      return l >> r;
    case BIT_AND:
      return l & r;
    case BIT_OR:
      return l | r;
    case BIT_XOR:
      return l ^ r;
    case MIN:
      return l < r ? l : r;
    case MAX:
      return l > r ? l : r;
    case LT:
      return l < r;
    case LE:
      return l <= r;
    case EQ:
      return l == r;
    case NEQ:
      return l != r;
    case GE:
      return l >= r;
    case GT:
      return l > r;
    default:
      return -1;
    }
}

// Evaluates both operands through intNode or operand and applies the operator. The order of
// evaluation depends on the operator.
int32_t Evaluator::binop(int32_t kind, int32_t a, int32_t b)
{
  int32_t l, r;
  switch (kind)
    {
    case DIV:
    case MOD:
    case BIT_LSHIFT:
    case BIT_RSHIFT:
    case MIN:
    case MAX:
      // The right operand first: it is checked before the left one runs.
      r = intNode(b);
      checkOperand(kind, r);
      l = intNode(a);
      break;
    default:
      l = operand(a);
      r = operand(b);
      break;
    }
  return applyOperator(kind, l, r);
}

// Shortcut for variables and literals, the commonest operands, which avoids the switch in intNode.
inline int32_t Evaluator::operand(int32_t n)
{
  const Node& nd = nodes[size_t(n)];
  if (nd.op == OP_VAR)
    return (nd.flag ? data : values.data())[nd.i1];
  if (nd.op == OP_CONST)
    return nd.i1;
  return intNode(n);
}

void Evaluator::store(int32_t info, const EvalValue& target, int32_t v)
{
  // The target is the slot at base plus index, so any reference with a non-null base can be stored
  // to, whatever its origin.
  int32_t* p = target.base + target.index;
  const SlotRange* range = rangeAt(p);
  // rangeAt returns nullptr for a slot without a declared range; such a slot takes any value.
  if (range != nullptr && (v < range->min || v > range->max))
    {
      const AssignInfo& ai = assignInfos[info];
      // The message names the target as written and its process from the AssignInfo; for a process
      // index outside the instances the name is left empty.
      std::cout << "\nassign:  "
                << (ai.process >= 0 && size_t(ai.process) < instances.size()
                      ? instances[ai.process].name
                      : std::string())
                << "." << ai.target.toString() << " = " << v
                << ", out of range";
      emitError(err_out_of_range);
    }
  *p = v;
}

void Evaluator::initLocal(int32_t init)
{
  // Walks the parts compiled by compileLocalInit and fills the local's slots in order from
  // c.offset. at counts filled slots and never passes c.count.
  const Copy& c = copies[init];
  int32_t at = 0;
  for (size_t i = 0; i < c.parts.size(); ++i)
    {
      int32_t n = c.partCounts[i];
      if (n == 1)
        {
          // Scalar part: evaluated, range-checked and stored. A part beyond the local's count is
          // still evaluated, for its effects, but not stored.
          int32_t v = intNode(c.parts[i]);
          if (at < c.count)
            {
              checkRange(valueRanges[c.offset + at], -1, c.symbol, v);
              values[c.offset + at++] = v;
            }
          continue;
        }
      int32_t have = 0;
      EvalValue src;
      // A positive count copies from the evaluated reference; a negative one means defaults for -n
      // slots with no source.
      if (n > 0)
        src = evalNode(c.parts[i]);
      else
        n = -n;
      for (int32_t k = 0; k < n && at < c.count; ++k)
        {
          const SlotRange& range = valueRanges[c.offset + at];
          int32_t v = defaultValue(range);
          // Copies source slots while the source has them; once its count is used up, the
          // remaining slots take their range's default value.
          if (src.isReference && src.base != nullptr && have < src.count)
            v = src.base[src.index + have++];
          checkRange(range, -1, c.symbol, v);
          values[c.offset + at++] = v;
        }
    }
}

EvalValue Evaluator::call(int32_t site)
{
  // Each nested call takes stack: where the thread's stack would not
  // hold one more, the run ends with a message rather than a crash.  The
  // arguments are bound by a function of their own, so that only this
  // small frame stays on the stack while the body runs.
  if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < stackFloor())
    callsTooDeep();
  // execStmt returns 1 after a return statement. Falling off the end of the body, or meeting an
  // unsupported statement, yields a default EvalValue.
  if (execStmt(bindArguments(site)) == 1)
    return returnValue;
  return EvalValue();
}

int32_t Evaluator::bindArguments(int32_t site)
{
  CallSite& cs = callSites[site];
  const FuncCode& fc = funcCodes[cs.func];
  if (fc.body < 0)
    // Compilation refuses code that reaches a body not compiled before
    // it runs (compileReached); this keeps a fault of that from running
    // no code.
    throw callsItself(fc.function);
  const size_t n = fc.params.size();
  // All arguments first, so that a nested call of the same function cannot
  // change the parameters of this one.
  for (size_t i = 0; i < n; ++i)
    cs.scratch[i] = evalNode(cs.args[i]);
  for (size_t i = 0; i < n; ++i)
    {
      const FuncCode::Param& p = fc.params[i];
      const EvalValue& v = cs.scratch[i];
      if (p.ref)
        {
          // A reference parameter takes the evaluated reference itself, so assignments in the body
          // go to the caller's storage.
          aliases[p.alias].ref = v;
          continue;
        }
      for (int32_t k = 0; k < p.count; ++k)
        {
          // Aggregates copy element by element from the argument's reference, with 0 for any
          // element it lacks; scalars take the argument's value.
          int32_t x = p.aggregate
                        ? (v.isReference && v.base != nullptr && k < v.count
                             ? v.base[v.index + k]
                             : 0)
                        : v.get();
          // Each value is checked against the parameter slot's declared range before it is
          // written.
          checkRange(valueRanges[p.offset + k], fc.process, p.symbol, x);
          values[p.offset + k] = x;
        }
    }
  return fc.body;
}

int32_t Evaluator::execStmt(int32_t s)
{
  // Loops and blocks run in functions of their own, so that the frame
  // of this one, which every nested call passes through, stays small.
  const Stmt& st = stmts[s];
  // Results: 0 means go on, 1 means a return has set returnValue, 2 means an unsupported statement
  // was met. Any nonzero result ends the enclosing blocks and loops.
  switch (st.kind)
    {
    case S_EMPTY:
      return 0;
    case S_EXPR:
      // A call statement goes straight to the call.
      if (nodes[size_t(st.e1)].op == OP_CALL)
        call(nodes[size_t(st.e1)].i1);
      else
        evalNode(st.e1);
      return 0;
    case S_FOR:
    case S_ITER:
    case S_WHILE:
    case S_DOWHILE:
      return execLoop(st);
    case S_BLOCK:
      return execBlock(st);
    case S_IF:
      if (intNode(st.e1) != 0)
        return execStmt(st.s1);
      return st.s2 >= 0 ? execStmt(st.s2) : 0;
    case S_RETURN:
      // A returned call goes straight to call, skipping the evalNode frame, which keeps the stack
      // used per nested call smaller.
      returnValue = nodes[size_t(st.e1)].op == OP_CALL
                      ? call(nodes[size_t(st.e1)].i1)
                      : evalNode(st.e1);
      return 1;
    default:
      std::cerr << st.message << std::endl;
      return 2;
    }
}

int32_t Evaluator::execBlock(const Stmt& st)
{
  // Locals are re-initialised on every entry, so each call and each loop iteration starts them
  // from their initialisers.
  for (int32_t init: st.inits)
    initLocal(init);
  for (int32_t sub: st.list)
    {
      int32_t r = execStmt(sub);
      if (r != 0)
        return r;
    }
  return 0;
}

int32_t Evaluator::execLoop(const Stmt& st)
{
  int32_t r = 0;
  switch (st.kind)
    {
    case S_FOR:
      // The for loop stops on any nonzero result, so a return inside the body leaves the loop and
      // reports 1 upward.
      for (evalNode(st.e1); intNode(st.e2) != 0; evalNode(st.e3))
        if ((r = execStmt(st.s1)) != 0)
          return r;
      return 0;
    case S_ITER:
      // Counted in 64 bits, so a range whose upper bound is the largest int32 still ends. The slot
      // keeps the last value written after the loop.
      for (int64_t v = st.lo; r == 0 && v <= st.hi; ++v)
        {
          values[st.slot] = static_cast<int32_t>(v);
          r = execStmt(st.s1);
        }
      return r;
    case S_WHILE:
      while (r == 0 && intNode(st.e1) != 0)
        r = execStmt(st.s1);
      return r;
    default: // S_DOWHILE
      // The body runs once before the condition is first tested.
      do
        r = execStmt(st.s1);
      while (r == 0 && intNode(st.e1) != 0);
      return r;
    }
}

// Integer result of a node without building an EvalValue for the common ops; every other op goes
// through evalNode and get().
int32_t Evaluator::intNode(int32_t n)
{
  const Node& nd = nodes[n];
  switch (nd.op)
    {
    case OP_CONST:
      return nd.i1;
    case OP_VAR:
      return (nd.flag ? data : values.data())[nd.i1];
    case OP_BIN:
      return binop(nd.kind, nd.a, nd.b);
    case OP_AND:
      // && and || short-circuit, so the right operand's effects and errors occur only when needed.
      return intNode(nd.a) != 0 && intNode(nd.b) != 0;
    case OP_OR:
      return intNode(nd.a) != 0 || intNode(nd.b) != 0;
    case OP_NOT:
      return intNode(nd.a) == 0;
    case OP_NEG:
      return wrap(-static_cast<int64_t>(intNode(nd.a)));
    case OP_IF:
      return intNode(nd.a) != 0 ? intNode(nd.b) : intNode(nd.c);
    case OP_CALL:
      return call(nd.i1).get();
    default:
      return evalNode(n).get();
    }
}

// Evaluates a node to a value or a reference. References carry base (integer storage) or index
// (clock or numbered slot) plus a count of slots.
EvalValue Evaluator::evalNode(int32_t n)
{
  const Node& nd = nodes[n];
  EvalValue r;
  switch (nd.op)
    {
    case OP_CONST:
      r.value = nd.i1;
      return r;
    case OP_VAR:
      r.isReference = true;
      // A reference to count slots from the start of the variable; OP_INDEX and OP_FIELD move it
      // by adjusting index.
      r.base = (nd.flag ? data : values.data()) + nd.i1;
      r.count = nd.i2;
      return r;
    case OP_NUM:
      r.isReference = true;
      r.index = nd.i1;
      r.count = nd.i2;
      return r;
    case OP_ALIAS:
      return aliases[nd.i1].ref;
    case OP_INDEX:
      {
        r = evalNode(nd.a);
        // The subscript minus the lower bound. For range [2,5] and subscript 4, v is 2, checked
        // against length 4, and the reference moves 2 times the element size.
        int64_t v = static_cast<int64_t>(intNode(nd.b)) - nd.i1;
        if (v < 0 || v >= nd.c)
          emitError(err_index_out_of_bounds);
        r.isReference = true;
        r.index += static_cast<int32_t>(v) * nd.i2;
        r.count = nd.i2;
        return r;
      }
    case OP_FIELD:
      r = evalNode(nd.a);
      r.index += nd.i1;
      r.count = nd.i2;
      return r;
    case OP_PROCMEMBER:
    case OP_LOCTEST:
      {
        // The process number selects the instance's row in the member table; a negative entry
        // means that instance lacks the member.
        int32_t p = intNode(nd.a);
        const std::vector<int32_t>& table = procTables[nd.i1];
        if (p < 0 || size_t(p) >= table.size() || table[p] < 0)
          emitError(err_index_out_of_bounds);
        if (nd.op == OP_PROCMEMBER)
          return evalNode(table[p]);
        if (locations.p == nullptr)
          throw ModelError("A location is tested where no state exists");
        // True when the instance's current location is the one the table recorded for it.
        r.value = locations[p] == table[p];
        return r;
      }
    case OP_NOT:
      r.value = intNode(nd.a) == 0;
      return r;
    case OP_NEG:
      r.value = wrap(-static_cast<int64_t>(intNode(nd.a)));
      return r;
    case OP_INCDEC:
      {
        EvalValue t = evalNode(nd.a);
        int32_t old = t.get();
        // Increments wrap like other arithmetic and are stored with the same range check as an
        // assignment. The pre forms return the new value, the post forms the old.
        int32_t now = wrap(
          static_cast<int64_t>(old)
          + ((nd.kind == PREINCREMENT || nd.kind == POSTINCREMENT) ? 1 : -1));
        store(nd.i1, t, now);
        r.value
          = (nd.kind == PREINCREMENT || nd.kind == PREDECREMENT) ? now : old;
        return r;
      }
    case OP_BIN:
      r.value = binop(nd.kind, nd.a, nd.b);
      return r;
    case OP_AND:
      r.value = intNode(nd.a) != 0 && intNode(nd.b) != 0;
      return r;
    case OP_OR:
      r.value = intNode(nd.a) != 0 || intNode(nd.b) != 0;
      return r;
    case OP_QUANT:
      {
        const bool all = nd.kind == FORALL;
        r.value = all ? 1 : 0;
        // FORALL starts at 1 and stops at the first false body, EXISTS starts at 0 and stops at
        // the first true one. An empty range gives 1 and 0 respectively.
        for (int64_t i = nd.i1; i <= nd.i2; ++i)
          {
            values[nd.c] = static_cast<int32_t>(i);
            bool v = intNode(nd.a) != 0;
            if (all && !v)
              {
                r.value = 0;
                break;
              }
            if (!all && v)
              {
                r.value = 1;
                break;
              }
          }
        return r;
      }
    case OP_IF:
      return intNode(nd.a) != 0 ? evalNode(nd.b) : evalNode(nd.c);
    case OP_COMMA:
      evalNode(nd.a);
      return evalNode(nd.b);
    case OP_ZCONSTR:
      {
        // Zone indices are shifted by one, index 0 being the reference clock used for an absent
        // side.
        uint32_t i = nd.a >= 0 ? uint32_t(clockOf(nd.a)) + 1 : 0;
        uint32_t j = nd.b >= 0 ? uint32_t(clockOf(nd.b)) + 1 : 0;
        int64_t v = (nd.c >= 0 ? int64_t(intNode(nd.c)) : 0)
                    - (nd.i1 >= 0 ? int64_t(intNode(nd.i1)) : 0);
        // Refused here, before a lower bound is negated into the zone's
        // form, so that the message gives the bound the comparison writes.
        clocks.checkConstant(v, "clock bound");
        bool ok;
        // i - j is bounded by v. Example x > 3: i is x+1, j is 0 and v is 3, and GT constrains 0 -
        // x < -3. EQ adds both the upper and the lower bound. NEQ is not handled here and only
        // prints a message.
        switch (nd.kind)
          {
          case LT:
            ok = clocks.constrainIndices(i, j, v, true);
            break;
          case LE:
            ok = clocks.constrainIndices(i, j, v, false);
            break;
          case GT:
            ok = clocks.constrainIndices(j, i, -v, true);
            break;
          case GE:
            ok = clocks.constrainIndices(j, i, -v, false);
            break;
          case EQ:
            ok = clocks.constrainIndices(j, i, -v, false)
                 && clocks.constrainIndices(i, j, v, false);
            break;
          default:
            std::cerr << "Unknown binop " << nd.kind << " on clocks"
                      << std::endl;
            return r;
          }
        // 1 when the zone stays non-empty under the constraint; the zone has been narrowed either
        // way.
        r.value = ok ? 1 : 0;
        return r;
      }
    case OP_CLOCKSET:
      {
        // The new value is computed before the target clock is resolved, and a negative value is
        // reported.
        int32_t v = intNode(nd.b);
        if (v < 0)
          emitError(err_negative_clock);
        int32_t k = clockOf(nd.a);
        clocks.set(k, v);
        r.value = v;
        return r;
      }
    case OP_CLOCKCOPY:
      {
        int32_t j = clockOf(nd.b);
        int32_t inc = nd.c >= 0 ? intNode(nd.c) : 0;
        int32_t k = clockOf(nd.a);
        check_clock_constant(inc, clocks.dim, "clock increment");
        if (clocks.dbm == nullptr)
          throw ModelError("A clock is assigned where no zone exists");
        // The copy must not make the clock negative for any valuation.
        raw_t lower = clocks.dbm[j + 1];
        if (inc < 0 && -static_cast<int64_t>(dbm_raw2bound(lower)) + inc < 0)
          emitError(err_negative_clock);
        clocks.copy(k, j, inc);
        return r;
      }
    case OP_ASSIGN:
      {
        int32_t v = intNode(nd.b);
        EvalValue t = evalNode(nd.a);
        store(nd.i1, t, v);
        r.value = v;
        return r;
      }
    case OP_ASSIGNCOPY:
      {
        EvalValue t = evalNode(nd.a);
        EvalValue s = evalNode(nd.b);
        // Nothing is copied unless both sides have integer storage; a numbered reference (clock or
        // slot number) has no base.
        if (s.base == nullptr || t.base == nullptr)
          return r;
        // Copies the shorter of the two lengths, range-checking each element against the target
        // slot.
        int32_t n = s.count < t.count ? s.count : t.count;
        for (int32_t k = 0; k < n; ++k)
          {
            int32_t v = s.base[s.index + k];
            const SlotRange* range = rangeAt(t.base + t.index + k);
            if (range != nullptr && (v < range->min || v > range->max))
              emitError(err_out_of_range);
            t.base[t.index + k] = v;
          }
        return r;
      }
    case OP_COMPOUND:
      {
        EvalValue t = evalNode(nd.a);
        // The target is read once; the operator's checks come first.
        int32_t rv = intNode(nd.b);
        checkOperand(nd.kind, rv);
        int32_t v = applyOperator(nd.kind, t.get(), rv);
        store(nd.i1, t, v);
        r.value = v;
        return r;
      }
    case OP_CALL:
      return call(nd.i1);
    case OP_UNKNOWN:
      // The flag records the operand count from compileExpr and compileBinary; nullary and binary
      // unknowns yield -1, the others the default value.
      switch (nd.flag)
        {
        case 0:
          std::cerr << "unknown nulop" << nd.kind << std::endl;
          r.value = -1;
          break;
        case 1:
          std::cerr << "Unknown unop " << nd.kind << std::endl;
          break;
        case 2:
          std::cerr << "Unknown binop " << nd.kind << std::endl;
          r.value = -1;
          break;
        default:
          std::cerr << "Unknown ternop " << nd.kind << std::endl;
          break;
        }
      return r;
    default:
      return r;
    }
}

// The type checker, the last stage of reading a model.
#include "nta/typechecker.hh"

#include <iostream>
#include <utility>
#include <vector>

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  bool none(const type_t& t)
  {
    // Compares node identity with a null handle, so it is true only for a missing type; an UNKNOWN
    // node is not none.
    return t == type_t();
  }

  type_t primitive(kind_t kind)
  {
    // Each call allocates a new node, so two results of typeOfOperator are never == to each other.
    return type_t::createPrimitive(kind);
  }

  bool hasIntegralType(const expression_t& e)
  {
    // These tests read the type already stored on the expression. is() looks through qualifiers,
    // ranges, references and labels, so a const int[0,5] operand counts as an integer.
    return e.getType().isIntegral();
  }
  bool hasIntegerType(const expression_t& e)
  {
    return e.getType().is(INT);
  }
  bool hasClockType(const expression_t& e)
  {
    return e.getType().is(CLOCK);
  }
  bool hasDiffType(const expression_t& e)
  {
    return e.getType().is(DIFF);
  }
  bool hasCostType(const expression_t& e)
  {
    return e.getType().is(COST);
  }
  bool hasVoidType(const expression_t& e)
  {
    return e.getType().is(VOID_TYPE);
  }
  bool hasRateType(const expression_t& e)
  {
    return e.getType().is(RATE);
  }
  bool hasInvariantType(const expression_t& e)
  {
    return e.getType().isInvariant();
  }
  bool hasInvariantWithRateType(const expression_t& e)
  {
    // INVARIANT_WR is what typeOfOperator gives a rate compared with an integer, and conjunctions
    // built from one. States accept it in addition to plain invariants.
    return hasInvariantType(e) || e.getType().is(INVARIANT_WR);
  }
  bool hasGuardType(const expression_t& e)
  {
    return e.getType().isGuard();
  }
  bool hasConstraintType(const expression_t& e)
  {
    return e.getType().isConstraint();
  }
  bool hasFormulaType(const expression_t& e)
  {
    return e.getType().isFormula();
  }

  bool isStorableType(const type_t& t)
  {
    // Tests the node's own kind. Unlisted kinds with children, such as qualifiers, labels, ranges
    // and references, defer to child 0. Childless unlisted kinds, such as channels, locations and
    // void, are not storable. For example, const int[0,3] is storable, while an array of channels
    // is not.
    switch (t.getKind())
      {
      case ARRAY:
        return isStorableType(t.get(0));
      case RECORD:
        for (size_t i = 0; i < t.size(); i++)
          if (!isStorableType(t.get(i)))
            return false;
        return true;
      case CLOCK:
      case INT:
      case BOOL:
      case SCALAR:
      case COST:
        return true;
      default:
        return t.size() > 0 && isStorableType(t.get(0));
      }
  }

  bool isReturnableType(const type_t& t)
  {
    // Narrower than isStorableType: only ranges and labels are looked through. Any qualifier such
    // as const, any array, any clock and any cost make the type unreturnable.
    switch (t.getKind())
      {
      case RANGE:
      case LABEL:
        return isReturnableType(t.get(0));
      case RECORD:
        for (size_t i = 0; i < t.size(); i++)
          if (!isReturnableType(t.get(i)))
            return false;
        return true;
      case INT:
      case BOOL:
      case SCALAR:
        return true;
      default:
        return false;
      }
  }

  int channelRank(const type_t& t)
  {
    // Lower is stricter. A channel that is both urgent and broadcast ranks as urgent.
    // isParameterCompatible lets an argument pass when its rank is at least the parameter's, so a
    // plain channel (2) may be passed anywhere, but an urgent one (0) only to an urgent parameter.
    if (t.is(URGENT))
      return 0;
    if (t.is(BROADCAST))
      return 1;
    return 2;
  }

  bool sameBounds(const type_t& a, const type_t& b)
  {
    std::pair<expression_t, expression_t> ra = a.getRange();
    std::pair<expression_t, expression_t> rb = b.getRange();
    // The bounds are compared as expressions, not as evaluated values.
    return ra.first.equal(rb.first) && ra.second.equal(rb.second);
  }

  // Node kinds are compared exactly, looking only through references,
  // constants and meta.
  bool scalarTypesMatch(const type_t& a, const type_t& b)
  {
    // References, constants and meta are peeled from a first, then from b. Labels must carry the
    // same name, which is what keeps differently named scalar sets apart. Two SCALAR leaves always
    // match, and any other pairing, such as LABEL against RANGE, fails.
    kind_t ka = a.getKind();
    kind_t kb = b.getKind();
    if (ka == REF || ka == CONSTANT || ka == META)
      return scalarTypesMatch(a.get(0), b);
    if (kb == REF || kb == CONSTANT || kb == META)
      return scalarTypesMatch(a, b.get(0));
    if (ka == LABEL && kb == LABEL)
      return a.getLabel(0) == b.getLabel(0)
             && scalarTypesMatch(a.get(0), b.get(0));
    if (ka == SCALAR && kb == SCALAR)
      return true;
    if (ka == RANGE && kb == RANGE)
      return scalarTypesMatch(a.get(0), b.get(0)) && sameBounds(a, b);
    return false;
  }

  bool isConstantOne(const expression_t& e)
  {
    // Only a literal 1 qualifies. An update written as 1 is then not warned about as having no
    // effect.
    return e.getKind() == CONSTANT && e.getValue() == 1;
  }

  bool isAssignmentKind(kind_t k)
  {
    // Relies on ASSIGN through ASSRSHIFT being contiguous in the enumeration.
    return k >= ASSIGN && k <= ASSRSHIFT;
  }

  // Splits an invariant into its clock part and its rate equations.
  struct RateDecomposer
  {
    // Each pair holds the operand of the rate expression, such as the cost variable c of c', and
    // the expression it is equated with.
    std::vector<std::pair<expression_t, expression_t>> rates;
    // Stays empty when no conjunct is an invariant.
    expression_t invariantPart;

    void decompose(expression_t e)
    {
      // Parts that are plain invariants are kept whole; conjunctions are split; equations with a
      // rate on either side are recorded; anything else is dropped. For example, x <= 5 && c' == 3
      // is split into x <= 5, which goes to invariantPart, and the pair (c, 3) in rates.
      if (hasInvariantType(e))
        {
          if (invariantPart.empty())
            invariantPart = e;
          else
            invariantPart = expression_t::createBinary(AND, invariantPart, e);
        }
      else if (e.getKind() == AND)
        {
          decompose(e[0]);
          decompose(e[1]);
        }
      else if (e.getKind() == EQ)
        {
          if (hasRateType(e[0]))
            rates.emplace_back(e[0][0], e[1]);
          else if (hasRateType(e[1]))
            rates.emplace_back(e[1][0], e[0]);
        }
    }
  };
}

// Compile-time values.

void CompileTimeComputableValues::visitVariable(variable_t& variable)
{
  // This set is filled by the accept call in the TypeChecker constructor, before any expression is
  // checked there.
  if (variable.uid.getType().isConstant())
    symbols.insert(variable.uid);
}

void CompileTimeComputableValues::visitInstance(instance_t& instance)
{
  if (instance.parameters == frame_t())
    return;
  for (uint32_t i = 0; i < instance.parameters.getSize(); i++)
    {
      symbol_t s = instance.parameters[i];
      type_t t = s.getType();
      // A const reference parameter names a variable rather than a value, so it is left out.
      if (!t.is(REF) && t.isConstant())
        symbols.insert(s);
    }
}

bool CompileTimeComputableValues::contains(symbol_t symbol) const
{
  return symbols.count(symbol) > 0;
}

// The checker and its visits of the system.

TypeChecker::TypeChecker(TimedAutomataSystem* system)
  : system(system),
    currentFunction(nullptr)
{
  // Collecting the compile-time values must come first, because checkExpression can reach
  // isCompileTimeComputable, for example through the bounds of a quantifier's range type.
  system->accept(compileTimeValues);
  checkExpression(system->getBeforeUpdate());
  checkExpression(system->getAfterUpdate());
}

void TypeChecker::reportError(expression_t expr, std::string msg)
{
  system->addError(expr.getPosition(), msg);
}

void TypeChecker::reportError(type_t type, std::string msg)
{
  system->addError(type.getPosition(), msg);
}

void TypeChecker::reportWarning(expression_t expr, std::string msg)
{
  system->addWarning(expr.getPosition(), msg);
}

bool TypeChecker::isCompileTimeComputable(expression_t expr) const
{
  // Every symbol the expression might read must be a known compile-time value or a function. An
  // expression with no reads, such as the literal 5, passes. N + 1 passes for a const N; x + 1
  // fails for a non-constant x.
  std::set<symbol_t> reads;
  expr.collectPossibleReads(reads);
  for (const symbol_t& s: reads)
    if (!s.getType().is(FUNCTION) && !compileTimeValues.contains(s))
      return false;
  return true;
}

void TypeChecker::visitVariable(variable_t& variable)
{
  type_t type = variable.uid.getType();
  // A failed checkExpression has already reported its own error, so the initialiser checks below
  // are skipped silently.
  checkType(type, false);
  if (variable.expr.empty() || !checkExpression(variable.expr))
    return;
  if (!isCompileTimeComputable(variable.expr))
    {
      std::cerr << variable.expr << std::endl;
      reportError(variable.expr, "Must be computable at compile time");
    }
  else if (variable.expr.changesAnyVariable())
    reportError(variable.expr, "Initialiser must be side-effect free");
  else
    variable.expr = checkInitialiser(type, variable.expr);
}

void TypeChecker::visitState(state_t& state)
{
  expression_t inv = state.invariant;
  if (inv.empty() || !checkExpression(inv))
    return;
  // A state also accepts rate equations, which plain invariants elsewhere do not.
  if (!hasInvariantWithRateType(inv))
    {
      reportError(inv, "Expression of type " + inv.getType().toString()
                         + " cannot be used as an invariant");
      return;
    }
  if (inv.changesAnyVariable())
    {
      reportError(inv, "Invariant must be side-effect free");
      return;
    }
  RateDecomposer decomposer;
  decomposer.decompose(inv);
  // Only the clock part stays as the invariant. An invariant made only of c' == 2 leaves it empty
  // and sets costRate to 2.
  state.invariant = decomposer.invariantPart;
  // Only the first rate equation's value becomes the cost rate; any others are dropped.
  if (!decomposer.rates.empty())
    state.costRate = decomposer.rates.front().second;
}

void TypeChecker::visitEdge(edge_t& edge)
{
  if (edge.select != frame_t())
    for (uint32_t i = 0; i < edge.select.getSize(); i++)
      checkType(edge.select[i].getType(), false);

  if (!edge.guard.empty() && checkExpression(edge.guard))
    {
      if (!hasGuardType(edge.guard))
        reportError(edge.guard, "Expression of type "
                                  + edge.guard.getType().toString()
                                  + " cannot be used as a guard");
      else if (edge.guard.changesAnyVariable())
        reportError(edge.guard, "Guard must be side-effect free");
    }

  if (!edge.sync.empty() && checkExpression(edge.sync))
    {
      // Child 0 of the synchronisation is the channel expression.
      expression_t channel = edge.sync[0];
      type_t channelType = channel.getType();
      if (!channelType.is(CHANNEL))
        reportError(channel, "Channel expected");
      else if (edge.sync.changesAnyVariable())
        reportError(edge.sync, "Synchronisation must be side-effect free");
      else if (!edge.guard.empty() && !hasIntegralType(edge.guard))
        {
          if (channelType.is(URGENT))
            reportError(edge.sync,
                        "Clock guards are not allowed on urgent edges");
          else if (edge.sync.getSync() == SYNC_RECEIVE
                   && channelType.is(BROADCAST))
            reportError(edge.sync,
                        "Clock guards are not allowed on broadcast receivers");
        }
    }

  checkAssignmentExpression(edge.assign);
}

bool TypeChecker::checkArgument(symbol_t parameter, expression_t argument)
{
  if (!checkExpression(argument))
    return false;
  if (argument.changesAnyVariable())
    {
      reportError(argument, "Argument must be side-effect free");
      return false;
    }
  type_t type = parameter.getType();
  // Value parameters and const references need an argument computable at compile time. A non-const
  // reference needs one fixed place, so a[i] with a non-constant i fails.
  bool ref = type.is(REF);
  bool constant = type.isConstant();
  bool computable = isCompileTimeComputable(argument);
  bool fits;
  if (!ref || constant)
    fits = computable;
  else
    fits = isUniqueReference(argument);
  if (!fits)
    {
      reportError(argument, "Incompatible argument");
      return false;
    }
  return checkParameterCompatible(type, argument);
}

void TypeChecker::visitInstance(instance_t& instance)
{
  type_t type = instance.uid.getType();
  for (size_t i = 0; i < type.size(); i++)
    checkType(type.get(i), false);

  if (instance.parameters == frame_t())
    return;
  // The instance's own parameters come first, then those it binds.
  uint32_t own = static_cast<uint32_t>(type.size());
  for (size_t k = 0; k < instance.arguments; k++)
    {
      if (own + k >= instance.parameters.getSize())
        break;
      symbol_t parameter = instance.parameters[own + k];
      auto it = instance.mapping.find(parameter);
      // An argument without a mapping entry is skipped without an error.
      if (it == instance.mapping.end())
        continue;
      checkArgument(parameter, it->second);
    }
}

void TypeChecker::visitProcess(instance_t& process)
{
  if (process.parameters == frame_t())
    return;
  // The first unbound parameters are the free ones. Both errors can be reported for the same
  // parameter.
  for (size_t i = 0; i < process.unbound && i < process.parameters.getSize();
       i++)
    {
      symbol_t parameter = process.parameters[i];
      type_t type = parameter.getType();
      if ((!type.is(INT) && !type.is(SCALAR)) || type.is(REF))
        reportError(type, "Free process parameters must be a bounded integer"
                          " or scalar.");
      if (process.restricted.count(parameter))
        reportError(type, "Free process parameters must not be used directly"
                          " or indirectly in an array declaration.");
    }
}

void TypeChecker::visitFunction(function_t& function)
{
  type_t type = function.uid.getType();
  // Slot 0 of a function type is its result, as createFunction builds it.
  type_t result = type.get(0);
  checkType(result, false);
  if (!result.is(VOID_TYPE) && !isReturnableType(result))
    reportError(result, "Invalid return type");

  if (function.body == nullptr)
    return;
  // Set only while the body is walked, so that visitReturnStatement can check return values
  // against this function's result.
  currentFunction = &function;
  function.body->accept(this);
  currentFunction = nullptr;

  CollectChangesVisitor changes(function.changes);
  function.body->accept(&changes);
  CollectDependenciesVisitor depends(function.depends);
  function.body->accept(&depends);

  // Locals and parameters are not effects of a call, and the functions
  // the body calls are no variables: what they read is in the set
  // already.  Keeping their names would make every function of a chain of
  // calls depend on all those below it, a set per function as long as
  // the chain.
  for (auto it = function.depends.begin(); it != function.depends.end();)
    if (it->getType().is(FUNCTION))
      it = function.depends.erase(it);
    else
      ++it;
  // Locals are dropped from both sets after the visitors have collected them.
  for (variable_t& v: function.variables)
    {
      function.changes.erase(v.uid);
      function.depends.erase(v.uid);
    }
  frame_t frame = function.body->frame;
  // Relies on the body frame listing the parameters first. A function type with 3 slots has 2
  // parameters, so frame[0] and frame[1] are removed.
  size_t parameters = type.size() > 0 ? type.size() - 1 : 0;
  for (size_t i = 0; i < parameters && i < frame.getSize(); i++)
    {
      symbol_t s = frame[static_cast<int32_t>(i)];
      function.changes.erase(s);
      function.depends.erase(s);
    }
}

void TypeChecker::visitProgressMeasure(progress_t& progress)
{
  checkExpression(progress.guard);
  checkExpression(progress.measure);
  // Both parts are checked even when empty, since checkExpression accepts an empty expression.
  // Each then must be integral.
  if (!progress.guard.empty() && !hasIntegralType(progress.guard))
    reportError(progress.guard, "Progress measure must evaluate to a boolean");
  if (!progress.measure.empty() && !hasIntegralType(progress.measure))
    reportError(progress.measure, "Progress measure must evaluate to a value");
}

void TypeChecker::visitProperty(expression_t expr)
{
  if (expr.empty() || !checkExpression(expr))
    return;
  // A side effect is reported, but the formula checks still go on.
  if (expr.changesAnyVariable())
    reportError(expr, "Property must be side-effect free");
  type_t type = expr.getType();
  // The test is on the node kind itself, which typeOfOperator gives only to path quantifiers,
  // leads-to and the until operators. A bare constraint or a conjunction of formulas is rejected.
  if (type.getKind() != FORMULA)
    {
      reportError(expr, "Property must be a valid formula");
      return;
    }
  kind_t kind = expr.getKind();
  // Operands must be constraints, so a quantifier cannot appear inside another one. The control
  // kinds are exempt.
  if (kind != CONTROL && kind != EF_CONTROL && kind != CONTROL_TOPT)
    for (uint32_t i = 0; i < expr.getSize(); i++)
      if (!hasConstraintType(expr[i]))
        reportError(expr[i], "Nesting of path quantifiers is not allowed");
}

void TypeChecker::visitSystemAfter(TimedAutomataSystem* sys)
{
  for (chan_priority_t& entry: sys->getMutableChanPriorities())
    {
      if (entry.chan.empty() || !checkExpression(entry.chan))
        continue;
      type_t type = entry.chan.getType();
      // Array levels are peeled until the element type is reached.
      while (type.is(ARRAY))
        type = type.getSub();
      if (!type.is(CHANNEL))
        reportError(entry.chan, "Channel expected");

      expression_t e = entry.chan;
      // Walks the index chain from the outermost index inwards. Each index must be computable at
      // compile time.
      while (!e.empty() && e.getKind() == ARRAY)
        {
          expression_t index = e[1];
          if (!isCompileTimeComputable(index))
            reportError(index, "Must be computable at compile time");
          else if (entry.chan.changesAnyVariable())
            reportError(index, "Index must be side-effect free");
          e = e[0];
        }
    }
}

// Expressions.

bool TypeChecker::checkArrayIndex(expression_t expr, type_t& type)
{
  expression_t array = expr[0];
  expression_t index = expr[1];
  type_t arrayType = array.getType();
  if (!arrayType.is(ARRAY))
    {
      reportError(array, "Array expected");
      return false;
    }
  // getSub carries qualifiers such as const onto the element type.
  type = arrayType.getSub();
  type_t size = arrayType.getArraySize();
  // An integer-sized array takes any integral index. A scalar-sized one needs an index of the
  // matching scalar set.
  if (size.is(INT) && hasIntegralType(index))
    return true;
  if (size.is(SCALAR) && index.getType().is(SCALAR))
    {
      if (!scalarTypesMatch(size, index.getType()))
        {
          reportError(index, "Incompatible type");
          return false;
        }
      return true;
    }
  reportError(index, "Incompatible type");
  return true;
}

type_t TypeChecker::typeOfOperator(expression_t expr)
{
  kind_t kind = expr.getKind();
  uint32_t n = expr.getSize();
  expression_t a = n > 0 ? expr[0] : expression_t();
  expression_t b = n > 1 ? expr[1] : expression_t();
  // both applies a test to each operand; pair tests a with p and b with q, in that order.
  auto both = [&](bool (*p)(const expression_t&)) { return p(a) && p(b); };
  auto pair = [&](bool (*p)(const expression_t&),
                  bool (*q)(const expression_t&)) { return p(a) && q(b); };
  // (p, q) or (q, p)
  auto either
    = [&](bool (*p)(const expression_t&), bool (*q)(const expression_t&)) {
        return pair(p, q) || pair(q, p);
      };
  // (integer, diff) or (diff, integer)
  auto diffBound = [&]() { return either(hasDiffType, hasIntegerType); };
  // What == and != accept beside integral operands: two clocks, a clock
  // and an integer, a difference and an integer, in either order.
  auto clockComparison = [&]() {
    return both(hasClockType) || either(hasClockType, hasIntegerType)
           || diffBound();
  };

  // Within each case the first rule that matches wins. Integral operands are tested first, so int
  // + int stays INT rather than becoming a clock term. No match gives a null type, which
  // checkExpression reports as a type error.
  switch (kind)
    {
    case PLUS:
      if (both(hasIntegralType))
        return primitive(INT);
      // For example, x + 3 with x a clock is a clock term, and (x - y) + 3 is a difference.
      if (either(hasIntegerType, hasClockType))
        return primitive(CLOCK);
      if (diffBound())
        return primitive(DIFF);
      return type_t();

    case MINUS:
      if (both(hasIntegralType))
        return primitive(INT);
      // Only clock minus integer is a clock term. 3 - x matches no rule, while x - y gives a
      // difference.
      if (pair(hasClockType, hasIntegerType))
        return primitive(CLOCK);
      if (diffBound() || both(hasClockType))
        return primitive(DIFF);
      return type_t();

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
      if (both(hasIntegralType))
        return primitive(INT);
      return type_t();

    case AND:
      // For example, x <= 5 && 2 <= y is a guard: the second operand is only a guard, and isGuard
      // also accepts the invariant.
      if (both(hasIntegralType))
        return primitive(BOOL);
      if (both(hasInvariantType))
        return primitive(INVARIANT);
      if (both(hasInvariantWithRateType))
        return primitive(INVARIANT_WR);
      if (both(hasGuardType))
        return primitive(GUARD);
      if (both(hasConstraintType))
        return primitive(CONSTRAINT);
      return type_t();

    case OR:
      // Disjunction is commutative: the integral operand may stand on either
      // side of a clock bound.
      if (both(hasIntegralType))
        return primitive(BOOL);
      // Only one side may involve clocks here, so x <= 5 || y <= 3 falls through to CONSTRAINT.
      if (either(hasIntegralType, hasInvariantType))
        return primitive(INVARIANT);
      if (either(hasIntegralType, hasGuardType))
        return primitive(GUARD);
      if (both(hasConstraintType))
        return primitive(CONSTRAINT);
      return type_t();

    case RATE:
      if (hasCostType(a))
        return primitive(RATE);
      return type_t();

    case GE:
    case GT:
      // a >= b types as b <= a, a > b as b < a.
      std::swap(a, b);
      [[fallthrough]];
    case LT:
    case LE:
      // An upper bound of a clock is an invariant, a lower bound a guard.
      if (both(hasIntegralType))
        return primitive(BOOL);
      // For example, x < 5 and x - y <= 3 are invariants, while 5 < x, and likewise x >= 5 after
      // the swap, is a guard.
      if (both(hasClockType) || pair(hasClockType, hasIntegerType)
          || diffBound())
        return primitive(INVARIANT);
      if (pair(hasIntegerType, hasClockType))
        return primitive(GUARD);
      return type_t();

    case EQ:
      // Clock comparisons are tried first. Otherwise two clocks would pass areEqCompatible and be
      // typed BOOL.
      if (clockComparison())
        return primitive(GUARD);
      if (areEqCompatible(a.getType(), b.getType()))
        return primitive(BOOL);
      // A rate is neither integral nor a clock, so c' == 2 falls through to this case.
      if (either(hasRateType, hasIntegerType))
        return primitive(INVARIANT_WR);
      return type_t();

    case NEQ:
      // A clock disequality is tried before the equality-compatible pairs:
      // two clocks are equivalent types, yet x != y is no boolean but a
      // non-convex constraint, as x != 3 is.
      if (clockComparison())
        return primitive(CONSTRAINT);
      if (areEqCompatible(a.getType(), b.getType()))
        return primitive(BOOL);
      return type_t();

    case NOT:
      // Negating a clock constraint gives a constraint, never a guard.
      if (hasIntegralType(a))
        return primitive(BOOL);
      if (hasConstraintType(a))
        return primitive(CONSTRAINT);
      return type_t();

    case UNARY_MINUS:
      if (hasIntegralType(a))
        return primitive(INT);
      return type_t();

    case EF:
    case EG:
    case AF:
    case AG:
    case EF2:
    case EG2:
    case AF2:
    case AG2:
    case AG_R:
    case EF_R:
    case CONTROL:
    case EF_CONTROL:
    case CONTROL_TOPT:
      // Unary path formulas need a formula operand. Any state predicate counts, because each
      // narrower type also satisfies isFormula.
      if (hasFormulaType(a))
        return primitive(FORMULA);
      return type_t();

    case LEADSTO:
    case A_UNTIL:
    case A_WEAKUNTIL:
      if (both(hasFormulaType))
        return primitive(FORMULA);
      return type_t();

    default:
      return type_t();
    }
}

bool TypeChecker::checkExpression(expression_t expr)
{
  if (expr.empty())
    return true;

  bool operandsOk = true;
  // Operands are checked first, so their types are set before the rule for this node reads them. A
  // failed operand stops this node without adding another error.
  for (uint32_t i = 0; i < expr.getSize(); i++)
    if (!checkExpression(expr[i]))
      operandsOk = false;
  if (!operandsOk)
    return false;

  kind_t kind = expr.getKind();
  type_t type;
  switch (kind)
    {
    case IDENTIFIER:
    case CONSTANT:
    case LIST:
    case DOT:
    case SYNC:
    case DEADLOCK:
    case SUP:
    case INF:
      // These kinds keep the type they already carry. No type is computed or stored for them here.
      return true;

    case FORALL:
    case EXISTS:
      {
        // Child 0 holds the bound variable, and its type is checked like any declaration. EXISTS
        // over clock constraints is only a CONSTRAINT, while FORALL keeps the invariant or guard
        // type.
        expression_t body = expr[1];
        checkType(expr[0].getSymbol().getType(), false);
        if (hasIntegralType(body))
          type = primitive(BOOL);
        else if (kind == FORALL && hasInvariantType(body))
          type = primitive(INVARIANT);
        else if (kind == FORALL && hasGuardType(body))
          type = primitive(GUARD);
        else if (hasConstraintType(body))
          type = primitive(CONSTRAINT);
        else
          reportError(body, "Boolean expected");
        if (body.changesAnyVariable())
          reportError(body, "Expression must be side-effect free");
        break;
      }

    case ASSIGN:
      if (!areAssignmentCompatible(expr[0].getType(), expr[1].getType()))
        {
          reportError(expr, "Incompatible types");
          return false;
        }
      if (!checkModifiableLValue(expr[0]))
        return false;
      // The result of an assignment has the type of its target, as in C.
      type = expr[0].getType();
      break;

    case ASSPLUS:
      // Cost variables may be used only with +=. The type is still set on error, so checking
      // continues.
      if ((!hasIntegerType(expr[0]) && !hasCostType(expr[0]))
          || !hasIntegralType(expr[1]))
        reportError(expr, "Increment operator can only be used for integer"
                          " and cost variables.");
      else
        checkModifiableLValue(expr[0]); // the check goes on either way
      type = expr[0].getType();
      break;

    case ASSMINUS:
    case ASSDIV:
    case ASSMOD:
    case ASSMULT:
    case ASSAND:
    case ASSOR:
    case ASSXOR:
    case ASSLSHIFT:
    case ASSRSHIFT:
      if (!hasIntegralType(expr[0]) || !hasIntegralType(expr[1]))
        {
          reportError(expr, "Non-integer types must use regular assignment"
                            " operator");
          return false;
        }
      if (!checkModifiableLValue(expr[0]))
        return false;
      type = expr[0].getType();
      break;

    case ARRAY:
      if (!checkArrayIndex(expr, type))
        return false;
      break;

    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT:
      if (!checkModifiableLValue(expr[0]))
        return false;
      // The lvalue is checked first. hasIntegerType excludes bool, so incrementing a boolean
      // fails.
      if (!hasIntegerType(expr[0]))
        {
          reportError(expr, "Integer expected");
          return false;
        }
      type = primitive(INT);
      break;

    case INLINEIF:
      if (!hasIntegralType(expr[0]))
        {
          reportError(expr, "First argument of inline if must be an integer");
          return false;
        }
      if (!areEqCompatible(expr[1].getType(), expr[2].getType()))
        {
          reportError(expr, "Incompatible arguments to inline if");
          return false;
        }
      // The result takes the first branch's type. Bounded branches need equal bounds under
      // areEquivalent.
      type = expr[1].getType();
      break;

    case COMMA:
      for (uint32_t i = 0; i < 2; i++)
        if (!isStorableType(expr[i].getType()) && !hasVoidType(expr[i]))
          {
            reportError(expr[i], "Incompatible type for comma expression");
            return false;
          }
      // The left value is discarded, so it draws a warning if it has no effect.
      checkIgnoredValue(expr[0]);
      type = expr[1].getType();
      break;

    case FUNCALL:
      {
        type_t function = expr[0].getType();
        bool ok = true;
        // Argument i is matched with slot i of the function type. Surplus or missing arguments are
        // not reported here, and the call's type is neither computed nor stored.
        for (uint32_t i = 1; i < function.size() && i < expr.getSize(); i++)
          if (!checkParameterCompatible(function.get(i), expr[i]))
            ok = false;
        return ok;
      }

    default:
      type = typeOfOperator(expr);
      break;
    }

  if (none(type))
    {
      reportError(expr, "Type error");
      return false;
    }
  // The computed type is stored on the expression, where parent nodes and the has*Type helpers
  // read it.
  expr.setType(type);
  return true;
}

bool TypeChecker::checkModifiableLValue(expression_t operand)
{
  if (isModifiableLValue(operand))
    return true;
  reportError(operand, "Left hand side value expected");
  return false;
}

bool TypeChecker::areEquivalent(type_t a, type_t b) const
{
  // Two ints are equivalent unless both carry ranges; in that case the bounds must be equal. So
  // int and int[0,4] are equivalent, but int[0,3] and int[0,4] are not. An int and a bool are not
  // equivalent.
  if (a.is(INT) && b.is(INT))
    return !(a.is(RANGE) && b.is(RANGE)) || sameBounds(a, b);
  if ((a.is(BOOL) && b.is(BOOL)) || (a.is(CLOCK) && b.is(CLOCK)))
    return true;
  if (a.is(CHANNEL) && b.is(CHANNEL))
    return channelRank(a) == channelRank(b);
  if (a.is(RECORD) && b.is(RECORD))
    {
      // Records need the same field count, the same labels in order, and pairwise equivalent
      // fields.
      size_t n = a.getRecordSize();
      if (n != b.getRecordSize())
        return false;
      for (size_t i = 0; i < n; i++)
        if (a.getRecordLabel(i) != b.getRecordLabel(i)
            || !areEquivalent(a.getSub(i), b.getSub(i)))
          return false;
      return true;
    }
  if (a.is(ARRAY) && b.is(ARRAY))
    {
      // Arrays need the same integer bounds or the same scalar set as their size, and equivalent
      // elements.
      type_t sa = a.getArraySize();
      type_t sb = b.getArraySize();
      if (sa.is(INT) && sb.is(INT))
        return sameBounds(sa, sb) && areEquivalent(a.getSub(), b.getSub());
      if (sa.is(SCALAR) && sb.is(SCALAR))
        return scalarTypesMatch(sa, sb)
               && areEquivalent(a.getSub(), b.getSub());
      return false;
    }
  if (a.is(SCALAR) && b.is(SCALAR))
    return scalarTypesMatch(a, b);
  return false;
}

bool TypeChecker::areAssignmentCompatible(type_t lvalue, type_t rvalue) const
{
  // An integral value fits any integral or clock target. Range bounds are not compared here.
  if (rvalue.isIntegral() && (lvalue.is(CLOCK) || lvalue.isIntegral()))
    return true;
  return areEquivalent(lvalue, rvalue);
}

bool TypeChecker::areEqCompatible(type_t a, type_t b) const
{
  // Any two integral types may be compared, whatever their bounds.
  if (a.isIntegral() && b.isIntegral())
    return true;
  return areEquivalent(a, b);
}

bool TypeChecker::areInlineIfCompatible(type_t a, type_t b) const
{
  return areEqCompatible(a, b);
}

bool TypeChecker::isLValue(expression_t expr) const
{
  return isLeftValue(expr, false);
}

bool TypeChecker::isModifiableLValue(expression_t expr) const
{
  return isLeftValue(expr, true);
}

bool TypeChecker::isLeftValue(expression_t expr, bool modifiable) const
{
  if (expr.empty())
    return false;
  kind_t kind = expr.getKind();
  // Assignments and pre-increments yield their target as a left value, as in C. Post-increments do
  // not.
  if (isAssignmentKind(kind))
    return true;
  switch (kind)
    {
    case PREINCREMENT:
    case PREDECREMENT:
      return true;
    case IDENTIFIER:
      // An identifier can always be read as a left value, but it can be changed only when its type
      // is non-constant.
      return !modifiable || expr.getType().isNonConstant();
    case ARRAY:
      return isLeftValue(expr[0], modifiable);
    case DOT:
      // The members of a process may be read but not changed from outside.
      if (modifiable && expr[0].getType().is(PROCESS))
        return false;
      return isLeftValue(expr[0], modifiable);
    case INLINEIF:
      // Both branches must be left values of equivalent types, since either one may be the place
      // chosen.
      return isLeftValue(expr[1], modifiable)
             && isLeftValue(expr[2], modifiable)
             && areEquivalent(expr[1].getType(), expr[2].getType());
    case COMMA:
      return isLeftValue(expr[1], modifiable);
    default:
      return false;
    }
}

// Walks the same kinds as isLeftValue but asks another question: whether
// the expression names one place fixed before the run (an assignment names
// its target, an index must be computable, an inline if never qualifies).
bool TypeChecker::isUniqueReference(expression_t expr) const
{
  if (expr.empty())
    return false;
  kind_t kind = expr.getKind();
  // Unlike isLeftValue, an identifier qualifies whatever its constness, and member access on a
  // process is allowed.
  if (isAssignmentKind(kind))
    return isUniqueReference(expr[0]);
  switch (kind)
    {
    case PREINCREMENT:
    case PREDECREMENT:
    case DOT:
      return isUniqueReference(expr[0]);
    case IDENTIFIER:
      return true;
    case ARRAY:
      return isUniqueReference(expr[0]) && isCompileTimeComputable(expr[1]);
    case COMMA:
      return isUniqueReference(expr[1]);
    default:
      return false;
    }
}

bool TypeChecker::isParameterCompatible(type_t parameter, expression_t argument)
{
  bool ref = parameter.is(REF);
  bool constant = parameter.isConstant();
  bool lvalue = isModifiableLValue(argument);
  type_t type = argument.empty() ? type_t() : argument.getType();
  // A non-const reference needs a modifiable left value. A const reference or a value parameter
  // also accepts any expression that is assignment-compatible.
  if (ref && !constant && !lvalue)
    return false;
  if (parameter.is(CHANNEL) && type.is(CHANNEL))
    return channelRank(type) >= channelRank(parameter);
  // A reference bound to a left value needs an equivalent type, so int[0,3] is not passed where
  // int[0,4] is expected. A value only needs to be assignable.
  if (ref && lvalue)
    return areEquivalent(type, parameter);
  return areAssignmentCompatible(parameter, type);
}

bool TypeChecker::checkParameterCompatible(type_t parameter,
                                           expression_t argument)
{
  bool ok = isParameterCompatible(parameter, argument);
  if (!ok)
    reportError(argument, "Inompatible argument");
  return ok;
}

bool TypeChecker::checkAssignmentExpression(expression_t expr)
{
  if (expr.empty())
    return true;
  if (!checkExpression(expr))
    return false;
  // An update or statement must be of storable or void type. Clock-constraint types are neither,
  // so they are rejected.
  if (!isStorableType(expr.getType()) && !hasVoidType(expr))
    {
      reportError(expr, "Invalid assignment expression");
      return false;
    }
  if (!isConstantOne(expr))
    checkIgnoredValue(expr);
  return true;
}

void TypeChecker::checkIgnoredValue(expression_t expr)
{
  // For example, in x = 1, y the right operand is warned about because it has no effect.
  if (!expr.changesAnyVariable())
    reportWarning(expr, "Expression does not have any effect");
  else if (expr.getKind() == COMMA && !expr[1].changesAnyVariable())
    reportWarning(expr[1], "Expression does not have any effect");
}

bool TypeChecker::checkConditionalExpressionInFunction(expression_t expr)
{
  // Conditions of if, while, do and for in function bodies must be integral. Clock constraints are
  // not allowed there.
  if (!hasIntegralType(expr))
    {
      reportError(expr, "Boolean expected");
      return false;
    }
  return true;
}

// Declared types and initialisers.

void TypeChecker::checkType(type_t type, bool inConstContext)
{
  switch (type.getKind())
    {
    // Under const or meta, child types are checked with the flag set, so only ints, bools and
    // their composites pass.
    case CONSTANT:
    case META:
      checkType(type.get(0), true);
      break;
    case LABEL:
      checkType(type.get(0), inConstContext);
      break;
    case URGENT:
      // is() looks through the qualifiers below this one, so urgent broadcast chan still passes
      // this check.
      if (!type.is(LOCATION) && !type.is(CHANNEL))
        reportError(type, "Prefix only allowed for locations and channels");
      checkType(type.get(0), inConstContext);
      break;
    case COMMITTED:
      if (!type.is(LOCATION))
        reportError(type, "Prefix only allowed for locations");
      checkType(type.get(0), inConstContext);
      break;
    case BROADCAST:
      if (!type.is(CHANNEL))
        reportError(type, "Prefix only allowed for channels");
      checkType(type.get(0), inConstContext);
      break;
    case BUCHI:
      if (!type.is(LOCATION))
        reportError(type, "BUCHI only allowed for locations");
      checkType(type.get(0), inConstContext);
      break;
    case REF:
      if (!type.isIntegral() && !type.is(ARRAY) && !type.is(RECORD)
          && !type.is(CHANNEL) && !type.is(CLOCK) && !type.is(SCALAR))
        reportError(type, "Reference to this type not allowed");
      checkType(type.get(0), inConstContext);
      break;
    case RANGE:
      {
        if (!type.is(INT) && !type.is(SCALAR))
          reportError(type, "Range over this type not allowed");
        std::pair<expression_t, expression_t> range = type.getRange();
        // Each bound must be an integer expression that can be computed at compile time. An empty
        // or ill-typed bound has already been reported or is skipped.
        for (const expression_t& bound: {range.first, range.second})
          {
            if (bound.empty() || !checkExpression(bound))
              continue;
            if (!hasIntegerType(bound))
              reportError(bound, "Integer expected");
            if (!isCompileTimeComputable(bound))
              reportError(bound, "Must be computable at compile time");
          }
        break;
      }
    case ARRAY:
      {
        type_t size = type.getArraySize();
        // The size must be a range, and it is checked like a declared range so that its bounds
        // obey the same rules.
        if (!size.is(RANGE))
          reportError(type, "Invalid array size");
        else
          checkType(size, false);
        checkType(type.get(0), inConstContext);
        break;
      }
    case RECORD:
      for (size_t i = 0; i < type.size(); i++)
        checkType(type.getSub(i), true);
      break;
    case INT:
    case BOOL:
      break;
    default:
      // Outside const or meta, the other kinds are accepted without further checks here.
      if (inConstContext)
        reportError(type, "This type cannot be declared const or meta");
      break;
    }
}

expression_t TypeChecker::checkInitialiser(type_t type, expression_t init)
{
  // A value that can be assigned directly is kept as it is. Only list initialisers are rebuilt.
  if (areAssignmentCompatible(type, init.getType()))
    return init;

  if (init.getKind() == LIST && type.is(ARRAY))
    {
      type_t listType = init.getType();
      type_t element = type.getSub();
      std::vector<expression_t> entries;
      for (uint32_t i = 0; i < init.getSize(); i++)
        {
          if (!listType.getRecordLabel(i).empty())
            reportError(init[i], "Field name not allowed in array initialiser");
          // Each entry is checked recursively against the element type, so nested lists initialise
          // arrays of arrays and arrays of records.
          entries.push_back(checkInitialiser(element, init[i]));
        }
      return expression_t::createNary(LIST, entries, init.getPosition(), type);
    }

  if (init.getKind() == LIST && type.is(RECORD))
    {
      type_t listType = init.getType();
      size_t fields = type.getRecordSize();
      std::vector<expression_t> entries(fields);
      size_t current = 0;
      // Entries are placed by position, and a name moves the position, as in C designated
      // initialisers. For a record {a, b, c}, {b: 2, 3, a: 1} sets b to 2, c to 3 and a to 1. An
      // unknown name or a surplus entry stops the walk.
      for (uint32_t j = 0; j < init.getSize(); j++)
        {
          std::string label = listType.getRecordLabel(j);
          if (!label.empty())
            {
              int32_t index = type.findIndexOf(label);
              if (index < 0)
                {
                  reportError(init[j], "Unknown field");
                  break;
                }
              current = static_cast<size_t>(index);
            }
          if (current >= fields)
            {
              reportError(init[j], "Excess elements in intialiser");
              break;
            }
          if (entries[current].empty())
            entries[current] = checkInitialiser(type.getSub(current), init[j]);
          else
            reportError(init[j], "Multiple initialisers for field");
          current++;
        }
      // Any field left without an entry is reported once for the whole list.
      for (const expression_t& entry: entries)
        if (entry.empty())
          {
            reportError(init, "Incomplete initialiser");
            break;
          }
      // The rebuilt list is in field order and carries the declared type.
      return expression_t::createNary(LIST, entries, init.getPosition(), type);
    }

  reportError(init, "Invalid initialiser");
  return init;
}

// Function bodies.

void TypeChecker::checkCondition(expression_t cond)
{
  // The boolean test is made only when the condition type-checks, which avoids a second error on
  // the same condition.
  if (checkExpression(cond))
    checkConditionalExpressionInFunction(cond);
}

int32_t TypeChecker::visitEmptyStatement(EmptyStatement*)
{
  return 0;
}

int32_t TypeChecker::visitExprStatement(ExprStatement* stat)
{
  checkAssignmentExpression(stat->expr);
  return 0;
}

int32_t TypeChecker::visitAssertStatement(AssertStatement* stat)
{
  if (checkExpression(stat->expr) && stat->expr.changesAnyVariable())
    reportError(stat->expr, "Assertion must be side-effect free");
  return 0;
}

int32_t TypeChecker::visitForStatement(ForStatement* stat)
{
  checkAssignmentExpression(stat->init);
  checkCondition(stat->cond);
  checkAssignmentExpression(stat->step);
  // The statement visitors return 0, apart from those that pass on the nested statement's result.
  return stat->stat->accept(this);
}

int32_t TypeChecker::visitIterationStatement(IterationStatement* stat)
{
  type_t type = stat->symbol.getType();
  checkType(type, false);
  // The loop variable needs a bounded int or a scalar set range, so a bare int draws "Range
  // expected".
  if (!type.is(SCALAR) && !type.is(INT))
    reportError(type, "Scalar set or integer expected");
  else if (!type.is(RANGE))
    reportError(type, "Range expected");
  return stat->stat ? stat->stat->accept(this) : 0;
}

int32_t TypeChecker::visitWhileStatement(WhileStatement* stat)
{
  checkCondition(stat->cond);
  return stat->stat->accept(this);
}

int32_t TypeChecker::visitDoWhileStatement(DoWhileStatement* stat)
{
  checkCondition(stat->cond);
  return stat->stat->accept(this);
}

int32_t TypeChecker::visitBlockStatement(BlockStatement* stat)
{
  frame_t frame = stat->frame;
  if (frame != frame_t())
    for (uint32_t i = 0; i < frame.getSize(); i++)
      {
        symbol_t s = frame[static_cast<int32_t>(i)];
        type_t type = s.getType();
        checkType(type, false);
        // Among the symbols of a block only variables carry a record.
        variable_t* v = static_cast<variable_t*>(s.getData());
        // Unlike global variables, local initialisers need not be computable at compile time; they
        // only need to be free of side effects.
        if (v == nullptr || v->expr.empty() || !checkExpression(v->expr))
          continue;
        if (v->expr.changesAnyVariable())
          reportError(v->expr, "Initialiser must be side-effect free");
        else
          v->expr = checkInitialiser(type, v->expr);
      }
  for (Statement* s: stat->stats)
    if (s != nullptr)
      s->accept(this);
  return 0;
}

int32_t TypeChecker::visitIfStatement(IfStatement* stat)
{
  checkCondition(stat->cond);
  stat->trueStat->accept(this);
  if (stat->falseStat != nullptr)
    stat->falseStat->accept(this);
  return 0;
}

int32_t TypeChecker::visitReturnStatement(ReturnStatement* stat)
{
  // A bare return, or a return outside a function body, is not checked.
  if (stat->value.empty() || currentFunction == nullptr)
    return 0;
  checkExpression(stat->value);
  // The return value follows the same rules as an argument passed to a value parameter of the
  // result type.
  checkParameterCompatible(currentFunction->uid.getType().get(0), stat->value);
  return 0;
}

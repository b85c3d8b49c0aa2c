// Expressions of the model language: shared expression trees.
#include "nta/expression.hh"

#include <cstdio>
#include <ostream>
#include <stdexcept>

#include "nta/system.hh"

using namespace NTA;
using namespace NTA::Constants;

// Stringised here, before NULL and the like are expanded.
#define EXPR_ASSERT(cond)                                                      \
  ((cond) ? (void)0 : ::NTA::assertionFailed(__func__, "nta/expression", #cond))
// Operand indices are unsigned; the text names the whole condition.
#define INDEX_ASSERT(cond)                                                     \
  ((cond) ? (void)0                                                            \
          : ::NTA::assertionFailed(__func__, "nta/expression",                 \
                                   "data && 0 <= i && i < getSize()"))

// Shared body of an expression node; expression_t handles point at it and count tracks how many
// do. kind fixes how getSize counts operands and how value is read: a CONSTANT's number, a DOT's
// label index, a SYNC's direction, or the operand count of LIST and FUNCALL.
struct expression_t::expression_data
{
  // Starts at 1 for the handle that builds the node. Copying a handle raises it, release lowers
  // it, and the node is deleted when it reaches 0.
  int32_t count;
  position_t position;
  kind_t kind;
  int32_t value;
  symbol_t symbol;
  type_t type;
  // Operands are themselves handles, so one subtree may hang under several parents; clone and
  // subst rely on this sharing.
  expression_t* sub; // exactly nsub slots
  uint32_t nsub;
  // Starts at -1, the same value getHackValue reports for an empty handle.
  int32_t hackValue;
  uint32_t depth; // of the tree as the creators built it

  expression_data(kind_t k, const position_t& p)
    : count(1),
      position(p),
      kind(k),
      value(0),
      sub(nullptr),
      nsub(0),
      hackValue(-1),
      depth(1)
  {
  }
  // delete[] runs each operand handle's destructor, which lets go of that handle's share of the
  // subtree.
  ~expression_data() { delete[] sub; }

  // Called only on a freshly built node whose sub is still null. For n = 0 no array is made and
  // operand loops do not run.
  void allocate(uint32_t n)
  {
    nsub = n;
    sub = n > 0 ? new expression_t[n] : nullptr;
  }

  // Called by the creators once the operands are in place.
  void measure()
  {
    // A node with no operands keeps depth 1. PLUS over two constants gets 2, and an empty operand
    // has depth 0, so it never raises the result.
    depth = 1;
    for (uint32_t i = 0; i < nsub; ++i)
      if (sub[i].getDepth() >= depth)
        depth = sub[i].getDepth() + 1;
  }
};

expression_t::expression_t(kind_t kind, const position_t& pos)
  : data(new expression_data(kind, pos))
{
}

// Shares the node instead of copying the tree; an empty source stays empty.
expression_t::expression_t(const expression_t& e)
  : data(e.data)
{
  if (data)
    data->count++;
}

// Drops this handle's share and deletes the node when it was the last. Setting data to null makes
// a second release harmless.
void expression_t::release()
{
  if (data && --data->count == 0)
    delete data;
  data = nullptr;
}

// e's count is raised before this handle lets go, so a = a never frees the node midway. With count
// 1, it goes to 2, release brings it back to 1, and data is set to the same node again.
expression_t& expression_t::operator=(const expression_t& e)
{
  if (e.data)
    e.data->count++;
  release();
  data = e.data;
  return *this;
}

expression_t& expression_t::operator=(expression_t&& e) noexcept
{
  // The guard keeps a self-move from releasing the node it is about to keep. Otherwise the source
  // is left empty.
  if (this != &e)
    {
      release();
      data = e.data;
      e.data = nullptr;
    }
  return *this;
}

// Makes a shallow copy: a new node whose operand slots are handles to the same subtrees. Replacing
// a slot in the copy leaves the original's slot untouched. subst builds its result this way.
expression_t expression_t::clone() const
{
  EXPR_ASSERT(data);
  expression_t e(data->kind, data->position);
  e.data->value = data->value;
  e.data->symbol = data->symbol;
  e.data->type = data->type;
  e.data->hackValue = data->hackValue;
  e.data->depth = data->depth;
  uint32_t n = getSize();
  e.data->allocate(n);
  // For LIST and FUNCALL getSize reads value, which the original holds. The bound also stops at
  // nsub, so no slot is read past the original array.
  for (uint32_t i = 0; i < n && i < data->nsub; i++)
    e.data->sub[i] = data->sub[i];
  return e;
}

kind_t expression_t::getKind() const
{
  EXPR_ASSERT(data);
  return data->kind;
}

position_t expression_t::getPosition() const
{
  EXPR_ASSERT(data);
  return data->position;
}

type_t expression_t::getType() const
{
  EXPR_ASSERT(data);
  return data->type;
}

void expression_t::setType(type_t type)
{
  EXPR_ASSERT(data);
  data->type = std::move(type);
}

// An empty handle counts as depth 0, which measure relies on for missing operands.
uint32_t expression_t::getDepth() const
{
  return data == nullptr ? 0 : data->depth;
}

// Operand count is fixed by kind, except for LIST and FUNCALL, where createNary stores it in
// value. Any other kind, such as type kinds like INT, fails the assertion.
uint32_t expression_t::getSize() const
{
  if (data == nullptr)
    return 0;
  switch (data->kind)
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
    case AND:
    case OR:
    case MIN:
    case MAX:
    case LT:
    case LE:
    case EQ:
    case NEQ:
    case GE:
    case GT:
    case FORALL:
    case EXISTS:
    case ASSIGN:
    case ASSPLUS:
    case ASSMINUS:
    case ASSDIV:
    case ASSMOD:
    case ASSMULT:
    case ASSAND:
    case ASSOR:
    case ASSXOR:
    case ASSLSHIFT:
    case ASSRSHIFT:
    case LEADSTO:
    case EF2:
    case EG2:
    case AF2:
    case AG2:
    case ARRAY:
    case COMMA:
      return 2;
    case RATE:
    case NOT:
    case EF:
    case EG:
    case AF:
    case AG:
    case AG_R:
    case EF_R:
    case CONTROL:
    case EF_CONTROL:
    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT:
    case UNARY_MINUS:
    case DOT:
    case SYNC:
      return 1;
    case A_UNTIL:
    case A_WEAKUNTIL:
    case CONTROL_TOPT:
    case INLINEIF:
      return 3;
    case IDENTIFIER:
    case CONSTANT:
    case DEADLOCK:
      return 0;
    case LIST:
    case FUNCALL:
      return data->value;
    default:
      EXPR_ASSERT(0);
      return 0;
    }
}

int32_t expression_t::getValue() const
{
  EXPR_ASSERT(data && data->kind == CONSTANT);
  return data->value;
}

int32_t expression_t::getIndex() const
{
  EXPR_ASSERT(data && data->kind == DOT);
  return data->value;
}

synchronisation_t expression_t::getSync() const
{
  EXPR_ASSERT(data && data->kind == SYNC);
  return static_cast<synchronisation_t>(data->value);
}

// Both operator[] and get check i against getSize. The non-const forms return a reference, so an
// operand can be replaced in place. The const operator[] hands back a new handle sharing the
// operand.
expression_t& expression_t::operator[](uint32_t i)
{
  INDEX_ASSERT(data && i < getSize());
  return data->sub[i];
}

expression_t expression_t::operator[](uint32_t i) const
{
  INDEX_ASSERT(data && i < getSize());
  return data->sub[i];
}

expression_t& expression_t::get(uint32_t i)
{
  INDEX_ASSERT(data && i < getSize());
  return data->sub[i];
}

const expression_t& expression_t::get(uint32_t i) const
{
  INDEX_ASSERT(data && i < getSize());
  return data->sub[i];
}

int32_t expression_t::getHackValue() const
{
  return data ? data->hackValue : -1;
}

void expression_t::setHackValue(int32_t value)
{
  if (data)
    data->hackValue = value;
}

std::string expression_t::getKindStr() const
{
  EXPR_ASSERT(data);
  return kindName(data->kind);
}

// The symbol designated by the expression: what an assignment, a subscript,
// a member access, a synchronisation or a call names through operand 0.
symbol_t expression_t::getSymbol()
{
  EXPR_ASSERT(data);
  switch (data->kind)
    {
    case IDENTIFIER:
      return data->symbol;
    case ASSIGN:
    case ASSPLUS:
    case ASSMINUS:
    case ASSDIV:
    case ASSMOD:
    case ASSMULT:
    case ASSAND:
    case ASSOR:
    case ASSXOR:
    case ASSLSHIFT:
    case ASSRSHIFT:
    case ARRAY:
    case PREINCREMENT:
    case PREDECREMENT:
    case DOT:
    case SYNC:
    case FUNCALL:
      // Follows operand 0 recursively. For a[i] = 5 the chain ASSIGN, ARRAY, IDENTIFIER yields a,
      // never i.
      if (data->nsub > 0 && !data->sub[0].empty())
        return data->sub[0].getSymbol();
      return symbol_t();
    // Here operand 1 is followed: c ? x : y yields x's symbol, and (e1, e2) yields e2's symbol.
    case INLINEIF:
    case COMMA:
      if (data->nsub > 1 && !data->sub[1].empty())
        return data->sub[1].getSymbol();
      return symbol_t();
    default:
      return symbol_t();
    }
}

const symbol_t expression_t::getSymbol() const
{
  return const_cast<expression_t*>(this)->getSymbol();
}

// A higher number binds tighter; buildString compares these numbers to place parentheses. A kind
// with no case throws runtime_error instead of asserting.
int expression_t::getPrecedence(kind_t kind)
{
  switch (kind)
    {
    case PLUS:
    case MINUS:
      return 70;
    case MULT:
    case DIV:
    case MOD:
      return 80;
    case BIT_AND:
      return 37;
    case BIT_OR:
      return 30;
    case BIT_XOR:
      return 35;
    case BIT_LSHIFT:
    case BIT_RSHIFT:
      return 60;
    case AND:
      return 25;
    case OR:
      return 20;
    case MIN:
    case MAX:
      return 55;
    case RATE:
      return 100;
    case LT:
    case LE:
    case GE:
    case GT:
      return 50;
    case EQ:
    case NEQ:
      return 40;
    case NOT:
    case UNARY_MINUS:
      return 90;
    case FORALL:
    case EXISTS:
      return 8;
    case ASSIGN:
    case ASSPLUS:
    case ASSMINUS:
    case ASSDIV:
    case ASSMOD:
    case ASSMULT:
    case ASSAND:
    case ASSOR:
    case ASSXOR:
    case ASSLSHIFT:
    case ASSRSHIFT:
      return 10;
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
      return 6;
    case LEADSTO:
      return 5;
    case A_UNTIL:
    case A_WEAKUNTIL:
      return 7;
    case CONTROL:
    case EF_CONTROL:
    case CONTROL_TOPT:
      return 3;
    case IDENTIFIER:
    case CONSTANT:
    case DEADLOCK:
    case FUNCALL:
      return 110;
    case ARRAY:
    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT:
    case DOT:
      return 100;
    case LIST:
      // LIST gets -1, below every other kind.
      return -1;
    case INLINEIF:
      return 15;
    case COMMA:
      return 4;
    case SYNC:
      return 0;
    default:
      throw std::runtime_error("Strange expression");
    }
}

int expression_t::getPrecedence() const
{
  EXPR_ASSERT(data);
  return getPrecedence(data->kind);
}

// Structural comparison of kind, value, symbol and every operand, recursing. Position, type and
// hackValue are ignored, and two handles to one node are equal at once.
bool expression_t::equal(const expression_t& e) const
{
  if (data == e.data)
    return true;
  if (data == nullptr || e.data == nullptr)
    return false;
  uint32_t n = getSize();
  if (n != e.getSize() || data->kind != e.data->kind
      || data->value != e.data->value || data->symbol != e.data->symbol)
    return false;
  for (uint32_t i = 0; i < n; i++)
    if (!data->sub[i].equal(e.data->sub[i]))
      return false;
  return true;
}

// Returns a new tree in which every IDENTIFIER naming symbol is the replacement; the original tree
// is left unchanged. For example, substituting 3 for x in x + y clones the PLUS node and gives it
// the operands 3 and the same y node.
expression_t expression_t::subst(symbol_t symbol,
                                 expression_t replacement) const
{
  if (data == nullptr)
    return expression_t();
  if (data->kind == IDENTIFIER && data->symbol == symbol)
    return replacement;
  uint32_t n = getSize();
  // Nodes without operands, such as other identifiers and constants, are shared rather than
  // cloned.
  if (n == 0)
    return *this;
  expression_t e = clone();
  for (uint32_t i = 0; i < n; i++)
    e.data->sub[i] = data->sub[i].subst(symbol, replacement);
  return e;
}

// Gathers the symbols an lvalue may designate, following the same paths as getSymbol, but INLINEIF
// contributes both branches. For (c ? a : b)[i] it collects a and b, not c or i. Single paths are
// walked in a loop rather than by recursion.
void expression_t::getSymbols(std::set<symbol_t>& out) const
{
  const expression_t* e = this;
  while (e->data)
    {
      expression_data* d = e->data;
      switch (d->kind)
        {
        case IDENTIFIER:
          out.insert(d->symbol);
          return;
        case ASSIGN:
        case ASSPLUS:
        case ASSMINUS:
        case ASSDIV:
        case ASSMOD:
        case ASSMULT:
        case ASSAND:
        case ASSOR:
        case ASSXOR:
        case ASSLSHIFT:
        case ASSRSHIFT:
        case ARRAY:
        case PREINCREMENT:
        case PREDECREMENT:
        case DOT:
        case SYNC:
          if (d->nsub < 1)
            return;
          e = &d->sub[0];
          break;
        case COMMA:
          if (d->nsub < 2)
            return;
          e = &d->sub[1];
          break;
        case INLINEIF:
          if (d->nsub < 3)
            return;
          d->sub[1].getSymbols(out);
          e = &d->sub[2];
          break;
        default:
          return;
        }
    }
}

namespace
{
  // Scans the smaller set and looks each element up in the larger one.
  bool intersects(const std::set<symbol_t>& a, const std::set<symbol_t>& b)
  {
    const std::set<symbol_t>& small = a.size() < b.size() ? a : b;
    const std::set<symbol_t>& large = a.size() < b.size() ? b : a;
    for (const symbol_t& s: small)
      if (large.count(s))
        return true;
    return false;
  }

  // The record of a called function, or null when the callee is not one.
  function_t* calledFunction(const expression_t& callee)
  {
    if (callee.empty())
      return nullptr;
    symbol_t f = callee.getSymbol();
    if (f == symbol_t() || !f.getType().is(FUNCTION) || f.getData() == nullptr)
      return nullptr;
    return static_cast<function_t*>(f.getData());
  }
}

// Only symbols the expression designates count, not those it reads; for a[i], i does not count.
bool expression_t::isReferenceTo(const std::set<symbol_t>& symbols) const
{
  std::set<symbol_t> s;
  getSymbols(s);
  return intersects(s, symbols);
}

// Walks the operands first, then adds the targets of this node. An assignment or increment adds
// what its operand 0 designates. A call adds the function's changes set plus arguments bound to
// non-constant references.
void expression_t::collectPossibleWrites(std::set<symbol_t>& out) const
{
  if (data == nullptr)
    return;
  uint32_t n = getSize();
  for (uint32_t i = 0; i < n; i++)
    data->sub[i].collectPossibleWrites(out);
  switch (data->kind)
    {
    case ASSIGN:
    case ASSPLUS:
    case ASSMINUS:
    case ASSDIV:
    case ASSMOD:
    case ASSMULT:
    case ASSAND:
    case ASSOR:
    case ASSXOR:
    case ASSLSHIFT:
    case ASSRSHIFT:
    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT:
      data->sub[0].getSymbols(out);
      break;
    case FUNCALL:
      if (n > 0)
        {
          if (function_t* fn = calledFunction(data->sub[0]))
            {
              out.insert(fn->changes.begin(), fn->changes.end());
              // Arguments passed by non-constant reference may be written.
              type_t t = fn->uid.getType();
              // Element j of the function's type is paired with operand j, since operand 0 is the
              // callee. Surplus arguments or type elements on either side are skipped.
              for (size_t j = 1; j < n && j < t.size(); j++)
                {
                  type_t param = t.get(j);
                  if (!param.unknown() && param.is(REF) && !param.isConstant())
                    data->sub[j].getSymbols(out);
                }
            }
        }
      break;
    default:
      break;
    }
}

bool expression_t::changesVariable(const std::set<symbol_t>& symbols) const
{
  std::set<symbol_t> s;
  collectPossibleWrites(s);
  return intersects(s, symbols);
}

bool expression_t::changesAnyVariable() const
{
  std::set<symbol_t> s;
  collectPossibleWrites(s);
  return !s.empty();
}

// Every IDENTIFIER in the tree counts as a read, including assignment targets such as x in x = 1.
// A call also adds the function's depends set.
void expression_t::collectPossibleReads(std::set<symbol_t>& out) const
{
  if (data == nullptr)
    return;
  uint32_t n = getSize();
  for (uint32_t i = 0; i < n; i++)
    data->sub[i].collectPossibleReads(out);
  if (data->kind == IDENTIFIER)
    out.insert(data->symbol);
  else if (data->kind == FUNCALL && n > 0)
    {
      if (function_t* fn = calledFunction(data->sub[0]))
        out.insert(fn->depends.begin(), fn->depends.end());
    }
}

bool expression_t::dependsOn(const std::set<symbol_t>& symbols) const
{
  std::set<symbol_t> s;
  collectPossibleReads(s);
  return intersects(s, symbols);
}

// Printing.

namespace
{
  // Returns the infix text for binary operators and null for every other kind; buildString uses
  // the null to go on to its switch.
  const char* binaryText(kind_t kind, bool old)
  {
    switch (kind)
      {
      case PLUS:
        return " + ";
      case MINUS:
        return " - ";
      case MULT:
        return " * ";
      case DIV:
        return " / ";
      case MOD:
        return " % ";
      case BIT_AND:
        return " & ";
      case BIT_OR:
        return " | ";
      case BIT_XOR:
        return " ^ ";
      case BIT_LSHIFT:
        return " << ";
      case BIT_RSHIFT:
        return " >> ";
      case AND:
        return " && ";
      case OR:
        return " || ";
      case MIN:
        return " <? ";
      case MAX:
        return " >? ";
      case LT:
        return " < ";
      case LE:
        return " <= ";
      case EQ:
        return " == ";
      case NEQ:
        return " != ";
      case GE:
        return " >= ";
      case GT:
        return " > ";
      case ASSIGN:
        // The old flag changes only plain assignment, to ":="; the compound assignments print
        // alike.
        return old ? " := " : " = ";
      case ASSPLUS:
        return " += ";
      case ASSMINUS:
        return " -= ";
      case ASSDIV:
        return " /= ";
      case ASSMOD:
        return " %= ";
      case ASSMULT:
        return " *= ";
      case ASSAND:
        return " &= ";
      case ASSOR:
        return " |= ";
      case ASSXOR:
        return " ^= ";
      case ASSLSHIFT:
        return " <<= ";
      case ASSRSHIFT:
        return " >>= ";
      default:
        return nullptr;
      }
  }

  // Precedence of an operand; an empty operand never needs parentheses.
  int operandPrecedence(const expression_t& e)
  {
    return e.empty() ? 110 : e.getPrecedence();
  }
}

// Appends to out rather than building a new string, so the recursion shares one buffer. An empty
// handle appends nothing.
void expression_t::buildString(std::string& out, bool old) const
{
  if (data == nullptr)
    return;
  const int p = getPrecedence(data->kind);
  expression_t* sub = data->sub;

  // Operand i, in parentheses when the test holds.
  auto operand = [&](uint32_t i, bool parens) {
    if (parens)
      out += '(';
    sub[i].buildString(out, old);
    if (parens)
      out += ')';
  };

  if (const char* op = binaryText(data->kind, old))
    {
      // The left operand gets parentheses when it binds weaker, the right one also when it binds
      // equally, so printing assumes left association. For a - (b - c), the right MINUS has 70 <=
      // 70 and keeps its parentheses; (a - b) - c prints as a - b - c.
      operand(0, operandPrecedence(sub[0]) < p);
      out += op;
      operand(1, operandPrecedence(sub[1]) <= p);
      return;
    }

  switch (data->kind)
    {
    case NOT:
    case UNARY_MINUS:
    case PREINCREMENT:
    case PREDECREMENT:
      out += data->kind == NOT            ? "!"
             : data->kind == UNARY_MINUS  ? "-"
             : data->kind == PREINCREMENT ? "++"
                                          : "--";
      operand(0, operandPrecedence(sub[0]) < p);
      break;
    case POSTINCREMENT:
    case POSTDECREMENT:
      operand(0, operandPrecedence(sub[0]) < p);
      out += data->kind == POSTINCREMENT ? "++" : "--";
      break;
    case ARRAY:
      {
        operand(0, operandPrecedence(sub[0]) < p);
        // An ARRAY whose type is a process is printed with parentheses, like a call, rather than
        // brackets.
        bool process = !data->type.unknown() && data->type.is(PROCESS);
        out += process ? '(' : '[';
        operand(1, false);
        out += process ? ')' : ']';
        break;
      }
    case DOT:
      {
        operand(0, operandPrecedence(sub[0]) < p);
        type_t t = sub[0].empty() ? type_t() : sub[0].getType();
        if (!t.is(PROCESS) && !t.is(RECORD))
          EXPR_ASSERT(0);
        out += '.';
        // The label text comes from operand 0's record or process type, indexed by the stored
        // label index.
        out += t.getRecordLabel(data->value);
        break;
      }
    case INLINEIF:
      // Any operand of precedence 15 or below is put in parentheses, such as a nested ?:, an
      // assignment or a comma expression.
      operand(0, operandPrecedence(sub[0]) <= 15);
      out += " ? ";
      operand(1, operandPrecedence(sub[1]) <= 15);
      out += " : ";
      operand(2, operandPrecedence(sub[2]) <= 15);
      break;
    case RATE:
      operand(0, false);
      out += '\'';
      break;
    case FORALL:
    case EXISTS:
      {
        out += data->kind == FORALL ? "forall (" : "exists (";
        // The bound variable is printed as name:type, taken from operand 0's symbol.
        symbol_t s = sub[0].empty() ? symbol_t() : sub[0].getSymbol();
        if (s != symbol_t())
          {
            out += s.getName();
            out += ':';
            out += s.getType().toString();
          }
        out += ") ";
        operand(1, false);
        break;
      }
    case EF:
    case EG:
    case AF:
    case AG:
    case AG_R:
    case EF_R:
    case EF2:
    case EG2:
    case AF2:
    case AG2:
    case CONTROL:
    case EF_CONTROL:
      {
        const char* word = "";
        switch (data->kind)
          {
          case EF:
            word = "E<> ";
            break;
          case EG:
            word = "E[] ";
            break;
          case AF:
            word = "A<> ";
            break;
          case AG:
            word = "A[] ";
            break;
          case AG_R:
            word = "A[]* ";
            break;
          case EF_R:
            word = "E<>* ";
            break;
          case EF2:
            word = "EF ";
            break;
          case EG2:
            word = "EG ";
            break;
          case AF2:
          case AG2:
            word = "AG ";
            break;
          case CONTROL:
            word = "control: ";
            break;
          default:
            word = "E<> control: ";
            break;
          }
        out += word;
        operand(0, false);
        break;
      }
    case LEADSTO:
      operand(0, false);
      out += " --> ";
      operand(1, false);
      break;
    case A_UNTIL:
    case A_WEAKUNTIL:
      out += "A[";
      operand(0, false);
      out += data->kind == A_UNTIL ? " U " : " W ";
      operand(1, false);
      out += "] ";
      break;
    case CONTROL_TOPT:
      out += "control_t*(";
      operand(0, false);
      out += ',';
      operand(1, false);
      out += "): ";
      operand(2, false);
      break;
    case IDENTIFIER:
      if (data->symbol != symbol_t())
        out += data->symbol.getName();
      break;
    case CONSTANT:
      {
        // 16 bytes fit any int32_t in decimal; "-2147483648" needs 12 including the terminator.
        char buf[16];
        std::snprintf(buf, sizeof(buf), "%d", data->value);
        out += buf;
        break;
      }
    case LIST:
      {
        out += "{ ";
        uint32_t n = getSize();
        for (uint32_t i = 0; i < n; i++)
          {
            if (i > 0)
              out += ", ";
            operand(i, false);
          }
        out += " }";
        break;
      }
    case FUNCALL:
      {
        uint32_t n = getSize();
        if (n > 0)
          operand(0, false);
        out += '(';
        // Arguments start at operand 1, since operand 0 is the callee printed before the
        // parenthesis.
        for (uint32_t i = 1; i < n; i++)
          {
            if (i > 1)
              out += ", ";
            operand(i, false);
          }
        out += ')';
        break;
      }
    case COMMA:
      operand(0, false);
      out += ", ";
      operand(1, false);
      break;
    case SYNC:
      operand(0, false);
      // A value that is neither direction adds no suffix.
      if (data->value == SYNC_RECEIVE)
        out += '?';
      else if (data->value == SYNC_SEND)
        out += '!';
      break;
    case DEADLOCK:
      out += "deadlock";
      break;
    default:
      break;
    }
}

std::string expression_t::toString(bool old) const
{
  std::string out;
  out.reserve(16);
  buildString(out, old);
  return out;
}

// Always prints the current syntax, with old set to false.
std::ostream& NTA::operator<<(std::ostream& out, const expression_t& e)
{
  return out << e.toString(false);
}

// Creators.

expression_t expression_t::createConstant(int32_t value, position_t pos)
{
  expression_t e(CONSTANT, pos);
  e.data->value = value;
  e.data->type = type_t::createPrimitive(INT);
  return e;
}

expression_t expression_t::createIdentifier(symbol_t symbol, position_t pos)
{
  expression_t e(IDENTIFIER, pos);
  // An empty symbol leaves the type unset.
  if (symbol != symbol_t())
    e.data->type = symbol.getType();
  e.data->symbol = std::move(symbol);
  return e;
}

expression_t expression_t::createUnary(kind_t kind, expression_t sub,
                                       position_t pos)
{
  return createUnary(kind, std::move(sub), pos, type_t());
}

expression_t expression_t::createUnary(kind_t kind, expression_t sub,
                                       position_t pos, type_t type)
{
  expression_t e(kind, pos);
  e.data->allocate(1);
  e.data->sub[0] = std::move(sub);
  // Depth is measured only after the operands are in their slots, so it includes them.
  e.data->measure();
  e.data->type = std::move(type);
  return e;
}

expression_t expression_t::createBinary(kind_t kind, expression_t left,
                                        expression_t right, position_t pos)
{
  return createBinary(kind, std::move(left), std::move(right), pos, type_t());
}

expression_t expression_t::createBinary(kind_t kind, expression_t left,
                                        expression_t right, position_t pos,
                                        type_t type)
{
  expression_t e(kind, pos);
  e.data->allocate(2);
  e.data->sub[0] = std::move(left);
  e.data->sub[1] = std::move(right);
  e.data->measure();
  e.data->type = std::move(type);
  return e;
}

expression_t expression_t::createTernary(kind_t kind, expression_t e1,
                                         expression_t e2, expression_t e3,
                                         position_t pos)
{
  return createTernary(kind, std::move(e1), std::move(e2), std::move(e3), pos,
                       type_t());
}

expression_t expression_t::createTernary(kind_t kind, expression_t e1,
                                         expression_t e2, expression_t e3,
                                         position_t pos, type_t type)
{
  expression_t e(kind, pos);
  e.data->allocate(3);
  e.data->sub[0] = std::move(e1);
  e.data->sub[1] = std::move(e2);
  e.data->sub[2] = std::move(e3);
  e.data->measure();
  e.data->type = std::move(type);
  return e;
}

expression_t expression_t::createNary(kind_t kind,
                                      const std::vector<expression_t>& subs,
                                      position_t pos)
{
  return createNary(kind, subs, pos, type_t());
}

expression_t expression_t::createNary(kind_t kind,
                                      const std::vector<expression_t>& subs,
                                      position_t pos, type_t type)
{
  // Restricted to these two kinds because only for them does getSize read the count from value.
  // For f(a, b), subs holds {f, a, b}, so value and getSize are 3.
  EXPR_ASSERT(kind == LIST || kind == FUNCALL);
  expression_t e(kind, pos);
  e.data->value = static_cast<int32_t>(subs.size());
  e.data->allocate(static_cast<uint32_t>(subs.size()));
  for (size_t i = 0; i < subs.size(); i++)
    e.data->sub[i] = subs[i];
  e.data->measure();
  e.data->type = std::move(type);
  return e;
}

expression_t expression_t::createDot(expression_t record, int32_t index,
                                     position_t pos)
{
  return createDot(std::move(record), index, pos, type_t());
}

expression_t expression_t::createDot(expression_t record, int32_t index,
                                     position_t pos, type_t type)
{
  expression_t e = createUnary(DOT, std::move(record), pos, std::move(type));
  // value is set after createUnary and holds the label index that getIndex and printing read.
  e.data->value = index;
  return e;
}

expression_t expression_t::createSync(expression_t channel,
                                      synchronisation_t direction,
                                      position_t pos)
{
  expression_t e = createUnary(SYNC, std::move(channel), pos, type_t());
  // The direction is kept in value; getSync casts it back to synchronisation_t.
  e.data->value = direction;
  return e;
}

expression_t expression_t::createDeadlock(position_t pos)
{
  expression_t e(DEADLOCK, pos);
  e.data->type = type_t::createPrimitive(CONSTRAINT);
  return e;
}

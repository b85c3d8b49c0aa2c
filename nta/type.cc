// Types of the model language: shared trees of type nodes.
#include "nta/type.hh"

#include <algorithm>
#include <ostream>

#include <boost/format.hpp>

using namespace NTA;
using namespace NTA::Constants;

// The node that every type_t handle points to. Copying a handle shares the node and raises count,
// and the last handle to let go deletes it. The children array is sized once in the constructor,
// so each creator fills the slots and then calls measure, because the depth is not updated on its
// own.
struct type_t::type_data
{
  // One child slot: the subtree plus an optional label, which is a field, parameter or label name,
  // or the name a typedef or label node carries. It is empty otherwise.
  struct child_t
  {
    std::string label;
    type_t child;
  };

  // The number of handles sharing this node. It starts at 1 for the handle made by the type_t
  // constructor.
  int32_t count;
  // The constructor sets this to 1 even when children will follow, so the value is only correct
  // after measure has run.
  uint32_t depth; // of the tree: 1 for a node without children
  kind_t kind;
  position_t position;
  // Set only on leaves that stand for an expression, such as the range bounds made by createRange.
  // buildString prints it in place of the node's kind and children.
  expression_t expr;
  size_t size;
  // An owned array of size slots, or nullptr when size is 0. Deleting it runs ~type_t on every
  // child, so freeing a node releases its subtree in turn.
  child_t* children;

  // count starts at 1 because the handle being built owns this node. The child slots start as null
  // handles until a creator fills them.
  type_data(kind_t k, const position_t& p, size_t n)
    : count(1),
      depth(1),
      kind(k),
      position(p),
      size(n),
      children(n > 0 ? new child_t[n] : nullptr)
  {
  }
  // This may cascade: each child handle that was the last one holding its node frees that node
  // too.
  ~type_data() { delete[] children; }

  // Sets the depth from the children's, once they are in place.
  void measure()
  {
    // A null child has depth 0, so it adds no level. For example, a RANGE over INT whose two bound
    // leaves each have depth 1 gets depth 2.
    depth = 1;
    for (size_t i = 0; i < size; i++)
      depth = std::max(depth, children[i].child.getDepth() + 1);
  }
};

// Allocates a fresh node whose only reference is this handle.
type_t::type_t(kind_t kind, const position_t& pos, size_t size)
  : data(new type_data(kind, pos, size))
{
}

// A null handle stays null, and no count is touched.
type_t::type_t(const type_t& t)
  : data(t.data)
{
  if (data)
    data->count++;
}

// data is cleared after the decrement, so a second release, or the destructor after a release,
// does nothing.
void type_t::release()
{
  if (data && --data->count == 0)
    delete data;
  data = nullptr;
}

// The source's count is raised before this handle releases its own node. Without that order, a = a
// on a node with count 1 would free it first: here the count goes 1 to 2, back to 1, and data is
// restored.
type_t& type_t::operator=(const type_t& t)
{
  if (t.data)
    t.data->count++;
  release();
  data = t.data;
  return *this;
}

// Without the self check, a = std::move(a) would release the node and then null both sides.
type_t& type_t::operator=(type_t&& t) noexcept
{
  if (this != &t)
    {
      release();
      data = t.data;
      t.data = nullptr;
    }
  return *this;
}

namespace
{
  // Structural kinds are excluded by name. Any kind whose value falls in the enumeration's span
  // from UNKNOWN to FORMULA is a base kind, so the answer depends on the order of kind_t.
  // Everything else counts as a qualifier stacked over child 0.
  bool prefixKind(kind_t kind)
  {
    switch (kind)
      {
      case RATE:
      case ARRAY:
      case RANGE:
      case LABEL:
      case RECORD:
      case REF:
      case TYPEDEF:
      case PROCESS:
      case PROCESSSET:
      case INSTANCE:
      case FUNCTION:
        return false;
      default:
        return !(kind >= UNKNOWN && kind <= FORMULA);
      }
  }

  // Nodes that the kind tests and strip look through to child 0.
  bool transparent(kind_t kind)
  {
    // RANGE, REF and LABEL also wrap the type in their child 0. ARRAY, RECORD, FUNCTION and the
    // other excluded kinds are not looked through, so an array of int does not satisfy is(INT).
    return prefixKind(kind) || kind == RANGE || kind == REF || kind == LABEL;
  }

  // Supplies the words that buildString prints. Any kind not listed returns nullptr and prints as
  // type(n) with its number. RECORD prints as struct and TYPEDEF as def.
  const char* kindWord(kind_t kind)
  {
    switch (kind)
      {
      case RATE:
        return "rate";
      case CONSTANT:
        return "const";
      case ARRAY:
        return "array";
      case UNKNOWN:
        return "unknown";
      case VOID_TYPE:
        return "void";
      case CLOCK:
        return "clock";
      case INT:
        return "int";
      case BOOL:
        return "bool";
      case SCALAR:
        return "scalar";
      case LOCATION:
        return "location";
      case CHANNEL:
        return "channel";
      case COST:
        return "cost";
      case INVARIANT:
        return "invariant";
      case GUARD:
        return "guard";
      case DIFF:
        return "diff";
      case CONSTRAINT:
        return "constraint";
      case FORMULA:
        return "formula";
      case BUCHI:
        return "buchi";
      case RANGE:
        return "range";
      case LABEL:
        return "label";
      case RECORD:
        return "struct";
      case REF:
        return "ref";
      case URGENT:
        return "urgent";
      case COMMITTED:
        return "committed";
      case BROADCAST:
        return "broadcast";
      case TYPEDEF:
        return "def";
      case PROCESS:
        return "process";
      case INSTANCE:
        return "instance";
      case FUNCTION:
        return "function";
      default:
        return nullptr;
      }
  }
}

kind_t type_t::getKind() const
{
  // A null handle reports UNKNOWN, so callers cannot tell it apart from an explicit UNKNOWN node
  // through this call.
  return data ? data->kind : UNKNOWN;
}

bool type_t::unknown() const
{
  return data == nullptr || data->kind == UNKNOWN;
}

bool type_t::isPrefix() const
{
  // Looks at this node alone, not through labels or references.
  return data != nullptr && prefixKind(data->kind);
}

position_t type_t::getPosition() const
{
  return data ? data->position : position_t();
}

expression_t type_t::getExpression() const
{
  return data ? data->expr : expression_t();
}

uint32_t type_t::getDepth() const
{
  // 0 for a null handle, which is why measure can add 1 to a missing child without raising a leaf
  // above depth 1.
  return data ? data->depth : 0;
}

size_t type_t::size() const
{
  return data ? data->size : 0;
}

type_t type_t::get(uint32_t i) const
{
  // The result is a second handle on the child's node. A null handle or an out-of-range index
  // gives a null type rather than an error.
  return data && i < data->size ? data->children[i].child : type_t();
}

const std::string& type_t::getLabel(uint32_t i) const
{
  // A function-local static, so a reference can still be returned for a null handle or an
  // out-of-range index.
  static const std::string none;
  return data && i < data->size ? data->children[i].label : none;
}

std::string type_t::getKindStr() const
{
  return kindName(getKind());
}

// Follows child 0 while the node is transparent. For example, CONSTANT over RANGE over INT
// satisfies is(CONSTANT), is(RANGE) and is(INT). A non-transparent node, or one without children,
// ends the walk with false.
bool type_t::is(kind_t kind) const
{
  const type_data* d = data;
  while (d != nullptr)
    {
      if (d->kind == kind)
        return true;
      if (!transparent(d->kind) || d->size == 0)
        return false;
      d = d->children[0].child.data;
    }
  // Reached only when the walk hits a null handle, at the start or as a transparent node's child
  // 0, and such a handle counts as UNKNOWN.
  return kind == UNKNOWN;
}

bool type_t::isIntegral() const
{
  return is(INT) || is(BOOL);
}

bool type_t::isInvariant() const
{
  // Each test widens the one before it, so an integral type also counts as an invariant, a guard,
  // a constraint and a formula.
  return is(INVARIANT) || isIntegral();
}

bool type_t::isGuard() const
{
  return is(GUARD) || isInvariant();
}

bool type_t::isConstraint() const
{
  return is(CONSTRAINT) || isGuard();
}

bool type_t::isFormula() const
{
  return is(FORMULA) || isConstraint();
}

bool type_t::isConstant() const
{
  // Needs a CONSTANT node somewhere down the child 0 chain. A record needs every field constant,
  // so a record with no fields counts as constant. A childless base node such as a bare INT is not
  // constant.
  if (data == nullptr)
    return false;
  switch (data->kind)
    {
    case CONSTANT:
      return true;
    case PROCESS:
    case INSTANCE:
    case FUNCTION:
      return false;
    case RECORD:
      for (size_t i = 0; i < data->size; i++)
        if (!data->children[i].child.isConstant())
          return false;
      return true;
    default:
      // Covers qualifiers, labels, ranges, references and arrays alike: an array of const int is
      // constant through its element.
      return data->size > 0 && data->children[0].child.isConstant();
    }
}

bool type_t::isNonConstant() const
{
  // This is not the negation of isConstant. Both are false for processes, instances and functions,
  // and for a record that mixes constant and non-constant fields. A null handle and a childless
  // base node give true.
  if (data == nullptr)
    return true;
  switch (data->kind)
    {
    case CONSTANT:
    case PROCESS:
    case INSTANCE:
    case FUNCTION:
      return false;
    case RECORD:
      for (size_t i = 0; i < data->size; i++)
        if (!data->children[i].child.isNonConstant())
          return false;
      return true;
    default:
      return data->size == 0 || data->children[0].child.isNonConstant();
    }
}

type_t type_t::strip() const
{
  const type_t* t = this;
  // Walks by pointer so that only the final node gets a new handle. Through transparent nodes this
  // also passes RANGE, so int[0,3] strips to int.
  while (t->data && transparent(t->data->kind) && t->data->size > 0)
    t = &t->data->children[0].child;
  return *t;
}

type_t type_t::stripArray() const
{
  // Each element is stripped as well. For example, LABEL over ARRAY of ARRAY of const int yields
  // the bare int node.
  type_t t = strip();
  while (t.data && t.data->kind == ARRAY && t.data->size > 0)
    t = t.data->children[0].child.strip();
  return t;
}

type_t type_t::getSub() const
{
  return getSub(0);
}

type_t type_t::getSub(size_t i) const
{
  // Labels and references are dropped. Qualifiers are put back over the part, so getSub(0) of a
  // const array of int is a new CONSTANT node over int. Because createPrefix allocates on each
  // call, two calls never give == results.
  if (data == nullptr)
    return type_t();
  if (data->kind == LABEL || data->kind == REF)
    return data->size > 0 ? data->children[0].child.getSub(i) : type_t();
  if (prefixKind(data->kind))
    {
      // The qualifiers of a type carry over to its parts.
      if (data->size == 0)
        return type_t();
      type_t sub = data->children[0].child.getSub(i);
      // A missing part stays null rather than being wrapped in a qualifier.
      return sub.data ? sub.createPrefix(data->kind) : sub;
    }
  // For ARRAY, part 0 is the element and part 1 the size; for RECORD, part i is field i. RANGE is
  // not looked through here, so part 0 of a range is its base.
  return i < data->size ? data->children[i].child : type_t();
}

const type_t::type_data* type_t::reached() const
{
  const type_data* d = data;
  // Follows the same path as strip, except that it stops at a RANGE node.
  while (d && (prefixKind(d->kind) || d->kind == LABEL || d->kind == REF)
         && d->size > 0)
    d = d->children[0].child.data;
  return d;
}

type_t type_t::getArraySize() const
{
  const type_data* d = reached();
  // Returns child 1 of whatever node reached lands on, which for an ARRAY built by createArray is
  // its size type.
  return d && d->size > 1 ? d->children[1].child : type_t();
}

size_t type_t::getRecordSize() const
{
  const type_data* d = reached();
  // The child count of the reached node: the field count for a record, and 2 for an array.
  return d ? d->size : 0;
}

std::string type_t::getRecordLabel(size_t i) const
{
  const type_data* d = reached();
  // Returns a copy, so the result stays valid after the type is released.
  return d && i < d->size ? d->children[i].label : std::string();
}

int32_t type_t::findIndexOf(std::string name) const
{
  // strip also passes RANGE and qualifiers. With duplicate labels the first match wins, and -1
  // means no slot has that label.
  type_t t = strip();
  for (size_t i = 0; i < t.size(); i++)
    if (t.data->children[i].label == name)
      return static_cast<int32_t>(i);
  return -1;
}

std::pair<expression_t, expression_t> type_t::getRange() const
{
  const type_data* d = data;
  // Follows child 0 through any kind, not only transparent ones, so an array of int[0,3] yields
  // its element's bounds.
  while (d && d->kind != RANGE && d->size > 0)
    d = d->children[0].child.data;
  // Relies on createRange's layout: base, then the lower bound leaf, then the upper bound leaf.
  // Anything else gives two empty expressions.
  if (d == nullptr || d->kind != RANGE || d->size < 3)
    return std::make_pair(expression_t(), expression_t());
  return std::make_pair(d->children[1].child.getExpression(),
                        d->children[2].child.getExpression());
}

type_t type_t::rename(std::string from, std::string to) const
{
  if (data == nullptr)
    return type_t();
  // Every node is rebuilt, even unchanged subtrees, and the recursion goes one call per level of
  // getDepth.
  type_t t(data->kind, data->position, data->size);
  t.data->expr = data->expr;
  for (size_t i = 0; i < data->size; i++)
    {
      t.data->children[i].label = data->children[i].label;
      t.data->children[i].child = data->children[i].child.rename(from, to);
    }
  // Only LABEL nodes are renamed. Field and parameter labels of records and functions are copied
  // unchanged.
  if (data->kind == LABEL && data->size > 0 && data->children[0].label == from)
    t.data->children[0].label = to;
  t.data->measure();
  return t;
}

type_t type_t::subst(symbol_t symbol, expression_t replacement) const
{
  if (data == nullptr)
    return type_t();
  // A deep copy, as in rename. Only nodes that carry an expression, such as range bounds, are
  // rewritten, and empty expressions are skipped.
  type_t t(data->kind, data->position, data->size);
  if (!data->expr.empty())
    t.data->expr = data->expr.subst(symbol, replacement);
  for (size_t i = 0; i < data->size; i++)
    {
      t.data->children[i].label = data->children[i].label;
      t.data->children[i].child
        = data->children[i].child.subst(symbol, replacement);
    }
  t.data->measure();
  return t;
}

// Prints an s-expression. For example, an INT range prints as (range (int) "L" "U"), where L and U
// are the bound texts. Labelled children print as label:type, and a null handle prints as unknown
// without parentheses.
void type_t::buildString(std::string& out) const
{
  if (data == nullptr)
    {
      out += "unknown";
      return;
    }
  if (!data->expr.empty())
    {
      out += '"';
      out += data->expr.toString(false);
      out += '"';
      return;
    }
  out += '(';
  if (const char* word = kindWord(data->kind))
    out += word;
  else
    out += (boost::format("type(%1%)") % static_cast<int>(data->kind)).str();
  for (size_t i = 0; i < data->size; i++)
    {
      out += ' ';
      if (!data->children[i].label.empty())
        {
          out += data->children[i].label;
          out += ':';
        }
      data->children[i].child.buildString(out);
    }
  out += ')';
}

std::string type_t::toString() const
{
  std::string out;
  buildString(out);
  return out;
}

// The type is taken by value, which costs one count increment and decrement.
std::ostream& NTA::operator<<(std::ostream& out, type_t t)
{
  return out << t.toString();
}

// Creators.

type_t type_t::createPrefix(kind_t kind, position_t pos) const
{
  // The new node shares this subtree instead of copying it, so its depth is this depth plus 1.
  type_t t(kind, pos, 1);
  t.data->children[0].child = *this;
  t.data->measure();
  return t;
}

type_t type_t::createLabel(std::string name, position_t pos) const
{
  type_t t(LABEL, pos, 1);
  // The name sits on the child slot, not on the node, which is where rename and scalarTypesMatch
  // look for it.
  t.data->children[0].label = std::move(name);
  t.data->children[0].child = *this;
  t.data->measure();
  return t;
}

type_t type_t::createPrimitive(kind_t kind, position_t pos)
{
  return type_t(kind, pos, 0);
}

type_t type_t::createRange(type_t base, expression_t lower, expression_t upper,
                           position_t pos)
{
  // getRange, subst and buildString depend on this layout: child 0 is the base, and children 1 and
  // 2 are UNKNOWN leaves holding the bounds.
  type_t t(RANGE, pos, 3);
  t.data->children[0].child = std::move(base);
  t.data->children[1].child = type_t(UNKNOWN, pos, 0);
  t.data->children[1].child.data->expr = std::move(lower);
  t.data->children[2].child = type_t(UNKNOWN, pos, 0);
  t.data->children[2].child.data->expr = std::move(upper);
  t.data->measure();
  return t;
}

type_t type_t::createArray(type_t sub, type_t size, position_t pos)
{
  // checkType requires the size type in child 1 to be a RANGE.
  type_t t(ARRAY, pos, 2);
  t.data->children[0].child = std::move(sub);
  t.data->children[1].child = std::move(size);
  t.data->measure();
  return t;
}

type_t type_t::createRecord(const std::vector<type_t>& types,
                            const std::vector<std::string>& names,
                            position_t pos)
{
  // If names is shorter than types, the later fields stay unlabelled; extra names are ignored. The
  // field types are shared, not copied.
  type_t t(RECORD, pos, types.size());
  for (size_t i = 0; i < types.size(); i++)
    {
      t.data->children[i].child = types[i];
      if (i < names.size())
        t.data->children[i].label = names[i];
    }
  t.data->measure();
  return t;
}

type_t type_t::createFunction(type_t result, const std::vector<type_t>& types,
                              const std::vector<std::string>& names,
                              position_t pos)
{
  // The result takes slot 0, so parameter i sits at slot i + 1. visitFunction counts size() - 1
  // parameters, and FUNCALL pairs argument i with get(i).
  type_t t(FUNCTION, pos, types.size() + 1);
  t.data->children[0].child = std::move(result);
  for (size_t i = 0; i < types.size(); i++)
    {
      t.data->children[i + 1].child = types[i];
      if (i < names.size())
        t.data->children[i + 1].label = names[i];
    }
  t.data->measure();
  return t;
}

type_t type_t::createTypeDef(std::string name, type_t type, position_t pos)
{
  type_t t(TYPEDEF, pos, 1);
  t.data->children[0].label = std::move(name);
  t.data->children[0].child = std::move(type);
  t.data->measure();
  return t;
}

type_t type_t::frameType(kind_t kind, frame_t frame, position_t pos)
{
  uint32_t n = frame.getSize();
  // One slot per frame symbol, labelled with its name and sharing its type.
  type_t t(kind, pos, n);
  for (uint32_t i = 0; i < n; i++)
    {
      symbol_t s = frame[i];
      t.data->children[i].label = s.getName();
      t.data->children[i].child = s.getType();
    }
  t.data->measure();
  return t;
}

type_t type_t::createInstance(frame_t params, position_t pos)
{
  return frameType(INSTANCE, params, pos);
}

type_t type_t::createProcess(frame_t members, position_t pos)
{
  return frameType(PROCESS, members, pos);
}

type_t type_t::createProcessSet(type_t instance, position_t pos)
{
  // Copies the slots of the instance's own node, without stripping. A null instance has size 0, so
  // the loop never reads its data.
  size_t n = instance.size();
  type_t t(PROCESSSET, pos, n);
  for (size_t i = 0; i < n; i++)
    {
      t.data->children[i].label = instance.data->children[i].label;
      t.data->children[i].child = instance.data->children[i].child;
    }
  t.data->measure();
  return t;
}

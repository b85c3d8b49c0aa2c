// The writer of the elements of a parsed model as model text.
#include "nta/prettyprinter.hh"

#include <ostream>

#include "nta/printhelpers.hh"

using namespace NTA;
using namespace NTA::Constants;
using namespace NTA::printing;

SimplePrettyPrinter::SimplePrettyPrinter(std::ostream& out)
  : out(out),
    indentLevel(0)
{
}

void SimplePrettyPrinter::setIndendation(std::string& text)
{
  // Three blanks per level, so level 2 appends six blanks.
  for (int32_t i = 0; i < indentLevel; i++)
    text += "   ";
}

std::string SimplePrettyPrinter::indent()
{
  std::string text;
  setIndendation(text);
  return text;
}

std::string SimplePrettyPrinter::handleExpression(expression_t expr)
{
  return textOf(expr);
}

std::string SimplePrettyPrinter::handleType(type_t type)
{
  switch (type.getKind())
    {
    case CONSTANT:
      // Qualifiers are written as a word before the text of the type they wrap, and may stack,
      // e.g. "const urgent chan".
      return "const " + handleType(childOf(type, 0));
    case ARRAY:
      // Only the element type is written here; the dimensions follow the name, by
      // handleArrayDecls.
      return handleType(childOf(type, 0));
    case VOID_TYPE:
    case CLOCK:
    case INT:
    case BOOL:
    case CHANNEL:
      return primitiveWord(type.getKind());
    case RANGE:
      {
        std::string text = handleType(childOf(type, 0));
        // The bounds are the text of the type's children, which comes out quoted. A bound pair is
        // written only when either bound differs from the default pair, e.g. "int[0,10]".
        std::string lower = childOf(type, 1).toString();
        std::string upper = childOf(type, 2).toString();
        if (lower != "\"-32767\"" || upper != "\"32767\"")
          text += "[" + lower + "," + upper + "]";
        return text;
      }
    case LABEL:
      return labelOf(type, 0);
    case RECORD:
      {
        // Fields are written one level deeper than the closing brace, so a record inside a record
        // indents further. The level is restored before the brace.
        std::string text = "struct{\n";
        indentLevel++;
        for (size_t i = 0; i < type.size(); i++)
          {
            type_t field = type.get(static_cast<uint32_t>(i));
            setIndendation(text);
            // The field's name comes between its type and its dimensions, as in a declaration.
            text += handleType(field) + " "
                    + type.getLabel(static_cast<uint32_t>(i))
                    + handleArrayDecls(field) + ";\n";
          }
        indentLevel--;
        setIndendation(text);
        return text + "}";
      }
    case URGENT:
      return "urgent " + handleType(childOf(type, 0));
    case BROADCAST:
      return "broadcast " + handleType(childOf(type, 0));
    case TYPEDEF:
      return handleType(childOf(type, 0));
    default:
      // Any other kind falls back to the type's own text.
      return type.toString();
    }
}

std::string SimplePrettyPrinter::handleArrayDecls(type_t type)
{
  // arrayNode sees through qualifiers and a reference mark, so "const int a[3]" still yields its
  // dimension.
  type_t array = arrayNode(type);
  if (array == type_t())
    return "";
  // Child 1 is the index type and child 0 the inner type, so dimensions come outermost first, e.g.
  // "[3][4]" for a 3 by 4 array.
  return "[" + handleType(childOf(array, 1)) + "]"
         + handleArrayDecls(childOf(array, 0));
}

void SimplePrettyPrinter::visitVariable(variable_t& v)
{
  // A variable without a symbol gets the empty type, whose text and dimensions are empty.
  type_t type = v.uid == symbol_t() ? type_t() : v.uid.getType();
  out << indent() << handleType(type) << " " << nameOf(v.uid)
      << handleArrayDecls(type);
  // The initialiser is written only when the variable has one.
  if (!v.expr.empty())
    out << " = " << handleExpression(v.expr);
  out << ";" << std::endl;
}

void SimplePrettyPrinter::visitTypeDef(symbol_t s)
{
  type_t type = s == symbol_t() ? type_t() : s.getType();
  out << "typedef " << handleType(type) << " " << nameOf(s) << std::endl;
}

void SimplePrettyPrinter::visitProgressMeasure(progress_t& p)
{
  out << "Progress measure | Guard:" << handleExpression(p.guard)
      << " measure: " << handleExpression(p.measure) << ";" << std::endl;
}

void SimplePrettyPrinter::visitFunction(function_t& f)
{
  out << std::endl;
  type_t type = f.uid == symbol_t() ? type_t() : f.uid.getType();
  // Child 0 of a function's type is taken as its return type; the empty type writes nothing.
  out << handleType(childOf(type, 0)) << " " << nameOf(f.uid) << "(";
  if (f.body != nullptr)
    {
      // The parameters are the symbols of the body's scope that declare
      // nothing of their own: locals carry their variable record, and local
      // type names are no parameters either.
      frame_t frame = f.body->frame;
      bool first = true;
      for (uint32_t i = 0; i < sizeOf(frame); i++)
        {
          symbol_t s = frame[static_cast<int32_t>(i)];
          type_t ptype = s.getType();
          // Symbols carrying a data record are locals with their variable record. Type names are
          // skipped too, so only parameters remain.
          if (s.getData() != nullptr || ptype.getKind() == TYPEDEF)
            continue;
          if (!first)
            out << ", ";
          first = false;
          // The reference mark is written before the name, while dimensions and the element type
          // are taken from the referenced type.
          bool isRef = ptype.is(REF);
          type_t referenced
            = ptype.getKind() == REF ? childOf(ptype, 0) : ptype;
          out << handleType(elementOf(referenced)) << " " << (isRef ? "&" : "")
              << s.getName() << handleArrayDecls(referenced);
        }
    }
  out << ")" << std::endl << "{" << std::endl;
  if (f.body != nullptr)
    nested(f.body);
  out << "}" << std::endl;
}

void SimplePrettyPrinter::nested(Statement* body)
{
  indentLevel++;
  // A null body writes nothing but still leaves the level unchanged afterwards.
  if (body != nullptr)
    body->accept(this);
  indentLevel--;
}

bool SimplePrettyPrinter::visitTemplateBefore(template_t& t)
{
  out << "----------------------------" << nameOf(t.uid)
      << "-------------------------------------------" << std::endl;
  out << "Number of arguments: " << t.arguments << std::endl;
  out << "Initial location: " << nameOf(t.init) << std::endl;
  out << "Progresses:" << std::endl;
  // A guard or measure that designates no symbol shows as its text.
  auto designated = [](const expression_t& e) {
    symbol_t s = e.empty() ? symbol_t() : e.getSymbol();
    return s == symbol_t() ? textOf(e) : s.getName();
  };
  for (const progress_t& p: t.progress)
    {
      out << "     " << designated(p.guard) << std::endl;
      out << "     " << designated(p.measure) << std::endl;
    }
  out << "Edges:" << std::endl;
  for (const edge_t& e: t.edges)
    out << "     " << (e.src ? nameOf(e.src->uid) : "") << "-->"
        << (e.dst ? nameOf(e.dst->uid) : "") << std::endl;
  out << "Functions declared:" << std::endl;
  for (const function_t& f: t.functions)
    out << "     " << nameOf(f.uid) << std::endl;
  out << "States declared:" << std::endl;
  for (const state_t& s: t.states)
    out << "     " << nameOf(s.uid) << std::endl;
  out << "Variables declared:" << std::endl;
  for (const variable_t& v: t.variables)
    out << "     " << nameOf(v.uid) << std::endl;
  out << std::string(70, '-') << std::endl;
  return true;
}

void SimplePrettyPrinter::visitState(state_t& s)
{
  out << "-------------------state " << s.locNr << "----------------"
      << std::endl;
  out << nameOf(s.uid) << std::endl;
  out << "Costrate: " << handleExpression(s.costRate) << std::endl;
  out << "Invariant: " << handleExpression(s.invariant) << std::endl;
}

void SimplePrettyPrinter::visitEdge(edge_t& e)
{
  out << "-------------------edge " << e.nr << "---------------------"
      << std::endl;
  out << "start--|guard|--|assign|--|sync|-->end" << std::endl;
  out << (e.control ? "Control" : "Not Control") << std::endl;
  // Each select symbol is listed with its type before the edge line itself.
  for (uint32_t i = 0; i < sizeOf(e.select); i++)
    {
      symbol_t s = e.select[static_cast<int32_t>(i)];
      out << "Select: " << s.getName() << ": " << handleType(s.getType())
          << std::endl;
    }
  // The four parts follow the layout of the header line written above, with empty expressions
  // leaving their slot empty.
  out << (e.src ? nameOf(e.src->uid) : "") << "--|" << handleExpression(e.guard)
      << "|--|" << handleExpression(e.assign) << "|--|"
      << handleExpression(e.sync) << "|-->" << (e.dst ? nameOf(e.dst->uid) : "")
      << std::endl
      << std::endl
      << std::endl;
}

// Statements.

int32_t SimplePrettyPrinter::visitEmptyStatement(EmptyStatement*)
{
  // Nothing is written for an empty statement.
  return 0;
}

int32_t SimplePrettyPrinter::visitExprStatement(ExprStatement* stat)
{
  out << indent() << handleExpression(stat->expr) << ";" << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitAssertStatement(AssertStatement* stat)
{
  out << indent() << "assert " << handleExpression(stat->expr)
      << unterminatedEnd() << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitForStatement(ForStatement* stat)
{
  std::string i = indent();
  out << i << "for(" << handleExpression(stat->init) << " ; "
      << handleExpression(stat->cond) << " ; " << handleExpression(stat->step)
      << ")\n"
      << i << "{" << std::endl;
  // The header and braces are written at the statement's own level, and the body one level deeper.
  nested(stat->stat);
  out << i << "}" << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitIterationStatement(IterationStatement* stat)
{
  std::string i = indent();
  type_t type = stat->symbol == symbol_t() ? type_t() : stat->symbol.getType();
  out << i << "for(" << nameOf(stat->symbol) << " : " << handleType(type)
      << ")\n"
      << i << "{" << std::endl;
  // The body is accepted directly, at the loop's own level.
  if (stat->stat != nullptr)
    stat->stat->accept(this);
  out << i << "}" << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitWhileStatement(WhileStatement* stat)
{
  std::string i = indent();
  out << i << "while (" << handleExpression(stat->cond) << ")\n"
      << i << "{" << std::endl;
  nested(stat->stat);
  out << i << "}" << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitDoWhileStatement(DoWhileStatement* stat)
{
  std::string i = indent();
  out << i << "do\n" << i << "{" << std::endl;
  nested(stat->stat);
  out << i << "} while (" << handleExpression(stat->cond) << ")"
      << unterminatedEnd() << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitBlockStatement(BlockStatement* stat)
{
  // Local variables are written before the statements, at the level of the block. The enclosing
  // construct writes the braces.
  visitBlockVariables(stat);
  // Null entries are passed over.
  for (Statement* s: stat->stats)
    if (s != nullptr)
      s->accept(this);
  return 0;
}

void SimplePrettyPrinter::visitBlockVariables(BlockStatement* stat)
{
  frame_t frame = stat->frame;
  for (uint32_t i = 0; i < sizeOf(frame); i++)
    {
      symbol_t s = frame[static_cast<int32_t>(i)];
      // Only symbols with a variable record that are not type names are written. Parameters and
      // local type names have no such record or are skipped.
      if (s.getData() == nullptr || s.getType().getKind() == TYPEDEF)
        continue;
      // visitVariable takes a non-const reference, so a copy of the record is passed.
      variable_t v = *static_cast<variable_t*>(s.getData());
      visitVariable(v);
    }
}

int32_t SimplePrettyPrinter::visitSwitchStatement(SwitchStatement*)
{
  return 0;
}

int32_t SimplePrettyPrinter::visitCaseStatement(CaseStatement*)
{
  return 0;
}

int32_t SimplePrettyPrinter::visitDefaultStatement(DefaultStatement*)
{
  return 0;
}

int32_t SimplePrettyPrinter::visitIfStatement(IfStatement* stat)
{
  std::string i = indent();
  out << i << "if (" << handleExpression(stat->cond) << ")\n"
      << i << "{" << std::endl;
  nested(stat->trueStat);
  // The else part is written only when there is a false branch. Both parts are closed by the one
  // final brace.
  if (stat->falseStat != nullptr)
    {
      out << i << "} else\n" << i << "{" << std::endl;
      nested(stat->falseStat);
    }
  out << i << "}" << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitBreakStatement(BreakStatement*)
{
  out << indent() << "break;" << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitContinueStatement(ContinueStatement*)
{
  out << indent() << "continue;" << std::endl;
  return 0;
}

int32_t SimplePrettyPrinter::visitReturnStatement(ReturnStatement* stat)
{
  out << indent() << "return " << handleExpression(stat->value) << ";"
      << std::endl;
  return 0;
}

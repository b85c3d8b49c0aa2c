// The writer of a parsed system as model text in the new text syntax.
#include "misc/xml2xta.hh"

#include <ostream>

#include "nta/common.hh"
#include "nta/prettyprinter.hh"
#include "nta/printhelpers.hh"
#include "nta/statement.hh"

using namespace NTA;
using namespace NTA::Constants;
using namespace NTA::printing;

namespace
{
  // The global clock that every system declares first; it is never written.
  const char* const globalClock = "t(0)";

  type_t typeOf(const symbol_t& s)
  {
    return s == symbol_t() ? type_t() : s.getType();
  }

  bool isConstantOne(const expression_t& e)
  {
    return !e.empty() && e.getKind() == CONSTANT && e.getValue() == 1;
  }

  // The size of a range from 0 to N - 1 as written: N, operand 0 of the
  // upper bound; empty for any other range.
  std::string sizeText(const type_t& range)
  {
    expression_t lower = childOf(range, 1).getExpression();
    expression_t upper = childOf(range, 2).getExpression();
    if (!lower.empty() && lower.getKind() == CONSTANT && lower.getValue() == 0
        && !upper.empty() && upper.getKind() == MINUS && upper.getSize() == 2
        && isConstantOne(upper[1]))
      return handleExpression(upper[0]);
    return "";
  }

  // The size written for an index range: an array declared with size N
  // ranges over 0 .. N - 1.  Any other index (a range or a type name
  // written in the brackets) shows as the index type.
  std::string indexText(const type_t& index)
  {
    std::string size = index.getKind() == RANGE ? sizeText(index) : "";
    return size.empty() ? handleType(index) : size;
  }

  // Scalar sets are named by the reader: "#scalarset" and a number, and
  // inside a template once more with the template's name and "::".
  bool scalarSetName(const std::string& label)
  {
    return label.compare(0, 10, "#scalarset") == 0
           || (label.size() >= 2
               && label.compare(label.size() - 2, 2, "::") == 0);
  }

  // The text of a parameter: type, "  " or "  &", name.
  std::string parameterText(const symbol_t& s)
  {
    type_t type = typeOf(s);
    return handleType(type) + (type.getKind() == REF ? "  &" : "  ")
           + nameOf(s);
  }

  void printParameters(std::ostream& out, frame_t frame, uint32_t count)
  {
    for (uint32_t i = 0; i < count && i < sizeOf(frame); i++)
      {
        if (i > 0)
          out << ",  ";
        out << parameterText(frame[static_cast<int32_t>(i)]);
      }
  }

  void printTypeDef(std::ostream& out, const symbol_t& s)
  {
    out << handleType(typeOf(s)) << " " << nameOf(s) << ";\n";
  }

  // The pretty printer as a writer of model text that reads back: types as
  // they are declared, a semicolon after an assertion and after a loop that
  // ends with its condition, and braces around a block among the
  // statements of another, which is a scope of its own.
  class FunctionWriter : public SimplePrettyPrinter
  {
  public:
    explicit FunctionWriter(std::ostream& out)
      : SimplePrettyPrinter(out)
    {
    }

    std::string handleType(type_t type) override { return ::handleType(type); }

    std::string handleArrayDecls(type_t type) override
    {
      return ::handleArrayDecls(type);
    }

    const char* unterminatedEnd() const override { return ";"; }

    int32_t visitBlockStatement(BlockStatement* stat) override
    {
      visitBlockVariables(stat);
      for (Statement* s: stat->stats)
        {
          if (s == nullptr)
            continue;
          if (dynamic_cast<BlockStatement*>(s) == nullptr)
            {
              s->accept(this);
              continue;
            }
          std::string i = indent();
          out << i << "{" << std::endl;
          nested(s);
          out << i << "}" << std::endl;
        }
      return 0;
    }
  };

  void printFunction(std::ostream& out, function_t& f)
  {
    FunctionWriter writer(out);
    writer.visitFunction(f);
  }

  // Writes the locations whose outermost two qualifiers include kind.
  void printFlagList(std::ostream& out, std::list<state_t>& states, kind_t kind,
                     const char* heading)
  {
    bool any = false;
    for (state_t& s: states)
      {
        type_t type = typeOf(s.uid);
        if (type.getKind() != kind && childOf(type, 0).getKind() != kind)
          continue;
        out << (any ? ",\n" : heading);
        any = true;
        printStateName(out, s);
      }
    if (any)
      out << ";\n";
  }

  template <typename T>
  bool named(const std::list<T>& list, typename std::list<T>::iterator& at,
             const std::string& name)
  {
    return at != list.end() && nameOf(at->uid) == name;
  }
}

std::string handleExpression(expression_t expr)
{
  return textOf(expr);
}

std::string handleType(type_t type)
{
  switch (type.getKind())
    {
    case CONSTANT:
      return "const " + handleType(childOf(type, 0));
    case ARRAY:
    case REF:
      return handleType(childOf(type, 0));
    case VOID_TYPE:
    case CLOCK:
    case INT:
    case BOOL:
    case CHANNEL:
      return primitiveWord(type.getKind());
    case RANGE:
      {
        // A scalar set of size N ranges over 0 .. N - 1.
        if (childOf(type, 0).getKind() == SCALAR)
          return "scalar[" + sizeText(type) + "]";
        std::string text = handleType(childOf(type, 0));
        type_t lower = childOf(type, 1);
        type_t upper = childOf(type, 2);
        if (lower.toString() != "\"-32767\"" || upper.toString() != "\"32767\"")
          text += "[" + handleExpression(lower.getExpression()) + ","
                  + handleExpression(upper.getExpression()) + "]";
        return text;
      }
    case LABEL:
      // The reader's own names of scalar sets are no names of the model.
      if (scalarSetName(labelOf(type, 0)))
        return handleType(childOf(type, 0));
      return labelOf(type, 0);
    case RECORD:
      {
        std::string text = "struct\n{\n";
        for (size_t i = 0; i < type.size(); i++)
          {
            type_t field = type.get(static_cast<uint32_t>(i));
            text += handleType(field) + " "
                    + type.getLabel(static_cast<uint32_t>(i))
                    + handleArrayDecls(field) + ";\n";
          }
        return text + "}";
      }
    case URGENT:
      return "urgent " + handleType(childOf(type, 0));
    case BROADCAST:
      // Urgent broadcast channels are declared with the words in that order.
      if (childOf(type, 0).getKind() == URGENT)
        return "urgent broadcast " + handleType(childOf(childOf(type, 0), 0));
      return "broadcast " + handleType(childOf(type, 0));
    case META:
      // Without its qualifier a meta variable would be written with no
      // type at all.
      return "meta " + handleType(childOf(type, 0));
    case TYPEDEF:
      return "typedef " + handleType(childOf(type, 0));
    default:
      return "";
    }
}

std::string handleArrayDecls(type_t type)
{
  type_t array = arrayNode(type);
  if (array == type_t())
    return "";
  return "[" + indexText(childOf(array, 1)) + "]"
         + handleArrayDecls(childOf(array, 0));
}

std::string handleVars(variable_t var)
{
  type_t type = typeOf(var.uid);
  return handleType(type) + " " + nameOf(var.uid) + handleArrayDecls(type);
}

void printVarDecl(std::ostream& out, variable_t& var)
{
  if (nameOf(var.uid) == globalClock)
    return;
  out << handleVars(var);
  if (!var.expr.empty())
    out << " = " << handleExpression(var.expr);
  out << "; "
      << "\n";
}

void visitVariable(std::ostream& out, variable_t& var)
{
  if (nameOf(var.uid) == globalClock)
    return;
  out << handleType(typeOf(var.uid)) << " " << nameOf(var.uid);
  if (!var.expr.empty())
    out << " = ";
  out << handleExpression(var.expr) << ";" << std::endl;
}

void printSymbolDecl(std::ostream& out, symbol_t& symbol)
{
  if (symbol == symbol_t() || symbol.getData() != nullptr)
    return;
  type_t type = symbol.getType();
  bool isRef = type.is(REF);
  type_t referenced = type.getKind() == REF ? childOf(type, 0) : type;
  out << handleType(elementOf(referenced)) << " " << (isRef ? "&" : "")
      << symbol.getName() << handleArrayDecls(referenced) << " ";
}

void printSymbolName(std::ostream& out, symbol_t& symbol)
{
  out << nameOf(symbol);
}

void printFrameNames(std::ostream& out, frame_t& frame)
{
  for (uint32_t i = 0; i < sizeOf(frame); i++)
    out << frame[static_cast<int32_t>(i)].getName() << " ";
}

void printStateName(std::ostream& out, state_t& state)
{
  out << "    " << nameOf(state.uid);
}

void printState(std::ostream& out, state_t& state)
{
  printStateName(out, state);
  if (!state.invariant.empty())
    out << "  {" << handleExpression(state.invariant) << "}";
}

void printStateList(std::ostream& out, std::list<state_t> states)
{
  out << "state \n";
  bool first = true;
  for (state_t& s: states)
    {
      if (!first)
        out << ",\n";
      first = false;
      printState(out, s);
    }
  out << ";\n";
  printFlagList(out, states, COMMITTED, "commit \n");
  printFlagList(out, states, URGENT, "urgent \n");
  printFlagList(out, states, BUCHI, "buchi \n");
}

void printEdge(std::ostream& out, edge_t& edge)
{
  out << "     " << (edge.src ? nameOf(edge.src->uid) : "")
      << (edge.control ? " -> " : " -u-> ")
      << (edge.dst ? nameOf(edge.dst->uid) : "") << " { ";
  uint32_t selects = sizeOf(edge.select);
  if (selects > 0)
    {
      out << " select ";
      for (uint32_t i = 0; i < selects; i++)
        {
          symbol_t s = edge.select[static_cast<int32_t>(i)];
          if (i > 0)
            out << ", ";
          // Select symbols are constants; the qualifier is not written.
          out << s.getName() << ": " << handleType(childOf(s.getType(), 0));
        }
      out << "; ";
    }
  auto part = [&out](const char* label, const expression_t& e) {
    std::string text = handleExpression(e);
    if (!text.empty() && text != "1")
      out << " " << label << " " << text << "; ";
  };
  part("guard", edge.guard);
  part("sync", edge.sync);
  part("assign", edge.assign);
  out << " }";
}

void printEdgeList(std::ostream& out, std::list<edge_t> edges)
{
  // The text form has no empty "trans" list: a template without edges
  // has no list at all.
  if (edges.empty())
    return;
  out << "trans" << std::endl;
  bool first = true;
  for (edge_t& e: edges)
    {
      if (!first)
        out << ",\n";
      first = false;
      printEdge(out, e);
    }
  out << ";\n";
}

void printProcesDecl(std::ostream& out, instance_t& process)
{
  out << nameOf(process.uid);
}

void printuTemplate(std::ostream& out, template_t& uTemplate)
{
  out << "\nprocess " << nameOf(uTemplate.uid) << " (";
  printParameters(out, uTemplate.parameters, sizeOf(uTemplate.parameters));
  out << ") {\n";

  // The template's scope holds its declarations in the order written,
  // among parameters and locations; the lists keep the same order.
  auto iteratVar = uTemplate.variables.begin();
  auto iteratFunc = uTemplate.functions.begin();
  for (uint32_t i = 0; i < sizeOf(uTemplate.frame); i++)
    {
      symbol_t s = uTemplate.frame[static_cast<int32_t>(i)];
      std::string name = s.getName();
      if (named(uTemplate.variables, iteratVar, name))
        printVarDecl(out, *iteratVar++);
      else if (named(uTemplate.functions, iteratFunc, name))
        printFunction(out, *iteratFunc++);
      else if (s.getType().getKind() == TYPEDEF)
        printTypeDef(out, s);
    }
  NTA_ASSERT("misc/xml2xta", (iteratVar == uTemplate.variables.end())
                               && (iteratFunc == uTemplate.functions.end()));

  printStateList(out, uTemplate.states);
  // A template without initial location has no init line.
  if (uTemplate.init != symbol_t())
    out << "init " << uTemplate.init.getName() << ";\n";
  printEdgeList(out, uTemplate.edges);
  out << " \n}\n";
}

void printInstanceDecl(std::ostream& out, instance_t& instance)
{
  out << nameOf(instance.uid);
  if (instance.unbound != 0)
    {
      out << "(";
      printParameters(out, instance.parameters,
                      static_cast<uint32_t>(instance.unbound));
      out << ")";
    }
  out << " = " << (instance.templ ? nameOf(instance.templ->uid) : "") << " (";
  for (size_t k = 0; k < instance.arguments; k++)
    {
      if (k > 0)
        out << ",  ";
      size_t at = instance.unbound + k;
      if (at >= sizeOf(instance.parameters))
        continue;
      auto arg
        = instance.mapping.find(instance.parameters[static_cast<int32_t>(at)]);
      if (arg != instance.mapping.end())
        out << handleExpression(arg->second);
    }
  out << ");\n";
}

void xml2xta(std::ostream& out, TimedAutomataSystem& system)
{
  declarations_t& globalDecl = system.getGlobals();
  std::list<template_t>& templateList = system.getTemplates();
  std::list<instance_t>& instanceList = system.getInstances();
  std::list<instance_t>& procesList = system.getProcesses();

  // The global scope holds, in the order written, every global variable,
  // function, type name, template, instance and process; the lists keep
  // the same order.
  auto iteratVar = globalDecl.variables.begin();
  auto iteratFunc = globalDecl.functions.begin();
  auto iteratTemp = templateList.begin();
  auto iteratInst = instanceList.begin();
  auto iteratProc = procesList.begin();
  for (uint32_t i = 0; i < sizeOf(globalDecl.frame); i++)
    {
      symbol_t s = globalDecl.frame[static_cast<int32_t>(i)];
      std::string name = s.getName();
      if (named(globalDecl.variables, iteratVar, name))
        printVarDecl(out, *iteratVar++);
      else if (named(globalDecl.functions, iteratFunc, name))
        printFunction(out, *iteratFunc++);
      else if (s.getType().getKind() == TYPEDEF)
        printTypeDef(out, s);
      else if (named(templateList, iteratTemp, name))
        printuTemplate(out, *iteratTemp++);
      else if (named(instanceList, iteratInst, name))
        printInstanceDecl(out, *iteratInst++);
      else if (named(procesList, iteratProc, name))
        {
          if (iteratProc == procesList.begin())
            out << "\nsystem  ";
          printProcesDecl(out, *iteratProc++);
          out << (iteratProc == procesList.end() ? ";" : ", ");
        }
    }
  NTA_ASSERT("misc/xml2xta", (iteratVar == globalDecl.variables.end())
                               && (iteratFunc == globalDecl.functions.end())
                               && (iteratTemp == templateList.end())
                               && (iteratInst == instanceList.end())
                               && (iteratProc == procesList.end()));
}

// The labelled debug listing of a parsed system.
#include "misc/print_info_nta.hh"

#include <iostream>

#include "nta/common.hh"
#include "nta/printhelpers.hh"
#include "nta/statement.hh"

using namespace NTA::Constants;
using namespace NTA::printing;

namespace NTA
{
  // The listing order is fixed: global declarations, then templates, then instances. Each section
  // goes through the matching list printer.
  void ntaTest(TimedAutomataSystem& system)
  {
    std::cout << "global declaration: " << std::endl;
    printDeclInfo(system.getGlobals());
    std::cout << std::endl;
    std::cout << "\nmodel templates size is " << system.getTemplates().size()
              << std::endl;
    printuTemplateList(system.getTemplates());
    std::cout << "\nmodel instances size is " << system.getInstances().size()
              << std::endl;
    printInstanceList(system.getInstances());
  }

  void printDeclInfo(declarations_t& decl)
  {
    // The count comes from `sizeOf`, while `printFrameInfo` reads `getSize`. An absent frame
    // prints only this count line.
    std::cout << "frame number: " << sizeOf(decl.frame) << std::endl;
    printFrameInfo(decl.frame);
    std::cout << "\n";
    std::cout << "variable number: " << decl.variables.size() << std::endl;
    for (variable_t& v: decl.variables)
      printVarInfo(v);
    std::cout << "functions number: " << decl.functions.size() << std::endl;
    printFuncList(decl.functions);
  }

  void printFrameInfo(frame_t& frame)
  {
    // An absent frame prints nothing, not even the parent line.
    if (absent(frame))
      return;
    uint32_t n = frame.getSize();
    std::cout << "Print  " << n << " frames:\n";
    for (uint32_t i = 0; i < n; i++)
      {
        std::cout << "\n   The " << static_cast<int32_t>(i) << "th  frame:";
        // The symbol is copied into a local because `printSymbolInfo` takes a non-const reference.
        symbol_t s = frame[static_cast<int32_t>(i)];
        printSymbolInfo(s);
      }
    // `boolalpha` stays set on the standard output after this call returns.
    std::cout << " has parent frame :" << std::boolalpha << frame.hasParent()
              << "\n\n";
  }

  void printSymbolInfo(symbol_t& symbol)
  {
    std::cout << " Name of the symbol: " << nameOf(symbol) << "\n ";
    // `getType` is not called on a default symbol; a default type is printed in its place.
    type_t type = symbol == symbol_t() ? type_t() : symbol.getType();
    printTypeInfo(type);
  }

  void printTypeInfo(type_t& type)
  {
    // The kind is printed as its integer value, not as a name.
    std::cout << "     Type of the symbol: " << static_cast<int>(type.getKind())
              << " \n"
              << "      Print type into a string: " << type.toString() << " \n";
  }

  void printVarInfo(variable_t& var)
  {
    printSymbolInfo(var.uid);
    // A variable without an initialiser prints only its symbol.
    if (var.expr.empty())
      return;
    // Only a constant has a value; any other initialiser shows its text.
    std::cout << "initialiser:";
    if (var.expr.getKind() == CONSTANT)
      std::cout << var.expr.getValue();
    else
      std::cout << textOf(var.expr);
    std::cout << " ";
  }

  void printVarList(std::list<variable_t>& vars)
  {
    for (variable_t& v: vars)
      printVarInfo(v);
  }

  void printFuncList(std::list<function_t>& funcs)
  {
    int32_t i = 0;
    for (function_t& f: funcs)
      {
        // Numbering starts at 0, giving "0th function".
        std::cout << std::endl << i++ << "th function: " << std::endl;
        printFuncInfo(f);
      }
  }

  void printFuncInfo(function_t& func)
  {
    std::cout << "function name is:  " << nameOf(func.uid) << std::endl;
    std::cout << "function parameter is: ";
    // The number of parameter names shown is the type's child count minus one, capped by the body
    // frame's size. For example, a type with 3 children and a body frame of 5 symbols lists the
    // first 2 names. A childless type gives 0 instead of wrapping the unsigned subtraction, and a
    // function without a body lists nothing.
    type_t type = func.uid == symbol_t() ? type_t() : func.uid.getType();
    size_t count = childCount(type) > 0 ? childCount(type) - 1 : 0;
    frame_t frame = func.body ? func.body->frame : frame_t();
    for (uint32_t i = 0; i < count && i < sizeOf(frame); i++)
      std::cout << frame[static_cast<int32_t>(i)].getName() << "  ";
    std::cout << std::endl;
  }

  // Progress measures produce no output.
  void printProgInfo(progress_t&) {}

  void printRangeInfo(type_t& type)
  {
    size_t size = childCount(type);
    NTA_ASSERT("misc/print_info_nta", 3 == size);
    // Only integer ranges are written; a range of any other element kind prints nothing after the
    // assertion.
    if (type.get(0).getKind() == INT)
      std::cout << " int[" << textOf(type.get(1).getExpression()) << ", "
                << textOf(type.get(2).getExpression()) << "]";
  }

  void printExprInfo(expression_t& expr)
  {
    // An empty expression writes nothing, not even the surrounding spaces.
    if (!expr.empty())
      std::cout << " " << textOf(expr) << " ";
  }

  void printStateInfo(state_t& state)
  {
    std::cout << "     ";
    printSymbolInfo(state.uid);
    printExprInfo(state.invariant);
    printExprInfo(state.costRate);
    std::cout << std::endl;
  }

  // The list is taken by value, so it is copied. Names are separated by a comma and a line feed
  // and closed by a semicolon; an empty list prints "state" and then ";".
  void printStateListInfo(std::list<state_t> states)
  {
    std::cout << "state\n";
    bool first = true;
    for (state_t& s: states)
      {
        if (!first)
          std::cout << ",\n";
        first = false;
        std::cout << "    " << nameOf(s.uid);
      }
    std::cout << ";\n";
  }

  void printEdgeInfo(edge_t& edge)
  {
    // A missing source or destination prints as an empty name.
    std::cout << "     " << (edge.src ? nameOf(edge.src->uid) : "") << " -> "
              << (edge.dst ? nameOf(edge.dst->uid) : "") << " { ";
    // Each of guard, assign and sync is written only when it is present, always in that order.
    if (!edge.guard.empty())
      {
        std::cout << " guard ";
        printExprInfo(edge.guard);
        std::cout << " ; ";
      }
    if (!edge.assign.empty())
      {
        std::cout << " assign ";
        printExprInfo(edge.assign);
        std::cout << " ; ";
      }
    if (!edge.sync.empty())
      {
        std::cout << " sync ";
        printExprInfo(edge.sync);
        std::cout << " ; ";
      }
    std::cout << " } " << std::endl;
  }

  void printEdgeListInfo(std::list<edge_t> edges)
  {
    std::cout << "trans" << std::endl;
    for (edge_t& e: edges)
      printEdgeInfo(e);
  }

  void printInstanceInfo(instance_t& instance)
  {
    std::cout << "name:" << nameOf(instance.uid) << std::endl;
    printFrameInfo(instance.parameters);
    std::cout << " map size:" << instance.mapping.size()
              << "\nThe original map is:" << std::endl;
    for (const auto& entry: instance.mapping)
      std::cout << nameOf(entry.first) << " ---> " << textOf(entry.second)
                << std::endl;
    // `arguments` and `unbound` print as numbers. The restricted names follow the count with no
    // separator before the first one.
    std::cout << " arguments size:" << instance.arguments
              << " unbound:" << instance.unbound
              << " Restricted variables:" << instance.restricted.size();
    for (const symbol_t& s: instance.restricted)
      std::cout << nameOf(s) << std::endl;
    std::cout << std::endl;
    std::cout << "\nThe template for this instance is "
              << (instance.templ ? nameOf(instance.templ->uid) : "") << ": "
              << std::endl;
    std::cout << std::endl;
  }

  void printInstanceList(std::list<instance_t>& instances)
  {
    int32_t i = 0;
    for (instance_t& inst: instances)
      {
        std::cout << i++ << "th instance\n";
        printInstanceInfo(inst);
      }
  }

  void printuTemplateInfo(template_t& templ)
  {
    std::cout << "Template name:" << nameOf(templ.uid) << std::endl;
    std::cout << "Template set decls: ";
    // Without a set frame, "empty" ends the heading line; otherwise the function list continues on
    // it.
    if (absent(templ.setFrame))
      std::cout << "empty\n";
    printFuncList(templ.functions);
    printStateListInfo(templ.states);
    std::cout << "init " << nameOf(templ.init) << " "
              << ";\n";
    printEdgeListInfo(templ.edges);
  }

  void printuTemplateList(std::list<template_t>& templates)
  {
    int32_t i = 0;
    for (template_t& t: templates)
      {
        // Template numbering starts at 0 and each entry begins on a fresh line.
        std::cout << "\n" << i++ << "th model template:\n";
        printuTemplateInfo(t);
      }
  }
}

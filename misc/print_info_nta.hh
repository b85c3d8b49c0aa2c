// A labelled, line-oriented debug listing of a parsed system on the
// standard output: the global declarations with the symbols of their
// frame, then every template and every instance.  Each part can also be
// listed on its own.
#ifndef TMC_MISC_PRINT_INFO_NTA_HH
#define TMC_MISC_PRINT_INFO_NTA_HH

#include <list>

#include "nta/system.hh"

namespace NTA
{
  // The whole listing: globals, templates, instances.  Processes,
  // priorities and progress measures are not listed.
  void ntaTest(TimedAutomataSystem& system);

  void printDeclInfo(declarations_t& decl);
  // Leaves the standard output writing booleans as words.
  void printFrameInfo(frame_t& frame);
  void printSymbolInfo(symbol_t& symbol);
  void printTypeInfo(type_t& type);
  void printVarInfo(variable_t& var);
  void printVarList(std::list<variable_t>& vars);
  void printFuncList(std::list<function_t>& funcs);
  void printFuncInfo(function_t& func);
  void printProgInfo(progress_t& prog);
  // The bounds of an integer range; the type must be a range node (three
  // children).
  void printRangeInfo(type_t& type);
  void printExprInfo(expression_t& expr);
  void printStateInfo(state_t& state);
  void printStateListInfo(std::list<state_t> states);
  void printEdgeInfo(edge_t& edge);
  void printEdgeListInfo(std::list<edge_t> edges);
  void printInstanceInfo(instance_t& instance);
  void printInstanceList(std::list<instance_t>& instances);
  void printuTemplateInfo(template_t& templ);
  void printuTemplateList(std::list<template_t>& templates);
}

#endif

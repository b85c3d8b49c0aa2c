// Writes a parsed system as model text in the new text syntax: global
// declarations, templates as process bodies with their location lists,
// initial locations and edges, instantiations and the system line.
//
// Not everything is written back: array parameters lose their dimensions,
// and channel and process priorities, progress measures and the before-
// and after-update expressions are left out.
#ifndef TMC_MISC_XML2XTA_HH
#define TMC_MISC_XML2XTA_HH

#include <iosfwd>
#include <list>
#include <string>

#include "nta/system.hh"

// Writes the whole system; the output ends with the ";" of the system line.
void xml2xta(std::ostream& out, NTA::TimedAutomataSystem& system);

// The declared text of a type: "int", "int[0,5]", "const int", a type
// name, "scalar[3]", an unindented struct, "typedef " and the defined type.
std::string handleType(NTA::type_t type);
// The dimensions of a declared array as written ("[N][3]"), outermost
// first; empty for a type that is no array.
std::string handleArrayDecls(NTA::type_t type);
// The text of an expression; empty for the empty expression.
std::string handleExpression(NTA::expression_t expr);
// Type, name and dimensions of a variable.
std::string handleVars(NTA::variable_t var);

void printVarDecl(std::ostream& out, NTA::variable_t& var);
// The short form of a declaration, without dimensions.
void visitVariable(std::ostream& out, NTA::variable_t& var);
// A parameter-style declaration of a symbol that declares nothing itself.
void printSymbolDecl(std::ostream& out, NTA::symbol_t& symbol);
void printSymbolName(std::ostream& out, NTA::symbol_t& symbol);
void printFrameNames(std::ostream& out, NTA::frame_t& frame);
void printStateName(std::ostream& out, NTA::state_t& state);
void printState(std::ostream& out, NTA::state_t& state);
void printStateList(std::ostream& out, std::list<NTA::state_t> states);
void printEdge(std::ostream& out, NTA::edge_t& edge);
void printEdgeList(std::ostream& out, std::list<NTA::edge_t> edges);
void printProcesDecl(std::ostream& out, NTA::instance_t& process);
void printuTemplate(std::ostream& out, NTA::template_t& templ);
void printInstanceDecl(std::ostream& out, NTA::instance_t& instance);

#endif

// Writes a parsed system as one Graphviz directed graph: a box with the
// global variable declarations, then one cluster per template with a node
// per location (its Buchi, urgent and committed marks and its invariant),
// an arrow from an invisible start node to the initial location and one
// labelled arrow per edge; uncontrollable edges are dashed.
#ifndef TMC_MISC_XML2DOT_HH
#define TMC_MISC_XML2DOT_HH

#include <iosfwd>
#include <string>

#include "nta/system.hh"

// tail is written just before the closing brace of the graph (further
// Graphviz statements).  Names and expressions are written unescaped.
void xml2dot(std::ostream& out, NTA::TimedAutomataSystem& system,
             std::string tail);

#endif

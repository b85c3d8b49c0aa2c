// The writer of a parsed system as one Graphviz graph.
#include "misc/xml2dot.hh"

#include <ostream>

#include "misc/xml2xta.hh"
#include "nta/printhelpers.hh"

using namespace NTA;
using namespace NTA::Constants;
using namespace NTA::printing;

namespace
{
  // The mark of a location qualifier; null for any other kind.
  const char* flagName(kind_t kind)
  {
    // Only the Buchi, urgent and committed qualifiers have a mark.
    switch (kind)
      {
      case BUCHI:
        return "Buchi";
      case URGENT:
        return "Urgent";
      case COMMITTED:
        return "Commit";
      default:
        return nullptr;
      }
  }

  void writeLocation(std::ostream& out, const std::string& templ,
                     const state_t& s)
  {
    std::string name = nameOf(s.uid);
    // Node ids are prefixed with the template name, so locations with the same name in different
    // templates stay distinct nodes.
    out << "\n          " << templ << "_" << name << " [label=\" " << name;
    // The outermost two qualifiers of the location.
    type_t type = s.uid == symbol_t() ? type_t() : s.uid.getType();
    // The inner qualifier is tried only when the outer one has a mark. For example, an urgent
    // qualifier around a Buchi one gives "Urgent,Buchi"; an outer qualifier without a mark hides
    // any inner one. The escaped "\n" is Graphviz's line break inside a label.
    if (const char* flag = flagName(type.getKind()))
      {
        out << "\\n" << flag;
        if (const char* inner = flagName(childOf(type, 0).getKind()))
          out << "," << inner;
      }
    if (!s.invariant.empty())
      out << "\\n" << textOf(s.invariant);
    out << "\" ]; ";
  }

  void writeEdge(std::ostream& out, const std::string& templ, const edge_t& e)
  {
    out << "\n         " << templ << "_" << (e.src ? nameOf(e.src->uid) : "")
        << " -> " << templ << "_" << (e.dst ? nameOf(e.dst->uid) : "")
        << "  [ label=\"";
    bool first = true;
    for (const expression_t* part: {&e.guard, &e.sync, &e.assign})
      {
        std::string text = textOf(*part);
        // An empty part or the constant "1" is skipped. The remaining parts appear in the order
        // guard, sync, assign, separated by label line breaks.
        if (text.empty() || text == "1")
          continue;
        if (!first)
          out << "\\n";
        first = false;
        out << " " << text << " ";
      }
    out << "\"";
    // Only edges with `control` false are drawn dashed.
    if (!e.control)
      out << ", style=dashed";
    out << "]";
  }
}

void xml2dot(std::ostream& out, TimedAutomataSystem& system, std::string tail)
{
  out << "\ndigraph nta{";
  out << "\n\n    subgraph cluster_Decl { \n        label=\"globalDecl:\"  "
         "\n        lableloc = \"t\" ";
  out << "\n        decl [label=\"";
  for (variable_t& v: system.getGlobals().variables)
    {
      // The global clock "t(0)" is left out of the declaration box.
      if (nameOf(v.uid) == "t(0)")
        continue;
      out << handleVars(v);
      if (!v.expr.empty())
        out << " = " << textOf(v.expr);
      out << ";\\n";
    }
  out << "\", lableloc = \"t\", shape = plaintext];  }";

  int number = 0;
  for (template_t& t: system.getTemplates())
    {
      // Clusters are numbered from 1, which keeps their names unique even when template names
      // repeat.
      number++;
      std::string name = nameOf(t.uid);
      out << "\n\n    subgraph cluster_Proc" << number
          << "{  \n        label=\"" << name << "\"  "
          << " \n        lableloc = \"t\" ";
      // This invisible node is the source of the start arrow into the initial location.
      out << "\n          " << name << "0  [label=\"\", style=invis, height=0]";
      for (const state_t& s: t.states)
        writeLocation(out, name, s);
      out << "\n ";
      // A template without initial location has no start arrow.
      if (t.init != symbol_t())
        out << "\n         " << name << "0  -> " << name << "_"
            << t.init.getName();
      for (const edge_t& e: t.edges)
        writeEdge(out, name, e);
      out << "}\n";
    }
  // `tail` is written last, inside the closing brace of the graph.
  out << tail << "\n}";
}

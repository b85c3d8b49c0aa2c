// Small networks written once and run in both model forms for the
// end-to-end tests: the data of a network (global declarations, templates
// with their parameters, their own declarations, locations and edges, the
// system line), its text and XML forms, and a run of tmc on either form
// with what it gave.
#ifndef TMC_TESTS_E2E_MODEL_FORMS_HH
#define TMC_TESTS_E2E_MODEL_FORMS_HH

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"

namespace tmc_test
{
  namespace forms
  {
    struct location
    {
      std::string name;
      std::string invariant;
    };

    struct edge
    {
      std::string from, to, guard, sync, assign;
    };

    // A template; its first location is the initial one.  `parameters`
    // is the text between the parentheses, `declarations` its own
    // declarations.
    struct automaton
    {
      std::string name;
      std::vector<location> locations;
      std::vector<edge> edges;
      std::string parameters = std::string();
      std::string declarations = std::string();
    };

    struct model
    {
      std::string declarations;
      std::vector<automaton> templates;
      std::string system; // instantiations and the system line
    };

    inline std::string as_text(const model& m)
    {
      std::string t = m.declarations + "\n";
      for (const automaton& a: m.templates)
        {
          t += "process " + a.name + "(" + a.parameters + ") {\n";
          if (!a.declarations.empty())
            t += a.declarations + "\n";
          t += "state ";
          for (size_t i = 0; i < a.locations.size(); ++i)
            {
              const location& l = a.locations[i];
              t += (i > 0 ? ", " : "") + l.name;
              if (!l.invariant.empty())
                t += " { " + l.invariant + " }";
            }
          t += ";\ninit " + a.locations[0].name + ";\n";
          for (size_t i = 0; i < a.edges.size(); ++i)
            {
              const edge& e = a.edges[i];
              t += (i > 0 ? ",\n  " : "trans\n  ") + e.from + " -> " + e.to
                   + " {";
              if (!e.guard.empty())
                t += " guard " + e.guard + ";";
              if (!e.sync.empty())
                t += " sync " + e.sync + ";";
              if (!e.assign.empty())
                t += " assign " + e.assign + ";";
              t += " }";
            }
          t += a.edges.empty() ? "}\n" : ";\n}\n";
        }
      return t + m.system + "\n";
    }

    inline std::string escaped(const std::string& s)
    {
      std::string r;
      for (char c: s)
        switch (c)
          {
          case '&':
            r += "&amp;";
            break;
          case '<':
            r += "&lt;";
            break;
          case '>':
            r += "&gt;";
            break;
          default:
            r += c;
          }
      return r;
    }

    inline std::string label(const char* kind, const std::string& text)
    {
      return text.empty() ? std::string()
                          : "<label kind=\"" + std::string(kind) + "\">"
                              + escaped(text) + "</label>";
    }

    inline std::string as_xml(const model& m)
    {
      std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nta>\n"
                      "<declaration>"
                      + escaped(m.declarations) + "</declaration>\n";
      for (const automaton& a: m.templates)
        {
          x += "<template><name>" + a.name + "</name>\n";
          if (!a.parameters.empty())
            x += "<parameter>" + escaped(a.parameters) + "</parameter>\n";
          if (!a.declarations.empty())
            x += "<declaration>" + escaped(a.declarations) + "</declaration>\n";
          for (const location& l: a.locations)
            x += "<location id=\"" + l.name + "\"><name>" + l.name + "</name>"
                 + label("invariant", l.invariant) + "</location>\n";
          x += "<init ref=\"" + a.locations[0].name + "\"/>\n";
          for (const edge& e: a.edges)
            x += "<transition><source ref=\"" + e.from + "\"/><target ref=\""
                 + e.to + "\"/>" + label("guard", e.guard)
                 + label("synchronisation", e.sync)
                 + label("assignment", e.assign) + "</transition>\n";
          x += "</template>\n";
        }
      return x + "<system>" + escaped(m.system) + "</system>\n</nta>\n";
    }

    // What a run gave: its exit status, its verdict and the counts of
    // Couvreur's check ("" and -1 when the run gave no verdict), its
    // standard output, and both of its streams for the reports of
    // failures.
    struct outcome
    {
      int status;
      std::string verdict;
      long states, transitions;
      std::string output;
      std::string out;
    };

    const std::string accepting_path
      = "An accepting path is found, the property is TRUE!";
    const std::string no_accepting_path
      = "No accepting path is found, the property is not TRUE!";
    const std::string no_counter_example
      = "No counter example is found, the property is TRUE!";
    const std::string counter_example
      = "A counter example is found, the property is not TRUE!";

    // Writes `text` as the model file `name` in `dir` and runs it on the
    // one-line property file; a positive `time_limit` (seconds) kills a
    // run that has not ended by then (see run_program).
    inline outcome run(const temp_dir& dir, const std::string& name,
                       const std::string& text, const std::string& property,
                       const std::vector<std::string>& options = {},
                       double time_limit = 0)
    {
      std::string path = dir.path() + name;
      std::ofstream(path, std::ios::binary) << text;
      std::string prop = dir.path() + "property.prop";
      std::ofstream(prop, std::ios::binary) << property << '\n';
      std::vector<std::string> argv = {tmc_path(), path, prop};
      argv.insert(argv.end(), options.begin(), options.end());
      program_result r = run_program(argv, std::string(), time_limit);
      outcome o{r.status, "", -1, -1, r.out + r.err, r.out};
      std::smatch m;
      if (std::regex_search(
            r.out, m,
            std::regex(
              "\n([0-9]+) unique states visited\n[0-9]+ strongly connected "
              "components in search stack\n([0-9]+) transitions explored\n")))
        {
          o.states = std::stol(m[1]);
          o.transitions = std::stol(m[2]);
        }
      if (std::regex_search(r.out, m, std::regex("\\*{43}\n(.*)\n\n\\*{43}")))
        o.verdict = m[1];
      return o;
    }

    // Runs the model in both forms; both must give the same outcome, which
    // is returned.
    inline outcome run_both(const model& m, const std::string& property,
                            const std::vector<std::string>& options = {})
    {
      temp_dir dir;
      outcome text = run(dir, "m.xta", as_text(m), property, options);
      outcome xml = run(dir, "m.xml", as_xml(m), property, options);
      EXPECT_EQ(text.status, xml.status) << xml.output;
      EXPECT_EQ(text.verdict, xml.verdict) << xml.output;
      EXPECT_EQ(text.states, xml.states);
      EXPECT_EQ(text.transitions, xml.transitions);
      return text;
    }
  }
}

#endif

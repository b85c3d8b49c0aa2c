// Whole runs of tmc on the example models and on small faulty models: the
// verdicts, the shape of the report, the exit statuses and the output files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/e2e_run.hh"

using tmc_test::examples;
using tmc_test::models;
using tmc_test::property_file;
using tmc_test::read_file;
using tmc_test::run_program;
using tmc_test::tmc;
using tmc_test::tmc_path;

namespace
{
  const std::string counter_example
    = "A counter example is found, the property is not TRUE!";
  const std::string no_counter_example
    = "No counter example is found, the property is TRUE!";
  const std::string accepting_path
    = "An accepting path is found, the property is TRUE!";
  const std::string no_accepting_path
    = "No accepting path is found, the property is not TRUE!";

  // What follows the property echo on a run that gives a verdict: the
  // statistics of Couvreur's check, the verdict block, a line end and the
  // processor time.  The verdict text is the first group.
  const std::regex
    report("\n\n[0-9]+ unique states visited\n"
           "[0-9]+ strongly connected components in search stack\n"
           "[0-9]+ transitions explored\n"
           "[0-9]+ items max in DFS search stack\n"
           "\n\\*{43}\n(.*)\n\n\\*{43}\n\n\n"
           "[0-9]+\\.[0-9]{2} s\n\n");

  // The verdict of a run that gave one, "" otherwise.
  std::string verdict_of(const tmc_test::program_result& r)
  {
    std::string::size_type echo_end = r.out.find('\n', 1);
    if (r.status != 0 || echo_end == std::string::npos)
      return "";
    std::smatch m;
    std::string rest = r.out.substr(echo_end + 1);
    if (!std::regex_match(rest, m, report))
      return "unexpected output: " + r.out;
    return m[1];
  }

  struct verdict_case
  {
    const char* model; // example name without its extension
    const char* line;  // "-pN": the property line of the example
    const std::string* verdict;
  };

  // Each example in both forms; the properties' comments in the example
  // files argue their verdicts.
  TEST(Run, VerdictsOfTheExamples)
  {
    const verdict_case cases[] = {
      {"cycle", "-p0", &no_counter_example},
      {"fischer", "-p0", &no_counter_example},
      {"fischer", "-p1", &counter_example},
      {"fischer-broken", "-p0", &counter_example},
      {"train-gate", "-p0", &no_counter_example},
      {"train-gate", "-p1", &counter_example},
      {"buchi", "-p0", &accepting_path},
      // The model's accepting location rules out the busy/retry loop.
      {"buchi", "-p1", &no_accepting_path},
    };
    for (const verdict_case& c: cases)
      for (const char* ext: {".xta", ".xml"})
        {
          std::string model = examples + c.model + ext;
          auto r = tmc(model, examples + c.model + ".prop", {c.line});
          EXPECT_EQ(r.status, 0) << model << " " << c.line << r.err;
          EXPECT_EQ(r.err, "") << model << " " << c.line;
          EXPECT_EQ(verdict_of(r), *c.verdict) << model << " " << c.line;
        }
  }

  // Bounded eventually, always and until; the argument for each verdict
  // is the comment above the property in the example's file.
  TEST(Run, TimedProperties)
  {
    const verdict_case cases[] = {
      // Busy is observed 1 to 3 units after the step that leaves idle.
      {"cycle", "-p1", &no_counter_example}, // <>[<=3]
      {"cycle", "-p2", &counter_example},    // <>[<=2]
      // The step after one that observes busy leaves idle, 2 to 5 units
      // later: a strict bound of 2 is always met, a non-strict one is
      // broken by the run that leaves idle exactly 2 units later.
      {"cycle", "-p3", &no_counter_example}, // [][<2]
      {"cycle", "-p4", &counter_example},    // [][<=2]
      // Busy is observed 1 to 3 units after the first step.
      {"cycle", "-p5", &accepting_path},    // U[>=2]
      {"cycle", "-p6", &no_accepting_path}, // U[>=4]
      // The train is observed on the crossing at most 10 units after
      // the first step that observes it near.
      {"train-gate", "-p2", &no_counter_example}, // U[<=10]
      {"train-gate", "-p3", &counter_example},    // U[<=9]
    };
    for (const verdict_case& c: cases)
      for (const char* ext: {".xta", ".xml"})
        {
          std::string model = examples + c.model + ext;
          auto r = tmc(model, examples + c.model + ".prop", {c.line});
          EXPECT_EQ(verdict_of(r), *c.verdict)
            << model << " " << c.line << r.err;
        }
  }

  // The extrapolation modes change the zones, never the verdict.  Without
  // extrapolation (-e4) the zone graph of a model whose clocks may grow
  // apart is infinite: only the model whose every clock is reset on every
  // edge is checked that way.
  TEST(Run, ExtrapolationModesAgree)
  {
    for (const char* mode: {"-e0", "-e1", "-e2"})
      {
        auto holds
          = tmc(examples + "fischer.xta", examples + "fischer.prop", {mode});
        EXPECT_EQ(verdict_of(holds), no_counter_example) << mode;
        for (const char* line: {"-p2", "-p3"})
          {
            auto timed = tmc(examples + "train-gate.xml",
                             examples + "train-gate.prop", {mode, line});
            EXPECT_EQ(verdict_of(timed), std::string(line) == "-p2"
                                           ? no_counter_example
                                           : counter_example)
              << mode << " " << line;
          }
      }
    auto exact = tmc(examples + "cycle.xta", examples + "cycle.prop", {"-e4"});
    EXPECT_EQ(verdict_of(exact), no_counter_example);
  }

  // The guard of fischer.xml's step into cs, written with markup between
  // or before its pieces: the label is read whole, so mutual exclusion
  // holds as in the plain example.
  TEST(Run, XmlLabelsAreReadWhole)
  {
    const std::string plain
      = "<label kind=\"guard\">x &gt; K &amp;&amp; id == pid</label>";
    const std::string entity = "<!DOCTYPE nta [<!ENTITY zero \"0\">]>\n<nta>";
    const struct
    {
      const char* name;
      std::string guard;
      std::string doctype; // replaces "<nta>" when not empty
    } cases[] = {
      {"comment inside",
       "<label kind=\"guard\">x &gt; K <!-- wait longer than K --> "
       "&amp;&amp; id == pid</label>",
       ""},
      {"processing instruction inside",
       "<label kind=\"guard\">x &gt; K <?note?>&amp;&amp; id == pid</label>",
       ""},
      {"comment before the text",
       "<label kind=\"guard\"><!-- enter cs -->x &gt; K &amp;&amp; "
       "id == pid</label>",
       ""},
      {"internal entity",
       "<label kind=\"guard\">x &gt; K &amp;&amp; id == pid &amp;&amp; "
       "id != &zero;</label>",
       entity},
    };
    const std::string text = read_file(examples + "fischer.xml");
    ASSERT_NE(text.find(plain), std::string::npos);
    for (const auto& c: cases)
      {
        tmc_test::temp_dir dir;
        std::string model = text;
        model.replace(model.find(plain), plain.size(), c.guard);
        if (!c.doctype.empty())
          model.replace(model.find("<nta>"), 5, c.doctype);
        std::ofstream(dir.path() + "fischer.xml", std::ios::binary) << model;
        auto r = tmc(dir.path() + "fischer.xml",
                     property_file(dir, "[] !(\"P1.cs\" && \"P2.cs\")"));
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(verdict_of(r), no_counter_example) << c.name << r.out;
      }
  }

  // The test model `name` with the first `plain` written as `written`, as
  // the model file written into `dir`; "" when the text is not in the model.
  std::string model_variant(const tmc_test::temp_dir& dir,
                            const std::string& name, const std::string& plain,
                            const std::string& written)
  {
    std::string model = read_file(models + name);
    std::string::size_type at = model.find(plain);
    if (at == std::string::npos)
      return "";
    model.replace(at, plain.size(), written);
    std::ofstream(dir.path() + name, std::ios::binary) << model;
    return dir.path() + name;
  }

  // shadowed.xml with one text written with markup before or inside it.
  std::string shadowed_variant(const tmc_test::temp_dir& dir,
                               const std::string& plain,
                               const std::string& written)
  {
    return model_variant(dir, "shadowed.xml", plain, written);
  }

  // Every text of an XML model is read whole: each variant reaches Q.b as
  // the plain model does, where a text read shorter or not at all gives
  // another verdict or an error.
  TEST(Run, XmlTextsAreReadWhole)
  {
    const struct
    {
      const char* name;
      const char* plain;
      const char* written;
    } cases[] = {
      {"comment before the local declaration", "<declaration>int v = k;",
       "<declaration><!-- local -->int v = k;"},
      {"comment inside the local declaration", "int v = k;",
       "int v = <!-- the parameter -->k;"},
      {"processing instruction before the local declaration",
       "<declaration>int v = k;", "<declaration><?note?>int v = k;"},
      {"CDATA before the local declaration", "<declaration>int v = k;",
       "<declaration><![CDATA[int v]]> = k;"},
      {"entity before the local declaration", "<declaration>int v = k;",
       "<declaration>&int; v = k;"},
      {"entity inside the local declaration", "int v = k;", "int v = &five;;"},
      {"comment before the global declaration", "<declaration>int v = 0;",
       "<declaration><!-- global -->int v = 0;"},
      {"processing instruction inside the global declaration", "const int five",
       "const <?note?>int five"},
      {"CDATA inside the global declaration", "const int five = 5;",
       "const int five = <![CDATA[5]]>;"},
      {"entity before the global declaration", "<declaration>int v = 0;",
       "<declaration>&int; v = 0;"},
      {"comment before the parameter", "<parameter>const",
       "<parameter><!-- k -->const"},
      {"entity inside the parameter", "const int k", "const &int; k"},
      {"comment before the template name", "<name>P", "<name><!-- P -->P"},
      {"processing instruction before the instantiation", "<instantiation>Q",
       "<instantiation><?note?>Q"},
      {"comment before the system line", "<system>system",
       "<system><!-- the line -->system"},
      {"entity before the system line", "<system>system", "<system>&sys;"},
      {"CDATA inside the system line", "system Q;", "system <![CDATA[Q]]>;"},
    };
    for (const auto& c: cases)
      {
        tmc_test::temp_dir dir;
        std::string model = shadowed_variant(dir, c.plain, c.written);
        ASSERT_NE(model, "") << c.name;
        auto r = tmc(model, property_file(dir, "-Exists <> \"Q.b\""));
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(verdict_of(r), accepting_path) << c.name << r.out;
      }
  }

  // An external entity is never loaded: a text that names one is refused
  // with a line naming its path, and the entity's file is never read (it
  // would turn the guard into one that never holds).  What the refused text
  // declares is missing from the model: a refused global declaration
  // leaves `five` undeclared, which is reported after it.
  TEST(Run, XmlExternalEntitiesAreRefused)
  {
    const std::string where = " at line 1 column 0 to line 1 column 1\n";
    const struct
    {
      const char* name;
      const char* plain;
      const char* written;
      const char* file; // what the entity's file holds
      std::string errors;
    } cases[] = {
      {"guard", "v == five", "v == five&ext;", " &amp;&amp; v == 0",
       "External entities are not read: ext in "
       "/nta/template[1]/transition[2]/label[1]"
         + where},
      {"local declaration", "int v = k;", "int v = &ext;", "k;",
       "External entities are not read: ext in /nta/template[1]/declaration"
         + where},
      {"system line", "system Q;", "system &ext;", "Q;",
       "External entities are not read: ext in /nta/system" + where},
      {"global declaration", "int v = 0;", "int v = 0; &ext;", "int w;",
       "External entities are not read: ext in /nta/declaration" + where
         + "Unknown identifier: five in "
           "/nta/template[1]/transition[2]/label[1] at line 1 column 5 to "
           "line 1 column 9\n"},
    };
    for (const auto& c: cases)
      {
        tmc_test::temp_dir dir;
        std::string model = shadowed_variant(dir, c.plain, c.written);
        ASSERT_NE(model, "") << c.name;
        std::string text = read_file(model);
        text.insert(text.find("]>"), "<!ENTITY ext SYSTEM \"ext.txt\">");
        std::ofstream(model, std::ios::binary) << text;
        std::ofstream(dir.path() + "ext.txt", std::ios::binary) << c.file;
        auto r = tmc(model, property_file(dir, "-Exists <> \"Q.b\""));
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(r.out, "\nThe property  f = -Exists  <> \"Q.b\"\n" + c.errors)
          << c.name;
      }
  }

  // A text of white space alone, however spelled, is no text: each blank
  // label, parameter, name, declaration or instantiation is read as a
  // missing one, and the model gives the verdict it gives without them.
  // Each place takes the blanks in turn (the reader's own tests write every
  // blank in every place), and the last case writes them all at once.
  TEST(Run, BlankXmlTextsAreNoText)
  {
    const struct
    {
      const char* name;
      const char* plain;
      const char* written; // @ stands for the blank
    } places[] = {
      {"invariant", "<name>a</name>",
       "<name>a</name><label kind=\"invariant\">@</label>"},
      {"guard", "<target ref=\"id0\"/>",
       "<target ref=\"id0\"/><label kind=\"guard\">@</label>"},
      {"synchronisation", "<target ref=\"id1\"/>",
       "<target ref=\"id1\"/><label kind=\"synchronisation\">@</label>"},
      {"select", "<target ref=\"id1\"/>",
       "<target ref=\"id1\"/><label kind=\"select\">@</label>"},
      {"assignment", "<target ref=\"id0\"/>",
       "<target ref=\"id0\"/><label kind=\"assignment\">@</label>"},
      {"invariant of an edge", "<target ref=\"id0\"/>",
       "<target ref=\"id0\"/><label kind=\"invariant\">@</label>"},
      {"parameter", "<name>P</name>", "<name>P</name><parameter>@</parameter>"},
      {"location name", "<name>a</name>", "<name>@</name>"},
      {"global declaration", "<declaration>int v = 0;</declaration>",
       "<declaration>@</declaration>"},
      {"instantiation", "<system>", "<instantiation>@</instantiation><system>"},
    };
    const struct
    {
      const char* name;
      const char* text;
    } blanks[] = {
      {"a blank", " "},
      {"a tab", "\t"},
      {"line ends", "\n\n"},
      {"CDATA", "<![CDATA[ ]]>"},
      {"after a comment", "<!--x--> "},
      {"an entity", "&blank;"},
    };
    // Case i < count: place i alone; case count: every place at once.
    const size_t count = std::size(places);
    for (size_t i = 0; i <= count; ++i)
      for (const char* route: {"-a0", "-a3"})
        {
          std::string model = read_file(models + "blank_labels.xml");
          std::string what = "every place, ";
          for (size_t k = 0; k < count; ++k)
            {
              if (i < count && k != i)
                continue;
              const auto& b = blanks[k % std::size(blanks)];
              std::string written = places[k].written;
              written.replace(written.find('@'), 1, b.text);
              const std::string plain = places[k].plain;
              const std::string::size_type at = model.find(plain);
              ASSERT_NE(at, std::string::npos) << places[k].name;
              model.replace(at, plain.size(), written);
              if (i < count)
                what = std::string(places[k].name) + ", " + b.name + ", ";
            }
          SCOPED_TRACE(what + route);
          tmc_test::temp_dir dir;
          std::ofstream(dir.path() + "blank.xml", std::ios::binary) << model;
          auto r = tmc(dir.path() + "blank.xml",
                       property_file(dir, "-Exists <> \"P.b\""), {route});
          EXPECT_EQ(r.err, "");
          EXPECT_EQ(tmc_test::any_route_verdict(r), accepting_path) << r.out;
        }
  }

  // An element of the form inside a text is one error at the text's path,
  // and the rest of the document is read; an element of a name the form
  // does not have ends the read, with no path.
  TEST(Run, ElementsInsideXmlTexts)
  {
    const std::string where = " at line 1 column 0 to line 1 column 1\n";
    const struct
    {
      const char* name;
      const char* plain;
      const char* written;
      std::string out; // after the echo of the property
      const char* err;
    } cases[] = {
      {"in the global declaration", "int v = 0;", "int v = 0;<nail/>",
       "Elements are not allowed here in /nta/declaration" + where, ""},
      {"in a guard", "x &gt;= 1", "x &gt;= <init ref=\"id0\"/>1",
       "Elements are not allowed here in "
       "/nta/template[1]/transition[2]/label[1]"
         + where,
       ""},
      {"in a blank label", "<target ref=\"id0\"/></transition>",
       "<target ref=\"id0\"/><label kind=\"guard\"> <name>a</name> "
       "</label></transition>",
       "Elements are not allowed here in "
       "/nta/template[1]/transition[1]/label[1]"
         + where,
       ""},
      {"of an unknown name", "int v = 0;", "int v = 0;<queries/>", "",
       "Unknown tag in XML file\n"},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        tmc_test::temp_dir dir;
        std::string model
          = model_variant(dir, "blank_labels.xml", c.plain, c.written);
        ASSERT_NE(model, "");
        auto r = tmc(model, property_file(dir, "-Exists <> \"P.b\""));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "\nThe property  f = -Exists  <> \"P.b\"\n" + c.out);
        EXPECT_EQ(r.err, c.err);
      }
  }

  TEST(Run, ReportOfARun)
  {
    auto r = tmc(examples + "cycle.xta", examples + "cycle.prop");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, 32), "\nThe property  f = []<>\"P.busy\"\n");
    EXPECT_EQ(verdict_of(r), no_counter_example) << r.out;
  }
}

namespace
{
  // A copy of an example in a directory of its own, where the run writes
  // its output files.
  struct model_copy
  {
    explicit model_copy(const std::string& name)
      : path(dir.path() + name)
    {
      std::filesystem::copy_file(examples + name, path);
    }

    std::string file(const std::string& name) const
    {
      return dir.path() + name;
    }

    bool exists(const std::string& name) const
    {
      return std::filesystem::exists(file(name));
    }

    // Makes the output file `name` impossible to write.
    void block(const std::string& name) const
    {
      std::filesystem::create_directory(file(name));
    }

    tmc_test::temp_dir dir;
    std::string path;
  };

  TEST(OutputFiles, PropertyAutomatonAndCounterExample)
  {
    model_copy m("cycle.xta");
    // <>[<=2] is broken (see the example's comments).
    auto r = tmc(m.path, examples + "cycle.prop", {"-b", "-c", "-p2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(verdict_of(r), counter_example);

    std::string dot = read_file(m.file("dot_output.gv"));
    EXPECT_EQ(dot.substr(0, 8), "digraph ") << dot;
    EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");

    // The run replayed on the product: it starts at the initial state and
    // every step is a transition of the product.
    std::string ce = read_file(m.file("couter_example.txt"));
    EXPECT_EQ(ce.substr(0, 13), "\n\nstate 1 in ") << ce;
    EXPECT_NE(ce.find("in cycle"), std::string::npos) << ce;
    EXPECT_EQ(ce.find("ERROR"), std::string::npos) << ce;
    EXPECT_FALSE(m.exists("StateSpace.txt"));
  }

  TEST(OutputFiles, NoCounterExampleWithoutOneOrWithoutTheOption)
  {
    model_copy m("fischer.xml");
    auto holds = tmc(m.path, examples + "fischer.prop", {"-c"});
    EXPECT_EQ(verdict_of(holds), no_counter_example);
    auto broken = tmc(m.path, examples + "fischer.prop", {"-p1"});
    EXPECT_EQ(verdict_of(broken), counter_example);
    EXPECT_FALSE(m.exists("couter_example.txt"));
    EXPECT_FALSE(m.exists("dot_output.gv"));
  }

  // -c selects the default route whatever -a says.
  TEST(OutputFiles, CounterExampleOnTheDefaultRouteWithA3)
  {
    model_copy m("fischer-broken.xta");
    auto r = tmc(m.path, examples + "fischer-broken.prop", {"-a3", "-c"});
    EXPECT_EQ(verdict_of(r), counter_example) << r.err;
    std::string ce = read_file(m.file("couter_example.txt"));
    EXPECT_NE(ce.find("in cycle"), std::string::npos);
    EXPECT_EQ(ce.find("ERROR"), std::string::npos) << ce;
  }

  TEST(OutputFiles, StateSpaceEndsTheRun)
  {
    for (std::vector<std::string> options:
         {std::vector<std::string>{"-s"}, {"-s", "-a2"}})
      {
        model_copy m("cycle.xml");
        auto r = tmc(m.path, examples + "cycle.prop", options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The echo and the processor time, no verdict.
        EXPECT_TRUE(std::regex_match(
          r.out, std::regex("\nThe property  f = \\[\\]<>\"P.busy\"\n"
                            "[0-9]+\\.[0-9]{2} s\n\n")))
          << r.out;
        std::string space = read_file(m.file("StateSpace.txt"));
        EXPECT_EQ(space.substr(0, 11), "\n\nState 1: ") << space;
        EXPECT_TRUE(
          std::regex_search(space, std::regex("\nTrantion 1:  1 -> 2\n")));
        EXPECT_TRUE(std::regex_search(
          space, std::regex("\nThe number of  states is         [0-9]+"
                            "\nThe number of  transtions  is    [0-9]+\n$")))
          << space;
      }
  }

  // The state space is the model's alone: every property of cycle.prop
  // (untimed, upper- and lower-bounded, with a progress clock or not)
  // gives the file of the first, in each extrapolation mode, and no
  // property clock shows in it.
  TEST(OutputFiles, StateSpaceIsTheSameForEveryProperty)
  {
    for (const std::string mode: {"-e0", "-e1", "-e2", "-e4", ""})
      {
        std::string first;
        for (int line = 0; line < 7; ++line)
          {
            model_copy m("cycle.xta");
            const std::string p = "-p" + std::to_string(line);
            std::vector<std::string> options = {"-s", p};
            if (!mode.empty())
              options.push_back(mode);
            auto r = tmc(m.path, examples + "cycle.prop", options);
            ASSERT_EQ(r.status, 0) << p << " " << mode << r.err;
            const std::string space = read_file(m.file("StateSpace.txt"));
            EXPECT_EQ(space.find("_x"), std::string::npos) << p << space;
            if (line == 0)
              first = space;
            else
              EXPECT_EQ(space, first) << p << " " << mode;
          }
      }
  }

  // Variables are listed in the order they are declared (globals, then
  // each process's own), whatever the order of their names or of their
  // records in memory.
  TEST(OutputFiles, VariablesInDeclarationOrder)
  {
    tmc_test::temp_dir dir;
    const std::string model = dir.path() + "order.xta";
    std::ofstream(model) << "int zeta = 1;\nint alpha = 2;\n"
                            "int mid[2] = {3, 4};\n"
                            "process P() {\nint omega = 5;\nint beta = 6;\n"
                            "state A, B;\ninit A;\n"
                            "trans A -> B { assign alpha = 7, beta = 8; },\n"
                            "  B -> A { };\n"
                            "}\n"
                            "Q = P();\nR = P();\nsystem Q, R;\n";
    const std::string initial
      = "Q = A; R = A; zeta=1; alpha=2; mid[0]=3; mid[1]=4; Q.omega=5; "
        "Q.beta=6; R.omega=5; R.beta=6; \n";
    auto space = tmc(model, property_file(dir, "[] <> \"Q.B\""), {"-s"});
    EXPECT_EQ(space.status, 0) << space.err;
    EXPECT_NE(
      read_file(dir.path() + "StateSpace.txt").find("State 1: " + initial),
      std::string::npos);
    auto ce = tmc(model, property_file(dir, "[] !\"R.B\""), {"-c"});
    EXPECT_EQ(verdict_of(ce), counter_example) << ce.out << ce.err;
    const std::string run = read_file(dir.path() + "couter_example.txt");
    EXPECT_NE(run.find("zeta=1; alpha=2; mid[0]=3; mid[1]=4; Q.omega=5; "),
              std::string::npos)
      << run;
  }

  // A model named without a directory writes into the working directory.
  TEST(OutputFiles, WorkingDirectoryWithoutADirectoryPrefix)
  {
    model_copy m("cycle.xta");
    auto r = run_program(
      {tmc_path(), "cycle.xta", examples + "cycle.prop", "-b"}, m.dir.path());
    EXPECT_EQ(verdict_of(r), no_counter_example) << r.err;
    EXPECT_TRUE(m.exists("dot_output.gv"));
  }

  // The property automaton is written before the model is read.
  TEST(OutputFiles, PropertyAutomatonAlsoWhenTheModelIsWrong)
  {
    tmc_test::temp_dir dir;
    std::string model = dir.path() + "m.xta";
    std::filesystem::copy_file(models + "type_error.xta", model);
    auto r = tmc(model, property_file(dir, "[]<>\"P.a\""), {"-b"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "dot_output.gv"));
  }

  TEST(OutputFiles, UnwritableFilesFailAfterTheVerdict)
  {
    {
      model_copy m("cycle.xta");
      m.block("dot_output.gv");
      auto r = tmc(m.path, examples + "cycle.prop", {"-b"});
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find(no_counter_example), std::string::npos);
      EXPECT_EQ(r.err, "Could not write " + m.file("dot_output.gv") + "\n");
    }
    {
      model_copy m("cycle.xta");
      m.block("couter_example.txt");
      auto r = tmc(m.path, examples + "cycle.prop", {"-c", "-p2"});
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find(counter_example + "\n\n" + std::string(43, '*')
                           + "\n\nCould not opend!"),
                std::string::npos)
        << r.out;
    }
    {
      model_copy m("cycle.xta");
      m.block("StateSpace.txt");
      auto r = tmc(m.path, examples + "cycle.prop", {"-s"});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Could not write " + m.file("StateSpace.txt") + "\n");
    }
  }
}

namespace
{
  struct failure_case
  {
    const char* name;
    std::string model;
    std::string property;
    std::vector<std::string> options;
    int status;
    std::string err; // a part of the error stream
  };

  TEST(Failures, StatusesAndMessages)
  {
    const failure_case cases[] = {
      {"model with errors",
       models + "type_error.xta",
       "[]<>\"P.a\"",
       {},
       1,
       ""},
      {"initialiser out of range",
       models + "bad_initialiser.xta",
       "[]<>\"P.a\"",
       {},
       1,
       "Error when processing declarations: "},
      {"clock compared for equality",
       examples + "cycle.xta",
       "[] \"x == 5\"",
       {},
       1,
       "\nx == 5 is not a valid atomic clock constraint!"},
      {"two clocks compared",
       examples + "cycle.xml",
       "[] \"x > x\"",
       {},
       1,
       " is not a valid atomic clock constraint!"},
      // The third step assigns 3 to a variable ranging over 0 to 2.
      {"out-of-range assignment",
       models + "out_of_range.xta",
       "[]<>\"P.a\"",
       {},
       202,
       ""},
      // A proposition is read in every state it is checked in; one that
      // writes would change the states it is checked on.
      {"assignment for a comparison",
       models + "leaves_early.xta",
       "[]<>\"v = 5\"",
       {},
       1,
       "\nProperty must be side-effect free: v = 5"},
      {"side effect beside a comparison",
       models + "leaves_early.xta",
       "-Exists <>(\"v = 5\" && \"v == 5\")",
       {},
       1,
       "Property must be side-effect free: v = 5"},
      {"increment",
       models + "leaves_early.xta",
       "[]<>\"v++ > 0\"",
       {},
       1,
       "Property must be side-effect free: v++ > 0"},
      {"call of a writing function",
       models + "leaves_early.xta",
       "[]<>\"f() > 0\"",
       {},
       1,
       "Property must be side-effect free: f() > 0"},
      // A clock anywhere but in a plain comparison cannot be read on a zone.
      {"negated clock comparison",
       models + "leaves_early.xta",
       "[]<>\"!(x > 5)\"",
       {},
       1,
       "\n!(x > 5) is not a valid atomic clock constraint!"},
      {"clock inside a conditional",
       models + "leaves_early.xta",
       "[]<>\"w < (x > 2 ? 1 : 0)\"",
       {},
       1,
       " is not a valid atomic clock constraint!"},
      // Only an integer or boolean value is true or false in a state.
      {"array for a proposition",
       models + "no_values.xta",
       "[]<>\"arr\"",
       {},
       1,
       "\nProperty must be an integer or boolean value: arr\n"},
      {"record for a proposition",
       models + "no_values.xta",
       "[]<>\"s\"",
       {},
       1,
       "\nProperty must be an integer or boolean value: s\n"},
      {"channel for a proposition",
       models + "no_values.xta",
       "[]<>\"c\"",
       {},
       1,
       "\nProperty must be an integer or boolean value: c\n"},
      {"process for a proposition",
       models + "no_values.xta",
       "[]<>\"Q\"",
       {},
       1,
       "\nProperty must be an integer or boolean value: Q\n"},
      // What is left of a name the model cannot read is no value either:
      // the name is refused as it is read.
      {"location that the process lacks",
       models + "no_values.xta",
       "[]<>\"Q.b\"",
       {},
       1,
       "\nThe property has syntax errors!\n"},
      // A model constant that no zone can hold ends the search.
      {"clock constant beyond the zones",
       models + "clock_bound.xta",
       "[]<>\"P.a\"",
       {},
       1,
       "The clock bound 2000000000 is out of the range of clock constants"},
      // A clock assignment has no value to use, even on a step that no
      // run takes.
      {"clock assignment used as a value",
       models + "clock_assign_value.xta",
       "[]<>\"P.a\"",
       {},
       1,
       "A clock assignment cannot be used as a value: y = z\n"},
      // Bounds the zones cannot hold are refused as they are read.
      {"timed bound beyond the zones",
       models + "leaves_early.xta",
       "<>[<=2000000000] \"P.b\"",
       {},
       1,
       "bound 2000000000 of timed operator too large (at most 1073741822)"},
    };
    for (const failure_case& c: cases)
      {
        tmc_test::temp_dir dir;
        auto r = tmc(c.model, property_file(dir, c.property), c.options);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << r.err;
        // No verdict after a failure.
        EXPECT_EQ(r.out.find("*****"), std::string::npos) << c.name;
      }
  }

  // An evaluation error reached by the search ends the run with its code;
  // one that the order of evaluation never reaches does not.
  TEST(Failures, EvaluationErrorsAndTheOrderOfEvaluation)
  {
    const failure_case cases[] = {
      {"clock part first empties the zone",
       models + "guard_hides_error.xta",
       "[] !\"P.b\"",
       {},
       0,
       ""},
      {"division first",
       models + "guard_error.xta",
       "[] !\"P.b\"",
       {},
       200,
       ""},
      {"invariant after a delay",
       models + "invariant_error.xta",
       "[] !\"P.s\"",
       {},
       200,
       ""},
      {"receiver's guard",
       models + "receiver_error.xta",
       "[] !\"R.r\"",
       {},
       201,
       ""},
    };
    for (const failure_case& c: cases)
      {
        tmc_test::temp_dir dir;
        auto r = tmc(c.model, property_file(dir, c.property), c.options);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(r.out.find("*****") != std::string::npos, c.status == 0)
          << c.name;
      }
  }

  // What the refused propositions meant, written so that they are read.
  TEST(Run, PropositionsNextToTheRefusedOnes)
  {
    const struct
    {
      const char* property;
      const std::string* verdict;
      std::string model = models + "leaves_early.xta";
    } cases[] = {
      // The negation outside the proposition: every step leaving a has
      // x <= 5.
      {"[]<>!\"x > 5\"", &no_counter_example},
      {"[]<>\"v == 0\"", &no_counter_example},
      {"-Exists <>\"v == 5\"", &no_accepting_path},
      // A function that writes only its own locals changes no state.
      {"[]\"g() == 1\"", &no_counter_example},
      // An element, a field, a comparison of whole arrays.
      {"[]\"arr[1] == 0\"", &no_counter_example, models + "no_values.xta"},
      {"[]<>\"s.b\"", &counter_example, models + "no_values.xta"},
      {"[]\"arr == arr\"", &no_counter_example, models + "no_values.xta"},
    };
    for (const auto& c: cases)
      {
        tmc_test::temp_dir dir;
        auto r = tmc(c.model, property_file(dir, c.property));
        EXPECT_EQ(verdict_of(r), *c.verdict) << c.property << r.out << r.err;
      }
  }

  // A verdict that cannot be written is a failure, not a success.
  TEST(Failures, UnwritableStandardOutput)
  {
    tmc_test::temp_dir dir;
    const std::string command = tmc_path() + " " + examples + "cycle.xta "
                                + property_file(dir, "[]<>\"P.busy\"");
    for (const char* redirection: {" >/dev/full", " >&-"})
      {
        auto r
          = tmc_test::run_program({"/bin/sh", "-c", command + redirection});
        EXPECT_EQ(r.status, 1) << redirection << r.err;
        EXPECT_NE(r.err.find("Could not write standard output"),
                  std::string::npos)
          << redirection << r.err;
      }
  }

  // Errors of the model go to standard output, each on a line of its own.
  TEST(Failures, ModelErrorsAreListed)
  {
    tmc_test::temp_dir dir;
    auto r = tmc(models + "type_error.xta", property_file(dir, "[]<>\"P.a\""));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nUnknown identifier: w at line 9 column 19"),
              std::string::npos)
      << r.out;
  }
}

namespace
{
  // What counts as a run: infinite sequences of discrete steps only, Zeno
  // ones included.
  TEST(Run, SemanticsOfRuns)
  {
    struct
    {
      const char* model;
      const char* property;
      const std::string* verdict;
    } cases[] = {
      // Stopping in b for ever is no run, so no counter-example.
      {"may_stop.xta", "[]<>\"P.a\"", &no_counter_example},
      // b is never the source of a step, so it is never observed.
      {"may_stop.xta", "-Exists <>\"P.b\"", &no_accepting_path},
      // The run that loops within one time unit is accepted.
      {"zeno.xta", "-Exists []\"P.a\"", &accepting_path},
      {"zeno.xta", "[]\"x <= 1\"", &no_counter_example},
    };
    for (const auto& c: cases)
      {
        tmc_test::temp_dir dir;
        auto r = tmc(models + c.model, property_file(dir, c.property));
        EXPECT_EQ(verdict_of(r), *c.verdict)
          << c.model << " " << c.property << r.err;
      }
  }
}

namespace
{
  // Whether a run's verdict says that the property holds, whatever the
  // route that gave it; the verdict text when it is none of the four.
  std::string holds_in(const tmc_test::program_result& r)
  {
    static const std::regex block("\n\\*{43}\n(.*)\n\n\\*{43}\n");
    std::smatch m;
    if (r.status != 0 || !std::regex_search(r.out, m, block))
      return "no verdict: " + r.out + r.err;
    if (m[1] == accepting_path || m[1] == no_counter_example)
      return "holds";
    if (m[1] == no_accepting_path || m[1] == counter_example)
      return "fails";
    return m[1];
  }

  // The default route and every algorithm of the fast route.
  const std::vector<std::vector<std::string>> routes
    = {{}, {"-a1"}, {"-a2"}, {"-a3"}, {"-a4"}, {"-a5"}};

  // Timed operators on models with a single run, where time stops, stops
  // later or passes at every step: on every route, exactly one of
  // "-Exists φ" and "-Exists !φ" holds, the one that φ's meaning on the
  // run gives.
  TEST(Run, TimedOperatorsOnOneRun)
  {
    struct
    {
      const char* model;
      const char* property;
      bool holds;
    } cases[] = {
      // Time stops at 0: no step is one unit away, so a lower-bounded
      // until never holds, whatever its right operand, and a
      // lower-bounded release always does.
      {"time_stops.xta", "\"P.a\" U[>=1] \"P.a\"", false},
      {"time_stops.xta", "\"P.a\" SU[>=1] \"P.a\"", false},
      {"time_stops.xta", "<>[>=1] \"P.a\"", false},
      {"time_stops.xta", "<>[>0] \"P.a\"", false},
      {"time_stops.xta", "[]<>[>=1] \"P.a\"", false},
      {"time_stops.xta", "[][>=1] \"P.b\"", true},
      {"time_stops.xta", "\"P.b\" SR[>=1] \"P.b\"", true},
      {"time_stops.xta", "\"P.b\" R[>0] \"P.b\"", true},
      // A bound ">= 0" is met at once.
      {"time_stops.xta", "\"P.a\" U[>=0] \"P.a\"", true},
      {"time_stops.xta", "\"P.a\" SU[>=0] \"P.a\"", true},
      // Time stops at 1, where b holds for ever.
      {"time_stops_later.xta", "<>[>=1] \"P.b\"", true},
      {"time_stops_later.xta", "<>[>=2] \"P.b\"", false},
      {"time_stops_later.xta", "\"P.a\" U[>0] \"P.b\"", true},
      {"time_stops_later.xta", "[]<>[>=1] \"P.b\"", false},
      {"time_stops_later.xta", "[][>=2] \"P.a\"", true},
      {"time_stops_later.xta", "[][>=1] \"P.a\"", false},
      // One step every time unit: a lower-bounded until restarted at
      // every step stays pending for ever, and holds.
      {"ticking.xta", "[]((\"P.a\" || \"P.b\") U[>=2] \"P.b\")", true},
      {"ticking.xta", "[]<>[>=5] \"P.b\"", true},
      {"ticking.xta", "\"P.a\" U[>=1] \"P.b\"", true},
      {"ticking.xta", "\"P.a\" U[>=2] \"P.b\"", false},
      {"ticking.xta", "[](\"P.a\" -> \"P.a\" SU[>=1] \"P.b\")", true},
      // No distance is below 0; a holds at the start.
      {"ticking.xta", "\"P.b\" U[<0] \"P.a\"", false},
      {"ticking.xta", "\"P.b\" SU[<0] \"P.a\"", false},
      {"ticking.xta", "<>[<0] \"P.a\"", false},
      {"ticking.xta", "\"P.b\" U[<=0] \"P.a\"", true},
      {"ticking.xta", "\"P.a\" R[<0] \"P.b\"", true},
      {"ticking.xta", "\"P.a\" SR[<0] \"P.b\"", true},
      {"ticking.xta", "[][<0] \"P.b\"", true},
      {"time_stops.xta", "<>[<0] \"P.a\"", false},
      {"time_stops.xta", "[][<0] \"P.b\"", true},
    };
    for (const auto& c: cases)
      for (bool negated: {false, true})
        {
          tmc_test::temp_dir dir;
          std::string phi = c.property;
          std::string file = property_file(
            dir, "-Exists " + (negated ? "!(" + phi + ")" : phi));
          for (const std::vector<std::string>& route: routes)
            {
              auto r = tmc(models + c.model, file, route);
              EXPECT_EQ(holds_in(r), c.holds != negated ? "holds" : "fails")
                << c.model << " " << (negated ? "!" : "") << phi << " "
                << (route.empty() ? "default route" : route[0]);
            }
        }
  }

  // Models whose steps never stop while time stays bounded: a property
  // that needs time to pass for ever holds on no run, on every route, and
  // the property's own product (with its progress clock) need not be
  // searched: the one of resets_run_out.xta has 542,640 states.
  TEST(Run, BoundedTimeMeetsNoLowerBoundForEver)
  {
    const struct
    {
      const char* model;
      const char* property;
      bool holds;
    } cases[] = {
      {"zeno.xta", "-Exists []<>[>=1] \"P.a\"", false},
      {"zeno.xta", "-Exists !([]<>[>=1] \"P.a\")", true},
      {"resets_run_out.xta", "<> (\"P2.l2\" SR[>=4] \"v1 != 0\")", true},
      {"resets_run_out.xta", "-Exists [] (!\"P2.l2\" SU[>=4] \"v1 == 0\")",
       false},
    };
    const std::regex visited("\n([0-9]+) unique states visited\n");
    for (const auto& c: cases)
      {
        tmc_test::temp_dir dir;
        std::string file = property_file(dir, c.property);
        for (const std::vector<std::string>& route: routes)
          {
            auto r = tmc(models + c.model, file, route);
            EXPECT_EQ(holds_in(r), c.holds ? "holds" : "fails")
              << c.model << " " << c.property << " "
              << (route.empty() ? "default route" : route[0]);
            std::smatch m;
            if (route.empty() && std::regex_search(r.out, m, visited))
              {
                EXPECT_LT(std::stoul(m[1]), 100000u) << c.property;
              }
          }
      }
  }

  // A lower-bounded response holds on the runs where P1 never requests:
  // the never-pending automaton finds one a few states past the first
  // cycle that keeps a request pending, on every route, and that search
  // alone is reported (the fast check does not search again).  The
  // property's own product has thousands of states.
  TEST(Run, ResponseWithALowerBoundSettledWithoutTheProgressClock)
  {
    const std::regex visited("\n([0-9]+) unique states visited\n");
    for (const char* bound: {"<>[>0]", "<>[>2]", "<>[>=3]"})
      {
        tmc_test::temp_dir dir;
        const std::string property = std::string("-Exists [] (\"P1.req\" -> ")
                                     + bound + " \"P1.cs\")";
        std::string file = property_file(dir, property);
        for (const std::vector<std::string>& route: routes)
          {
            auto r = tmc(examples + "fischer.xta", file, route);
            const std::string where
              = property + " " + (route.empty() ? "default route" : route[0]);
            EXPECT_EQ(holds_in(r), "holds") << where;
            std::smatch m;
            ASSERT_TRUE(std::regex_search(r.out, m, visited)) << where << r.out;
            EXPECT_LT(std::stoul(m[1]), 100u) << where;
            EXPECT_EQ(r.out.find("unique states visited", m.position(0) + m.length(0)),
                      std::string::npos)
              << where;
            EXPECT_EQ(r.out.find("states_count:"), std::string::npos) << where;
          }
      }
  }
}

namespace
{
  // A model or property text with every "K" replaced by k.
  std::string with_k(std::string text, int64_t k)
  {
    const std::string value = std::to_string(k);
    for (std::string::size_type at = text.find('K'); at != std::string::npos;
         at = text.find('K', at + value.size()))
      text.replace(at, 1, value);
    return text;
  }

  // Two clocks, one never reset: b is reached at 2K, when y > K.
  const char* const two_steps = R"(clock x, y;
int[0,2] v;
process P() {
state a { x <= K }, b;
init a;
trans a -> a { guard x == K && v < 2; assign x = 0, v = v + 1; },
      a -> b { guard v == 2 && y > K; },
      b -> b { };
}
system P;
)";
  // Four clocks reset one after the other, K apart: l4 is reached at 4K.
  const char* const four_clocks = R"(clock x1, x2, x3, x4;
process P() {
state l0 { x1 <= K }, l1 { x2 <= K }, l2 { x3 <= K }, l3 { x4 <= K }, l4;
init l0;
trans l0 -> l1 { guard x1 == K; assign x2 = 0; },
      l1 -> l2 { guard x2 == K; assign x3 = 0; },
      l2 -> l3 { guard x3 == K; assign x4 = 0; },
      l3 -> l4 { guard x4 == K && x1 >= K && x2 >= K && x3 >= K; },
      l4 -> l4 { };
}
system P;
)";
  // A step every K units, for ever; b is never reached.
  const char* const every_k = R"(clock x;
process P() {
state a { x <= K }, b;
init a;
trans a -> a { guard x == K; assign x = 0; };
}
system P;
)";

  // Constants whose sums the zones cannot hold: each run gives the right
  // verdict or ends with status 1, a message naming the constant or the
  // zone that leaves the range, and no verdict.  K and the one below are
  // where the sums used to wrap around into wrong verdicts; a constant
  // well within the limit must give the verdict, on every extrapolation
  // mode: 100000000 with the range checks of every operation, 40000000
  // within the limit under which extrapolated zones need none (for up to
  // eight clocks).
  TEST(Run, LargeClockConstantsGiveTheVerdictOrAreRefused)
  {
    const struct
    {
      const char* model;
      const char* property;
      std::vector<std::vector<std::string>> options;
      std::vector<int64_t> edge;   // right verdict or refusal
      std::vector<int64_t> within; // the verdict
      const std::string* verdict;
    } cases[] = {
      {two_steps,
       "[] !\"P.b\"",
       {{}, {"-a3"}, {"-a1", "-tn4"}, {"-e0"}, {"-e1"}, {"-e2"}, {"-e4"}},
       {357913941, 357913942},
       {100000000, 40000000},
       &counter_example},
      {four_clocks,
       "[] !\"P.l4\"",
       {{}, {"-a3"}, {"-e0"}, {"-e1"}, {"-e1", "-a3"}, {"-e2"}, {"-e4"}},
       {268435455, 268435456},
       {100000000, 40000000},
       &counter_example},
      {every_k,
       "-Exists \"P.a\" U[>K] \"P.a\"",
       {{}, {"-a3"}, {"-e0"}, {"-e1"}, {"-e2"}},
       {536870911, 536870912},
       {100000000, 40000000},
       &accepting_path},
      {every_k,
       "\"P.b\" R[>K] \"P.b\"",
       {{}, {"-a3"}, {"-e0"}, {"-e1"}, {"-e2"}},
       {536870911, 536870912},
       {100000000, 40000000},
       &counter_example},
      // Without extrapolation the zones grow with the steps until they
      // leave the range: never a wrapped bound.
      {every_k,
       "\"P.b\" R[>K] \"P.b\"",
       {{"-e4"}},
       {536870912, 100000000},
       {},
       &counter_example},
    };
    const std::regex refusal(
      "(The clock bound [0-9]+ is out of the range of clock constants \\(-"
      "[0-9]+ to [0-9]+ with [0-9]+ clocks?\\), in \"(x[0-9]? [<=>]+ [0-9]+|"
      "[UR]\\[>[0-9]+\\])\"|A "
      "zone of the search needs a"
      " clock bound beyond 1073741822 in magnitude)");
    for (const auto& c: cases)
      for (const std::vector<std::string>& options: c.options)
        {
          std::vector<int64_t> ks = c.edge;
          ks.insert(ks.end(), c.within.begin(), c.within.end());
          for (int64_t k: ks)
            {
              tmc_test::temp_dir dir;
              const std::string model = dir.path() + "large.xta";
              std::ofstream(model, std::ios::binary) << with_k(c.model, k);
              auto r = tmc(model, property_file(dir, with_k(c.property, k)),
                           options);
              std::string what = with_k(c.property, k);
              for (const std::string& o: options)
                what += " " + o;
              const std::string verdict = tmc_test::any_route_verdict(r);
              const bool within = std::find(c.within.begin(), c.within.end(), k)
                                  != c.within.end();
              if (within || r.status == 0)
                {
                  EXPECT_EQ(verdict, *c.verdict) << what << "\n" << r.err;
                  continue;
                }
              EXPECT_EQ(r.status, 1) << what;
              EXPECT_TRUE(std::regex_search(r.err, refusal)) << what << "\n"
                                                             << r.err;
              EXPECT_EQ(r.out.find("*****"), std::string::npos) << what;
            }
        }
  }

  // Two locations, each left after one time unit, for ever.
  const char* const slow_steps = R"(clock x;
process P() {
state a, b;
init a;
trans a -> b { guard x >= 1; assign x = 0; },
      b -> a { guard x >= 1; assign x = 0; };
}
system P;
)";

  // A bound of the property that the zones of its run cannot hold is
  // refused with the bound and the place where the property writes them:
  // the timed operator as written (whatever negation made of it), or the
  // clock proposition.  500000000 is beyond the range with one property
  // clock, and 1000000000 with none.
  TEST(Run, LargePropertyBoundsAreRefusedWhereWritten)
  {
    const struct
    {
      const char* property;
      const char* place;
    } cases[] = {
      {"\"P.a\" U[<=500000000] \"P.b\"", "U[<=500000000]"},
      {"-Exists \"P.a\" U[<500000000] \"P.b\"", "U[<500000000]"},
      {"\"P.a\" U[>=500000000] \"P.b\"", "U[>=500000000]"},
      {"-Exists \"P.a\" U[x>500000000] \"P.b\"", "U[x>500000000]"},
      {"\"P.b\" R[<=500000000] \"P.a\"", "R[<=500000000]"},
      {"-Exists \"P.b\" R[>500000000] \"P.a\"", "R[>500000000]"},
      {"\"P.a\" SU[<500000000] \"P.b\"", "SU[<500000000]"},
      {"-Exists \"P.a\" SU[>=500000000] \"P.b\"", "SU[>=500000000]"},
      {"\"P.a\" SR[>500000000] \"P.b\"", "SR[>500000000]"},
      {"-Exists \"P.a\" SR[<=500000000] \"P.b\"", "SR[<=500000000]"},
      {"<>[<=500000000] \"P.b\"", "<>[<=500000000]"},
      {"-Exists <>[>500000000] \"P.b\"", "<>[>500000000]"},
      {"[][>=500000000] \"P.a\"", "[][>=500000000]"},
      {"-Exists [][<500000000] \"P.a\"", "[][<500000000]"},
      {"<+>[<500000000] \"P.b\"", "<+>[<500000000]"},
      {"[+][<500000000] \"P.a\"", "[+][<500000000]"},
      {"[] \"x < 1000000000\"", "x < 1000000000"},
      {"[] \"x > 1000000000\"", "x > 1000000000"},
    };
    for (const auto& c: cases)
      for (const std::vector<std::string>& options:
           {std::vector<std::string>{}, std::vector<std::string>{"-a3"}})
        {
          const std::string place = c.place;
          SCOPED_TRACE(std::string(c.property)
                       + (options.empty() ? "" : " -a3"));
          tmc_test::temp_dir dir;
          const std::string model = dir.path() + "slow.xta";
          std::ofstream(model, std::ios::binary) << slow_steps;
          auto r = tmc(model, property_file(dir, c.property), options);
          EXPECT_EQ(r.status, 1);
          // The bound as written, the range, and the place.
          const std::string::size_type digits
            = place.find_first_of("0123456789");
          const std::string head
            = "The clock bound "
              + place.substr(
                digits, place.find_first_not_of("0123456789", digits) - digits)
              + " is out of the range of clock constants (-";
          const std::string tail = "), in \"" + place + "\"\n";
          ASSERT_GT(r.err.size(), head.size() + tail.size()) << r.err;
          EXPECT_EQ(r.err.substr(0, head.size()), head);
          EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
          EXPECT_TRUE(std::regex_match(
            r.err.substr(head.size(), r.err.size() - head.size() - tail.size()),
            std::regex("[0-9]+ to [0-9]+ with [0-9]+ clocks?")))
            << r.err;
          EXPECT_EQ(r.out.find("*****"), std::string::npos) << r.out;
        }
  }

  // Clock copies with an offset on a cycle make the bounds of the clocks
  // they carry grow without limit: the run gives its verdict at once, with
  // the states it always found, on both routes.
  TEST(Run, ClockCopiesOnACycle)
  {
    const std::string model = R"(clock x, y;
process P() {
state l0 { x <= 5 }, l1;
init l0;
trans
  l0 -> l1 { guard x >= 2; assign COPIES; },
  l1 -> l0 { guard x <= 6; },
  l1 -> l1 { };
}
system P;
)";
    const struct
    {
      const char* copies;
      int states;
    } cases[] = {
      {"x = x + 1", 8},
      {"x = x + 1000", 3},
      {"x = y + 1, y = x", 8},
    };
    for (const auto& c: cases)
      for (const char* route: {"-a0", "-a3"})
        {
          SCOPED_TRACE(std::string(c.copies) + " " + route);
          tmc_test::temp_dir dir;
          std::string text = model;
          text.replace(text.find("COPIES"), 6, c.copies);
          std::ofstream(dir.path() + "copies.xta", std::ios::binary) << text;
          auto r = tmc(dir.path() + "copies.xta",
                       property_file(dir, "[] !\"P.l1\""), {route});
          EXPECT_EQ(tmc_test::any_route_verdict(r), counter_example) << r.err;
          const std::string states
            = std::string(route) == "-a0"
                ? "\n" + std::to_string(c.states) + " unique states visited\n"
                : "states_count:" + std::to_string(c.states) + ",";
          EXPECT_NE(r.out.find(states), std::string::npos) << r.out;
        }
  }

  // A model bound that the zones cannot hold is refused with the text of
  // the guard, invariant or update that writes it, whatever else the text
  // tests and wherever the search first meets it.
  TEST(Run, LargeModelBoundsAreRefusedWhereWritten)
  {
    const struct
    {
      const char* edge;      // P's edge from a to b
      const char* invariant; // Q's invariant in a
      const char* what;      // "bound" or "value"
      const char* place;     // what the message quotes
    } cases[] = {
      {"guard x > 600000000 && v > 0;", "v >= 0", "bound",
       "x > 600000000 && v > 0"},
      {"guard v > 0 && x > 600000000;", "v >= 0", "bound",
       "v > 0 && x > 600000000"},
      {"guard v > 0 && (x > 600000000 || v > 1);", "v >= 0", "bound",
       "v > 0 && (x > 600000000 || v > 1)"},
      {"guard v > 0; assign v = 0, x = 600000000;", "v >= 0", "value",
       "v = 0, x = 600000000"},
      {"guard v > 0 && x > 600000000; sync c!;", "v >= 0", "bound",
       "v > 0 && x > 600000000"},
      {"", "v > 0 && x <= 600000000", "bound", "v > 0 && x <= 600000000"},
    };
    const std::string model = R"(clock x;
int[0,1] v = 1;
chan c;
process P() {
state a { x <= 5 && v >= 0 }, b;
init a;
trans a -> b { EDGE };
}
process Q() {
state a { INVARIANT }, b;
init a;
trans a -> b { sync c?; };
}
system P, Q;
)";
    auto write = [&](const tmc_test::temp_dir& dir, const std::string& edge,
                     const std::string& invariant) {
      std::string text = model;
      text.replace(text.find("EDGE"), 4, edge);
      text.replace(text.find("INVARIANT"), 9, invariant);
      std::ofstream(dir.path() + "bound.xta", std::ios::binary) << text;
      return dir.path() + "bound.xta";
    };
    for (const auto& c: cases)
      for (const char* route: {"-a0", "-a3"})
        {
          SCOPED_TRACE(std::string(c.place) + " " + route);
          tmc_test::temp_dir dir;
          auto r = tmc(write(dir, c.edge, c.invariant),
                       property_file(dir, "-Exists <> \"P.b\""), {route});
          EXPECT_EQ(r.status, 1);
          EXPECT_EQ(r.err, std::string("The clock ") + c.what
                             + " 600000000 is out of the range of clock"
                               " constants (-536870911 to 536870911 with 1"
                               " clock), in \""
                             + c.place + "\"\n");
          EXPECT_EQ(r.out.find("*****"), std::string::npos) << r.out;
        }
  }
}

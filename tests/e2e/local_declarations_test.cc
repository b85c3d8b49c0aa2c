// Whole runs of tmc on templates with declarations of their own, in both
// model forms: channels of every kind declared in a template (each process
// has its own, so a binary synchronisation on one never fires and a
// broadcast on one fires with no receiver), and every other kind of local
// declaration in a template of several instances on every route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/model_forms.hh"
#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"

using namespace tmc_test::forms;
using tmc_test::read_file;
using tmc_test::temp_dir;

namespace
{
  // P sends on `send` from A to B, receives on `receive` from A to R, and
  // goes from A to L once x > 1; B, R and L loop.  P has the parameters
  // and the declarations given; `globals` come after the clock x.
  model own_channel(const std::string& globals, const std::string& parameters,
                    const std::string& locals, const std::string& send,
                    const std::string& receive)
  {
    return model{"clock x;\n" + globals,
                 {automaton{"P",
                            {{"A", ""}, {"B", ""}, {"R", ""}, {"L", ""}},
                            {{"A", "B", "", send, ""},
                             {"A", "R", "", receive, ""},
                             {"A", "L", "x > 1", "", ""},
                             {"B", "B", "", "", ""},
                             {"R", "R", "", "", ""},
                             {"L", "L", "", "", ""}},
                            parameters,
                            locals}},
                 "system P;"};
  }

  // P sends on its own b, Q receives on the global b that P's hides, and
  // S, when there is one, sends on the global b.
  model hidden_channel(bool with_sender)
  {
    const edge loop{"B", "B", "", "", ""};
    model m{"chan b;",
            {automaton{"P",
                       {{"A", ""}, {"B", ""}},
                       {{"A", "B", "", "b!", ""}, loop},
                       "",
                       "chan b;"},
             automaton{
               "Q", {{"A", ""}, {"B", ""}}, {{"A", "B", "", "b?", ""}, loop}}},
            "system P, Q;"};
    if (with_sender)
      {
        m.templates.push_back(automaton{
          "S", {{"A", ""}, {"B", ""}}, {{"A", "B", "", "b!", ""}, loop}});
        m.system = "system P, Q, S;";
      }
    return m;
  }

  // The parameter of a template with two instances.
  const std::string two = "const int[0,1] i";

  // Each kind of channel declared in a template, and its twin declared
  // globally where the twin behaves otherwise: the verdict on the default
  // route and on a fast check, in both forms.
  TEST(LocalDeclarations, ChannelsOfATemplateBelongToEachProcess)
  {
    const struct
    {
      const char* name;
      model m;
      const char* property;
      const std::string* verdict;
    } cases[] = {
      {"binary: no partner in the process itself",
       own_channel("", "", "chan b;", "b!", "b?"), "-Exists <> \"P.B\"",
       &no_accepting_path},
      {"binary: the process goes on without it",
       own_channel("", "", "chan b;", "b!", "b?"), "-Exists <> \"P.L\"",
       &accepting_path},
      {"binary: each instance has its own",
       own_channel("", two, "chan b;", "b!", "b?"), "-Exists <> \"P(0).B\"",
       &no_accepting_path},
      {"binary, global twin: the instances meet",
       own_channel("chan b;", two, "", "b!", "b?"), "-Exists <> \"P(0).B\"",
       &accepting_path},
      {"array: each instance has its own elements",
       own_channel("", two, "chan b[2];", "b[i]!", "b[1 - i]?"),
       "-Exists <> \"P(1).R\"", &no_accepting_path},
      {"array, global twin: the instances meet",
       own_channel("chan b[2];", two, "", "b[i]!", "b[1 - i]?"),
       "-Exists <> \"P(1).R\"", &accepting_path},
      {"broadcast: fires with no receiver",
       own_channel("", two, "broadcast chan b;", "b!", "b?"),
       "-Exists <> (\"P(0).B\" && \"P(1).A\")", &accepting_path},
      {"broadcast: never received",
       own_channel("", two, "broadcast chan b;", "b!", "b?"),
       "-Exists <> \"P(1).R\"", &no_accepting_path},
      {"broadcast array: never received",
       own_channel("", two, "broadcast chan b[2];", "b[i]!", "b[1 - i]?"),
       "-Exists <> \"P(1).R\"", &no_accepting_path},
      {"broadcast, global twin: received",
       own_channel("broadcast chan b;", two, "", "b!", "b?"),
       "-Exists <> (\"P(0).B\" && \"P(1).R\")", &accepting_path},
      {"urgent: no partner, so time passes",
       own_channel("", two, "urgent chan b;", "b!", "b?"),
       "-Exists <> \"P(0).L\"", &accepting_path},
      {"urgent, global twin: the partner stops time",
       own_channel("urgent chan b;", two, "", "b!", "b?"),
       "-Exists <> \"P(0).L\"", &no_accepting_path},
      {"urgent broadcast: fires alone and stops time",
       own_channel("", "", "urgent broadcast chan b[2];", "b[1]!", "b[0]?"),
       "-Exists <> \"P.L\"", &no_accepting_path},
      {"urgent broadcast: fires",
       own_channel("", "", "urgent broadcast chan b[2];", "b[1]!", "b[0]?"),
       "-Exists <> \"P.B\"", &accepting_path},
      {"a global channel of higher priority goes first",
       own_channel("broadcast chan g;\nchan priority default < g;", "",
                   "broadcast chan b;", "b!", "g!"),
       "-Exists <> \"P.B\"", &no_accepting_path},
      {"a global channel of lower priority gives way",
       own_channel("broadcast chan g;\nchan priority g < default;", "",
                   "broadcast chan b;", "b!", "g!"),
       "-Exists <> \"P.R\"", &no_accepting_path},
      {"the priority of a hidden global channel is not the local one's",
       own_channel("broadcast chan g, b;\nchan priority default < g < b;", "",
                   "broadcast chan b;", "b!", "g!"),
       "-Exists <> \"P.B\"", &no_accepting_path},
      {"a local channel hides the global one of its name",
       hidden_channel(false), "-Exists <> \"Q.B\"", &no_accepting_path},
      {"next to it, the global channel works", hidden_channel(true),
       "-Exists <> \"Q.B\"", &accepting_path},
    };
    for (const auto& c: cases)
      for (const std::vector<std::string>& route:
           {std::vector<std::string>{}, std::vector<std::string>{"-a2"}})
        {
          SCOPED_TRACE(std::string(c.name) + (route.empty() ? "" : ", -a2"));
          outcome o = run_both(c.m, c.property, route);
          EXPECT_EQ(o.status, 0) << o.output;
          EXPECT_EQ(o.verdict, *c.verdict) << o.output;
        }
  }
}

namespace
{
  // Every other kind of declaration a template may hold, in a template of
  // two instances whose constant K differs: a constant from the
  // parameter, a type over it, a record type, clocks and a clock array,
  // records and arrays of them, a bounded integer, functions with a
  // reference parameter and a loop, and a channel of each kind.  Each
  // instance cycles A -> B -> C -> A: it leaves A (invariant x <= K) once
  // x >= 1, resetting x and its own y[i]; leaves B once y[0] >= 1 and
  // get(i) >= K (always, as rs[i].a >= 0), resetting both y; leaves C
  // when x - y[1] > 0, that is when time passed in B, toggling r.f.
  model all_locals()
  {
    return model{
      "const int N = 2;",
      {automaton{
        "P",
        {{"A", "x <= K"}, {"B", ""}, {"C", "y[1] <= 4"}},
        {{"A", "B", "x >= 1", "bb[i]!", "bump(r), x = 0, y[i] = 0"},
         {"A", "A", "", "b!", ""},
         {"A", "A", "", "u?", ""},
         {"B", "C", "y[0] >= 1 && get(i) >= K", "", "resetAll(), s = K - 1"},
         {"B", "B", "", "bb[1 - i]?", ""},
         {"C", "A", "x - y[1] > 0", "", "x = 0, rs[i].a = r.a, r.f = !r.f"}},
        "const int[0,1] i",
        "const int K = 2 + i;\n"
        "typedef int[0,K] small;\n"
        "typedef struct { small a; bool f; } rec;\n"
        "clock x;\nclock y[N];\n"
        "rec r;\nrec rs[N];\nsmall s = i;\n"
        "chan b;\nbroadcast chan bb[N];\nurgent chan u;\n"
        "int get(int j) { return rs[j].a + K; }\n"
        "void bump(rec &q) { if (q.a < K) q.a++; }\n"
        "void resetAll() { for (j : int[0,1]) y[j] = 0; }"}},
      "system P;"};
  }

  // The local declarations on every route, in both forms: the verdicts of
  // properties over the instances' own variables and clocks, and a state
  // space for -s.
  TEST(LocalDeclarations, EveryKindInATemplateOfSeveralInstancesOnEveryRoute)
  {
    const struct
    {
      const char* property;
      const std::string* verdict;
    } cases[] = {
      // P(1) can cycle for ever, and r.f is true on every other visit
      // of C.
      {"-Exists []<> \"P(1).C && P(1).r.f\"", &accepting_path},
      // Each instance stays in A for at most its own K.
      {"[] ((\"P(0).A\" -> \"P(0).x <= 2\") && (\"P(1).A\" -> "
       "\"P(1).x <= 3\"))",
       &no_counter_example},
      {"[] (\"P(1).A\" -> \"P(1).x <= 2\")", &counter_example},
      // A lower-bounded eventually: P(0) reaches C after 2 time units.
      {"-Exists <>[>=2] \"P(0).C\"", &accepting_path},
    };
    const std::vector<std::vector<std::string>> routes
      = {{}, {"-a1"}, {"-a2"}, {"-a3"}, {"-a4"}, {"-a5"}, {"-c"}};
    for (const auto& c: cases)
      for (const std::vector<std::string>& route: routes)
        {
          SCOPED_TRACE(std::string(c.property)
                       + (route.empty() ? "" : " " + route[0]));
          outcome o = run_both(all_locals(), c.property, route);
          EXPECT_EQ(o.status, 0) << o.output;
          EXPECT_EQ(o.verdict, *c.verdict) << o.output;
        }
    for (bool xml: {false, true})
      {
        temp_dir dir;
        const model m = all_locals();
        outcome o
          = run(dir, xml ? "m.xml" : "m.xta", xml ? as_xml(m) : as_text(m),
                cases[0].property, {"-s"});
        EXPECT_EQ(o.status, 0) << o.output;
        // Each instance's own constant, and its record's second field (f)
        // once toggled.
        const std::string space = read_file(dir.path() + "StateSpace.txt");
        EXPECT_NE(space.find("P[0].K=2; "), std::string::npos);
        EXPECT_NE(space.find("P[1].K=3; "), std::string::npos);
        EXPECT_NE(space.find("P[1].r[1]=1; "), std::string::npos);
      }
  }
}

// Whole runs of tmc on templates with declarations of their own, in both
// model forms: channels of every kind declared in a template (each process
// has its own, so a binary synchronisation on one never fires and a
// broadcast on one fires with no receiver).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/model_forms.hh"

using namespace tmc_test::forms;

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

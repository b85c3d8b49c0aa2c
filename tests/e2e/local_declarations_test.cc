// Whole runs of tmc on templates with declarations of their own, in both
// model forms: channels of every kind declared in a template (each process
// has its own, so a binary synchronisation on one never fires and a
// broadcast on one fires with no receiver), networks whose channel used by
// one process moves between the global declarations and that process's
// template without changing any output, and every other kind of local
// declaration in a template of several instances on every route.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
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
  // when x - y[1] > 0, that is when time passed in B, toggling r.f.  On
  // its own channels, b! and u? never fire, and bb[i]! fires with no
  // receiver: the other instance listens on an element of its own bb.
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

namespace
{
  // A linear congruential generator of the test's own, so that a seed
  // draws the same networks everywhere.
  class draw
  {
  public:
    explicit draw(uint64_t seed)
      : s_(seed * 6364136223846793005ULL + 1442695040888963407ULL)
    {
    }
    // A number in [lo, hi].
    int range(int lo, int hi)
    {
      s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
      return lo + int((s_ >> 33) % uint64_t(hi - lo + 1));
    }
    bool chance(int percent) { return range(0, 99) < percent; }

  private:
    uint64_t s_;
  };

  // A channel that only the instances of one template use.
  struct own
  {
    bool broadcast, urgent, array;
  };

  // An edge; its synchronisation is on the template's own channel `own`
  // (element `element` of an array) when own >= 0, else `shared`.
  struct drawn_edge
  {
    int from, to;
    std::string guard, assign;
    int own = -1, element = 0;
    bool send = false;
    std::string shared;
  };

  struct drawn_template
  {
    int members;       // one process, or a process for each value of i
    std::string clock; // its own y, or the global x
    std::vector<own> channels;
    std::vector<std::string> invariants; // one for each location
    std::vector<drawn_edge> edges;
  };

  struct network
  {
    std::vector<drawn_template> templates;
    // "chan priority s < default < t": the own channels then have the
    // default priority, above 0.
    bool priorities;
  };

  std::string own_name(size_t t, size_t k)
  {
    return "c" + std::to_string(t) + "_" + std::to_string(k);
  }

  // The declaration of an own channel, with one element (or row) for each
  // of `members` instances when there are several.
  std::string own_declaration(const own& c, const std::string& name,
                              int members)
  {
    return std::string(c.urgent ? "urgent " : "")
           + (c.broadcast ? "broadcast " : "") + "chan " + name
           + (members > 1 ? "[" + std::to_string(members) + "]" : "")
           + (c.array ? "[2]" : "") + ";\n";
  }

  // An edge of a template between random locations: a guard on its
  // clock, unless a broadcast receiver or an urgent channel forbids one,
  // an integer guard, an update, and a synchronisation on a global
  // channel (s binary, t broadcast, u urgent) or on an own channel.
  drawn_edge draw_edge(draw& d, const drawn_template& t, int locations)
  {
    drawn_edge e;
    e.from = d.range(0, locations - 1);
    e.to = d.range(0, locations - 1);
    const int kind = d.range(0, 9);
    bool broadcast = false, urgent = false;
    e.send = d.chance(50);
    if (kind < 4 && !t.channels.empty())
      {
        e.own = d.range(0, int(t.channels.size()) - 1);
        const own& c = t.channels[size_t(e.own)];
        e.element = c.array ? d.range(0, 1) : 0;
        broadcast = c.broadcast;
        urgent = c.urgent;
      }
    else if (kind < 7)
      {
        const int g = d.range(0, 2);
        e.shared = std::string(1, "stu"[g]) + (e.send ? "!" : "?");
        broadcast = g == 1;
        urgent = g == 2;
      }
    if (!urgent && !(broadcast && !e.send) && d.chance(60))
      e.guard = t.clock + (d.chance(50) ? " >= " : " <= ")
                + std::to_string(d.range(0, 2));
    if (d.chance(30))
      e.guard += (e.guard.empty() ? "v != " : " && v != ")
                 + std::to_string(d.range(0, 1));
    const int update = d.range(0, 3);
    e.assign = update == 0   ? t.clock + " = 0"
               : update == 1 ? "v = 1 - v"
               : update == 2 ? "x = 0, v = " + std::to_string(d.range(0, 1))
                             : "";
    return e;
  }

  // Two templates, each with one or two channels of its own and a ring
  // of internal edges through its locations.  T0 has two instances, a
  // clock y of its own, and a binary channel of its own that it both
  // sends and receives on, which would meet between its instances if they
  // shared it; T1 has one or two instances and uses the global clock x,
  // which keeps the zone graph small enough to list.  Two networks in
  // three declare channel priorities.
  network draw_network(uint64_t seed)
  {
    draw d(seed);
    network n;
    n.priorities = seed % 3 != 0;
    for (int k = 0; k < 2; ++k)
      {
        drawn_template t;
        t.members = k == 0 ? 2 : d.range(1, 2);
        t.clock = k == 0 ? "y" : "x";
        const int channels = d.range(1, 2);
        for (int c = 0; c < channels; ++c)
          t.channels.push_back(own{k != 0 || c != 0 ? d.chance(40) : false,
                                   d.chance(30), d.chance(40)});
        const int locations = d.range(2, 3);
        for (int l = 0; l < locations; ++l)
          t.invariants.push_back(
            d.chance(30) ? t.clock + " <= " + std::to_string(d.range(2, 3))
                         : "");
        t.invariants[0].clear();
        if (k == 0)
          for (bool send: {true, false})
            {
              drawn_edge e;
              e.from = 0;
              e.to = 1;
              e.own = 0;
              e.send = send;
              e.element = t.channels[0].array ? 1 : 0;
              t.edges.push_back(e);
            }
        // A ring of internal edges through the locations keeps every
        // process going.
        for (int l = 0; l < locations; ++l)
          {
            drawn_edge e;
            e.from = l;
            e.to = (l + 1) % locations;
            if (d.chance(50))
              e.guard = t.clock + " >= " + std::to_string(d.range(1, 2));
            if (d.chance(50))
              e.assign = t.clock + " = 0";
            t.edges.push_back(e);
          }
        const int edges = d.range(2, 4);
        for (int e = 0; e < edges; ++e)
          t.edges.push_back(draw_edge(d, t, locations));
        n.templates.push_back(t);
      }
    return n;
  }

  // The network with its own channels declared in their templates
  // (`local`), or globally with one channel (or array of channels) for
  // each instance, indexed by the template's parameter i.
  model written(const network& n, bool local)
  {
    model m;
    m.declarations = "clock x;\nbool v;\nchan s;\nbroadcast chan t;\n"
                     "urgent chan u;\n";
    std::string system;
    for (size_t k = 0; k < n.templates.size(); ++k)
      {
        const drawn_template& t = n.templates[k];
        automaton a;
        a.name = "T" + std::to_string(k);
        if (t.members > 1)
          a.parameters = "const int[0," + std::to_string(t.members - 1) + "] i";
        if (t.clock == "y")
          a.declarations = "clock y;\n";
        for (size_t c = 0; c < t.channels.size(); ++c)
          if (local)
            a.declarations += own_declaration(t.channels[c], own_name(k, c), 1);
          else
            m.declarations
              += own_declaration(t.channels[c], own_name(k, c), t.members);
        for (size_t l = 0; l < t.invariants.size(); ++l)
          a.locations.push_back({"l" + std::to_string(l), t.invariants[l]});
        for (const drawn_edge& e: t.edges)
          {
            std::string sync = e.shared;
            if (e.own >= 0)
              sync = own_name(k, size_t(e.own))
                     + (!local && t.members > 1 ? "[i]" : "")
                     + (t.channels[size_t(e.own)].array
                          ? "[" + std::to_string(e.element) + "]"
                          : "")
                     + (e.send ? "!" : "?");
            a.edges.push_back({"l" + std::to_string(e.from),
                               "l" + std::to_string(e.to), e.guard, sync,
                               e.assign});
          }
        m.templates.push_back(a);
        system += (k > 0 ? ", " : "") + a.name;
      }
    if (n.priorities)
      m.declarations += "chan priority s < default < t;\n";
    m.system = "system " + system + ";";
    return m;
  }

  // The output with its processor-time line made constant.
  std::string without_time(const std::string& out)
  {
    static const std::regex time_line("(^|\n)[0-9]+\\.[0-9]{2} s\n");
    return std::regex_replace(out, time_line, "$1<time> s\n");
  }

  // The name of instance `member` of template k in a property.
  std::string process_name(const network& n, size_t k, int member)
  {
    return "T" + std::to_string(k)
           + (n.templates[k].members > 1 ? "(" + std::to_string(member) + ")"
                                         : "");
  }

  // A channel that only one process uses gives the same output whether
  // it is declared globally (an element of an array for each instance of a
  // template) or in the template: the same states in the same order, on
  // the default route with three properties (one timed), on a fast check
  // and in the state space.  Even seeds are written as text, odd ones as
  // XML.
  TEST(LocalDeclarations, MovingAnOwnChannelIntoItsTemplateChangesNothing)
  {
    // Each run takes a fraction of a second (a few seconds under the
    // sanitizers); a fault that lets processes meet on channels they do
    // not share can make the state space far larger.
    const double time_limit = 60;
    for (uint64_t seed = 1; seed <= 6; ++seed)
      {
        const network n = draw_network(seed);
        const model global = written(n, false), local = written(n, true);
        const bool xml = seed % 2 == 1;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", local form:\n"
                     + (xml ? as_xml(local) : as_text(local)));
        const std::string t0 = process_name(n, 0, 0);
        const std::string t1 = process_name(n, 1, 0);
        const struct
        {
          std::string property;
          std::vector<std::string> options;
        } runs[] = {
          {"-Exists []<> \"T0(1).l1\"", {}},
          {"[] (\"" + t1 + ".l1\" -> <>[<=4] \"" + t0 + ".l0\")", {}},
          {"-Exists <> (\"T0(0).l1\" && \"T0(1).l1\")", {}},
          {"-Exists []<> \"T0(1).l1\"", {"-a3"}},
          {"-Exists []<> \"T0(1).l1\"", {"-s"}},
        };
        for (const auto& r: runs)
          {
            SCOPED_TRACE(r.property + (r.options.empty() ? "" : " ")
                         + (r.options.empty() ? "" : r.options[0]));
            temp_dir gdir, ldir;
            const std::string file = xml ? "m.xml" : "m.xta";
            outcome g = run(gdir, file, xml ? as_xml(global) : as_text(global),
                            r.property, r.options, time_limit);
            outcome l = run(ldir, file, xml ? as_xml(local) : as_text(local),
                            r.property, r.options, time_limit);
            EXPECT_EQ(g.status, 0) << g.output;
            EXPECT_EQ(without_time(l.out), without_time(g.out)) << l.output;
            if (r.options.empty())
              {
                EXPECT_NE(g.verdict, "") << g.output;
              }
            if (!r.options.empty() && r.options[0] == "-s")
              {
                // Up to some megabytes: not printed when they differ.
                const std::string space
                  = read_file(gdir.path() + "StateSpace.txt");
                EXPECT_NE(space, "");
                EXPECT_TRUE(read_file(ldir.path() + "StateSpace.txt") == space)
                  << "the state spaces differ";
              }
          }
      }
  }
}

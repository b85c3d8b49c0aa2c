// Comparisons of tmc's verdicts and state spaces with the reference and
// between metamorphic twins.
#include "tests/oracle/oracle.hh"

#include "tests/support/run_program.hh"
#include "tests/oracle/one_run.hh"
#include "tests/oracle/reference.hh"
#include "tests/oracle/timed_check.hh"
#include "tests/oracle/tmc_run.hh"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace tmc_oracle
{
  // The labels are built in the table's order, so the index passed back for a listed name selects
  // that name's bit. For example, "reference,xml" gives 1 | 2 = 3, and "all" gives every bit. The
  // result is also false when no bit ends up set.
  bool parse_kinds(const std::string& text, unsigned& kinds)
  {
    static const std::pair<const char*, unsigned> names[]
      = {{"reference", check_reference},
         {"xml", check_xml},
         {"arrays", check_arrays},
         {"records", check_records},
         {"guard-order", check_guard_order},
         {"extrapolation", check_extrapolation},
         {"fast-route", check_fast_route},
         {"timed", check_timed},
         {"templates", check_templates},
         {"one-run", check_one_run},
         {"scaling", check_scaling},
         {"exact-search", check_exact_search},
         {"all", check_all}};
    std::vector<const char*> labels;
    for (const auto& n: names)
      labels.push_back(n.first);
    kinds = 0;
    if (!for_each_listed(text, labels,
                         [&](std::size_t i) { kinds |= names[i].second; }))
      return false;
    return kinds != 0;
  }

  namespace
  {
    void write_file(const std::string& path, const std::string& text)
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }

    // What one state-space run says: the discrete parts of the states as
    // the reference writes them, and the counts.
    struct space
    {
      // The value -1 means that tmc has not run yet, or that its output held no count.
      int status = -1;
      std::string err;
      std::set<std::string> discrete;
      long states = -1, transitions = -1;
    };

    // Reads one state line ("P0 = l1; P1 = l0; v0=2; ") into the
    // reference's discrete part; record fields r[k] stand for v<k>.
    bool parse_state_line(const std::string& line, int procs, int vars,
                          std::string& key)
    {
      // The key has one char per process, holding its location number, then one per variable,
      // holding its value. Variables the line does not name stay '\0'. For example, "P0 = l1; P1 =
      // l0; v0=2; " with two processes and one variable gives the chars 1, 0, 2.
      key.assign(procs + vars, '\0');
      static const std::regex loc_re("P(\\d+) = l(\\d+)");
      static const std::regex var_re("(?:v(\\d+)|r\\[(\\d+)\\])=(-?\\d+)");
      std::stringstream ss(line);
      std::string item;
      int locs_seen = 0;
      while (std::getline(ss, item, ';'))
        {
          std::smatch m;
          std::size_t b = item.find_first_not_of(' ');
          // Blank items, such as the one after the trailing ';', are skipped. Items that match
          // neither pattern are ignored.
          if (b == std::string::npos)
            continue;
          item = item.substr(b);
          if (std::regex_match(item, m, loc_re))
            {
              int p = std::stoi(m[1]);
              if (p >= procs)
                return false;
              key[p] = static_cast<char>(std::stoi(m[2]));
              ++locs_seen;
            }
          else if (std::regex_match(item, m, var_re))
            {
              int v = std::stoi(m[1].matched ? m[1].str() : m[2].str());
              if (v >= vars)
                return false;
              key[procs + v] = static_cast<char>(std::stoi(m[3]));
            }
        }
      // The line is only accepted when the count of location items equals the process count.
      return locs_seen == procs;
    }

    space run_space(const oracle_config& cfg, const std::string& model,
                    const std::string& prop,
                    const std::vector<std::string>& extra, const network& n)
    {
      // tmc runs under the timeout program with a 60 s limit and -s, followed by the twin's extra
      // options.
      std::vector<std::string> argv{
        "/usr/bin/timeout", "60", cfg.tmc, model, prop, "-s"};
      argv.insert(argv.end(), extra.begin(), extra.end());
      std::string file = cfg.workdir + "/StateSpace.txt";
      // The file is removed first, so a file left by an earlier run cannot be read as this run's
      // state space.
      std::remove(file.c_str());
      tmc_test::program_result r = tmc_test::run_program(argv);
      space sp;
      sp.status = r.status;
      sp.err = r.err;
      if (r.status != 0)
        return sp;
      std::istringstream in(tmc_test::read_file(file));
      std::string line;
      static const std::regex state_re("State \\d+: (.*)");
      // These patterns must match tmc's output exactly, spacing and spelling included. Otherwise
      // the counts stay -1.
      static const std::regex states_re("The number of  states is +(\\d+)");
      static const std::regex trans_re("The number of  transtions  is +(\\d+)");
      int procs = static_cast<int>(n.procs.size());
      int vars = static_cast<int>(n.vars.size());
      while (std::getline(in, line))
        {
          std::smatch m;
          std::string key;
          if (std::regex_match(line, m, state_re))
            {
              // A line that cannot be read is kept with its text, so it shows up as a difference
              // instead of being dropped.
              if (parse_state_line(m[1], procs, vars, key))
                sp.discrete.insert(key);
              else
                sp.discrete.insert("unreadable: " + line);
            }
          else if (std::regex_match(line, m, states_re))
            sp.states = std::stol(m[1]);
          else if (std::regex_match(line, m, trans_re))
            sp.transitions = std::stol(m[1]);
        }
      return sp;
    }

    // Shows at most four keys, then " ...". Each key appears as its numbers, with "; " between the
    // locations and the values. For example, the key 1, 0, 2 with two processes gives " (1 0; 2)".
    std::string describe(const std::set<std::string>& ks, int procs)
    {
      std::string s;
      int shown = 0;
      for (const std::string& k: ks)
        {
          if (++shown > 4)
            return s + " ...";
          if (k.compare(0, 11, "unreadable:") == 0)
            {
              s += " (" + k + ")";
              continue;
            }
          s += " (";
          for (std::size_t i = 0; i < k.size(); ++i)
            s += (i ? (static_cast<int>(i) == procs ? "; " : " ") : "")
                 + std::to_string(static_cast<int>(k[i]));
          s += ")";
        }
      return s;
    }

    // Differences between two sets of discrete parts, for a message.
    std::string set_difference_text(const std::set<std::string>& a,
                                    const std::set<std::string>& b, int procs)
    {
      std::set<std::string> only_a, only_b;
      for (const std::string& k: a)
        if (!b.count(k))
          only_a.insert(k);
      for (const std::string& k: b)
        if (!a.count(k))
          only_b.insert(k);
      return "only in the first:" + describe(only_a, procs)
             + "; only in the second:" + describe(only_b, procs);
    }

    // Holds references to cfg, n and report, so it must not outlive them. check_seed fills
    // base_space and base_verdict before any comparison runs.
    struct seed_run
    {
      std::uint64_t seed;
      const oracle_config& cfg;
      const network& n;
      seed_report& report;
      std::string prop; // the property file
      space base_space;
      verdict base_verdict;

      std::string path(const std::string& name) const
      {
        return cfg.workdir + "/" + name;
      }

      void fail(const std::string& what)
      {
        report.failures.push_back("seed " + std::to_string(seed) + ": " + what);
      }

      // Status 124 is read as the 60 s limit of the timeout program. Any other failure reports
      // only the first line of the error output.
      bool ok_run(const std::string& what, int status, const std::string& err)
      {
        if (status == 0)
          return true;
        if (status == 124)
          {
            fail(what + ": no answer within 60 s");
            return false;
          }
        std::string first = err.substr(0, err.find('\n'));
        fail(what + ": status " + std::to_string(status) + " (" + first + ")");
        return false;
      }

      // A twin (another form, or other options) must give the same
      // reachable discrete parts and, when `counts`, the same numbers of
      // states and transitions, and the same verdict.
      void compare_twin(const std::string& what, const std::string& model,
                        const std::vector<std::string>& extra, bool counts)
      {
        // The verdict is still compared when the state-space run failed, so one failure does not
        // hide the other.
        space sp = run_space(cfg, model, prop, extra, n);
        if (ok_run(what + " state space", sp.status, sp.err))
          {
            if (sp.discrete != base_space.discrete)
              fail(what + ": reachable locations and values differ: "
                   + set_difference_text(base_space.discrete, sp.discrete,
                                         static_cast<int>(n.procs.size())));
            else if (counts
                     && (sp.states != base_space.states
                         || sp.transitions != base_space.transitions))
              fail(what + ": state space of " + std::to_string(sp.states)
                   + " states, " + std::to_string(sp.transitions)
                   + " transitions instead of "
                   + std::to_string(base_space.states) + ", "
                   + std::to_string(base_space.transitions));
          }
        compare_verdict(what, model, extra, counts);
      }

      void compare_verdict(const std::string& what, const std::string& model,
                           const std::vector<std::string>& extra, bool counts)
      {
        // With `counts`, the number of states the verdict run visited must also match the plain
        // form's.
        verdict v = run_verdict(cfg, model, prop, extra);
        if (!ok_run(what, v.status, v.err))
          return;
        if (!v.given)
          fail(what + ": no verdict");
        else if (v.found != base_verdict.found)
          fail(what + ": verdict " + (v.found ? "violated" : "holds")
               + " where the plain form says the opposite");
        else if (counts && v.states != base_verdict.states)
          fail(what + ": " + std::to_string(v.states)
               + " states visited instead of "
               + std::to_string(base_verdict.states));
      }
    };

    // The location whose reachability the seed asks: for even seeds one
    // that the reference cannot reach when there is one, for odd seeds a
    // reachable one other than the initial one when there is one.
    std::pair<int, int> chosen_location(std::uint64_t seed, const network& n,
                                        const std::set<std::string>& reach)
    {
      // A location counts as reachable when any reference key has it at that process's position.
      // Reachable initial locations go into neither pool.
      std::vector<std::pair<int, int>> yes, no;
      for (std::size_t p = 0; p < n.procs.size(); ++p)
        for (std::size_t l = 0; l < n.procs[p].locs.size(); ++l)
          {
            bool r = false;
            for (const std::string& k: reach)
              r = r || k[p] == static_cast<char>(l);
            std::pair<int, int> pl(static_cast<int>(p), static_cast<int>(l));
            if (r && static_cast<int>(l) != n.procs[p].init)
              yes.push_back(pl);
            else if (!r)
              no.push_back(pl);
          }
      // Even seeds prefer the unreachable pool and odd seeds the reachable one, each falling back
      // to the other pool when the preferred one is empty. The index uses seed / 2. For example,
      // seed 5 with three reachable candidates picks entry 2.
      const auto& pool = (seed % 2 == 0 ? no : yes).empty()
                           ? (seed % 2 == 0 ? yes : no)
                           : (seed % 2 == 0 ? no : yes);
      // When both pools are empty, the property asks about process 0's initial location.
      if (pool.empty())
        return {0, n.procs[0].init};
      return pool[(seed / 2) % pool.size()];
    }

    // What a verdict says, for messages.
    std::string verdict_text(const verdict& v, bool exists)
    {
      // For an -Exists property, `found` means an accepting path; for any other property it means
      // a counter-example.
      if (exists)
        return v.found ? "finds an accepting path" : "finds no accepting path";
      return v.found ? "finds a counter-example" : "finds no counter-example";
    }

    std::string list_text(const std::vector<std::string>& items)
    {
      std::string s;
      for (const std::string& i: items)
        s += (s.empty() ? "" : ", ") + i;
      return s;
    }

    // Every property of the seed's exact-search network: when -e4 ends in
    // time, every extrapolation mode and the fast routes must give its
    // verdict.
    void check_exact_search_model(std::uint64_t seed, const oracle_config& cfg,
                                  seed_report& report)
    {
      exact_network n = generate_exact(seed, cfg.exact);
      report.shapes = n.shapes;
      std::string model = cfg.workdir + "/exact.xta";
      std::string prop = cfg.workdir + "/exact.prop";
      write_file(model, write_xta(n));
      std::string where = "seed " + std::to_string(seed) + ", ";
      std::string replay
        = " (replay: scripts/oracle --kinds exact-search --from "
          + std::to_string(seed)
          + " --count 1; the model and its properties: scripts/oracle "
            "--show-exact "
          + std::to_string(seed) + "; shapes drawn: " + list_text(n.shapes)
          + ")";
      // Returns true, after recording the failure with the replay hint, when the run failed or
      // gave no verdict.
      auto trouble = [&](const std::string& what, const verdict& v) {
        if (v.status == 0 && v.given)
          return false;
        report.failures.push_back(
          where + what
          + (v.status == 0 ? std::string(": no verdict")
                           : ": status " + std::to_string(v.status) + " ("
                               + v.err.substr(0, v.err.find('\n')) + ")")
          + replay);
        return true;
      };
      for (const std::string& q: n.properties)
        {
          write_file(prop, q + "\n");
          // Only decides the wording of the messages for this property.
          bool exists = q.compare(0, 8, "-Exists ") == 0;
          verdict exact
            = run_verdict(cfg, model, prop, {"-e4"}, cfg.exact_seconds);
          // When the search without extrapolation runs out of time, there is nothing to compare
          // with, so the whole property is skipped.
          if (exact.status == 124)
            {
              ++report.exact_unfinished;
              continue;
            }
          if (trouble(q + " with -e4", exact))
            continue;
          ++report.exact_properties;
          // The empty option runs tmc's default mode. Each option has the same time limit as the
          // -e4 run.
          const char* options[] = {"", "-e0", "-e1", "-e2", "-a3", "-a2"};
          for (const char* o: options)
            {
              std::string opt = *o ? o : "the default mode";
              std::vector<std::string> extra;
              if (*o)
                extra.push_back(o);
              verdict v
                = run_verdict(cfg, model, prop, extra, cfg.exact_seconds);
              // An option that runs out of time is only counted. Its verdict is not compared.
              if (v.status == 124)
                ++report.exact_unfinished;
              else if (!trouble(q + " with " + opt, v)
                       && v.found != exact.found)
                report.failures.push_back(
                  where + q + ": " + opt + " " + verdict_text(v, exists)
                  + ", -e4 " + verdict_text(exact, exists) + replay);
            }
        }
    }
  }

  seed_report check_seed(std::uint64_t seed, const oracle_config& cfg)
  {
    seed_report report;
    // These two checks build their own models, so they run before the generated network. When no
    // other bit is set, the function returns without generating or exploring that network.
    if (cfg.kinds & check_one_run)
      check_one_run_model(seed, cfg, report);
    if (cfg.kinds & check_exact_search)
      check_exact_search_model(seed, cfg, report);
    if (!(cfg.kinds & ~(check_one_run | check_exact_search)))
      return report;
    network n = generate(seed, cfg.gen);
    explorer ref(n);
    std::set<std::string> reach;
    // The reference explores at most 200000 states. A seed whose space is larger is marked skipped
    // and checked no further.
    if (!ref.reachable(reach, 200000))
      {
        report.skipped = true;
        return report;
      }
    // The property file name stays empty until it is set below.
    seed_run run{seed, cfg, n, report, "", {}, {}};
    std::string xta = run.path("m.xta");
    write_file(xta, write_xta(n));
    std::pair<int, int> pl = chosen_location(seed, n, reach);
    bool reachable = false;
    for (const std::string& k: reach)
      reachable = reachable || k[pl.first] == static_cast<char>(pl.second);
    run.prop = run.path("m.prop");
    // The property claims that the chosen location is never reached, so a counter-example
    // ("violated") must appear exactly when the reference reaches it.
    write_file(run.prop, "[] !\"" + proc_name(pl.first) + "."
                           + loc_name(pl.second) + "\"\n");

    run.base_space = run_space(cfg, xta, run.prop, {}, n);
    run.base_verdict = run_verdict(cfg, xta, run.prop, {});
    // Every twin is compared with these two runs, so the seed stops when either fails or gives no
    // verdict.
    if (!run.ok_run("text form state space", run.base_space.status,
                    run.base_space.err)
        || !run.ok_run("text form", run.base_verdict.status,
                       run.base_verdict.err))
      return report;
    if (!run.base_verdict.given)
      {
        run.fail("text form: no verdict");
        return report;
      }

    if (cfg.kinds & check_reference)
      {
        if (run.base_space.discrete != reach)
          run.fail("reachable locations and values differ from the "
                   "reference: "
                   + set_difference_text(reach, run.base_space.discrete,
                                         static_cast<int>(n.procs.size())));
        if (run.base_verdict.found != reachable)
          run.fail(std::string("[] !\"") + proc_name(pl.first) + "."
                   + loc_name(pl.second) + "\": tmc says "
                   + (run.base_verdict.found ? "violated" : "holds")
                   + ", the reference says the location is "
                   + (reachable ? "reachable" : "unreachable"));
      }
    if (cfg.kinds & check_xml)
      {
        std::string xml = run.path("m.xml");
        write_file(xml, write_xml(n));
        run.compare_twin("XML form", xml, {}, true);
      }
    // Text-form twins: (kind, whether the network has what the twin
    // changes, file name, form, name in messages).
    struct text_twin
    {
      check_kind kind;
      bool applies;
      const char* file;
      form f;
      const char* what;
    };
    // A twin whose `applies` is false is not written, because the network has nothing for it to
    // change. The template twin always applies.
    const text_twin twins[] = {
      {check_arrays,
       n.has_array(),
       "scalars.xta",
       {true, false, false, false},
       "scalar channels"},
      {check_records,
       !n.vars.empty(),
       "record.xta",
       {false, true, false, false},
       "record"},
      {check_guard_order,
       n.has_or_guard(),
       "swapped.xta",
       {false, false, true, false},
       "swapped disjunction"},
      {check_templates,
       true,
       "templates.xta",
       {false, false, false, true},
       "template instances"},
    };
    for (const text_twin& t: twins)
      if ((cfg.kinds & t.kind) && t.applies)
        {
          std::string twin = run.path(t.file);
          write_file(twin, write_xta(n, t.f));
          run.compare_twin(t.what, twin, {}, true);
        }
    if (cfg.kinds & check_scaling)
      {
        // Every time of every run doubled: the same locations and values.
        std::string twin = run.path("scaled.xta");
        write_file(twin, write_xta(scaled(n, 2)));
        // The numbers of states and transitions are not compared here, only the reachable discrete
        // parts and the verdict.
        run.compare_twin("clock constants times 2", twin, {}, false);
      }
    if (cfg.kinds & check_extrapolation)
      for (const char* e: {"-e0", "-e1", "-e2"})
        run.compare_twin(std::string("extrapolation ") + e, xta, {e}, false);
    if (cfg.kinds & check_fast_route)
      for (const char* a: {"-a1", "-a2", "-a3", "-a4", "-a5"})
        run.compare_verdict(std::string("route ") + a, xta, {a}, false);
    // The timed check reuses the reference explorer and the text form already written.
    if (cfg.kinds & check_timed)
      check_timed_properties(seed, cfg, n, ref, xta, report);
    return report;
  }
}

// Timed properties of generated networks: tmc's verdicts against the
// lassos that the reference finds in integer time.
#include "tests/oracle/timed_check.hh"

#include "tests/oracle/lasso.hh"
#include "tests/oracle/trace_timing.hh"

#include "tests/support/run_program.hh"

#include <cstdio>
#include <fstream>

namespace tmc_oracle
{
  namespace
  {
    std::string lasso_text(const lasso& l, const explorer& ref)
    {
      int procs = static_cast<int>(ref.net().procs.size());
      std::string s;
      for (std::size_t i = 0; i < l.obs.size(); ++i)
        {
          if (i == l.loop)
            s += " cycle of " + std::to_string(l.cycle_time) + " units:";
          s += " t" + std::to_string(l.time[i]) + "(";
          for (int p = 0; p < procs; ++p)
            s += (p ? " " : "") + loc_name(ref.location(l.obs[i], p));
          for (std::size_t v = 0; v < ref.net().vars.size(); ++v)
            s += (v ? " " : "; ")
                 + std::to_string(ref.value(l.obs[i], static_cast<int>(v)));
          s += ")";
        }
      return s;
    }
  }

  namespace
  {
    void write_file(const std::string& path, const std::string& text)
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }

    // One property of one network: tmc's verdict against the reference's
    // lassos, against the other route and against the network and the
    // property scaled in time, and the run that tmc reports replayed.
    struct pair_check
    {
      const oracle_config& cfg;
      const network& n;
      const explorer& ref;
      const std::string& model;
      seed_report& report;
      std::string where;

      void fail(const std::string& what)
      {
        report.failures.push_back(where + ": " + what);
      }

      // The verdict of a run, or false after a failure.
      bool ask(const std::string& m, const std::string& prop,
               const std::vector<std::string>& extra, verdict& v)
      {
        v = run_verdict(cfg, m, prop, extra);
        std::string opts;
        for (const std::string& e: extra)
          opts += " " + e;
        if (v.status == 0 && v.given)
          return true;
        fail((opts.empty() ? std::string() : "with" + opts + ", ")
             + (v.status == 124 ? std::string("no answer within 60 s")
                                : "status " + std::to_string(v.status) + ", "
                                    + v.err.substr(0, v.err.find('\n'))));
        return false;
      }

      // The run that tmc reports, replayed in integer time, then in half
      // and quarter units (the network and the property scaled by 2 and 4).
      void replay_run(const std::string& prop, const property& p, bool exists,
                      std::uint64_t seed)
      {
        std::string file = cfg.workdir + "/couter_example.txt";
        std::remove(file.c_str());
        verdict v;
        if (!ask(model, prop, {"-c"}, v))
          return;
        discrete_trace t;
        if (!v.found || !read_trace(tmc_test::read_file(file), n, t))
          {
            fail("with -c, no run written");
            return;
          }
        // Clocks capped above the property's bounds too, so that the
        // replay may wait as long as they measure.
        int bounds = cfg.props.max_bound + 1;
        // The replay on the network and the property scaled by k, guided
        // by tmc's zones when asked.
        auto replay_scaled = [&](int k, bool guided) {
          network fine = scaled(n, k);
          explorer fine_ref(fine, k * bounds);
          return replay(fine_ref, t, *scaled(p, k), !exists, 40000, seed,
                        false, nullptr, guided ? k : 0);
        };
        replay_result r = replay_scaled(1, false);
        // Then in half and quarter units: a run whose steps must come less
        // than a unit apart (clock atoms, strict guards) may need them.
        for (int k = 2; k <= 4 && r == replay_result::property_fails; k *= 2)
          {
            r = replay_scaled(k, false);
            report.replayed_fine += r == replay_result::confirmed;
          }
        if (r == replay_result::property_fails)
          {
            explorer wide(n, bounds);
            r = replay(wide, t, p, !exists, 400000, seed, true);
            report.replayed_converging += r == replay_result::confirmed;
          }
        // Last, guided by tmc's zones: a run whose steps must keep to
        // narrow windows (each less than a unit after a reset, say, and
        // all of them long after the start) is too rare a find blind.
        for (int k = 1; k <= 4 && r == replay_result::property_fails; k *= 2)
          {
            r = replay_scaled(k, true);
            report.replayed_guided += r == replay_result::confirmed;
          }
        // Last of all, the timing solved from the constraints of the steps
        // and of the property automaton's transitions that tmc shows.
        if (r == replay_result::property_fails
            && solve_timing(prop, p, exists, t))
          {
            r = replay_result::confirmed;
            ++report.replayed_solved;
          }
        report.replayed += r == replay_result::confirmed;
        if (r == replay_result::not_a_run)
          fail(std::string("the ")
               + (exists ? "accepting path" : "counter-example")
               + " that tmc writes is no run of the model");
        else if (r == replay_result::property_fails)
          fail(std::string("on no timing of the ")
               + (exists ? "accepting path" : "counter-example")
               + " that tmc writes (" + std::to_string(t.steps.size())
               + " steps, cycle from step " + std::to_string(t.loop)
               + ") does the " + (exists ? "property" : "negation")
               + " hold, in integer, half or quarter time units, with time "
                 "converging, guided by its zones or solved from its "
                 "constraints");
      }

      // Whether a timing of the trace solved from its constraints (those of
      // the property automaton that tmc writes with -b included) makes the
      // property (its negation, for a counter-example) hold.
      bool solve_timing(const std::string& prop, const property& p,
                        bool exists, const discrete_trace& t)
      {
        std::string file = cfg.workdir + "/dot_output.gv";
        std::remove(file.c_str());
        verdict v;
        property_automaton a;
        return ask(model, prop, {"-b"}, v)
               && read_automaton(tmc_test::read_file(file), n, a)
               && time_trace(n, t, a, p, !exists, cfg.props.max_bound,
                             200000);
      }
    };
  }

  void check_timed_properties(std::uint64_t seed, const oracle_config& cfg,
                              const network& n, const explorer& ref,
                              const std::string& model, seed_report& report)
  {
    rng r(seed ^ 0x5bd1e995u);
    for (int k = 0; k < cfg.timed_properties; ++k)
      {
        property_ptr p = random_property(r, n, cfg.props);
        bool exists = r.chance(30);
        std::string route = "-a" + std::to_string(r.range(1, 5));
        int scale = r.range(2, 3);
        std::string line = (exists ? "-Exists " : "") + p->text();
        std::string prop = cfg.workdir + "/timed.prop";
        write_file(prop, line + "\n");
        ++report.timed_pairs;
        pair_check c{cfg,
                     n,
                     ref,
                     model,
                     report,
                     "seed " + std::to_string(seed) + ", property "
                       + std::to_string(k) + " (" + line + ")"};
        verdict v, other;
        if (!c.ask(model, prop, {}, v))
          continue;
        if ((cfg.kinds & check_fast_route) && c.ask(model, prop, {route}, other)
            && other.found != v.found)
          c.fail(route + " says " + (other.found ? "found" : "not found")
                 + ", the default route the opposite");
        if (cfg.kinds & check_scaling)
          {
            std::string twin_model = cfg.workdir + "/timed-scaled.xta";
            std::string twin_prop = cfg.workdir + "/timed-scaled.prop";
            write_file(twin_model, write_xta(scaled(n, scale)));
            write_file(twin_prop, (exists ? "-Exists " : "")
                                    + scaled(*p, scale)->text() + "\n");
            verdict twin;
            if (c.ask(twin_model, twin_prop, {}, twin) && twin.found != v.found)
              c.fail("with every constant times " + std::to_string(scale)
                     + ", tmc says " + (twin.found ? "found" : "not found")
                     + ", unscaled the opposite");
          }
        // Universal: a violating lasso; existential: a satisfying one.
        lasso l;
        bool lasso_found
          = find_lasso(ref, *p, !exists, false, 24, 40000, seed * 31 + k, &l);
        report.lassos_found += lasso_found;
        if (lasso_found && !v.found)
          c.fail("tmc finds no "
                 + std::string(exists ? "accepting path" : "counter-example")
                 + ", the reference has the lasso" + lasso_text(l, ref));
        if (v.found)
          c.replay_run(prop, *p, exists, seed * 31 + k);
      }
  }
}

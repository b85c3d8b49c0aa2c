// Timed properties of generated networks: tmc's verdicts against the
// lassos that the reference finds in integer time.
#include "tests/oracle/timed_check.hh"

#include "tests/oracle/lasso.hh"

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

  void check_timed_properties(std::uint64_t seed, const oracle_config& cfg,
                              const network& n, const explorer& ref,
                              const std::string& model, seed_report& report)
  {
    rng r(seed ^ 0x5bd1e995u);
    for (int k = 0; k < cfg.timed_properties; ++k)
      {
        property_ptr p = random_property(r, n);
        bool exists = r.chance(30);
        std::string line = (exists ? "-Exists " : "") + p->text();
        std::string prop = cfg.workdir + "/timed.prop";
        {
          std::ofstream out(prop);
          out << line << "\n";
        }
        ++report.timed_pairs;
        std::string where = "seed " + std::to_string(seed) + ", property "
                            + std::to_string(k) + " (" + line + ")";
        verdict v = run_verdict(cfg, model, prop, {});
        if (v.status != 0 || !v.given)
          {
            report.failures.push_back(
              where
              + (v.status == 124 ? std::string(": no answer within 60 s")
                                 : ": status " + std::to_string(v.status) + ", "
                                     + v.err.substr(0, v.err.find('\n'))));
            continue;
          }
        // Universal: a violating lasso; existential: a satisfying one.
        lasso l;
        bool lasso_found
          = find_lasso(ref, *p, !exists, false, 24, 40000, seed * 31 + k, &l);
        report.lassos_found += lasso_found;
        if (lasso_found && !v.found)
          report.failures.push_back(
            where + ": tmc finds no "
            + (exists ? "accepting path" : "counter-example")
            + ", the reference has the lasso" + lasso_text(l, ref));
        else if (!lasso_found && v.found)
          {
            ++report.unconfirmed;
            // Is it a run on which a bounded until stays pending for ever
            // on a cycle that takes no time?
            bool pending
              = find_lasso(ref, *p, !exists, true, 24, 40000, seed * 31 + k);
            report.unconfirmed_pending += pending;
            report.notes.push_back(
              where + ": tmc reports a run that the lasso search did not find"
              + (pending ? " (one with a bounded until pending on a cycle "
                           "that takes no time)"
                         : ""));
          }
      }
  }
}

// The deterministic translation: the tableau driver with one merged
// successor per complete assignment of a state.
#include "omega/tgbaalgos/mtl2dtgba_fm.hh"

#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/clockcollect.hh"
#include "omega/misc/minato.hh"
#include "omega/tgbaalgos/mtl2tgba_trad.hh"

namespace omega
{
  using namespace ltl;

  namespace
  {
    const char exact_message[]
      = " The output automaton in the file `dot_output.gv' is an exact"
        " deterministic timed automaton for the input formula! Thank you!";
    const char inexact_message[]
      = " The output automaton is in the file `dot_output.gv'. Thank you!";

    // The cubes of an irredundant cover of `b`, in the cover's order.
    std::vector<bdd> cover(const bdd& b)
    {
      std::vector<bdd> res;
      minato_isop isop(b);
      bdd cube;
      while ((cube = isop.next()) != bddfalse)
        res.push_back(cube);
      return res;
    }

    // The conjunction of the reset variables of every clock that `dest`
    // mentions, whatever the clock's kind.
    bdd clock_resets(translate_dict& d, const formula* dest)
    {
      bdd res = bddtrue;
      std::unique_ptr<std::set<std::size_t>> clocks(clock_int_collect(dest));
      for (std::size_t k: *clocks)
        {
          formula* r = clock_reset::instance(static_cast<int>(k));
          res &= bdd_ithvar(d.register_clock_reset(r, tbinop::clocks[k]));
          r->destroy();
        }
      return res;
    }

    // The resets a cube needs for the clocks of its own destination.
    bdd needed_resets(translate_dict& d, const bdd& cube,
                      const bdd& cube_resets)
    {
      const formula* dest
        = d.conj_bdd_to_formula(bdd_existcomp(cube, d.next_set));
      bdd res = bdd_existcomp(clock_resets(d, dest), cube_resets);
      dest->destroy();
      return res;
    }

    // What the cubes of one assignment carry, all positive cubes.
    struct merged_keys
    {
      bdd resets;      // union of their reset literals
      bdd promises;    // union of their promises
      bdd kept_resets; // what the merged transition keeps of each
      bdd kept_promises;
    };

    // Merges the cubes of every assignment of a state into one successor
    // and remembers whether every merge was exact.
    class assignment_merger
    {
    public:
      explicit assignment_merger(bool keep_unions)
        : keep_unions_(keep_unions)
      {
      }

      bool exact() const { return exact_; }

      void operator()(translate_dict& d, const bdd& res, const bdd& support,
                      bdd& remaining, omega::detail::fm_successors& out)
      {
        while (remaining != bddfalse)
          {
            bdd v = bdd_satoneset(remaining, support, bddtrue);
            remaining &= !v;
            merge(d, cover(res & v), out);
          }
      }

    private:
      void merge(translate_dict& d, const std::vector<bdd>& cubes,
                 omega::detail::fm_successors& out)
      {
        bdd label = bddtrue;
        bdd next = bddfalse;
        for (const bdd& c: cubes)
          {
            label &= bdd_exist(c, d.next_set);
            next |= bdd_existcomp(c, d.next_set);
          }
        merged_keys k = keys(d, cubes, label);
        if (exact_)
          exact_ = keep_unions_ ? unions_exact(d, cubes, k)
                                : intersections_exact(d, cubes, k);

        bdd assignment = bdd_existcomp(label, d.var_set & d.cc_set);
        const formula* dest = d.bdd_to_formula(next);
        label = out.entry_resets(assignment & k.kept_resets & k.kept_promises,
                                 dest);
        dest = out.reduce(dest);
        if (dest == constant::false_instance())
          return;
        dest = out.canonize(dest);
        if (dest == constant::true_instance())
          // Whatever follows is accepted and no clock is read any more.
          label = assignment;
        else
          label &= d.progress_entry_reset(label);
        out.record(label, dest);
      }

      merged_keys keys(translate_dict& d, const std::vector<bdd>& cubes,
                       const bdd& label) const
      {
        bdd reset_vars = d.rule_reset_set & d.entry_reset_set;
        merged_keys k;
        k.resets = bdd_existcomp(label, reset_vars);
        k.promises = bdd_existcomp(label, d.a_set);
        if (keep_unions_)
          {
            k.kept_resets = k.resets;
            k.kept_promises = k.promises;
            return k;
          }
        // What some cube lacks, then what no cube lacks.
        bdd missing_resets = bddtrue;
        bdd missing_promises = bddtrue;
        for (const bdd& c: cubes)
          {
            missing_resets &= bdd_exist(k.resets, bdd_existcomp(c, reset_vars));
            missing_promises
              &= bdd_exist(k.promises, bdd_existcomp(c, d.a_set));
          }
        k.kept_resets = bdd_exist(k.resets, missing_resets);
        k.kept_promises = bdd_exist(k.promises, missing_promises);
        return k;
      }

      // Every cube carries the same promises, and every reset a cube
      // carries for a clock of its own destination is kept.
      static bool intersections_exact(translate_dict& d,
                                      const std::vector<bdd>& cubes,
                                      const merged_keys& k)
      {
        if (k.kept_promises != k.promises)
          return false;
        bdd reset_vars = d.rule_reset_set & d.entry_reset_set;
        for (const bdd& c: cubes)
          {
            bdd own = needed_resets(d, c, bdd_existcomp(c, reset_vars));
            if (bdd_exist(own, k.kept_resets) != bddtrue)
              return false;
          }
        return true;
      }

      // Every cube carries every promise of the assignment, and every
      // reset of the assignment for a clock of a cube's own destination.
      static bool unions_exact(translate_dict& d, const std::vector<bdd>& cubes,
                               const merged_keys& k)
      {
        bdd reset_vars = d.rule_reset_set & d.entry_reset_set;
        for (const bdd& c: cubes)
          {
            if (bdd_existcomp(c, d.a_set) != k.promises)
              return false;
            bdd own = needed_resets(d, c, k.resets);
            if (bdd_exist(own, bdd_existcomp(c, reset_vars)) != bddtrue)
              return false;
          }
        return true;
      }

      bool keep_unions_;
      bool exact_ = true;
    };
  }

  tgba_explicit_formula*
  mtl_to_dtgba_fm(const formula* f, bdd_dict* dict, bool split_assignments,
                  bool, bool, bool fair_loop_approx,
                  const atomic_proposition_set* unobservable_props,
                  int reduce_options, atomic_proposition_set* observable_props,
                  bool split_conditions)
  {
    if (!f)
      throw std::invalid_argument("mtl_to_dtgba_fm: no formula");
    if (!dict)
      throw std::invalid_argument("mtl_to_dtgba_fm: no dictionary");
    // Every merged destination is canonized; there is no label map.
    omega::detail::fm_options opt(split_assignments, true, false,
                                  fair_loop_approx, unobservable_props,
                                  reduce_options);
    opt.observable_props = observable_props;
    opt.split_conditions = split_conditions;
    assignment_merger merger(split_assignments);
    opt.assignment_loop = std::ref(merger);
    tgba_explicit_formula* a = omega::detail::fm_translate(f, dict, opt, true);
    std::cout << std::endl
              << (merger.exact() ? exact_message : inexact_message)
              << std::endl;
    return a;
  }
}

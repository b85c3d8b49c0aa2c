// Translation of a (timed) temporal formula into the property automaton.
#ifndef OMEGA_TGBAALGOS_MTL2TGBA_FM_HH
#define OMEGA_TGBAALGOS_MTL2TGBA_FM_HH

#include <functional>

#include "omega/ltlast/formula.hh"
#include "omega/ltlvisit/apcollect.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // How the translation treats a lower-bounded until that stays pending.
  // clock: only while a progress clock shows time passing, so the
  //   automaton accepts exactly the runs of the formula.
  // relaxed: freely; the automaton also accepts the runs where time stops
  //   while such an until stays pending for ever (a superset).
  // never: never for ever; the automaton accepts only the runs of the
  //   formula where every such until leaves its pending state infinitely
  //   often (a subset, without the progress clock).
  enum class progress_mode
  {
    clock,
    relaxed,
    never
  };

  class translate_dict;

  namespace detail
  {
    // What the driver offers a loop over the assignments of one state
    // that replaces its own: the steps it applies to each successor.
    class fm_successors
    {
    public:
      virtual ~fm_successors() = default;

      // `label` with the clock resets on entry into `dest`: the clocks of
      // upper-bounded untils and lower-bounded releases that `dest`
      // mentions are reset unless the label marks them as running; the
      // marks are dropped.
      virtual bdd entry_resets(const bdd& label, const ltl::formula* dest) = 0;
      // `dest` rewritten with the translation's reduce_options (its
      // reference is taken over; one is returned, none for a constant).
      virtual const ltl::formula* reduce(const ltl::formula* dest) = 0;
      // The first formula met whose expansion equals that of `dest`
      // (reference taken over, one returned).
      virtual const ltl::formula* canonize(const ltl::formula* dest) = 0;
      // Records that `label` leads to `dest`, whose reference is taken.
      virtual void record(const bdd& label, const ltl::formula* dest) = 0;
    };

    // A loop over the assignments of one state: given the state's
    // expansion, the proposition and clock-constraint variables it reads
    // (`support`) and the assignments still to expand (`remaining`, which
    // it must bring down to bddfalse), it hands the state's successors to
    // `out`.
    typedef std::function<void(translate_dict& d, const bdd& expansion,
                               const bdd& support, bdd& remaining,
                               fm_successors& out)>
      fm_assignment_loop;

    // The switches of the translations, as their parameters name them.
    struct fm_options
    {
      fm_options(bool split_assignments, bool merge_equivalent_states,
                 bool join_same_label, bool fair_loop_approx,
                 const ltl::atomic_proposition_set* unobservable_props,
                 int reduce_options)
        : split_assignments(split_assignments),
          merge_equivalent_states(merge_equivalent_states),
          join_same_label(join_same_label),
          fair_loop_approx(fair_loop_approx),
          unobservable_props(unobservable_props),
          reduce_options(reduce_options)
      {
      }

      bool split_assignments;
      bool merge_equivalent_states;
      bool join_same_label;
      bool fair_loop_approx;
      const ltl::atomic_proposition_set* unobservable_props;
      int reduce_options;
      // Timed translation only.
      const ltl::atomic_proposition_set* observable_props = nullptr;
      bool split_conditions = false;
      // Lower-bounded untils need time to diverge while they stay pending
      // (see translate_dict).
      progress_mode progress = progress_mode::clock;
      // When set, receives the acceptance conditions of the automaton that
      // a lower-bounded until staying pending postpones (false when none).
      bdd* progress_acceptance = nullptr;
      // Replaces the expansion of the cubes of each assignment; empty for
      // the tableau's own.
      fm_assignment_loop assignment_loop;
    };

    // The tableau construction shared by the timed and the untimed
    // translation.  The untimed one adds no clock resets on entry and
    // leaves the fields of `dict` untouched.
    tgba_explicit_formula* fm_translate(const ltl::formula* f, bdd_dict* dict,
                                        const fm_options& opt, bool timed);
  }

  // Builds, by a tableau construction, a transition-based generalised
  // Büchi automaton for `f`: states are labelled by formulas, transition
  // conditions are BDDs over atomic propositions, clock constraints and
  // clock resets, and there is one acceptance condition per promised
  // formula.  Every timed operator gets a property clock of its own in the
  // process-wide clock registry.
  //
  // `f` is only read.  Every variable is registered in `dict`, whose
  // `var_set`, `cc_var_set` and `set_of_clocks` are extended with the
  // propositions, clock constraints and constrained clocks met.  The
  // caller owns the result.
  //
  // merge_equivalent_states: a destination whose expansion equals that of
  //   a formula met earlier is replaced by that formula.
  // join_same_label: destinations reached under one label from one state
  //   are joined into their disjunction.
  // reduce_options: rewritings (omega::ltl::reduce) applied to the input
  //   and to every destination; 0 for none.
  //
  // split_assignments: each state is expanded once per complete
  //   assignment of the propositions and clock constraints of its
  //   expansion, so every label fixes all of them.
  // fair_loop_approx: a state that cannot lie on a fair loop (no G, R or W
  //   below Boolean connectives) postpones every promise on all its
  //   transitions.
  // unobservable_props: event semantics: every step reads exactly one
  //   proposition, of the formula, of observable_props or of
  //   unobservable_props; an unobservable one leaves the state unchanged
  //   and postpones every promise.  Null for the plain semantics.
  // observable_props: further observable propositions for the event
  //   semantics; null for none.
  // split_conditions: one transition per cube of an irredundant cover of
  //   each condition instead of one per condition.
  // progress: how a lower-bounded until that stays pending is treated
  //   (see progress_mode and translate_dict).
  // progress_acceptance: when given, receives the acceptance conditions
  //   that a lower-bounded until staying pending postpones (false when
  //   none, and always without progress_mode::never or clock).
  tgba_explicit_formula* mtl_to_tgba_fm(
    const ltl::formula* f, bdd_dict* dict, bool split_assignments = false,
    bool merge_equivalent_states = true, bool join_same_label = true,
    bool fair_loop_approx = false,
    const ltl::atomic_proposition_set* unobservable_props = nullptr,
    int reduce_options = 1,
    ltl::atomic_proposition_set* observable_props = nullptr,
    bool split_conditions = false,
    progress_mode progress = progress_mode::clock,
    bdd* progress_acceptance = nullptr);

  // Whether a translation numbered a progress clock (see translate_dict)
  // since clock `first` of the process-wide clock registry.
  bool made_progress_clock(int first);
}

#endif

// The pieces of the tableau translation of (timed) temporal formulas into
// generalised Büchi automata: the bookkeeping between formulas and BDD
// variables, and the expansion of a formula into the BDD of the ways it can
// be satisfied in one step.
#ifndef OMEGA_TGBAALGOS_MTL2TGBA_TRAD_HH
#define OMEGA_TGBAALGOS_MTL2TGBA_TRAD_HH

#include <bdd.h>
#include <map>
#include <vector>

#include "omega/ltlast/formula.hh"
#include "omega/ltlast/visitor.hh"
#include "omega/ltlvisit/postfix.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"

namespace omega
{
  // The variables one translation uses, all registered in the run's
  // dictionary with this object as owner.
  //
  // Now variables stand for what a transition reads or does: propositions,
  // clock constraints, clock resets, and acceptance (promise) variables.
  // A next variable stands for a formula the destination must satisfy; it
  // is anonymous, so one formula can have both a proposition variable and
  // a next variable.  Each role keeps the conjunction of its variables.
  //
  // Destroying the object frees its next variables and every variable no
  // automaton took over.
  class translate_dict
  {
  public:
    // `f`, when given, is the formula to translate: the progress clock of
    // its lower-bounded untils counts in steps of its largest bound.
    // `progress` says how such an until may stay pending (see
    // progress_mode); only progress_mode::clock numbers a progress clock.
    explicit translate_dict(bdd_dict* dict, const ltl::formula* f = nullptr,
                            progress_mode progress = progress_mode::clock);
    ~translate_dict();

    translate_dict(const translate_dict&) = delete;
    translate_dict& operator=(const translate_dict&) = delete;

    typedef std::map<const ltl::formula*, int> fv_map;
    typedef std::map<int, const ltl::formula*> vf_map;

    bdd_dict* dict;
    // Formula -> next variable; each key holds one reference.
    fv_map next_map;
    // Next variable -> formula; no references of its own.
    vf_map next_formula_map;

    bdd a_set;   // acceptance (promise) variables
    bdd var_set; // proposition variables
    bdd cc_set;  // clock-constraint variables
    // Clock resets of upper-bounded releases and lower-bounded untils:
    // real resets, placed by the expansion rules.
    bdd rule_reset_set;
    // Clock resets of upper-bounded untils and lower-bounded releases:
    // added on entry into a state that mentions the clock, and used as
    // "keep the clock running" marks by the rules.
    bdd entry_reset_set;
    bdd next_set; // next variables

    int register_proposition(const ltl::formula* f);
    int register_clock_constraint(const ltl::formula* f);
    // `kind` is the clock's kind in the clock registry (0 to 3).
    int register_clock_reset(const ltl::formula* f, int kind);
    int register_a_variable(const ltl::formula* f);
    int register_next_variable(const ltl::formula* f);

    // How a step treats a lower-bounded until that stays pending: either
    // the progress clock has reached the formula's largest bound (at least
    // 1) and the step resets it, or the step postpones the promise
    // `pending` (the operator's timed next).
    // The progress clock is shared by the whole translation and numbered
    // on the first call.  Relaxed: true.  Never: the postponed promise
    // alone, so only a step that leaves the pending state keeps it.
    bdd pending_progress(const ltl::formula* pending);

    // The reset of the progress clock on a transition labelled `label`
    // when it postpones no promise of `pending_progress`, else true.
    bdd progress_entry_reset(const bdd& label);

    // The acceptance conditions of `a` that the promises of
    // `pending_progress` stand for (false when none).
    bdd progress_acceptance(tgba_explicit_formula& a) const;

    // The formula of a next, acceptance or proposition-kind variable, with
    // one reference for the caller.
    ltl::formula* var_to_formula(int var) const;

    // The conjunction of the literals of cube `b` (true for bddtrue, false
    // for bddfalse), with one reference for the caller.
    ltl::formula* conj_bdd_to_formula(bdd b) const;

    // The disjunction of the cubes of an irredundant cover of `b`, with one
    // reference for the caller.
    ltl::formula* bdd_to_formula(bdd b) const;

    // Adds to transition `t` of `a` the acceptance condition of every
    // positive acceptance variable of cube `b`, declaring new conditions in
    // the automaton first.
    void conj_bdd_to_acc(tgba_explicit_formula* a, bdd b,
                         tgba_explicit_formula::transition* t) const;

  private:
    // The reset of the progress clock, once it is numbered.
    bdd progress_reset();

    // The progress clock's number, -1 until it is needed, and the time a
    // step must wait on it to discharge.
    int progress_clock_ = -1;
    int progress_bound_ = 1;
    progress_mode progress_;
    // The promise variables of `pending_progress`.
    std::vector<int> progress_promises_;
  };

  // Computes the expansion of one formula: a BDD over now and next
  // variables whose cubes are the ways of satisfying the formula in one
  // step.  A visitor serves one formula; sub-formulas get visitors of
  // their own.
  class ltl_trad_visitor : public ltl::const_visitor
  {
  public:
    explicit ltl_trad_visitor(translate_dict& dict);
    ~ltl_trad_visitor() override;

    ltl_trad_visitor(const ltl_trad_visitor&) = delete;
    ltl_trad_visitor& operator=(const ltl_trad_visitor&) = delete;

    const bdd& result() const { return res_; }

    void visit(const ltl::atomic_prop* node) override;
    void visit(const ltl::constant* node) override;
    void visit(const ltl::binop* node) override;
    void visit(const ltl::unop* node) override;
    void visit(const ltl::multop* node) override;
    void visit(const ltl::atomic_clock_constraint* node) override;
    void visit(const ltl::clock_reset* node) override;
    // The continuing rule of the timed operator the node wraps.
    void visit(const ltl::timed_next* node) override;
    // The fresh rule of a timed operator.
    void visit(const ltl::tbinop* node) override;
    void visit(const ltl::automatop* node) override;

  private:
    bdd recurse(const ltl::formula* f);
    bdd next_var(const ltl::formula* f);
    // Next variable of a formula given with one reference, released here.
    bdd next_var_taken(const ltl::formula* f);
    bdd a_var(const ltl::formula* f);

    translate_dict& dict_;
    bdd res_;
  };

  // The conjunction of the acceptance variables of the promises of a
  // formula: the operand of every F, the right operand of every U and of
  // every timed until, the left operand of every M, and the timed next of
  // every lower-bounded until (see `translate_dict::pending_progress`).
  class ltl_promise_visitor : public ltl::postfix_visitor
  {
  public:
    explicit ltl_promise_visitor(translate_dict& dict);
    ~ltl_promise_visitor() override;

    const bdd& result() const { return res_; }

    using ltl::postfix_visitor::doit;
    void doit(ltl::tbinop* node) override;
    void doit(ltl::unop* node) override;
    void doit(ltl::binop* node) override;

  private:
    translate_dict& dict_;
    bdd res_;
  };

  // Whether a formula may lie on a fair loop: whether a G, R, W or timed
  // operator (fresh or pending) can be reached from its root through
  // Boolean connectives alone.
  class ltl_possible_fair_loop_visitor : public ltl::const_visitor
  {
  public:
    ltl_possible_fair_loop_visitor();
    ~ltl_possible_fair_loop_visitor() override;

    bool result() const { return res_; }

    void visit(const ltl::atomic_prop* node) override;
    void visit(const ltl::constant* node) override;
    void visit(const ltl::binop* node) override;
    void visit(const ltl::unop* node) override;
    void visit(const ltl::multop* node) override;
    void visit(const ltl::atomic_clock_constraint* node) override;
    void visit(const ltl::clock_reset* node) override;
    void visit(const ltl::timed_next* node) override;
    void visit(const ltl::tbinop* node) override;
    void visit(const ltl::automatop* node) override;

  private:
    bool res_;
  };

  // The expansion of `f` over the variables of `dict`.
  bdd mtl_expansion(const ltl::formula* f, translate_dict& dict);
}

#endif

// The pieces of the tableau translation: bookkeeping and expansion.
#include "omega/tgbaalgos/mtl2tgba_trad.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"

#include <algorithm>
#include <string>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/postfix.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/formula2bdd.hh"

namespace omega
{
  using namespace ltl;

  // ---------------------------------------------------------------------
  // translate_dict

  namespace
  {
    // The largest bound of the timed operators of a formula.
    class largest_bound : public postfix_visitor
    {
    public:
      using postfix_visitor::doit;

      void doit(tbinop* tb) override { bound = std::max(bound, tb->tconst()); }

      int bound = 0;
    };
  }

  namespace
  {
    const char progress_clock_name[] = "progress";
  }

  bool made_progress_clock(int first)
  {
    const std::vector<std::string>& names = tbinop::clock_names;
    return first >= 0 && static_cast<std::size_t>(first) <= names.size()
           && std::find(names.begin() + first, names.end(), progress_clock_name)
                != names.end();
  }

  translate_dict::translate_dict(bdd_dict* d, const formula* f,
                                 progress_mode progress)
    : dict(d),
      a_set(bddtrue),
      var_set(bddtrue),
      cc_set(bddtrue),
      rule_reset_set(bddtrue),
      entry_reset_set(bddtrue),
      next_set(bddtrue),
      progress_(progress)
  {
    if (f)
      {
        largest_bound v;
        const_cast<formula*>(f)->accept(v);
        progress_bound_ = std::max(progress_bound_, v.bound);
      }
  }

  translate_dict::~translate_dict()
  {
    for (fv_map::value_type& i: next_map)
      i.first->destroy();
    next_map.clear();
    next_formula_map.clear();
    dict->unregister_all_my_variables(this);
  }

  int translate_dict::register_proposition(const formula* f)
  {
    int v = dict->register_proposition(f, this);
    var_set &= bdd_ithvar(v);
    return v;
  }

  int translate_dict::register_clock_constraint(const formula* f)
  {
    int v = dict->register_clock_constraint(f, this);
    cc_set &= bdd_ithvar(v);
    return v;
  }

  int translate_dict::register_clock_reset(const formula* f, int kind)
  {
    int v = dict->register_clock_reset(f, this);
    if (static_cast<unsigned>(kind) - 1 < 2)
      rule_reset_set &= bdd_ithvar(v);
    else
      entry_reset_set &= bdd_ithvar(v);
    return v;
  }

  int translate_dict::register_a_variable(const formula* f)
  {
    int v = dict->register_acceptance_variable(f, this);
    a_set &= bdd_ithvar(v);
    return v;
  }

  int translate_dict::register_next_variable(const formula* f)
  {
    int v;
    fv_map::const_iterator i = next_map.find(f);
    if (i != next_map.end())
      {
        v = i->second;
      }
    else
      {
        f = f->clone();
        v = dict->register_anonymous_variables(1, this);
        next_map[f] = v;
        next_formula_map[v] = f;
      }
    next_set &= bdd_ithvar(v);
    return v;
  }

  // A run can keep a lower-bounded until pending for ever only if it
  // resets the progress clock infinitely often, each time after at least
  // a fixed time: only if time diverges.  Once it does, every restart of
  // the operator reaches its bound, and the promise of the right operand
  // forces that operand.  Without this, a run where time stops could keep
  // the operator pending for ever while the right operand holds.  Any
  // fixed time will do; the formula's largest bound (at least 1) splits
  // the zones of the product far less than a shorter one, and keeps the
  // product of a network and a formula scaled in time the same as the
  // unscaled one.  While it is pending, only the step that discharges
  // resets the clock (see progress_entry_reset for the others).  A step
  // may postpone although it could discharge: a run that diverges still
  // discharges infinitely often, and leaving the choice lets the clock
  // grow past its bound, where the zones stop telling its values apart,
  // instead of restarting it at every chance (which splits the zones of
  // the product far more).
  bdd translate_dict::pending_progress(const formula* pending)
  {
    if (progress_ == progress_mode::relaxed)
      return bddtrue;
    // The clock's variables come first, in the order the automaton's
    // variables have always been numbered in.
    bdd discharge = bddfalse;
    if (progress_ == progress_mode::clock)
      {
        if (progress_clock_ < 0)
          progress_clock_
            = tbinop::add_clock(2, progress_clock_name, progress_bound_);
        formula* cc = atomic_clock_constraint::instance(progress_clock_, ">=",
                                                        progress_bound_);
        bdd progressed = bdd_ithvar(register_clock_constraint(cc));
        cc->destroy();
        discharge = progressed & progress_reset();
      }
    int promise = register_a_variable(pending);
    if (std::find(progress_promises_.begin(), progress_promises_.end(),
                  promise)
        == progress_promises_.end())
      progress_promises_.push_back(promise);
    return discharge | bdd_ithvar(promise);
  }

  // A transition that postpones no progress promise may restart the
  // progress clock: what it measured matters only to the next discharge of
  // an until that stays pending, and a transition of an until that stays
  // pending either postpones its promise or discharges, which restarts the
  // clock anyway.  So one that stays pending for ever still needs time to
  // diverge.  Restarting the clock wherever it can keeps states that
  // differ only in the progress clock's past apart no longer.
  bdd translate_dict::progress_entry_reset(const bdd& label)
  {
    if (progress_clock_ < 0)
      return bddtrue;
    for (int v: progress_promises_)
      if ((label & bdd_nithvar(v)) == bddfalse)
        return bddtrue;
    return progress_reset();
  }

  bdd translate_dict::progress_acceptance(tgba_explicit_formula& a) const
  {
    bdd acc = bddfalse;
    for (int v: progress_promises_)
      {
        formula* f = var_to_formula(v);
        if (a.has_acceptance_condition(f))
          acc |= a.get_acceptance_condition(f); // releases f
        else
          f->destroy();
      }
    return acc;
  }

  bdd translate_dict::progress_reset()
  {
    formula* r = clock_reset::instance(progress_clock_);
    bdd reset = bdd_ithvar(register_clock_reset(r, 2));
    r->destroy();
    return reset;
  }

  formula* translate_dict::var_to_formula(int var) const
  {
    vf_map::const_iterator i = next_formula_map.find(var);
    if (i != next_formula_map.end())
      return i->second->clone();
    i = dict->acc_formula_map.find(var);
    if (i != dict->acc_formula_map.end())
      return i->second->clone();
    i = dict->var_formula_map.find(var);
    if (i != dict->var_formula_map.end())
      return i->second->clone();
    OMEGA_ASSERT(0);
  }

  formula* translate_dict::conj_bdd_to_formula(bdd b) const
  {
    return omega::conj_bdd_to_formula(
      b, [this](int var) { return var_to_formula(var); });
  }

  formula* translate_dict::bdd_to_formula(bdd b) const
  {
    return omega::bdd_to_formula(
      b, [this](int var) { return var_to_formula(var); });
  }

  void
  translate_dict::conj_bdd_to_acc(tgba_explicit_formula* a, bdd b,
                                  tgba_explicit_formula::transition* t) const
  {
    OMEGA_ASSERT(b != bddfalse);
    while (b != bddtrue)
      {
        int var = bdd_var(b);
        bdd high = bdd_high(b);
        if (high == bddfalse)
          {
            // A postponement that is not made: nothing to record.
            b = bdd_low(b);
          }
        else
          {
            formula* f = var_to_formula(var);
            if (!a->has_acceptance_condition(f))
              a->declare_acceptance_condition(f->clone());
            t->acceptance_conditions |= a->get_acceptance_condition(f);
            b = high;
          }
        OMEGA_ASSERT(b != bddfalse);
      }
  }

  // ---------------------------------------------------------------------
  // ltl_trad_visitor

  bdd mtl_expansion(const formula* f, translate_dict& dict)
  {
    ltl_trad_visitor v(dict);
    f->accept(v);
    return v.result();
  }

  ltl_trad_visitor::ltl_trad_visitor(translate_dict& dict)
    : dict_(dict),
      res_(bddfalse)
  {
  }

  ltl_trad_visitor::~ltl_trad_visitor() {}

  bdd ltl_trad_visitor::recurse(const formula* f)
  {
    return mtl_expansion(f, dict_);
  }

  bdd ltl_trad_visitor::next_var(const formula* f)
  {
    return bdd_ithvar(dict_.register_next_variable(f));
  }

  bdd ltl_trad_visitor::next_var_taken(const formula* f)
  {
    bdd res = next_var(f);
    f->destroy();
    return res;
  }

  bdd ltl_trad_visitor::a_var(const formula* f)
  {
    return bdd_ithvar(dict_.register_a_variable(f));
  }

  void ltl_trad_visitor::visit(const atomic_prop* node)
  {
    res_ = bdd_ithvar(dict_.register_proposition(node));
  }

  void ltl_trad_visitor::visit(const constant* node)
  {
    switch (node->val())
      {
      case constant::True:
        res_ = bddtrue;
        return;
      case constant::False:
        res_ = bddfalse;
        return;
      }
    OMEGA_ASSERT(0);
  }

  void ltl_trad_visitor::visit(const atomic_clock_constraint* node)
  {
    res_ = bdd_ithvar(dict_.register_clock_constraint(node));
  }

  void ltl_trad_visitor::visit(const clock_reset* node)
  {
    int kind = tbinop::clocks[node->num()];
    res_ = bdd_ithvar(dict_.register_clock_reset(node, kind));
  }

  void ltl_trad_visitor::visit(const unop* node)
  {
    switch (node->op())
      {
      case unop::Not:
        res_ = bdd_not(recurse(node->child()));
        return;
      case unop::X:
        res_ = next_var(node->child());
        return;
      case unop::F:
        {
          bdd child = recurse(node->child());
          bdd a = a_var(node->child());
          bdd x = next_var(node);
          res_ = child | (a & x);
          return;
        }
      case unop::G:
        {
          bdd x = next_var(node);
          bdd child = recurse(node->child());
          res_ = child & x;
          return;
        }
      case unop::Finish:
        OMEGA_ASSERT(!"unsupported operator");
      }
    OMEGA_ASSERT(0);
  }

  void ltl_trad_visitor::visit(const binop* node)
  {
    bdd f1 = recurse(node->first());
    bdd f2 = recurse(node->second());
    switch (node->op())
      {
      case binop::Xor:
        res_ = bdd_apply(f1, f2, bddop_xor);
        return;
      case binop::Implies:
        res_ = bdd_apply(f1, f2, bddop_imp);
        return;
      case binop::Equiv:
        res_ = bdd_apply(f1, f2, bddop_biimp);
        return;
      case binop::U:
        {
          bdd a = a_var(node->second());
          bdd x = next_var(node);
          res_ = f2 | (a & f1 & x);
          return;
        }
      case binop::R:
        {
          bdd x = next_var(node);
          res_ = (f1 & f2) | (f2 & x);
          return;
        }
      case binop::W:
        {
          bdd x = next_var(node);
          res_ = f2 | (f1 & x);
          return;
        }
      case binop::M:
        {
          bdd a = a_var(node->first());
          bdd x = next_var(node);
          res_ = (f1 & f2) | (a & f2 & x);
          return;
        }
      }
    OMEGA_ASSERT(0);
  }

  void ltl_trad_visitor::visit(const multop* node)
  {
    int op = -1;
    switch (node->op())
      {
      case multop::And:
        op = bddop_and;
        res_ = bddtrue;
        break;
      case multop::Or:
        op = bddop_or;
        res_ = bddfalse;
        break;
      }
    OMEGA_ASSERT(op != -1);
    unsigned n = node->size();
    for (unsigned i = 0; i < n; ++i)
      res_ = bdd_apply(res_, recurse(node->nth(i)), op);
  }

  void ltl_trad_visitor::visit(const automatop*)
  {
    OMEGA_ASSERT(!"unsupported operator");
  }

  namespace
  {
    // The type of a timed operator, split into its family and whether its
    // bound is an upper one (<=, <) or a lower one (>=, >).
    enum family
    {
      fam_until = 0,
      fam_release = 1,
      fam_strict_until = 2,
      fam_strict_release = 3
    };

    family family_of(tbinop::type t)
    {
      OMEGA_ASSERT(t >= tbinop::TU_LEQ && t <= tbinop::TSR_GT);
      return static_cast<family>(t / 4);
    }

    bool upper_bounded(tbinop::type t)
    {
      int cmp = t % 4;
      return cmp == 0 || cmp == 2;
    }

    // The variables both rules of a timed operator need.
    struct timed_vars
    {
      bdd el, er;  // expansions of the operands
      bdd rst;     // the operator's clock reset
      bdd t, b, n; // next: timed_next, constraint, negated constraint
      bdd u, a;    // next untimed until, promise of the right operand
      bdd r;       // next untimed release
      bdd xl, xr;  // next operands
    };
  }

  // The registrations that depend on the type, the same for both rules.
  static void timed_type_vars(const tbinop* phi, translate_dict& dict,
                              timed_vars& v)
  {
    tbinop::type t = phi->op();
    family fam = family_of(t);
    bool upper = upper_bounded(t);
    const formula* l = phi->first();
    const formula* r = phi->second();
    auto next = [&](formula* f) {
      bdd res = bdd_ithvar(dict.register_next_variable(f));
      f->destroy();
      return res;
    };
    auto promise = [&]() { v.a = bdd_ithvar(dict.register_a_variable(r)); };
    auto until = [&]() {
      v.u = next(binop::instance(binop::U, l->clone(), r->clone()));
      promise();
    };
    auto release = [&]() {
      v.r = next(binop::instance(binop::R, l->clone(), r->clone()));
    };
    switch (fam)
      {
      case fam_until:
        if (upper)
          promise();
        else
          until();
        return;
      case fam_release:
        if (!upper)
          release();
        return;
      case fam_strict_until:
        if (upper)
          {
            v.xr = bdd_ithvar(dict.register_next_variable(r));
            promise();
            return;
          }
        until();
        v.xl = bdd_ithvar(dict.register_next_variable(l));
        return;
      case fam_strict_release:
        if (upper)
          {
            v.xr = bdd_ithvar(dict.register_next_variable(r));
            return;
          }
        release();
        v.xl = bdd_ithvar(dict.register_next_variable(l));
        return;
      }
    OMEGA_ASSERT(0);
  }

  // Whether the step that starts `phi` is already within its bound: a
  // bound ">= 0", measured from that step to itself.
  static bool bound_met_at_start(const tbinop* phi)
  {
    tbinop::type t = phi->op();
    return (t == tbinop::TU_GEQ || t == tbinop::TR_GEQ) && phi->tconst() == 0;
  }

  // Whether no distance meets the bound of `phi`: "< 0", or "<=" a
  // negative bound.  Such an until never holds and such a release always
  // does.
  static bool bound_never_met(const tbinop* phi)
  {
    tbinop::type t = phi->op();
    int cmp = t % 4;
    return (cmp == 2 && phi->tconst() <= 0) || (cmp == 0 && phi->tconst() < 0);
  }

  // Whether `phi` is an until with a lower bound, whose staying pending
  // is paid for by the progress clock.
  static bool lower_bounded_until(const tbinop* phi)
  {
    family fam = family_of(phi->op());
    return (fam == fam_until || fam == fam_strict_until)
           && !upper_bounded(phi->op());
  }

  // The clock of `phi` and the reset of it, registered with its kind.
  static bdd timed_reset(const tbinop* phi, translate_dict& dict)
  {
    int k = phi->generateClock();
    int kind = tbinop::clocks[k];
    formula* rst = phi->reset();
    bdd res = bdd_ithvar(dict.register_clock_reset(rst, kind));
    rst->destroy();
    return res;
  }

  // Every timed until, upper-bounded ones included, carries the promise of
  // its right operand while it is pending: time need not pass (Zeno runs
  // count as runs), so an upper bound alone does not force the until to be
  // fulfilled.  A run on which time reaches the bound fulfils it earlier
  // anyway, so the promise changes nothing there.
  void ltl_trad_visitor::visit(const tbinop* node)
  {
    tbinop::type t = node->op();
    if (bound_never_met(node))
      {
        bool until = family_of(t) == fam_until
                     || family_of(t) == fam_strict_until;
        res_ = until ? bddfalse : bddtrue;
        return;
      }

    // The operator starts in this step.
    timed_vars v;
    v.el = recurse(node->first());
    v.er = recurse(node->second());
    v.rst = timed_reset(node, dict_);
    formula* pending = timed_next::instance(node->clone());
    v.t = next_var(pending);
    formula* cc = node->cc();
    v.b = next_var(cc);
    v.n = next_var_taken(unop::instance(unop::Not, cc));
    timed_type_vars(node, dict_, v);
    // Staying pending (t) in a lower-bounded until needs progress.
    bdd t_pending = v.t;
    if (lower_bounded_until(node))
      t_pending = v.t & dict_.pending_progress(pending);
    pending->destroy();

    bool upper = upper_bounded(t);
    switch (family_of(t))
      {
      case fam_until:
        if (upper)
          res_ = v.er | (v.a & v.el & v.b & v.t);
        else
          res_ = v.el & v.rst & (t_pending | (v.b & v.u)) & (v.er | v.a);
        // The starting step may fulfil it.
        if (bound_met_at_start(node))
          res_ |= v.er;
        return;
      case fam_release:
        if (upper)
          res_ = v.er & (v.el | (v.rst & (v.t | v.n)));
        else
          res_ = v.el | (v.n & v.t) | v.r;
        // The starting step is bound by it.
        if (bound_met_at_start(node))
          res_ &= v.er;
        return;
      case fam_strict_until:
        if (upper)
          res_ = v.b & (v.xr | (v.a & v.t));
        else
          res_ = v.rst & (v.er | v.a)
                 & ((v.n & v.xl & t_pending) | (v.b & v.u));
        return;
      case fam_strict_release:
        if (upper)
          res_ = v.rst & ((v.b & v.xr & v.t) | v.n);
        else
          res_ = (v.n & (v.xl | v.t)) | (v.b & v.r);
        return;
      }
    OMEGA_ASSERT(0);
  }

  void ltl_trad_visitor::visit(const timed_next* node)
  {
    // The operator started in an earlier step and is still under way.
    const tbinop* phi = dynamic_cast<const tbinop*>(node->child());
    OMEGA_ASSERT(phi);
    timed_vars v;
    v.rst = timed_reset(phi, dict_);
    v.el = recurse(phi->first());
    v.er = recurse(phi->second());
    formula* cc = phi->cc();
    v.b = next_var_taken(cc);
    v.t = next_var(node);
    v.n = next_var_taken(unop::instance(unop::Not, phi->cc()));
    timed_type_vars(phi, dict_, v);
    bdd t_pending = v.t;
    if (lower_bounded_until(phi))
      t_pending = v.t & dict_.pending_progress(node);

    tbinop::type t = phi->op();
    bool upper = upper_bounded(t);
    switch (family_of(t))
      {
      case fam_until:
        if (upper)
          res_ = v.er | (v.a & v.el & v.rst & v.b & v.t);
        else
          res_ = v.el & (t_pending | (v.b & v.u)) & (v.er | v.a);
        return;
      case fam_release:
        if (upper)
          res_ = v.er & (v.el | v.t | v.n);
        else
          res_ = v.el | (v.rst & ((v.n & v.t) | v.r));
        return;
      case fam_strict_until:
        if (upper)
          res_ = v.el & v.rst & v.b & (v.xr | (v.a & v.t));
        else
          res_ = ((v.n & v.xl & t_pending) | (v.b & v.u)) & (v.er | v.a);
        return;
      case fam_strict_release:
        if (upper)
          res_ = v.el | (v.b & v.xr & v.t) | v.n;
        else
          res_ = v.rst & ((v.n & (v.xl | v.t)) | (v.b & v.r));
        return;
      }
    OMEGA_ASSERT(0);
  }

  // ---------------------------------------------------------------------
  // ltl_promise_visitor

  ltl_promise_visitor::ltl_promise_visitor(translate_dict& dict)
    : dict_(dict),
      res_(bddtrue)
  {
  }

  ltl_promise_visitor::~ltl_promise_visitor() {}

  void ltl_promise_visitor::doit(tbinop* node)
  {
    if (bound_never_met(node))
      return;
    switch (family_of(node->op()))
      {
      case fam_until:
      case fam_strict_until:
        res_ &= bdd_ithvar(dict_.register_a_variable(node->second()));
        // Staying pending is a promise of its own.
        if (lower_bounded_until(node))
          {
            formula* pending = timed_next::instance(node->clone());
            res_ &= bdd_ithvar(dict_.register_a_variable(pending));
            pending->destroy();
          }
        return;
      case fam_release:
      case fam_strict_release:
        return;
      }
  }

  void ltl_promise_visitor::doit(unop* node)
  {
    if (node->op() == unop::F)
      res_ &= bdd_ithvar(dict_.register_a_variable(node->child()));
  }

  void ltl_promise_visitor::doit(binop* node)
  {
    if (node->op() == binop::U)
      res_ &= bdd_ithvar(dict_.register_a_variable(node->second()));
    // g M h promises g, as the expansion rule has it.
    else if (node->op() == binop::M)
      res_ &= bdd_ithvar(dict_.register_a_variable(node->first()));
  }

  // ---------------------------------------------------------------------
  // ltl_possible_fair_loop_visitor

  ltl_possible_fair_loop_visitor::ltl_possible_fair_loop_visitor()
    : res_(false)
  {
  }

  ltl_possible_fair_loop_visitor::~ltl_possible_fair_loop_visitor() {}

  void ltl_possible_fair_loop_visitor::visit(const atomic_prop*) {}

  void ltl_possible_fair_loop_visitor::visit(const constant*) {}

  void ltl_possible_fair_loop_visitor::visit(const atomic_clock_constraint*) {}

  void ltl_possible_fair_loop_visitor::visit(const clock_reset*) {}

  // A timed operator may stay pending on a loop where time stops, or keep
  // a loop alive while time passes, without postponing anything.
  void ltl_possible_fair_loop_visitor::visit(const timed_next*)
  {
    res_ = true;
  }

  void ltl_possible_fair_loop_visitor::visit(const tbinop*)
  {
    res_ = true;
  }

  void ltl_possible_fair_loop_visitor::visit(const binop* node)
  {
    switch (node->op())
      {
      case binop::Xor:
      case binop::Implies:
      case binop::Equiv:
        node->first()->accept(*this);
        if (!res_)
          node->second()->accept(*this);
        return;
      case binop::U:
      case binop::M:
        return;
      case binop::R:
      case binop::W:
        res_ = true;
        return;
      }
    OMEGA_ASSERT(0);
  }

  void ltl_possible_fair_loop_visitor::visit(const unop* node)
  {
    if (node->op() == unop::G)
      res_ = true;
  }

  void ltl_possible_fair_loop_visitor::visit(const multop* node)
  {
    unsigned n = node->size();
    for (unsigned i = 0; i < n && !res_; ++i)
      node->nth(i)->accept(*this);
  }

  void ltl_possible_fair_loop_visitor::visit(const automatop*)
  {
    OMEGA_ASSERT(!"unsupported operator");
  }
}

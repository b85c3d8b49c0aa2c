// The tableau translation of (timed) temporal formulas into automata.
#include "omega/tgbaalgos/mtl2tgba_fm.hh"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/clockcollect.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/reduce.hh"
#include "omega/misc/bddext.hh"
#include "omega/misc/bddhash.hh"
#include "omega/misc/destroy_handle.hh"
#include "omega/misc/invariant.hh"
#include "omega/misc/minato.hh"
#include "omega/tgbaalgos/mtl2tgba_trad.hh"

namespace omega
{
  using namespace ltl;

  namespace
  {
    // Memoised expansions; merges formulas whose expansions are equal.
    class formula_canonizer
    {
    public:
      // With `fair_loop_approx`, a state that cannot lie on a fair loop
      // postpones every promise of `promises` on all its transitions.
      formula_canonizer(translate_dict& dict, bool fair_loop_approx,
                        const bdd& promises)
        : dict_(dict),
          fair_loop_approx_(fair_loop_approx),
          promises_(promises)
      {
        b2f_[bddtrue] = constant::true_instance();
      }

      ~formula_canonizer()
      {
        for (formula_bdd_map::value_type& i: f2b_)
          i.first->destroy();
      }

      formula_canonizer(const formula_canonizer&) = delete;
      formula_canonizer& operator=(const formula_canonizer&) = delete;

      // The expansion of `f`.
      const bdd& translate(const formula* f)
      {
        formula_bdd_map::const_iterator i = f2b_.find(f);
        if (i != f2b_.end())
          return i->second;
        bdd res = mtl_expansion(f, dict_);
        if (fair_loop_approx_ && f != constant::true_instance()
            && !possible_fair_loop(f))
          res &= promises_;
        f2b_.emplace(f->clone(), res);
        b2f_.emplace(res, f);
        return f2b_.find(f)->second;
      }

      // The first formula met with the same expansion as `f`; takes over
      // the reference to `f` and returns one.
      const formula* canonize(const formula* f)
      {
        bdd b = translate(f);
        bdd_formula_map::const_iterator i = b2f_.find(b);
        OMEGA_ASSERT(i != b2f_.end());
        if (i->second == f)
          return f;
        f->destroy();
        return i->second->clone();
      }

    private:
      bool possible_fair_loop(const formula* f)
      {
        auto i = fair_loop_cache_.find(f);
        if (i != fair_loop_cache_.end())
          return i->second;
        ltl_possible_fair_loop_visitor v;
        f->accept(v);
        // The key's reference is held by the expansion memo.
        fair_loop_cache_.emplace(f, v.result());
        return v.result();
      }

      typedef std::map<const formula*, bdd> formula_bdd_map;
      typedef std::map<bdd, const formula*, bdd_less_than> bdd_formula_map;

      translate_dict& dict_;
      bool fair_loop_approx_;
      bdd promises_;
      std::unordered_map<const formula*, bool, formula_ptr_hash>
        fair_loop_cache_;
      // One reference per key.
      formula_bdd_map f2b_;
      // No references: every value is a key of f2b_.
      bdd_formula_map b2f_;
    };

    // The rewriting of destinations, remembered: many cubes lead to the
    // same destination.
    class destination_reducer
    {
    public:
      // Destinations are never reduced by language containment: a state
      // label is a conjunction whose eventualities carry the promises of
      // the acceptance conditions, and containment may drop one that
      // another conjunct implies (F b & S -> S), which would make a loop
      // through S accepting without b ever holding.
      explicit destination_reducer(int options)
        : options_(options
                   & ~(ltl::Reduce_Containment_Checks
                       | ltl::Reduce_Containment_Checks_Stronger))
      {
      }

      ~destination_reducer()
      {
        for (auto& i: memo_)
          {
            i.first->destroy();
            i.second->destroy();
          }
      }

      destination_reducer(const destination_reducer&) = delete;
      destination_reducer& operator=(const destination_reducer&) = delete;

      // The rewriting of `f`, whose reference is taken over, also when the
      // rewriting refuses `f` (too deep); one reference for the caller.
      const formula* operator()(const formula* f)
      {
        destroy_handle<const formula> taken(f);
        auto i = memo_.find(f);
        if (i == memo_.end())
          {
            destroy_handle<const formula> reduced(reduce(f, options_));
            i = memo_.emplace(f, reduced.get()).first;
            taken.release();
            reduced.release();
          }
        return i->second->clone();
      }

    private:
      int options_;
      std::map<const formula*, const formula*> memo_;
    };

    // Key (promises and resets) -> condition (propositions and clock
    // constraints), per destination.
    typedef std::map<bdd, bdd, bdd_less_than> prom_map;
    // One reference per destination formula.
    typedef std::unordered_map<const formula*, prom_map, formula_ptr_hash>
      dest_map;

    // Records that `label` leads to `dest` (whose reference is taken).
    void record_successor(dest_map& dests, const translate_dict& d,
                          const bdd& label, const formula* dest)
    {
      bdd key_vars = d.a_set & d.rule_reset_set & d.entry_reset_set;
      bdd key = bdd_existcomp(label, key_vars);
      bdd cond = bdd_exist(label, key_vars);
      dest_map::iterator i = dests.find(dest);
      if (i == dests.end())
        {
          dests[dest].emplace(key, cond);
          return;
        }
      std::pair<prom_map::iterator, bool> r = i->second.emplace(key, cond);
      if (!r.second)
        r.first->second |= cond;
      dest->destroy();
    }

    // The label of a transition into `dest`: the clocks of upper-bounded
    // untils and lower-bounded releases that `dest` mentions are reset,
    // unless the expansion marked them as running; the marks are dropped.
    bdd entry_resets(translate_dict& d, const bdd& label, const formula* dest)
    {
      bdd resets = bddtrue;
      std::unique_ptr<std::set<std::size_t>> clocks(clock_int_collect(dest));
      for (std::size_t k: *clocks)
        {
          int kind = tbinop::clocks[k];
          if (kind != 0 && kind != 3)
            continue;
          formula* r = clock_reset::instance(static_cast<int>(k));
          resets &= bdd_ithvar(d.register_clock_reset(r, kind));
          r->destroy();
        }
      bdd marks = bdd_existcomp(label, d.entry_reset_set);
      return bdd_exist(label, d.entry_reset_set) & bdd_exist(resets, marks);
    }

    // The driver's steps on the successors of one state, for a loop over
    // its assignments other than the tableau's own.
    class state_successors : public omega::detail::fm_successors
    {
    public:
      state_successors(translate_dict& d, dest_map& dests,
                       formula_canonizer& fc, destination_reducer& reducer,
                       bool reduce, bool timed)
        : d_(d),
          dests_(dests),
          fc_(fc),
          reducer_(reducer),
          reduce_(reduce),
          timed_(timed)
      {
      }

      bdd entry_resets(const bdd& label, const formula* dest) override
      {
        return timed_ ? omega::entry_resets(d_, label, dest) : label;
      }

      const formula* reduce(const formula* dest) override
      {
        return reduce_ ? reducer_(dest) : dest;
      }

      const formula* canonize(const formula* dest) override
      {
        return fc_.canonize(dest);
      }

      void record(const bdd& label, const formula* dest) override
      {
        record_successor(dests_, d_, label, dest);
      }

    private:
      translate_dict& d_;
      dest_map& dests_;
      formula_canonizer& fc_;
      destination_reducer& reducer_;
      bool reduce_;
      bool timed_;
    };
  }

  namespace
  {
    // Adds to the event condition `events` the proposition variable `v`:
    // afterwards `events` holds when exactly one of its propositions holds
    // and none of those registered before in `none`.
    void add_event(bdd& events, bdd& none, const bdd& v)
    {
      events = (events & !v) | (none & v);
      none &= !v;
    }

    // Creates the transitions from -> to under `cond`: one, or one per
    // cube of an irredundant cover of `cond` with `split`.  Each gets the
    // promises of `promises` (a conjunction of acceptance literals).
    void make_transitions(tgba_explicit_formula* a, const translate_dict& d,
                          tgba_explicit_formula::state_t* from,
                          tgba_explicit_formula::state_t* to, const bdd& cond,
                          const bdd& promises, bool split)
    {
      auto make = [&](const formula* label) {
        tgba_explicit_formula::transition* t = a->create_transition(from, to);
        a->add_condition(t, label);
        if (promises != bddtrue)
          d.conj_bdd_to_acc(a, promises, t);
      };
      if (!split)
        {
          make(d.bdd_to_formula(cond));
          return;
        }
      minato_isop isop(cond);
      bdd cube;
      while ((cube = isop.next()) != bddfalse)
        make(d.conj_bdd_to_formula(cube));
    }
  }

  namespace
  {
    // Negation normal form, then the rewritings of `reduce_options`.  A
    // pass may refuse the formula (too deep): nothing is kept then.  One
    // reference for the caller.
    formula* normalise(const formula* f, int reduce_options)
    {
      formula* f2 = unabbreviate_logic(f);
      auto then = [&f2](const std::function<formula*(const formula*)>& pass) {
        formula* tmp;
        try
          {
            tmp = pass(f2);
          }
        catch (...)
          {
            f2->destroy();
            throw;
          }
        f2->destroy();
        f2 = tmp;
      };
      then([](const formula* g) { return negative_normal_form(g, false); });
      if (reduce_options)
        then([reduce_options](const formula* g) {
          return reduce(g, reduce_options);
        });
      return f2;
    }

    // The promises of the whole formula `f2`, postponed by transitions that
    // cannot lie on a fair loop and by unobservable events; true when no
    // mode postpones them.
    bdd whole_promises(translate_dict& d, const formula* f2,
                       const omega::detail::fm_options& opt)
    {
      if (!opt.fair_loop_approx && !opt.unobservable_props)
        return bddtrue;
      ltl_promise_visitor pv(d);
      const_cast<formula*>(f2)->accept(pv);
      return pv.result();
    }

    // Event semantics: a step reads exactly one proposition.  All false
    // without unobservable propositions.
    struct event_conditions
    {
      bdd observable = bddfalse;
      bdd unobservable = bddfalse;
      bdd all = bddfalse;
    };

    // Registers the propositions of `f`, then the observable ones of `opt`,
    // then the unobservable ones, in this order, and builds their events.
    event_conditions make_events(translate_dict& d, const formula* f,
                                 const omega::detail::fm_options& opt)
    {
      event_conditions ev;
      if (!opt.unobservable_props)
        return ev;
      bdd none = bddtrue;
      auto prop_var = [&d](const formula* p) {
        return bdd_ithvar(d.register_proposition(p));
      };
      // A proposition counts once, and an unobservable one is never
      // observable, wherever else it is named.
      std::set<const atomic_prop*> observable;
      auto add_observable = [&](const atomic_prop* p) {
        if (!opt.unobservable_props->count(p) && observable.insert(p).second)
          add_event(ev.observable, none, prop_var(p));
      };
      std::unique_ptr<atomic_proposition_set> aps(atomic_prop_collect(f));
      for (const atomic_prop* p: *aps)
        add_observable(p);
      if (opt.observable_props)
        for (const atomic_prop* p: *opt.observable_props)
          add_observable(p);
      for (const atomic_prop* p: *opt.unobservable_props)
        {
          bdd v = prop_var(p);
          add_event(ev.unobservable, none, v);
          ev.observable &= !v;
        }
      ev.all = ev.observable | ev.unobservable;
      return ev;
    }

    // The tableau construction, stage by stage: states are taken from a
    // work set in formula order, each expanded into its destinations,
    // which become transitions; the acceptance marks are complemented at
    // the end.  The order of the stages fixes the order in which BDD
    // variables are registered, hence the automaton's exact shape.
    class fm_builder
    {
    public:
      typedef tgba_explicit_formula::state_t state_t;

      // `f2` is the normalised formula, whose reference is taken over.
      fm_builder(const formula* f, const formula* f2, bdd_dict* dict,
                 const omega::detail::fm_options& opt, bool timed)
        : opt_(opt),
          timed_(timed),
          reduce_options_(opt.reduce_options),
          dict_(dict),
          d_(dict, f2, opt.progress),
          promises_(whole_promises(d_, f2, opt)),
          fc_(d_, opt.fair_loop_approx, promises_),
          reduce_dest_(reduce_options_),
          events_(make_events(d_, f, opt)),
          owner_(new tgba_explicit_formula(dict)),
          a_(owner_.get())
      {
        work_.insert(f2);
        a_->add_state(f2);
      }

      // The automaton, for the caller to delete.
      tgba_explicit_formula* run()
      {
        while (!work_.empty())
          {
            const formula* s = *work_.begin();
            work_.erase(work_.begin());
            state_t* from = a_->add_state(s);
            expanded_.push_back(from);
            dest_map dests;
            expand_state(s, dests);
            bdd true_cond = add_true_arc(s, from, dests);
            add_destinations(from, dests, true_cond);
          }
        complement_acceptance();
        if (timed_)
          export_timed_sets();
        if (opt_.progress_acceptance)
          *opt_.progress_acceptance = d_.progress_acceptance(*a_);
        return owner_.release();
      }

    private:
      // The expansion of `s`, split over the assignments of its
      // propositions and clock constraints, into `dests`.
      void expand_state(const formula* s, dest_map& dests)
      {
        bdd res = fc_.translate(s);
        if (opt_.unobservable_props)
          // An unobservable event leaves the state as it is and postpones
          // every promise.
          res = (res & events_.observable)
                | (events_.unobservable
                   & bdd_ithvar(d_.register_next_variable(s)) & promises_);

        // The assignments of the state's propositions and clock
        // constraints are expanded together in a single pass, or one by
        // one with split_assignments.
        bdd now_vars = d_.var_set & d_.cc_set;
        bdd support = bdd_existcomp(bdd_support(res), now_vars);
        bdd remaining = bdd_existcomp(res, now_vars);
        if (opt_.assignment_loop)
          {
            state_successors out(d_, dests, fc_, reduce_dest_,
                                 reduce_options_ != 0, timed_);
            opt_.assignment_loop(d_, res, support, remaining, out);
            OMEGA_ASSERT(remaining == bddfalse);
          }
        while (remaining != bddfalse)
          {
            bdd assignment = bddtrue;
            if (opt_.split_assignments)
              assignment = bdd_satoneset(remaining, support, bddtrue);
            remaining &= !assignment;
            expand_assignment(res & assignment, dests);
          }
      }

      // One destination per cube of `cubes`, rewritten, merged and
      // recorded into `dests`.
      void expand_assignment(const bdd& cubes, dest_map& dests)
      {
        typedef std::map<bdd, const formula*, bdd_less_than> label_map;
        label_map labels;
        minato_isop isop(cubes);
        bdd cube;
        while ((cube = isop.next()) != bddfalse)
          {
            bdd label = bdd_exist(cube, d_.next_set);
            const formula* dest
              = d_.conj_bdd_to_formula(bdd_existcomp(cube, d_.next_set));
            if (timed_)
              label = entry_resets(d_, label, dest);

            if (reduce_options_)
              {
                dest = reduce_dest_(dest);
                if (dest == constant::false_instance())
                  continue;
              }
            if (opt_.merge_equivalent_states)
              dest = fc_.canonize(dest);
            // True reads no clock and keeps no promise.
            if (timed_ && dest != constant::true_instance())
              label &= d_.progress_entry_reset(label);

            if (!opt_.join_same_label)
              {
                record_successor(dests, d_, label, dest);
                continue;
              }
            label_map::iterator i = labels.find(label);
            if (i == labels.end())
              labels.emplace(label, dest);
            else
              i->second
                = multop::instance(multop::Or, const_cast<formula*>(i->second),
                                   const_cast<formula*>(dest));
          }
        for (label_map::value_type& i: labels)
          record_successor(dests, d_, i.first, i.second);
      }

      // The arc to true comes first; whatever it allows needs no other
      // transition.  Returns its condition (false when there is none).
      bdd add_true_arc(const formula* s, state_t* from, dest_map& dests)
      {
        const formula* const true_f = constant::true_instance();
        bdd true_cond = bddfalse;
        dest_map::iterator ti = dests.find(true_f);
        if (ti == dests.end())
          return true_cond;
        if (opt_.unobservable_props && s == true_f)
          {
            true_cond = events_.all;
          }
        else
          {
            // The rules never put a promise into a step without a next
            // state.  Only the modes that add promises to whole states
            // can, and since true accepts everything from there on, those
            // promises do not matter.
            if (!opt_.fair_loop_approx && !opt_.unobservable_props)
              {
                OMEGA_ASSERT(ti->second.size() == 1);
                OMEGA_ASSERT(ti->second.begin()->first == bddtrue);
              }
            for (const prom_map::value_type& j: ti->second)
              true_cond |= j.second;
          }
        if (!a_->has_state(true_f))
          work_.insert(true_f);
        if (true_cond != bddfalse)
          make_transitions(a_, d_, from, a_->add_state(true_f), true_cond,
                           bddtrue, opt_.split_conditions);
        return true_cond;
      }

      // The transitions to every destination but true, under what true
      // does not already allow; a destination reached for the first time
      // joins the work set with the reference `dests` held.
      void add_destinations(state_t* from, dest_map& dests,
                            const bdd& true_cond)
      {
        const formula* const true_f = constant::true_instance();
        for (dest_map::value_type& i: dests)
          {
            const formula* dest = i.first;
            bool seen = a_->has_state(dest);
            bool reached
              = dest == true_f
                || add_keyed_transitions(from, dest, i.second, true_cond);
            if (reached && !seen)
              work_.insert(dest);
            else
              dest->destroy();
          }
      }

      // The transitions from -> dest, one group per key of `keys`; false
      // when every condition is empty.
      bool add_keyed_transitions(state_t* from, const formula* dest,
                                 const prom_map& keys, const bdd& true_cond)
      {
        bool reached = false;
        for (const prom_map::value_type& j: keys)
          {
            bdd resets = bdd_exist(j.first, d_.a_set);
            bdd key_promises = bdd_existcomp(j.first, d_.a_set);
            bdd cond = j.second & resets & !true_cond;
            if (cond == bddfalse)
              continue;
            make_transitions(a_, d_, from, a_->add_state(dest), cond,
                             key_promises, opt_.split_conditions);
            reached = true;
          }
        return reached;
      }

      // A transition postponing a promise was marked with it: it belongs
      // to every acceptance condition but that one.
      void complement_acceptance()
      {
        bdd all = a_->all_acceptance_conditions();
        for (state_t* st: expanded_)
          for (tgba_explicit_formula::transition& t: st->successors)
            t.acceptance_conditions = all & !t.acceptance_conditions;
      }

      // The timed translation tells the dictionary which variables are
      // propositions and clock constraints, and the names of the clocks.
      void export_timed_sets()
      {
        dict_->var_set &= d_.var_set;
        dict_->cc_var_set &= d_.cc_set;
        for (bdd v = d_.cc_set; v != bddtrue; v = bdd_high(v))
          {
            formula* cf = d_.var_to_formula(bdd_var(v));
            const atomic_clock_constraint* cc
              = dynamic_cast<const atomic_clock_constraint*>(cf);
            OMEGA_ASSERT(cc);
            const std::string& text = cc->str_for_cc();
            dict_->set_of_clocks.insert(
              text.substr(0, text.find_first_of("<>=")));
            cf->destroy();
          }
      }

      const omega::detail::fm_options& opt_;
      const bool timed_;
      const int reduce_options_;
      bdd_dict* const dict_;
      translate_dict d_;
      const bdd promises_;
      formula_canonizer fc_;
      destination_reducer reduce_dest_;
      const event_conditions events_;
      std::unique_ptr<tgba_explicit_formula> owner_;
      tgba_explicit_formula* const a_;
      std::set<const formula*, formula_ptr_less_than> work_;
      std::vector<state_t*> expanded_;
    };
  }

  namespace detail
  {
    tgba_explicit_formula* fm_translate(const formula* f, bdd_dict* dict,
                                        const fm_options& opt, bool timed)
    {
      const char* who = timed ? "mtl_to_tgba_fm" : "ltl_to_tgba_fm";
      if (!f)
        throw std::invalid_argument(std::string(who) + ": no formula");
      if (!dict)
        throw std::invalid_argument(std::string(who) + ": no dictionary");
      formula* f2 = normalise(f, opt.reduce_options);
      return fm_builder(f, f2, dict, opt, timed).run();
    }
  } // namespace detail

  tgba_explicit_formula* mtl_to_tgba_fm(
    const formula* f, bdd_dict* dict, bool split_assignments,
    bool merge_equivalent_states, bool join_same_label, bool fair_loop_approx,
    const atomic_proposition_set* unobservable_props, int reduce_options,
    atomic_proposition_set* observable_props, bool split_conditions,
    progress_mode progress, bdd* progress_acceptance)
  {
    omega::detail::fm_options opt(split_assignments, merge_equivalent_states,
                                  join_same_label, fair_loop_approx,
                                  unobservable_props, reduce_options);
    opt.observable_props = observable_props;
    opt.split_conditions = split_conditions;
    opt.progress = progress;
    opt.progress_acceptance = progress_acceptance;
    return omega::detail::fm_translate(f, dict, opt, true);
  }
}

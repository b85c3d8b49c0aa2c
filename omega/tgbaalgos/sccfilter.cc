// Simplifications of an automaton through its strongly connected components.
#include "omega/tgbaalgos/sccfilter.hh"

#include <map>
#include <memory>
#include <vector>

#include "omega/misc/bddext.hh"
#include "omega/misc/bddhash.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    // How a result state is labelled, per result type.
    template <class T> struct labels;

    // Result states of number-labelled automata take the number the traversal passes for the input
    // state, so the input's labels are not consulted.
    template <> struct labels<tgba_explicit_number>
    {
      static state_explicit_number* state_of(tgba_explicit_number* out,
                                             const tgba*, const state*, int n)
      {
        return out->add_state(n);
      }
    };

    template <> struct labels<tgba_explicit_string>
    {
      static state_explicit_string*
      state_of(tgba_explicit_string* out, const tgba* in, const state* s, int)
      {
        // Reads the label through the input cast to a string-labelled automaton, so this
        // specialization is only valid when `in` really is one; scc_filter picks it only after a
        // matching dynamic_cast.
        return out->add_state(
          static_cast<const tgba_explicit_string*>(in)->get_label(s));
      }
    };

    template <> struct labels<tgba_explicit_formula>
    {
      static state_explicit_formula*
      state_of(tgba_explicit_formula* out, const tgba* in, const state* s, int)
      {
        const ltl::formula* f
          = static_cast<const tgba_explicit_formula*>(in)->get_label(s);
        // A new state holds a reference of its own.
        if (!out->has_state(f))
          return out->add_state(f->clone());
        return out->add_state(f);
      }
    };

    // Per component, maps an input acceptance set (in its full-product form) to the result's
    // acceptance set.
    typedef std::vector<std::map<bdd, bdd, bdd_less_than>> remap_type;

    // Shared by the traversals: keeps only the useful states.
    template <class T>
    class filter_base : public tgba_reachable_iterator_depth_first
    {
    public:
      filter_base(const tgba* a, const scc_map& sm,
                  const std::vector<bool>& useless)
        : tgba_reachable_iterator_depth_first(a),
          result_aut(new T(a->get_dict())),
          component_map(&sm),
          useless_flags(&useless)
      {
      }

      // States of components from which no accepting component is reachable are not explored, so
      // neither they nor their transitions appear in the result.
      bool want_state(const state* s) const override
      {
        return !(*useless_flags)[component_map->scc_of_state(s)];
      }

      T* result_aut;

    protected:
      // Both ends are looked up or created through labels<T>, so a state reached by several
      // transitions maps to one result state.
      typename T::transition* new_transition(const state* in_s, int in,
                                             const state* out_s, int out)
      {
        typename T::state_t* src
          = labels<T>::state_of(result_aut, this->automata_, in_s, in);
        typename T::state_t* dst
          = labels<T>::state_of(result_aut, this->automata_, out_s, out);
        return result_aut->create_transition(src, dst);
      }

      const scc_map* component_map;
      const std::vector<bool>* useless_flags;
    };

    template <class T> class filter_iter : public filter_base<T>
    {
    public:
      filter_iter(const tgba* a, const scc_map& sm,
                  const std::vector<bool>& useless,
                  const std::vector<std::map<int, unsigned>>& var_index,
                  unsigned max_num, bool remove_all)
        : filter_base<T>(a, sm, useless),
          remove_all(remove_all),
          output_acc(max_num, bddfalse),
          acc_remap(sm.scc_count())
      {
        // Index 0 of output_acc stays bddfalse; input variables mapped to 0, or absent from a
        // component's var_index, therefore vanish from the result's acceptance sets.
        T* out = this->result_aut;
        bdd_dict* dict = a->get_dict();
        // The result needs max_num - 1 distinct input conditions to name its own, so the input
        // must have at least that many.
        OMEGA_ASSERT(a->number_of_acceptance_conditions() >= max_num - 1);
        bdd all = a->all_acceptance_conditions();
        if (all != bddfalse)
          {
            // The result takes the first max_num - 1 conditions of the
            // input, in variable order.
            bdd tmp = all;
            // Walking bdd_low visits the input's acceptance variables from the top of the order
            // down, one per step.
            for (unsigned n = max_num - 1; n > 0; --n)
              {
                OMEGA_ASSERT(tmp != bddfalse);
                out->declare_acceptance_condition(
                  dict->oneacc_to_formula(bdd_var(tmp)));
                tmp = bdd_low(tmp);
              }
            tmp = all;
            // A second pass reads back each declared condition only after all max_num - 1 are
            // declared; output_acc[max_num - 1] gets the first variable walked, output_acc[1] the
            // last. With input variables a<b<c and max_num = 3, a goes to slot 2 and b to slot 1.
            for (unsigned n = max_num - 1; n > 0; --n)
              {
                OMEGA_ASSERT(tmp != bddfalse);
                output_acc[n] = out->get_acceptance_condition(
                  dict->oneacc_to_formula(bdd_var(tmp)));
                tmp = bdd_low(tmp);
              }
          }
        else
          OMEGA_ASSERT(max_num == 1);

        // negall is the conjunction of every negated acceptance variable; its support set s is the
        // set of all acceptance variables.
        bdd negall = a->neg_acceptance_conditions();
        bdd s = bdd_support_set(negall);
        unsigned count = static_cast<unsigned>(sm.scc_count());
        for (unsigned j = 0; j < count; ++j)
          {
            if (!sm.accepting(j))
              continue;
            bdd r = sm.useful_acc_of(j);
            while (r != bddfalse)
              {
                // Picks one full assignment of every acceptance variable (unconstrained ones set
                // true) and removes it from r, so the loop ends once each useful set has been
                // handled.
                bdd one = bdd_satoneset(r, s, bddtrue);
                r -= one;
                bdd in = bddfalse;
                bdd res = bddfalse;
                while (one != bddtrue && one != bddfalse)
                  {
                    // A negative literal in the cube has a false high branch; it is skipped by
                    // following low.
                    if (bdd_high(one) == bddfalse)
                      {
                        one = bdd_low(one);
                        continue;
                      }
                    // For a positive variable v, exist(negall, v) & v is the full-product form of
                    // the single condition v (v true, all others false); `in` accumulates these,
                    // giving the input's encoding of the whole set. With conditions a and b and
                    // cube a & !b, `in` is a & !b.
                    int v = bdd_var(one);
                    bdd vb = bdd_ithvar(v);
                    in |= bdd_exist(negall, vb) & vb;
                    std::map<int, unsigned>::const_iterator i
                      = var_index[j].find(v);
                    // The variable's output slot comes from var_index; unmapped variables use slot
                    // 0, which contributes nothing.
                    res |= output_acc[i == var_index[j].end() ? 0 : i->second];
                    one = bdd_high(one);
                  }
                acc_remap[j][in] = res;
              }
          }
      }

      // u is the destination's component, v the source's; the condition hook gets both so
      // subclasses can tell entering, staying and leaving transitions apart.
      void process_link(const state* in_s, int in, const state* out_s, int out,
                        const tgba_succ_iterator* si) override
      {
        typename T::transition* t = this->new_transition(in_s, in, out_s, out);
        unsigned u = this->component_map->scc_of_state(out_s);
        unsigned v = this->component_map->scc_of_state(in_s);
        this->result_aut->add_conditions(
          t, condition(si->current_condition(), u, v));
        // Acceptance is kept only on transitions into an accepting component; with remove_all,
        // additionally only on those that stay inside it (u == v).
        if (this->component_map->accepting(u) && !(remove_all && u != v))
          {
            bdd acc = si->current_acceptance_conditions();
            // An input transition without acceptance needs no lookup.
            if (acc != bddfalse)
              {
                typename remap_type::value_type::const_iterator i
                  = acc_remap[u].find(acc);
                // Only acceptance sets recorded for u's useful sets are translated; any other set
                // leaves the transition's acceptance as create_transition made it.
                if (i != acc_remap[u].end())
                  t->acceptance_conditions = i->second;
              }
          }
      }

    protected:
      virtual bdd condition(const bdd& cond, unsigned, unsigned) const
      {
        return cond;
      }

      bool remove_all;
      std::vector<bdd> output_acc;
      remap_type acc_remap;
    };

    template <class T> class filter_iter_susp : public filter_iter<T>
    {
    public:
      filter_iter_susp(const tgba* a, const scc_map& sm,
                       const std::vector<bool>& useless,
                       const std::vector<std::map<int, unsigned>>& var_index,
                       unsigned max_num, bool remove_all, bdd susp_vars,
                       bool keep_susp_on_entry, bdd ignored_vars)
        : filter_iter<T>(a, sm, useless, var_index, max_num, remove_all),
          susp_vars(susp_vars),
          keep_susp_on_entry(keep_susp_on_entry),
          ignored_vars(ignored_vars)
      {
      }

    protected:
      bdd condition(const bdd& cond, unsigned u, unsigned v) const override
      {
        // Existential quantification over a conjunction of variables; with bddtrue (no variables)
        // the condition is unchanged.
        bdd res = bdd_exist(cond, ignored_vars);
        // Suspended variables survive only on transitions whose destination is accepting and that
        // either stay in one component or, with keep_susp_on_entry, enter it.
        if (!this->component_map->accepting(u)
            || (!keep_susp_on_entry && u != v))
          res = bdd_exist(res, susp_vars);
        return res;
      }

      bdd susp_vars;
      bool keep_susp_on_entry;
      bdd ignored_vars;
    };

    template <class T> class filter_iter_states : public filter_base<T>
    {
    public:
      using filter_base<T>::filter_base;

      void process_link(const state* in_s, int in, const state* out_s, int out,
                        const tgba_succ_iterator* si) override
      {
        typename T::transition* t = this->new_transition(in_s, in, out_s, out);
        // Condition and acceptance are copied verbatim, which is why filter_states_as gives the
        // result the input's variables and acceptance conditions first.
        t->condition = si->current_condition();
        t->acceptance_conditions = si->current_acceptance_conditions();
      }
    };

    // Runs a traversal and hands over its result.
    template <class Iter> tgba* run_filter(Iter& it)
    {
      it.run();
      // Transitions between the same pair of states are merged after the traversal; the caller
      // owns the returned automaton.
      it.result_aut->merge_transitions();
      return it.result_aut;
    }

    template <class T>
    tgba* filter_as(const tgba* aut, const scc_map& sm,
                    const std::vector<bool>& useless,
                    const std::vector<std::map<int, unsigned>>& var_index,
                    unsigned max_num, bool remove_all, bdd susp_vars,
                    bool keep_susp_on_entry, bdd ignored_vars, bool with_susp)
    {
      // With susp_vars bddtrue the plain iterator runs, which applies neither susp_vars nor
      // ignored_vars.
      if (with_susp && susp_vars != bddtrue)
        {
          filter_iter_susp<T> it(aut, sm, useless, var_index, max_num,
                                 remove_all, susp_vars, keep_susp_on_entry,
                                 ignored_vars);
          return run_filter(it);
        }
      filter_iter<T> it(aut, sm, useless, var_index, max_num, remove_all);
      return run_filter(it);
    }

    template <class T>
    tgba* filter_states_as(const tgba* aut, const scc_map& sm,
                           const std::vector<bool>& useless)
    {
      filter_iter_states<T> it(aut, sm, useless);
      bdd_dict* dict = aut->get_dict();
      // Registration and the acceptance conditions are set before the run, so the acceptance bdds
      // copied from the input have meaning in the result.
      dict->register_all_variables_of(aut, it.result_aut);
      it.result_aut->set_acceptance_conditions(
        aut->all_acceptance_conditions());
      return run_filter(it);
    }

    // The map of `aut`: the given one, or one built and owned by `own`.
    const scc_map& map_of(const tgba* aut, scc_map* given,
                          std::unique_ptr<scc_map>& own)
    {
      if (given)
        return *given;
      // The built map lives in `own`, so the caller must keep `own` alive while using the returned
      // reference.
      own.reset(new scc_map(aut));
      own->build_map();
      return *own;
    }
  }

  tgba* scc_filter(const tgba* aut, bool remove_all, scc_map* given_map,
                   bdd susp_vars, bool keep_susp_on_entry, bdd ignored_vars)
  {
    std::unique_ptr<scc_map> own;
    const scc_map& m = map_of(aut, given_map, own);
    // stats.useless flags, per component, that no accepting component is reachable; the traversals
    // use it to drop states.
    scc_stats stats = build_scc_stats(m);
    unsigned count = static_cast<unsigned>(m.scc_count());

    std::vector<bdd> useless_table(count, bddfalse);
    std::vector<bdd> kept_neg_table(count, bddfalse);
    std::vector<unsigned> kept_count_table(count, 0);
    std::vector<std::map<int, unsigned>> var_index_table(count);
    // max_num is one more than the most conditions any accepting component keeps; 1 means the
    // result has none.
    unsigned max_num = 1;

    bdd negall = aut->neg_acceptance_conditions();
    // all_vars is the conjunction of every acceptance variable in positive form.
    bdd all_vars = bdd_support_set(negall);

    // The conditions of each accepting component that others imply.
    for (unsigned n = 0; n < count; ++n)
      {
        if (!m.accepting(n))
          continue;
        bdd useful = m.useful_acc_of(n);
        bdd x = all_vars;
        bdd y = all_vars;
        bdd useless = bddtrue;
        // Without acceptance variables nothing can be dropped and useless stays bddtrue.
        if (x != bddtrue)
          while (y != bddtrue)
            {
              // Conditions present in every combination: all but one
              // of them are useless.
              bdd prefix = bdd_satprefix(useful);
              OMEGA_ASSERT(prefix == bdd_support_set(prefix));
              if (prefix != bddtrue)
                {
                  y = bdd_exist(y, prefix);
                  if (y == bddtrue)
                    {
                      // bdd_high of a positive conjunction drops its top variable, so that one
                      // variable is kept and at least one condition survives, as asserted below.
                      useless &= bdd_high(prefix);
                      break;
                    }
                  useless &= prefix;
                  x = bdd_exist(x, prefix);
                }
              // A condition implied by another one is useless.
              int v = bdd_var(y);
              bdd vb = bdd_ithvar(v);
              // x is a positive conjunction, so bdd_high steps to its next variable.
              for (bdd w = x; w != bddtrue; w = bdd_high(w))
                {
                  int wv = bdd_var(w);
                  if (wv == v)
                    continue;
                  // If every useful set containing wv also contains v, v adds nothing and is
                  // removed from useful and from the candidates.
                  if (bdd_implies(useful, bdd_imp(bdd_ithvar(wv), vb)))
                    {
                      useful = bdd_exist(useful, vb);
                      useless &= vb;
                      x = bdd_exist(x, vb);
                      break;
                    }
                }
              y = bdd_high(y);
            }
        OMEGA_ASSERT(negall == bddtrue || useless != all_vars);
        useless_table[n] = useless;
        // Removing the useless variables from negall leaves the negated conjunction of the kept
        // ones; walking bdd_low counts them. A component keeping b and c gets kc = 3.
        bdd kept = bdd_exist(negall, useless);
        kept_neg_table[n] = kept;
        unsigned kc = 1;
        for (bdd k = kept; k != bddtrue; k = bdd_low(k))
          ++kc;
        kept_count_table[n] = kc;
        if (kc > max_num)
          max_num = kc;
      }

    // Every accepting component maps max_num - 1 of its variables onto
    // the result's conditions, padding with useless ones.
    for (unsigned n = 0; n < count; ++n)
      {
        if (!m.accepting(n))
          continue;
        // k is how many useless variables pad this component up to max_num - 1; if it has fewer,
        // only the lower indices stay unused.
        unsigned k = max_num - kept_count_table[n];
        bdd chosen = kept_neg_table[n];
        for (bdd u = useless_table[n]; k > 0 && u != bddtrue;
             u = bdd_high(u), --k)
          chosen &= bdd_nithvar(bdd_var(u));
        // Indices are handed out from max_num - 1 down, in variable order. With max_num = 3, kept
        // {b} and useless {a} where a precedes b: a gets 2, b gets 1.
        unsigned index = max_num - 1;
        for (bdd c = chosen; c != bddtrue; c = bdd_low(c))
          var_index_table[n].emplace(bdd_var(c), index--);
        kept_count_table[n] = max_num;
      }

    // The formula check comes first; string results are built with with_susp false, so their
    // conditions are never filtered.
    if (dynamic_cast<const tgba_explicit_formula*>(aut))
      return filter_as<tgba_explicit_formula>(
        aut, m, stats.useless, var_index_table, max_num, remove_all, susp_vars,
        keep_susp_on_entry, ignored_vars, true);
    if (dynamic_cast<const tgba_explicit_string*>(aut))
      return filter_as<tgba_explicit_string>(
        aut, m, stats.useless, var_index_table, max_num, remove_all, susp_vars,
        keep_susp_on_entry, ignored_vars, false);
    return filter_as<tgba_explicit_number>(
      aut, m, stats.useless, var_index_table, max_num, remove_all, susp_vars,
      keep_susp_on_entry, ignored_vars, true);
  }

  tgba* scc_filter_states(const tgba* aut, scc_map* given_map)
  {
    std::unique_ptr<scc_map> own;
    const scc_map& m = map_of(aut, given_map, own);
    scc_stats stats = build_scc_stats(m);
    // Same dispatch on the label kind as scc_filter, so each result keeps the input's labels.
    if (dynamic_cast<const tgba_explicit_formula*>(aut))
      return filter_states_as<tgba_explicit_formula>(aut, m, stats.useless);
    if (dynamic_cast<const tgba_explicit_string*>(aut))
      return filter_states_as<tgba_explicit_string>(aut, m, stats.useless);
    return filter_states_as<tgba_explicit_number>(aut, m, stats.useless);
  }
}

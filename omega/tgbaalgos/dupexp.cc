// Explicit copies of the reachable part of any automaton.
#include "omega/tgbaalgos/dupexp.hh"

#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    // The traversal order decides the state numbers: breadth-first or depth-first, numbered from
    // 1.
    template <class Traversal> class dupexp_iter : public Traversal
    {
    public:
      dupexp_iter(const tgba* a, tgba_explicit_number* out)
        : Traversal(a),
          out_(out)
      {
      }

      void process_link(const state*, int in, const state*, int out,
                        const tgba_succ_iterator* si) override
      {
        // add_state() makes the numbered state on first use, so without a map a state appears only
        // when a transition touches it.
        state_explicit_number* src = out_->add_state(in);
        state_explicit_number* dst = out_->add_state(out);
        tgba_explicit_number::transition* t = out_->create_transition(src, dst);
        out_->add_conditions(t, si->current_condition());
        out_->add_acceptance_conditions(t, si->current_acceptance_conditions());
      }

    protected:
      tgba_explicit_number* out_;
    };

    template <class Traversal>
    class dupexp_iter_save : public dupexp_iter<Traversal>
    {
    public:
      dupexp_iter_save(const tgba* a, tgba_explicit_number* out,
                       dupexp_state_map& rel)
        : dupexp_iter<Traversal>(a, out),
          rel_(rel)
      {
      }

      // process_state() is called for every reachable state, so with a map every state exists in
      // the copy. The value is a clone of `s`, which the caller releases.
      void process_state(const state* s, int n, tgba_succ_iterator*) override
      {
        rel_[this->out_->add_state(n)] = s->clone();
      }

    private:
      dupexp_state_map& rel_;
    };

    // Extra arguments reach the iterator's constructor as lvalue references, so `rel` is bound by
    // reference, not copied.
    template <class Iter, class... Args>
    tgba_explicit_number* dupexp(const tgba* aut, Args&... args)
    {
      tgba_explicit_number* res = new tgba_explicit_number(aut->get_dict());
      // The conditions are copied before the traversal so that the copy declares the conditions
      // its transitions carry.
      res->copy_acceptance_conditions_of(aut);
      Iter di(aut, res, args...);
      di.run();
      return res;
    }
  }

  tgba_explicit_number* tgba_dupexp_bfs(const tgba* aut)
  {
    return dupexp<dupexp_iter<tgba_reachable_iterator_breadth_first>>(aut);
  }

  tgba_explicit_number* tgba_dupexp_bfs(const tgba* aut, dupexp_state_map& rel)
  {
    return dupexp<dupexp_iter_save<tgba_reachable_iterator_breadth_first>>(aut,
                                                                           rel);
  }

  tgba_explicit_number* tgba_dupexp_dfs(const tgba* aut)
  {
    return dupexp<dupexp_iter<tgba_reachable_iterator_depth_first>>(aut);
  }

  tgba_explicit_number* tgba_dupexp_dfs(const tgba* aut, dupexp_state_map& rel)
  {
    return dupexp<dupexp_iter_save<tgba_reachable_iterator_depth_first>>(aut,
                                                                         rel);
  }
}

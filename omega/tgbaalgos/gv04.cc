// The Tarjan-based emptiness check of Geldenhuys and Valmari.
#include "omega/tgbaalgos/gv04.hh"

#include <ostream>
#include <unordered_map>
#include <vector>

#include "omega/misc/invariant.hh"
#include "omega/tgbaalgos/bfssteps.hh"
#include "omega/tgbaalgos/ndfs_result.hh"

namespace omega
{
  namespace
  {
    struct stack_entry
    {
      const state* s;         // the object stored in `visited`
      tgba_succ_iterator* it; // null until the state is expanded
      int lowlink;
      int dfs_pred; // -1 for the initial state
      // The top of the stack when the last accepting transition of the
      // depth-first path to this entry was taken, -1 when there is none.
      int acc_bound;
    };

    // Tarjan's search over one stack holding every state of the open
    // SCCs, in the order they were entered.  An accepting cycle exists as
    // soon as a lowlink reaches down to an entry that lies below the last
    // accepting transition of the depth-first path, or an accepting
    // transition leads to a state of the stack.
    class gv04 : public emptiness_check, public ec_statistics
    {
    public:
      gv04(const tgba* a, option_map o)
        : emptiness_check(a, o),
          all_conditions(a->all_acceptance_conditions()),
          top(-1),
          dfs_top(-1),
          cycle_found(false),
          checked_(false)
      {
      }

      ~gv04() override
      {
        for (stack_entry& e: stack)
          delete e.it;
        for (const auto& p: visited)
          p.first->destroy();
      }

      emptiness_check_result* check() override;

      std::ostream& print_stats(std::ostream& os) const override
      {
        os << visited.size() << " unique states visited" << std::endl;
        os << transitions() << " transitions explored" << std::endl;
        os << max_depth() << " items max on stack" << std::endl;
        return os;
      }

    private:
      class result;

      void push(const state* s, bool accepting)
      {
        ++top;
        visited[s] = top;
        int bound = accepting      ? top - 1
                    : dfs_top >= 0 ? stack[dfs_top].acc_bound
                                   : -1;
        stack.push_back(stack_entry{s, nullptr, top, dfs_top, bound});
        dfs_top = top;
        inc_depth();
      }

      void lowlink_update(int p, int l)
      {
        stack_entry& e = stack[p];
        if (l <= e.lowlink)
          {
            if (l <= e.acc_bound)
              cycle_found = true;
            e.lowlink = l;
          }
      }

      void pop()
      {
        stack_entry& f = stack[dfs_top];
        int p = f.dfs_pred;
        int self = dfs_top;
        if (p != -1)
          lowlink_update(p, f.lowlink);
        if (stack[self].lowlink == self)
          {
            // The root of an SCC: the whole component leaves the stack.
            OMEGA_ASSERT(static_cast<unsigned>(top + 1) == stack.size());
            for (int i = top; i >= self; --i)
              {
                delete stack.back().it;
                stack.pop_back();
                dec_depth();
              }
            top = self - 1;
          }
        dfs_top = p;
      }

      // The stack entry of a visited state that is on the stack, or -1.
      int on_stack(const state* stored, size_t index) const
      {
        if (index < stack.size() && stack[index].s == stored)
          return static_cast<int>(index);
        return -1;
      }

      // Makes every lowlink of the stack point at its SCC root.
      void flatten_lowlinks()
      {
        for (int i = 0; i <= top; ++i)
          {
            int l = stack[i].lowlink;
            if (l < i)
              {
                int m = stack[l].lowlink;
                stack[i].lowlink = m;
                for (int j = i - 1; stack[j].lowlink != m; --j)
                  stack[j].lowlink = m;
              }
          }
      }

      bdd all_conditions;
      std::unordered_map<const state*, size_t, state_ptr_hash, state_ptr_equal>
        visited;
      std::vector<stack_entry> stack;
      int top;
      int dfs_top;
      bool cycle_found;
      bool checked_;
    };

    class gv04::result : public emptiness_check_result, public acss_statistics
    {
    public:
      result(gv04& gv, option_map o)
        : emptiness_check_result(gv.automaton(), o),
          gv(gv)
      {
      }

      unsigned acss_states() const override
      {
        gv.flatten_lowlinks();
        int s = gv.dfs_top;
        OMEGA_ASSERT(s >= 0);
        int r = gv.stack[s].lowlink;
        unsigned n = 0;
        for (int j = s; j >= 0 && gv.stack[j].lowlink == r; --j)
          ++n;
        return n;
      }

      tgba_run* accepting_run() override;

    private:
      // Breadth-first searches confined to the accepting SCC: the first
      // to an accepting transition, the second back to `goal`.
      class first_bfs : public bfs_steps
      {
      public:
        first_bfs(const gv04& gv, int scc_root, result* owner)
          : bfs_steps(gv.automaton()),
            gv(gv),
            scc_root(scc_root),
            owner(owner)
        {
        }

        const state* filter(const state* s) override
        {
          auto i = gv.visited.find(s);
          s->destroy();
          if (i == gv.visited.end())
            return nullptr;
          int e = gv.on_stack(i->first, i->second);
          if (e < 0 || gv.stack[e].lowlink < scc_root)
            return nullptr;
          owner->inc_ars_cycle_states();
          return i->first;
        }

        bool match(tgba_run::step& step, const state*) override
        {
          return step.acc != bddfalse;
        }

      protected:
        const gv04& gv;
        int scc_root;
        result* owner;
      };

      class second_bfs : public first_bfs
      {
      public:
        second_bfs(const gv04& gv, int scc_root, result* owner,
                   const state* goal)
          : first_bfs(gv, scc_root, owner),
            goal(goal)
        {
        }

        bool match(tgba_run::step&, const state* dest) override
        {
          return dest == goal;
        }

      private:
        const state* goal;
      };

      gv04& gv;
    };

    emptiness_check_result* gv04::check()
    {
      // The search runs once: its states stay behind for the result.
      if (checked_)
        return nullptr;
      checked_ = true;
      cycle_found = false;
      dfs_top = -1;
      top = -1;
      push(a_->get_init_state(), false);

      while (!cycle_found && dfs_top != -1)
        {
          stack_entry& f = stack[dfs_top];
          if (!f.it)
            {
              f.it = a_->succ_iter(f.s);
              f.it->first();
            }
          else
            {
              f.it->next();
            }
          if (f.it->done())
            {
              pop();
            }
          else
            {
              const state* s = f.it->current_state();
              bool accepting
                = f.it->current_acceptance_conditions() == all_conditions;
              inc_transitions();
              auto i = visited.find(s);
              if (i == visited.end())
                {
                  push(s, accepting);
                }
              else
                {
                  int e = on_stack(i->first, i->second);
                  if (e >= 0)
                    {
                      if (accepting)
                        cycle_found = true;
                      lowlink_update(dfs_top, stack[e].lowlink);
                    }
                  s->destroy();
                }
            }
          set_states(static_cast<unsigned>(visited.size()));
        }
      if (cycle_found)
        return new result(*this, o_);
      return nullptr;
    }

    tgba_run* gv04::result::accepting_run()
    {
      tgba_run* res = new tgba_run;
      gv.flatten_lowlinks();
      int scc_root = gv.stack[gv.dfs_top].lowlink;
      OMEGA_ASSERT(scc_root >= 0);

      // The depth-first path to the root: each iterator is still on the
      // transition by which the path goes on.
      for (int s = gv.stack[scc_root].dfs_pred; s != -1;
           s = gv.stack[s].dfs_pred)
        {
          const stack_entry& e = gv.stack[s];
          res->prefix.push_front(
            tgba_run::step{e.s->clone(), e.it->current_condition(),
                           e.it->current_acceptance_conditions()});
        }

      const state* bfs_start = gv.stack[scc_root].s;
      const state* bfs_end = bfs_start;
      if (gv.all_conditions != bddfalse)
        {
          first_bfs b(gv, scc_root, this);
          bfs_start = b.search(bfs_start, res->cycle);
          OMEGA_ASSERT(bfs_start);
        }
      if (bfs_start != bfs_end || res->cycle.empty())
        {
          second_bfs b(gv, scc_root, this, bfs_end);
          bfs_start = b.search(bfs_start, res->cycle);
          OMEGA_ASSERT(bfs_start == bfs_end);
        }
      OMEGA_ASSERT(!res->cycle.empty());
      return res;
    }
  }

  emptiness_check* explicit_gv04_check(const tgba* a, option_map o)
  {
    require_acceptance_conditions(a, "GV04", 0, 1);
    return new gv04(a, o);
  }
}

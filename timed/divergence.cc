// Couvreur's search for strongly connected components, where a component
// is accepting when it carries every acceptance condition and a mark of
// every clock.
#include "timed/divergence.hh"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "omega/tgba/state.hh"

namespace XYZ
{
  namespace
  {
    class divergence_search
    {
    public:
      explicit divergence_search(const tgba_prod_Tgba& product)
        : product_(product),
          allAcc_(product.all_acceptance_conditions()),
          allClocks_(product.clock_count() >= 64
                       ? ~uint64_t(0)
                       : (uint64_t(1) << product.clock_count()) - 1)
      {
      }

      ~divergence_search()
      {
        for (todo_t& t: todo_)
          delete t.it;
        for (auto& s: index_)
          s.first->destroy();
      }

      divergence_search(const divergence_search&) = delete;
      divergence_search& operator=(const divergence_search&) = delete;

      bool run()
      {
        push(product_.get_init_state(), bddfalse, 0);
        while (!todo_.empty())
          {
            todo_t& top = todo_.back();
            if (top.it->done())
              {
                pop();
                continue;
              }
            auto* it = static_cast<tgba_prod_SuccIter*>(top.it);
            omega::state* dest = it->current_state();
            bdd acc = it->current_acceptance_conditions();
            uint64_t clocks = it->current_clock_marks();
            it->next();
            auto found = index_.find(dest);
            if (found == index_.end())
              {
                push(dest, acc, clocks);
                continue;
              }
            dest->destroy();
            // 0: its component is closed, and not accepting.
            const size_t target = found->second;
            if (target == 0)
              continue;
            // A cycle: every root above the destination joins its
            // component.
            while (roots_.back().index > target)
              {
                acc |= roots_.back().acc | roots_.back().arcAcc;
                clocks |= roots_.back().clocks | roots_.back().arcClocks;
                roots_.pop_back();
              }
            root_t& root = roots_.back();
            root.acc |= acc;
            root.clocks |= clocks;
            if (root.acc == allAcc_ && (root.clocks & allClocks_) == allClocks_)
              return true;
          }
        return false;
      }

    private:
      struct root_t
      {
        size_t index;
        // What the component's transitions carry.
        bdd acc;
        uint64_t clocks;
        // What the transition into the root carries.
        bdd arcAcc;
        uint64_t arcClocks;
      };
      struct todo_t
      {
        size_t index;
        omega::tgba_succ_iterator* it;
      };

      void push(const omega::state* s, const bdd& acc, uint64_t clocks)
      {
        size_t& index = index_.emplace(s, 0).first->second;
        index = ++count_;
        // The map's elements never move: the entry outlives rehashing.
        live_.push_back(&index);
        roots_.push_back(root_t{count_, bddfalse, 0, acc, clocks});
        todo_.push_back(todo_t{count_, nullptr});
        todo_.back().it = product_.succ_iter(s);
        todo_.back().it->first();
      }

      void pop()
      {
        const size_t index = todo_.back().index;
        delete todo_.back().it;
        todo_.pop_back();
        if (roots_.back().index != index)
          return;
        // The root of a component that no cycle made accepting: its states
        // are closed.
        while (!live_.empty() && *live_.back() >= index)
          {
            *live_.back() = 0;
            live_.pop_back();
          }
        roots_.pop_back();
      }

      const tgba_prod_Tgba& product_;
      const bdd allAcc_;
      const uint64_t allClocks_;
      // Every state met and its number in the search, 0 once closed.
      std::unordered_map<const omega::state*, size_t, omega::state_ptr_hash,
                         omega::state_ptr_equal>
        index_;
      size_t count_ = 0;
      // The numbers of the states not closed yet, in the order met.
      std::vector<size_t*> live_;
      std::vector<root_t> roots_;
      std::vector<todo_t> todo_;
    };
  }

  bool accepting_cycle_may_diverge(const tgba_prod_Tgba& product)
  {
    if (product.clock_count() > 64)
      return true;
    divergence_search search(product);
    return search.run();
  }
}

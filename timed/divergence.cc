// Couvreur's search for strongly connected components, with the clock
// marks of the transitions joined like their acceptance conditions.
#include "timed/divergence.hh"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "omega/misc/bddext.hh"

namespace XYZ
{
  divergence_check::divergence_check(const tgba_prod_Tgba& product,
                                     const bdd& waived)
    : emptiness_check(&product),
      product_(product),
      allAcc_(product.all_acceptance_conditions()),
      kept_(allAcc_ & !waived),
      allClocks_(product.clock_count() >= 64
                   ? ~uint64_t(0)
                   : (uint64_t(1) << product.clock_count()) - 1)
  {
  }

  divergence_check::~divergence_check()
  {
    for (todo_t& t: todo_)
      delete t.it;
    for (auto& s: index_)
      s.first->destroy();
  }

  omega::emptiness_check_result* divergence_check::check()
  {
    run();
    return nullptr;
  }

  divergence_check::outcome divergence_check::run()
  {
    const bool clocksKnown = product_.clock_count() <= 64;
    // How many states the search may have met before it gives up; set
    // once a component that may diverge is found.
    size_t budget = SIZE_MAX;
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
        ++transitions_;
        auto found = index_.find(dest);
        if (found == index_.end())
          {
            if (index_.size() >= budget)
              {
                dest->destroy();
                return may_diverge;
              }
            push(dest, acc, clocks);
            continue;
          }
        dest->destroy();
        // 0: its component is closed, and counted for nothing.
        const size_t target = found->second;
        if (target == 0)
          continue;
        // A cycle: every root above the destination joins its component.
        while (roots_.back().index > target)
          {
            acc |= roots_.back().acc | roots_.back().arcAcc;
            clocks |= roots_.back().clocks | roots_.back().arcClocks;
            roots_.pop_back();
          }
        root_t& root = roots_.back();
        root.acc |= acc;
        root.clocks |= clocks;
        if (root.acc == allAcc_)
          return accepting;
        // Conditions are unions of disjoint minterms: the component
        // carries every kept one when their union implies its own.
        if (budget == SIZE_MAX && bdd_implies(kept_, root.acc)
            && (!clocksKnown || (root.clocks & allClocks_) == allClocks_))
          budget = index_.size() + std::max(index_.size(), extra_states);
      }
    return budget == SIZE_MAX ? none : may_diverge;
  }

  void divergence_check::push(const omega::state* s, const bdd& acc,
                              uint64_t clocks)
  {
    size_t& index = index_.emplace(s, 0).first->second;
    index = ++count_;
    // The map's elements never move: the entry outlives rehashing.
    live_.push_back(&index);
    roots_.push_back(root_t{count_, bddfalse, 0, acc, clocks});
    todo_.push_back(todo_t{count_, nullptr});
    todo_.back().it = product_.succ_iter(s);
    todo_.back().it->first();
    maxDepth_ = std::max(maxDepth_, todo_.size());
  }

  void divergence_check::pop()
  {
    const size_t index = todo_.back().index;
    delete todo_.back().it;
    todo_.pop_back();
    if (roots_.back().index != index)
      return;
    // The root of a component that no cycle made count: its states are
    // closed.
    while (!live_.empty() && *live_.back() >= index)
      {
        *live_.back() = 0;
        live_.pop_back();
      }
    roots_.pop_back();
  }

  std::ostream& divergence_check::print_stats(std::ostream& os) const
  {
    os << index_.size() << " unique states visited" << std::endl;
    os << roots_.size() << " strongly connected components in search stack"
       << std::endl;
    os << transitions_ << " transitions explored" << std::endl;
    os << maxDepth_ << " items max in DFS search stack" << std::endl;
    return os;
  }
}

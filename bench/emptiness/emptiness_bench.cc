// Couvreur's check over a whole state space: states per second of the
// plain and the shy search on an automaton of n states whose successors
// are computed, with one acceptance condition that no transition carries
// (so the search visits everything).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "omega/misc/bddalloc.hh"
#include "omega/tgbaalgos/emptiness.hh"

namespace
{
  class num_state : public omega::state
  {
  public:
    explicit num_state(unsigned n)
      : n(n)
    {
    }
    int compare(const omega::state* other) const override
    {
      unsigned o = static_cast<const num_state*>(other)->n;
      return (n > o) - (n < o);
    }
    size_t hash() const override
    {
      return n * 2654435761u;
    }
    omega::state* clone() const override
    {
      return new num_state(n);
    }
    const unsigned n;
  };

  // State i goes back to its parent (i-1)/3, then to its children 3i+1,
  // 3i+2 and 3i+3 while they exist: one SCC of n states.
  class tree_automaton : public omega::tgba
  {
  public:
    tree_automaton(unsigned n, bdd mark, bdd neg)
      : n_(n), mark_(mark), neg_(neg)
    {
    }

    omega::state* get_init_state() const override
    {
      return new num_state(0);
    }

    omega::tgba_succ_iterator*
    succ_iter(const omega::state* s, const omega::state*,
              const omega::tgba*) const override
    {
      return new iter(this, static_cast<const num_state*>(s)->n);
    }

    omega::bdd_dict* get_dict() const override
    {
      return nullptr;
    }

    std::string format_state(const omega::state* s) const override
    {
      return std::to_string(static_cast<const num_state*>(s)->n);
    }

    bdd all_acceptance_conditions() const override
    {
      return mark_;
    }

    bdd neg_acceptance_conditions() const override
    {
      return neg_;
    }

  protected:
    bdd compute_support_conditions(const omega::state*) const override
    {
      return bddtrue;
    }

    bdd compute_support_variables(const omega::state*) const override
    {
      return bddtrue;
    }

  private:
    class iter : public omega::tgba_succ_iterator
    {
    public:
      iter(const tree_automaton* a, unsigned s)
        : a_(a), s_(s)
      {
      }
      void first() override
      {
        k_ = 0;
        skip();
      }
      void next() override
      {
        ++k_;
        skip();
      }
      bool done() const override
      {
        return k_ > 3;
      }
      omega::state* current_state() const override
      {
        return new num_state(dest());
      }
      bdd current_condition() const override
      {
        return bddtrue;
      }
      bdd current_acceptance_conditions() const override
      {
        return bddfalse;
      }

    private:
      unsigned dest() const
      {
        return k_ == 0 ? (s_ ? (s_ - 1) / 3 : 0) : 3 * s_ + k_;
      }
      // Children past the last state do not exist.
      void skip()
      {
        while (k_ > 0 && k_ <= 3 && dest() >= a_->n_)
          ++k_;
      }
      const tree_automaton* a_;
      unsigned s_;
      unsigned k_ = 0;
    };

    unsigned n_;
    bdd mark_;
    bdd neg_;
  };

  void run_check(benchmark::State& state, const char* spec)
  {
    omega::bdd_allocator alloc;
    int v = alloc.allocate_variables(1);
    unsigned n = static_cast<unsigned>(state.range(0));
    tree_automaton a(n, bdd_ithvar(v), bdd_nithvar(v));
    const char* err;
    std::unique_ptr<omega::emptiness_check_instantiator> inst(
      omega::emptiness_check_instantiator::construct(spec, &err));
    for (auto _: state)
      {
        std::unique_ptr<omega::emptiness_check> ec(inst->instantiate(&a));
        std::unique_ptr<omega::emptiness_check_result> res(ec->check());
        benchmark::DoNotOptimize(res.get());
      }
    state.SetItemsProcessed(state.iterations() * n);
    alloc.release_variables(v, 1);
  }

  void BM_cou99(benchmark::State& state)
  {
    run_check(state, "Cou99");
  }

  void BM_cou99_shy(benchmark::State& state)
  {
    run_check(state, "Cou99(shy)");
  }

  void BM_cou99_nopoprem(benchmark::State& state)
  {
    run_check(state, "Cou99(!poprem)");
  }
}

BENCHMARK(BM_cou99)->Arg(1000)->Arg(100000);
BENCHMARK(BM_cou99_shy)->Arg(1000)->Arg(100000);
BENCHMARK(BM_cou99_nopoprem)->Arg(1000)->Arg(100000);

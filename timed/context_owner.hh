// What the timed automata share around their generators: the making of an
// initial state, and a successor list being filled by a generator,
// released to the iterator that walks it or freed with its states when the
// generator throws.
#ifndef TIMED_CONTEXT_OWNER_HH
#define TIMED_CONTEXT_OWNER_HH

#include <cstdint>
#include <utility>

#include "omega/misc/fixpool.hh"

namespace XYZ
{
  // A new initial state written by the generator straight into a pool
  // element; it carries one reference that is never released.
  template <class State, class Generator>
  State* make_initial(Generator& gen, omega::fixed_size_pool& pool,
                      uint32_t clocks, uint32_t size)
  {
    State* s = State::make_blank(pool, clocks, size);
    gen.initial(s->buffer());
    s->compute_hash();
    s->clone();
    return s;
  }

  template <class State> State* listed_state(State* s)
  {
    return s;
  }

  template <class State, class Label>
  State* listed_state(const std::pair<State*, Label>& p)
  {
    return p.first;
  }

  template <class Context> class context_owner
  {
  public:
    context_owner(uint32_t clocks, uint32_t size, omega::fixed_size_pool* pool)
      : ctx_(new Context())
    {
      ctx_->clocks = clocks;
      ctx_->stateSize = size;
      ctx_->pool = pool;
    }
    // Takes over a context made before (an empty list, set up for its
    // pool).
    explicit context_owner(Context* ctx)
      : ctx_(ctx)
    {
    }
    ~context_owner()
    {
      if (ctx_ == nullptr)
        return;
      for (auto& entry: ctx_->states)
        listed_state(entry)->destroy();
      delete ctx_;
    }
    context_owner(const context_owner&) = delete;
    context_owner& operator=(const context_owner&) = delete;
    Context* get() const { return ctx_; }
    Context* release()
    {
      Context* c = ctx_;
      ctx_ = nullptr;
      return c;
    }

  private:
    Context* ctx_;
  };
}

#endif

// The numbered state heap of Couvreur's check.
#include "omega/tgbaalgos/gtec/nsheap.hh"

namespace omega
{
  namespace
  {
    class numbered_state_heap_hash_map_const_iterator
      : public numbered_state_heap_const_iterator
    {
    public:
      explicit numbered_state_heap_hash_map_const_iterator(
        const numbered_state_heap_hash_map::hash_type& h)
        : h_(h), i_(h.begin())
      {
      }

      void first() override
      {
        i_ = h_.begin();
      }

      void next() override
      {
        ++i_;
      }

      bool done() const override
      {
        return i_ == h_.end();
      }

      const state* current_state() const override
      {
        return i_->first;
      }

      int current_index() const override
      {
        return i_->second;
      }

    private:
      const numbered_state_heap_hash_map::hash_type& h_;
      numbered_state_heap_hash_map::hash_type::const_iterator i_;
    };
  }

  numbered_state_heap_hash_map::~numbered_state_heap_hash_map()
  {
    // Freeing the table afterwards hashes and compares nothing.
    for (const auto& p: h)
      p.first->destroy();
  }

  numbered_state_heap::state_index
  numbered_state_heap_hash_map::find(const state* s) const
  {
    hash_type::const_iterator i = h.find(s);
    if (i == h.end())
      return state_index(nullptr, nullptr);
    if (i->first != s)
      s->destroy();
    return state_index(i->first, &i->second);
  }

  numbered_state_heap::state_index_p
  numbered_state_heap_hash_map::find(const state* s)
  {
    hash_type::iterator i = h.find(s);
    if (i == h.end())
      return state_index_p(nullptr, nullptr);
    if (i->first != s)
      s->destroy();
    return state_index_p(i->first, &i->second);
  }

  numbered_state_heap::state_index
  numbered_state_heap_hash_map::index(const state* s) const
  {
    return find(s);
  }

  numbered_state_heap::state_index_p
  numbered_state_heap_hash_map::index(const state* s)
  {
    return find(s);
  }

  void numbered_state_heap_hash_map::insert(const state* s, int number)
  {
    h[s] = number;
  }

  int numbered_state_heap_hash_map::size() const
  {
    return static_cast<int>(h.size());
  }

  numbered_state_heap_const_iterator*
  numbered_state_heap_hash_map::iterator() const
  {
    return new numbered_state_heap_hash_map_const_iterator(h);
  }

  numbered_state_heap_hash_map*
  numbered_state_heap_hash_map_factory::build() const
  {
    return new numbered_state_heap_hash_map();
  }

  const numbered_state_heap_hash_map_factory*
  numbered_state_heap_hash_map_factory::instance()
  {
    static const numbered_state_heap_hash_map_factory f;
    return &f;
  }
}

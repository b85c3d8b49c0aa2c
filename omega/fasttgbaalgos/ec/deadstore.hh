// The states of finished components, kept only to recognise them when the
// search reaches them again.
#ifndef OMEGA_FASTTGBAALGOS_EC_DEADSTORE_HH
#define OMEGA_FASTTGBAALGOS_EC_DEADSTORE_HH

#include <unordered_set>

#include "omega/fasttgba/fasttgba.hh"

namespace omega
{
  class deadstore
  {
  public:
    deadstore() = default;
    deadstore(const deadstore&) = delete;
    deadstore& operator=(const deadstore&) = delete;

    virtual ~deadstore()
    {
      for (const fasttgba_state* s: store_)
        s->destroy();
    }

    // The store takes s over.  A state equal to one already stored is
    // released at once: the first one stays.
    void add(const fasttgba_state* s)
    {
      if (!store_.insert(s).second)
        s->destroy();
    }

    bool contains(const fasttgba_state* s) const
    {
      return store_.find(s) != store_.end();
    }

    unsigned size() const
    {
      return static_cast<unsigned>(store_.size());
    }

  private:
    std::unordered_set<const fasttgba_state*, fasttgba_state_ptr_hash,
                       fasttgba_state_ptr_equal> store_;
  };
}

#endif

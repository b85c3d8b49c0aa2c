// The states of finished components, kept only to recognise them when the
// search reaches them again.
#ifndef OMEGA_FASTTGBAALGOS_EC_DEADSTORE_HH
#define OMEGA_FASTTGBAALGOS_EC_DEADSTORE_HH

#include "omega/fasttgba/fasttgba.hh"
#include "omega/fasttgbaalgos/ec/state_table.hh"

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
      for (auto& e: store_)
        e.first->destroy();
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

    unsigned size() const { return static_cast<unsigned>(store_.size()); }

  private:
    fast_state_set_table store_;
  };
}

#endif

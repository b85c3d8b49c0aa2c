// What a Couvreur search leaves behind for its counter-example.
#include "omega/tgbaalgos/gtec/status.hh"

#include <ostream>

namespace omega
{
  // The status builds its own heap through the factory and owns it. cycle_seed stays null until an
  // accepting SCC is met.
  couvreur99_check_status::couvreur99_check_status(
    const tgba* aut, const numbered_state_heap_factory* nshf)
    : aut(aut),
      h(nshf->build()),
      cycle_seed(nullptr)
  {
  }

  couvreur99_check_status::~couvreur99_check_status()
  {
    // Deleting the heap releases every visited state, including cycle_seed and those still listed
    // on `root`.
    delete h;
  }

  void couvreur99_check_status::print_stats(std::ostream& os) const
  {
    os << h->size() << " unique states visited" << std::endl;
    os << root.size() << " strongly connected components in search stack"
       << std::endl;
  }

  int couvreur99_check_status::states() const
  {
    return h->size();
  }
}

// The dictionary that numbers the acceptance marks of fast automata.
#include "omega/fasttgba/acc_dict.hh"

#include "omega/misc/invariant.hh"

namespace omega
{
  acc_dict::acc_dict()
    : next_(0)
  {
  }

  acc_dict::~acc_dict() {}

  // A known name returns its stored index without advancing next_; a new one takes next_ and
  // enters both maps so get can map back. Registering "a", "b", "a" gives 0, 1, 0.
  int acc_dict::register_acc_for_aut(const std::string& name, const fasttgba*)
  {
    auto i = marks_.find(name);
    if (i != marks_.end())
      return i->second;
    int n = next_++;
    marks_.emplace(name, n);
    marksback_.emplace(n, name);
    return n;
  }

  std::string acc_dict::get(int i) const
  {
    auto it = marksback_.find(i);
    if (it == marksback_.end())
      OMEGA_ASSERT(false);
    return it->second;
  }

  size_t acc_dict::size() const
  {
    return marks_.size();
  }

  bool acc_dict::empty() const
  {
    return marks_.empty();
  }
}

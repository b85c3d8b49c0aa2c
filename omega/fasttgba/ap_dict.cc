// The dictionary that numbers the property's atoms for fast automata.
#include "omega/fasttgba/ap_dict.hh"

#include <ostream>

#include "omega/ltlvisit/atomtype.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  ap_dict::ap_dict()
    : next_(0)
  {
  }

  // Releases the one reference that registration took on each formula; a formula is a key of aps_
  // once, so it is destroyed once.
  ap_dict::~ap_dict()
  {
    for (const auto& i: aps_)
      i.first->destroy();
  }

  int ap_dict::register_ap_for_aut(const ltl::formula* f, const fasttgba*)
  {
    auto i = aps_.find(f);
    if (i != aps_.end())
      return i->second;
    // The extra reference keeps the formula alive while it is a key in aps_ and a value in
    // apsback_.
    f->clone();
    int n = next_++;
    aps_.emplace(f, n);
    apsback_.emplace(n, f);
    // The push lands at position n because indices are handed out densely from 0, one push per new
    // formula.
    types_.push_back(ltl::atom_type(f));
    return n;
  }

  const ltl::formula* ap_dict::get(int i)
  {
    auto it = apsback_.find(i);
    if (it == apsback_.end())
      OMEGA_ASSERT(false);
    return it->second;
  }

  int ap_dict::get_type(int i)
  {
    OMEGA_ASSERT(i >= 0 && static_cast<size_t>(i) < types_.size());
    return types_[i];
  }

  void ap_dict::set_type(int i, int kind)
  {
    OMEGA_ASSERT(i >= 0 && static_cast<size_t>(i) < types_.size());
    types_[i] = kind;
  }

  size_t ap_dict::size() const
  {
    return aps_.size();
  }

  bool ap_dict::empty() const
  {
    return aps_.empty();
  }

  void ap_dict::print(std::ostream& os)
  {
    if (!apsback_.empty())
      {
        os << "\nthe apsback_ is: " << std::endl;
        for (const auto& i: apsback_)
          os << "    " << i.first << " ---> " << ltl::to_string(i.second)
             << std::endl;
      }
    os << std::endl << " Type: ";
    // Prints kinds for 0 to size() - 1, which are exactly the registered indices since numbering
    // is dense from 0.
    for (size_t i = 0; i < size(); ++i)
      os << get_type(static_cast<int>(i)) << "  ";
    os << std::endl;
  }
}

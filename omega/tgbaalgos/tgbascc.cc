// An automaton shown unchanged, with the components of its states.
#include "omega/tgbaalgos/tgbascc.hh"

#include <sstream>

#include "omega/tgba/bddprint.hh"

namespace omega
{
  tgba_scc::tgba_scc(const tgba* aut, bool show)
    : tgba_proxy(aut),
      scc_map_(aut),
      show_(show)
  {
    scc_map_.build_map();
  }

  tgba_scc::~tgba_scc() {}

  unsigned tgba_scc::scc_of_state(const state* s) const
  {
    return scc_map_.scc_of_state(s);
  }

  std::string tgba_scc::format_state(const state* s) const
  {
    if (!show_)
      return original_->format_state(s);
    return original_->format_state(s) + "\\nSCC #"
           + std::to_string(scc_of_state(s));
  }

  future_conditions_collector::future_conditions_collector(const tgba* aut,
                                                           bool show)
    : tgba_scc(aut, show),
      future_conds_(scc_map_.scc_count())
  {
    // Every successor of a component has a smaller number, so in
    // increasing order each component finds its successors' sets done.
    // Every component of the map is reachable from the initial one.
    for (unsigned n = 0; n < future_conds_.size(); ++n)
      map_builder_(n);
  }

  future_conditions_collector::~future_conditions_collector() {}

  void future_conditions_collector::map_builder_(unsigned n)
  {
    cond_set res(scc_map_.cond_set_of(n));
    for (const scc_map::succ_type::value_type& i: scc_map_.succ(n))
      {
        res.insert(i.second);
        const cond_set& c = future_conds_[i.first];
        res.insert(c.begin(), c.end());
      }
    future_conds_[n] = std::move(res);
  }

  const future_conditions_collector::cond_set&
  future_conditions_collector::future_conditions(const state* s) const
  {
    return future_conds_[scc_of_state(s)];
  }

  std::string future_conditions_collector::format_state(const state* s) const
  {
    if (!show_)
      return original_->format_state(s);
    std::ostringstream os;
    os << tgba_scc::format_state(s) << "\\n[";
    const char* sep = "";
    for (const bdd& c: future_conditions(s))
      {
        os << sep;
        bdd_print_formula(os, get_dict(), c);
        sep = ", ";
      }
    os << ']';
    return os.str();
  }
}

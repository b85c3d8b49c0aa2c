// The acceptance test of the property's propositions, shared by the
// binding of both routes.
#include "timed/propositions.hh"

#include <iostream>
#include <set>

#include "nta/symbols.hh"
#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlast/tbinop.hh"
#include "timed/timed_core.hh"

namespace rovozo
{
  namespace C = NTA::Constants;

  namespace
  {
    bool has_clock_type(NTA::expression_t e)
    {
      for (uint32_t i = 0; i < e.getSize(); ++i)
        if (has_clock_type(e[i]))
          return true;
      return e.getType().is(C::CLOCK);
    }
  }

  bool mentions_clock(NTA::expression_t e)
  {
    if (e.empty())
      return false;
    if (has_clock_type(e))
      return true;
    // Names of clock arrays and the reads of called functions are not
    // visible in the types of the nodes.
    std::set<NTA::symbol_t> reads;
    e.collectPossibleReads(reads);
    for (const NTA::symbol_t& s: reads)
      if (s.getType().stripArray().is(C::CLOCK))
        return true;
    return false;
  }

  bool is_clock_comparison(NTA::expression_t e)
  {
    if (e.empty() || e.getSize() != 2)
      return false;
    switch (e.getKind())
      {
      case C::LT:
      case C::LE:
      case C::GE:
      case C::GT:
        break;
      default:
        return false;
      }
    const bool left = e[0].getType().is(C::CLOCK);
    const bool right = e[1].getType().is(C::CLOCK);
    if (left == right)
      return false;
    return !mentions_clock(left ? e[1] : e[0]);
  }

  std::string proposition_refusal(const std::string& name, NTA::expression_t e,
                                  bool parsed)
  {
    if (e.empty())
      return "";
    if (e.changesAnyVariable())
      return "\nProperty must be side-effect free: " + name + "\n";
    if (mentions_clock(e))
      {
        if (is_clock_comparison(e))
          return "";
        return "\n" + e.toString(false)
               + " is not a valid atomic clock constraint!";
      }
    // An array, a record, a channel or a process has no truth value in a
    // state: read as one it would be false everywhere.
    const NTA::type_t type = e.getType();
    if (parsed && !type.is(C::UNKNOWN) && !type.isIntegral())
      return "\nProperty must be an integer or boolean value: " + name + "\n";
    return "";
  }

  bool bind_proposition(const std::string& name, NTA::expression_t e,
                        bool parsed)
  {
    const std::string refusal = proposition_refusal(name, e, parsed);
    if (!refusal.empty())
      {
        std::cerr << refusal;
        endRun(1);
      }
    return mentions_clock(e);
  }

  std::string written_place(const omega::ltl::formula* f)
  {
    if (auto ap = dynamic_cast<const omega::ltl::atomic_prop*>(f))
      return ap->name();
    auto cc = dynamic_cast<const omega::ltl::atomic_clock_constraint*>(f);
    if (cc == nullptr || cc->clock() < 0)
      return "";
    const std::vector<std::string>& written = omega::ltl::tbinop::clock_written;
    const size_t clock = size_t(cc->clock());
    return clock < written.size() ? written[clock] : "";
  }
}

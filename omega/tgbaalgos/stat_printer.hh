// Counts of sub-transitions, and statistics of automata printed through
// %-directives.
#ifndef OMEGA_TGBAALGOS_STAT_PRINTER_HH
#define OMEGA_TGBAALGOS_STAT_PRINTER_HH

#include <iosfwd>
#include <ostream>

#include "omega/ltlast/formula.hh"
#include "omega/misc/formater.hh"
#include "omega/tgbaalgos/stats.hh"

namespace omega
{
  // Also counts the sub-transitions: one per transition and assignment
  // of every atomic proposition met.
  struct tgba_sub_statistics : public tgba_statistics
  {
    unsigned sub_transitions = 0;

    // "sub trans.: N" on a line, then the counts of tgba_statistics.
    std::ostream& dump(std::ostream& os) const;
  };

  tgba_sub_statistics sub_stats_reachable(const tgba* g);

  template <class T> class printable_value : public printable
  {
  public:
    printable_value& operator=(const T& v)
    {
      val_ = v;
      return *this;
    }

    void print(std::ostream& os, const char*) const override { os << val_; }

  protected:
    T val_ = T();
  };

  // The formula's text; nothing without a formula.
  class printable_formula : public printable_value<const ltl::formula*>
  {
  public:
    using printable_value::operator=;
    void print(std::ostream& os, const char*) const override;
  };

  // %a acceptance conditions, %c or %S SCCs, %d deterministic (0 or 1),
  // %e reachable transitions, %f the formula, %n nondeterministic states,
  // %p complete (0 or 1), %r the run time, %s reachable states, %t
  // sub-transitions, %% a percent sign.  Only the values whose directives
  // occur in the format are computed.
  class stat_printer : protected formater
  {
  public:
    // `format` must outlive the printer.
    stat_printer(std::ostream& os, const char* format);

    std::ostream& print(const tgba* aut, const ltl::formula* f = nullptr,
                        double run_time = -1);

  private:
    const char* format_;
    printable_formula form_;
    printable_value<unsigned> states_;
    printable_value<unsigned> edges_;
    printable_value<unsigned> trans_;
    printable_value<unsigned> acc_;
    printable_value<unsigned> scc_;
    printable_value<unsigned> nondetstates_;
    printable_value<unsigned> deterministic_;
    printable_value<unsigned> complete_;
    printable_value<double> run_time_;
  };
}

#endif

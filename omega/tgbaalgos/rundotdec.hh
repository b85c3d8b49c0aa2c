// Draws an accepting run into the Graphviz picture of its automaton.
#ifndef OMEGA_TGBAALGOS_RUNDOTDEC_HH
#define OMEGA_TGBAALGOS_RUNDOTDEC_HH

#include <list>
#include <unordered_map>
#include <utility>

#include "omega/tgbaalgos/dottydec.hh"
#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // The states and transitions the run passes through are drawn bold:
  // "blue" when met in the prefix only, "red" in the cycle only, "violet"
  // in both, and their labels start with the numbers of the steps (from 1
  // over the prefix, then on over the cycle) that visit them.  The run
  // must outlive the decorator.
  class tgba_run_dotty_decorator : public dotty_decorator
  {
  public:
    explicit tgba_run_dotty_decorator(const tgba_run* run);
    ~tgba_run_dotty_decorator() override;

    std::string state_decl(const tgba* a, const state* s, int n,
                           tgba_succ_iterator* si, const std::string& label,
                           bool accepting) override;

    std::string link_decl(const tgba* a, const state* in_s, int in,
                          const state* out_s, int out,
                          const tgba_succ_iterator* si,
                          const std::string& label) override;

  private:
    // A visit: the step in its list, and its number.
    typedef std::pair<tgba_run::steps::const_iterator, int> step_num;
    typedef std::list<step_num> step_set;
    // The visits of a state in the prefix, then in the cycle.  States are
    // keyed by their hash and equality: states of timed products are not
    // ordered.
    typedef std::unordered_map<const state*, std::pair<step_set, step_set>,
                               state_ptr_hash, state_ptr_equal>
      step_map;

    const tgba_run* run_;
    step_map map_;
  };
}

#endif

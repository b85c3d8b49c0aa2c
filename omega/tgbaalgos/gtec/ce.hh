// The result of a Couvreur check that found an accepting SCC, and the
// accepting run computed from the finished search.
#ifndef OMEGA_TGBAALGOS_GTEC_CE_HH
#define OMEGA_TGBAALGOS_GTEC_CE_HH

#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/status.hh"

namespace omega
{
  // Reads the status of the check that made it: use it only while that
  // check lives.  Its destructor does not touch the status.
  class couvreur99_check_result : public emptiness_check_result,
                                  public acss_statistics
  {
  public:
    couvreur99_check_result(const couvreur99_check_status* ecs,
                            option_map o = option_map());

    // A cycle through every acceptance condition inside the accepting SCC,
    // and a shortest prefix from the initial state to it; null when the
    // search's transitions do not close such a cycle (searches that match
    // states by inclusion).
    tgba_run* accepting_run() override;

    // States of the heap that belong to the accepting SCC.
    unsigned acss_states() const override;

    // The status's two lines, then the lengths of the prefix and of the
    // cycle of the last run computed (when there is one).
    std::ostream& print_stats(std::ostream& os) const;

  protected:
    // Fills run_->cycle; false when no cycle was found.
    bool accepting_cycle();

  private:
    tgba_run* drop_run();

    const couvreur99_check_status* ecs_;
    tgba_run* run_;
  };
}

#endif

// The attributes of the nodes and edges that dotty_reachable writes.
#ifndef OMEGA_TGBAALGOS_DOTTYDEC_HH
#define OMEGA_TGBAALGOS_DOTTYDEC_HH

#include <string>

#include "omega/tgba/tgba.hh"

namespace omega
{
  class dotty_decorator
  {
  public:
    virtual ~dotty_decorator();

    // The attribute text of state `s`, numbered `n`; `label` is already
    // escaped.
    virtual std::string state_decl(const tgba* a, const state* s, int n,
                                   tgba_succ_iterator* si,
                                   const std::string& label, bool accepting);

    // The attribute text of the transition `si` is on, from `in_s` to
    // `out_s`.
    virtual std::string link_decl(const tgba* a, const state* in_s, int in,
                                  const state* out_s, int out,
                                  const tgba_succ_iterator* si,
                                  const std::string& label);

    // The process-wide default decorator.
    static dotty_decorator* instance();

  protected:
    dotty_decorator();
  };
}

#endif

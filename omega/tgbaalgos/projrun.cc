// The part of an accepting run that belongs to one operand of a product.
#include "omega/tgbaalgos/projrun.hh"

namespace omega
{
  tgba_run* project_tgba_run(const tgba* a_run, const tgba* a_proj,
                             const tgba_run* run)
  {
    tgba_run* res = new tgba_run;
    for (const tgba_run::step& st: run->prefix)
      res->prefix.push_back(
        tgba_run::step{a_run->project_state(st.s, a_proj), st.label, st.acc});
    for (const tgba_run::step& st: run->cycle)
      res->cycle.push_back(
        tgba_run::step{a_run->project_state(st.s, a_proj), st.label, st.acc});
    return res;
  }
}

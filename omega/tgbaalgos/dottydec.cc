// The default attributes of the nodes and edges of the Graphviz writer.
#include "omega/tgbaalgos/dottydec.hh"

namespace omega
{
  dotty_decorator::dotty_decorator() {}

  dotty_decorator::~dotty_decorator() {}

  std::string dotty_decorator::state_decl(const tgba*, const state*, int,
                                          tgba_succ_iterator*,
                                          const std::string& label,
                                          bool accepting)
  {
    // peripheries=2 draws the double border; `label` is placed between quotes as it comes, already
    // escaped.
    if (accepting)
      return "[label=\"" + label + "\", peripheries=2]";
    return "[label=\"" + label + "\"]";
  }

  std::string dotty_decorator::link_decl(const tgba*, const state*, int,
                                         const state*, int,
                                         const tgba_succ_iterator*,
                                         const std::string& label)
  {
    return "[label=\"" + label + "\"]";
  }

  dotty_decorator* dotty_decorator::instance()
  {
    // A function-local static is built on the first call and shared by every later call; the
    // protected constructor leaves this, or a subclass, as the only way to get one.
    static dotty_decorator d;
    return &d;
  }
}

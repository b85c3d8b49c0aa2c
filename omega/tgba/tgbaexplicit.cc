// Explicit automata: states and transitions stored in memory.
#include "omega/tgba/tgbaexplicit.hh"

#include "omega/ltlast/constant.hh"
#include "omega/ltlvisit/tostring.hh"

namespace omega
{
  // Labels get_init_state uses when an automaton has no state yet.
  const int state_explicit_number::default_val = 0;
  const std::string state_explicit_string::default_val("empty");
  // get_init_state takes its own reference on this formula through label_refs before storing it.
  const ltl::formula* const state_explicit_formula::default_val
    = ltl::constant::true_instance();

  std::string explicit_label_text(int label)
  {
    return std::to_string(label);
  }

  std::string explicit_label_text(const std::string& label)
  {
    return label;
  }

  std::string explicit_label_text(const ltl::formula* label)
  {
    // Formula labels are printed in their textual form.
    return ltl::to_string(label, false);
  }

  // Instantiated once here; the extern declarations in the header keep other units from
  // instantiating these classes again.
  template class explicit_graph<state_explicit_formula, tgba>;
  template class explicit_graph<state_explicit_string, tgba>;
  template class explicit_graph<state_explicit_number, tgba>;
  template class explicit_graph<state_explicit_number, sba>;
  template class explicit_conf<tgba_explicit<state_explicit_formula>,
                               state_explicit_formula>;
  template class explicit_conf<tgba_explicit<state_explicit_string>,
                               state_explicit_string>;
  template class explicit_conf<tgba_explicit<state_explicit_number>,
                               state_explicit_number>;
  template class explicit_conf<sba_explicit<state_explicit_number>,
                               state_explicit_number>;
}

// Binding the property's atoms to the model: the model text of every
// proposition, clock constraint and clock reset of the run's dictionary.
#include "src/binding.hh"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "nta/modelreader.hh"
#include "nta/system.hh"
#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlast/clock_reset.hh"
#include "omega/ltlvisit/atomtype.hh"
#include "timed/model_file.hh"
#include "timed/propositions.hh"

namespace XYZ
{
  bool has_a_clock(NTA::expression_t e)
  {
    return rovozo::mentions_clock(e);
  }

  bool is_a_clock_constrain(NTA::expression_t e)
  {
    return rovozo::is_clock_comparison(e);
  }

  std::string clock_constraint_text(int clock, int op, int bound)
  {
    static const char* const comparisons[] = {" >= ", " <= ", " > ", " < "};
    std::string text = "_x" + std::to_string(clock);
    if (op >= 0 && op < 4)
      text += comparisons[op] + std::to_string(bound);
    return text;
  }

  std::string clock_reset_text(int clock)
  {
    return "_x" + std::to_string(clock) + " = 0";
  }

  namespace
  {
    // Reads the model into `system` and reports its errors (on standard
    // output) and warnings (on the error stream).  A model that cannot be
    // read or has errors ends the run with status 1.
    void read_system(const std::string& model_file,
                     NTA::TimedAutomataSystem& system)
    {
      bool opened;
      try
        {
          opened = rovozo::read_model_file(model_file, system);
        }
      catch (const std::runtime_error& e)
        {
          std::cerr << e.what() << std::endl;
          std::exit(1);
        }
      if (!opened)
        {
          char message[256];
          std::snprintf(message, sizeof message, "Error opening %s",
                        model_file.c_str());
          std::perror(message);
          std::exit(1);
        }
      for (const NTA::error_t& e: system.getErrors())
        std::cout << e << std::endl;
      for (const NTA::error_t& w: system.getWarnings())
        std::cerr << w << std::endl;
      if (system.hasErrors())
        std::exit(1);
    }

    // Binds BDD variable `var`, which stands for atom `f`, to its model
    // text: a proposition to its expression (and, when it is a clock
    // constraint, into dict->atom_cc_set), a clock constraint or a clock
    // reset of the property to the text of its model form.  Other atoms
    // are left unbound.
    void bind_atom(int var, const omega::ltl::formula* f,
                   NTA::TimedAutomataSystem& system, omega::bdd_dict* dict)
    {
      switch (omega::ltl::atom_type(f))
        {
        case 1:
          {
            // A compound formula read as an atom also answers the kind
            // of its atoms: only a proposition itself has a name.
            auto ap = dynamic_cast<const omega::ltl::atomic_prop*>(f);
            if (ap == nullptr)
              break;
            const std::string& name = ap->name();
            const size_t errors = system.getErrors().size();
            NTA::expression_t e = parseExpression(name.c_str(), &system, true);
            dict->var_expr_map[var] = name;
            if (rovozo::bind_proposition(name, e,
                                         system.getErrors().size() == errors))
              dict->atom_cc_set &= bdd_ithvar(var);
            break;
          }
        case 4:
          {
            auto cc
              = dynamic_cast<const omega::ltl::atomic_clock_constraint*>(f);
            if (cc == nullptr)
              break;
            dict->var_expr_map[var]
              = clock_constraint_text(cc->clock(), cc->op(), cc->clockvalue());
            break;
          }
        case 5:
          if (auto r = dynamic_cast<const omega::ltl::clock_reset*>(f))
            dict->var_expr_map[var] = clock_reset_text(r->num());
          break;
        default:
          break;
        }
    }
  }

  void set_bdd_dict(std::string model_file, omega::bdd_dict* dict)
  {
    NTA::TimedAutomataSystem system;
    read_system(model_file, system);
    for (const auto& entry: dict->var_formula_map)
      bind_atom(entry.first, entry.second, system, dict);
  }
}

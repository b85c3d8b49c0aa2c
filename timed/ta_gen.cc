// The generator of the model alone: its dictionaries for the fast route
// and its printers.
#include "timed/ta_gen.hh"

#include <iostream>
#include <sstream>
#include <stdexcept>

#include "nta/modelreader.hh"
#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlast/clock_reset.hh"
#include "timed/propositions.hh"
#include "timed/timed_core_impl.hh"

namespace rovozo
{
  using NTA::expression_t;
  namespace C = NTA::Constants;

  namespace
  {
    // The model text of a property clock's constraint ("_xN op c"), or ""
    // when f is none.
    std::string clockConstraintText(const omega::ltl::formula* f)
    {
      // Only clock-constraint atoms give a text; any other formula, or null, gives "".
      const omega::ltl::atomic_clock_constraint* cc
        = dynamic_cast<const omega::ltl::atomic_clock_constraint*>(f);
      if (cc == nullptr)
        return std::string();
      // The atom's operator code 0 to 3 indexes this table: clock 2, op 1 and value 5 give "_x2 <=
      // 5"; an op outside that range leaves only the clock name "_x2".
      static const char* const ops[] = {" >= ", " <= ", " > ", " < "};
      std::string text = "_x" + std::to_string(cc->clock());
      if (cc->op() >= 0 && cc->op() < 4)
        text += ops[cc->op()] + std::to_string(cc->clockvalue());
      return text;
    }

    // The model text of a property clock's reset ("_xN = 0"), or "".
    std::string clockResetText(const omega::ltl::formula* f)
    {
      const omega::ltl::clock_reset* r
        = dynamic_cast<const omega::ltl::clock_reset*>(f);
      // A reset of clock 3, for example, gives "_x3 = 0".
      return r != nullptr ? "_x" + std::to_string(r->num()) + " = 0"
                          : std::string();
    }
  }

  TAGen::TAGen()
    : timed_core("TAGen", false)
  {
  }

  TAGen::~TAGen() {}

  void TAGen::read(std::string file)
  {
    // No property clocks are added here; the state layout is fixed before the prepared code is
    // compiled.
    loadModel(file, 0);
    finishLayout(0);
    compilePrepared();
  }

  void TAGen::set_acc_dict(omega::acc_dict* dict)
  {
    // Processes without a Büchi location keep mark 0 from this resize.
    dict->process_marks_.resize(procCount, 0);
    for (uint32_t p = 0; p < procCount; ++p)
      for (const StateInfo& si: stateInfos[p])
        if (si.buchi)
          {
            dict->process_marks_[p]
              = dict->register_acc_for_aut(ev->instances[p].name, nullptr);
            // Leaving at the first Büchi location registers one mark per process, however many
            // such locations it has.
            break;
          }
  }

  void TAGen::set_ap_dict(omega::ap_dict* dict)
  {
    // An empty dictionary gets no texts at all.
    if (dict->empty())
      return;
    for (size_t i = 0; i < dict->size(); ++i)
      {
        const omega::ltl::formula* f = dict->get(int(i));
        switch (dict->get_type(int(i)))
          {
          case 1:
            {
              const omega::ltl::atomic_prop* ap
                = dynamic_cast<const omega::ltl::atomic_prop*>(f);
              if (ap == nullptr)
                throw std::runtime_error("The proposition " + std::to_string(i)
                                         + " is not an atomic proposition.");
              const std::string& name = ap->name();
              // Comparing the error count before and after the parse tells whether this parse
              // recorded errors; that becomes the `parsed` flag of bind_proposition.
              const size_t errors = sys->getErrors().size();
              expression_t e = parseExpression(name.c_str(), sys.get(), true);
              // Pushed before binding so that the text at index i always belongs to proposition i.
              dict->exprs_.push_back(name);
              // A refused proposition ends the run inside bind_proposition; an accepted one that
              // is no clock comparison keeps kind 1, a clock comparison gets kind 2.
              if (!bind_proposition(name, e, sys->getErrors().size() == errors))
                break;
              dict->set_type(int(i), 2);
              break;
            }
          case 4:
            dict->exprs_.push_back(clockConstraintText(f));
            break;
          case 5:
            dict->exprs_.push_back(clockResetText(f));
            break;
          default:
            // Keeps the texts at their propositions' indices; an empty
            // text is refused where the texts are bound.
            dict->exprs_.push_back(std::string());
            break;
          }
      }
  }

  bool TAGen::has_a_clock(expression_t e)
  {
    return mentions_clock(e);
  }

  bool TAGen::is_a_clock_constrain(expression_t e)
  {
    return is_clock_comparison(e);
  }

  void TAGen::test1(char* state)
  {
    // The first callback prints the first edge of enabled transition j with each successor, the
    // second marks the start of transition j.
    modelSuccessors(
      state,
      [this](char* b, size_t j) {
        std::cout << "\n------Begin of callback in test1\n"
                  << showEdge(enabled[j].edges.front()) << showNode(b)
                  << "\n------End of callback in test1\n";
      },
      [](size_t j) {
        std::cout << "\n\n\n>>>>> genSuccs: i = " << j << "\n" << std::flush;
      });
  }

  std::string TAGen::showNode(char* state)
  {
    // An error state is reported by its text alone and never bound to the evaluator.
    curState = state;
    const uint16_t code = getError(state);
    if (code != 0)
      return std::string("Error:") + EvalError::text(code);
    bind(state);
    std::ostringstream out;
    // The buffer starts with one 16-bit location per process, followed by the property slot at
    // index procCount; a location outside the process's table prints no name.
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    out << "\n====TAGen::showNode:  \n";
    for (uint32_t p = 0; p < procCount; ++p)
      {
        out << ev->instances[p].name << " = ";
        if (locs[p] < stateInfos[p].size())
          out << stateInfos[p][locs[p]].name;
        out << "; ";
      }
    out << "\nprop = " << locs[procCount] << "\n";
    out << "\ninv: ";
    for (uint32_t p = 0; p < procCount; ++p)
      if (locs[p] < stateInfos[p].size())
        {
          const std::string inv = stateInfos[p][locs[p]].inv.toString(false);
          if (!inv.empty())
            out << inv << ";  ";
        }
    out << "\neval:\n " << *ev << "\n====End of showNode\n";
    return out.str();
  }
}

// Check specifications: any text gives a check or an error position inside
// the text.  The bytes after the first NUL describe an automaton (per
// byte: source, destination, acceptance bits) on which the check runs; a
// result must yield a run that starts at the initial state.  A check that
// does not handle the automaton's two acceptance conditions refuses it.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "omega/misc/bddalloc.hh"
#include "omega/misc/bddop.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "tests/support/graph_automaton.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string spec;
  size_t i = 0;
  for (; i < size && data[i]; ++i)
    spec += static_cast<char>(data[i]);
  ++i;

  const char* err = nullptr;
  std::unique_ptr<omega::emptiness_check_instantiator> inst(
    omega::emptiness_check_instantiator::construct(spec.c_str(), &err));
  if (!inst)
    {
      if (!err || err < spec.c_str() || err > spec.c_str() + spec.size())
        std::abort();
      return 0;
    }
  if (err)
    std::abort();

  static omega::bdd_allocator alloc;
  static int first = alloc.allocate_variables(2);
  const int states = 6;
  test::graph g(states);
  bdd neg = bdd_nithvar(first) & bdd_nithvar(first + 1);
  bdd all = omega::compute_all_acceptance_conditions(neg);
  bdd marks[4] = {bddfalse, bdd_ithvar(first) & bdd_nithvar(first + 1),
                  bdd_nithvar(first) & bdd_ithvar(first + 1), all};
  for (; i < size; ++i)
    g[data[i] % states].push_back(
      {(data[i] / states) % states, bddtrue, marks[(data[i] >> 6) & 3]});
  {
    test::graph_automaton a(g);
    a.all_ = all;
    a.neg_ = neg;
    std::unique_ptr<omega::emptiness_check> ec;
    try
      {
        ec.reset(inst->instantiate(&a));
      }
    catch (const std::invalid_argument&)
      {
        // A check that does not handle the automaton's acceptance
        // conditions refuses it: a clean refusal, nothing more to run.
        return 0;
      }
    std::unique_ptr<omega::emptiness_check_result> res(ec->check());
    if (res)
      {
        std::unique_ptr<omega::tgba_run> run(res->accepting_run());
        if (!run || run->cycle.empty())
          std::abort();
        const omega::state* first_state
          = run->prefix.empty() ? run->cycle.front().s : run->prefix.front().s;
        if (static_cast<const test::int_state*>(first_state)->n != 0)
          std::abort();
      }
    ec.reset();
  }
  if (test::int_state::live != 0)
    std::abort();
  return 0;
}

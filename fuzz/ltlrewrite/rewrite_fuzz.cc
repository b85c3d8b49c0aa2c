// Feeds parsed properties to the formula passes: every rewriting pass, the
// reduction loop (with the options that the first byte picks on short
// inputs), the reduction by language containment, syntactic implication,
// the classes and the graph writer; every result is released.  Too deep
// formulas must be refused cleanly, timed ones reduced without a throw.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlparse/public.hh"
#include "omega/ltlvisit/basicreduce.hh"
#include "omega/ltlvisit/contain.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/ltlvisit/dotty.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/reduce.hh"
#include "omega/ltlvisit/simpfg.hh"
#include "omega/ltlvisit/syntimpl.hh"
#include "omega/ltlvisit/tunabbrev.hh"

namespace
{
  using namespace omega::ltl;

  void run_passes(const formula* f, int options)
  {
    formula* results[] = {
      unabbreviate_logic(f),
      unabbreviate_ltl(f),
      simplify_f_g(f),
      negative_normal_form(f, false),
      negative_normal_form(f, true),
      basic_reduce(f),
      reduce(f, Reduce_Basics),
      reduce(f, options),
      nullptr,
    };
    if (options
        & (Reduce_Containment_Checks | Reduce_Containment_Checks_Stronger))
      results[8] = reduce_tau03(f, options & Reduce_Containment_Checks);
    const formula* n = results[3];
    syntactic_implication(f, n);
    syntactic_implication(n, f);
    syntactic_implication_neg(f, n, false);
    syntactic_implication_neg(n, f, true);
    is_eventual(f);
    is_universal(n);
    std::ostream sink(nullptr);
    dotty(sink, f);
    for (formula* r: results)
      if (r)
        r->destroy();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size)
{
  if (size == 0)
    return 0;
  // The further reductions take cubic time, and those by containment
  // translate subformulas into automata, which can grow exponentially: only
  // on short texts, and the containment ones on the shortest when the first
  // byte also has its bit 32.
  int options = Reduce_Basics;
  if (size <= 16 && (data[0] & 32))
    options = data[0] & 31;
  else if (size <= 64)
    options = data[0] & 7;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  formula_syntax_errors errors;
  formula* f = parse(text, errors, default_environment::instance());
  if (!f)
    return 0;
  try
    {
      run_passes(f, options);
    }
  catch (const formula_too_deep&)
    {
      // Refused before anything was built.
    }
  f->destroy();
  return 0;
}

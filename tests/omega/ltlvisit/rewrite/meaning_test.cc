// The passes must preserve the meaning of formulas: random formulas are
// evaluated, before and after each pass, on random lasso words by the
// evaluator of the fixtures, which knows nothing of the passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/basicreduce.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "omega/ltlvisit/reduce.hh"
#include "omega/ltlvisit/simpfg.hh"
#include "omega/ltlvisit/syntimpl.hh"
#include "omega/ltlvisit/tunabbrev.hh"
#include "omega/misc/random.hh"
#include "src/optimization.hh"
#include "tests/support/formula_fixtures.hh"

namespace
{
  using namespace omega::ltl;
  using fixtures::held;
  using fixtures::lasso;

  // Propositions and words are drawn from these three names, so props(n) needs n of at most 3.
  const std::vector<std::string> names = {"a", "b", "c"};

  struct props
  {
    std::vector<held> held_props;
    atomic_proposition_set set;

    explicit props(unsigned n)
    {
      for (unsigned i = 0; i < n; ++i)
        {
          held_props.emplace_back(names[i]);
          // The set stores the formula pointers, not the held objects, so vector growth in
          // held_props does not invalidate them.
          set.insert(static_cast<const atomic_prop*>(held_props.back().get()));
        }
    }
  };

  std::vector<lasso> words(unsigned n)
  {
    std::vector<lasso> w;
    for (unsigned i = 0; i < n; ++i)
      w.push_back(fixtures::random_lasso(names, 5));
    return w;
  }

  struct named_pass
  {
    const char* name;
    std::function<formula*(const formula*)> run;
  };

  TEST(Meaning, PassesPreserveIt)
  {
    const std::vector<named_pass> passes = {
      {"unabbreviate_logic", unabbreviate_logic},
      {"unabbreviate_ltl", unabbreviate_ltl},
      {"simplify_f_g", simplify_f_g},
      {"negative_normal_form",
       [](const formula* f) { return negative_normal_form(f, false); }},
      {"!negative_normal_form(!)",
       [](const formula* f) {
         // For r to keep f's meaning, negative_normal_form(f, true) must give a form of !f, and
         // the Not brings it back.
         formula* n = negative_normal_form(f, true);
         formula* r = unop::instance(unop::Not, n);
         return r;
       }},
      {"basic_reduce", basic_reduce},
      {"reduce 0", [](const formula* f) { return reduce(f, 0); }},
      {"reduce 1", [](const formula* f) { return reduce(f, 1); }},
      {"reduce 2", [](const formula* f) { return reduce(f, 2); }},
      {"reduce 4", [](const formula* f) { return reduce(f, 4); }},
      {"reduce 7", [](const formula* f) { return reduce(f, 7); }},
      {"optimization",
       [](const formula* f) { return XYZ::optimization(f->clone()); }},
    };

    // Both generators get fixed seeds, so a failure repeats with the same formulas and words.
    omega::srand(20261212);
    std::srand(4242);
    props p(3);
    random_ltl rl(&p.set);
    unsigned live = fixtures::live_nodes();
    const int formulas = 3000 / fixtures::sanitizer_divisor;
    int changed = 0;
    for (int i = 0; i < formulas; ++i)
      {
        // Formula lengths cycle from 1 to 14.
        held f(rl.generate(1 + i % 14));
        std::vector<lasso> ws = words(8);
        std::vector<std::vector<bool>> expect;
        for (const lasso& w: ws)
          expect.push_back(fixtures::eval(f, w));
        for (const named_pass& pass: passes)
          {
            held g(pass.run(f));
            // Rewrites are counted by pointer, so a pass returning f's own node counts as no
            // change.
            changed += g.get() != f.get();
            for (std::size_t k = 0; k < ws.size(); ++k)
              if (fixtures::eval(g, ws[k]) != expect[k])
                {
                  ADD_FAILURE()
                    << pass.name << " changed the meaning of\n  "
                    << f.get()->dump() << "\ninto\n  " << g.get()->dump();
                  break;
                }
          }
        // Testing stops at the first formula with a failure, so one fault does not flood the
        // output.
        if (HasFailure())
          break;
      }
    // Over 12 passes per formula, changed exceeds formulas only if more than one pass in twelve
    // rewrote on average.
    EXPECT_GT(changed, formulas); // the passes did rewrite
    // Every result and intermediate must be released by now.
    EXPECT_EQ(fixtures::live_nodes(), live);
  }

  // Every position where `f` holds must be one where `g` holds.
  bool implied_on(const formula* f, const formula* g,
                  const std::vector<lasso>& ws)
  {
    // Any position where f holds and g does not refutes the implication.
    for (const lasso& w: ws)
      {
        std::vector<bool> vf = fixtures::eval(f, w), vg = fixtures::eval(g, w);
        for (std::size_t i = 0; i < vf.size(); ++i)
          if (vf[i] && !vg[i])
            return false;
      }
    return true;
  }

  TEST(Meaning, SyntacticImplicationIsSound)
  {
    omega::srand(99);
    std::srand(99);
    props p(2);
    random_ltl rl(&p.set);
    int found = 0, found_neg = 0;
    const int rounds = 3000 / fixtures::sanitizer_divisor;
    for (int i = 0; i < rounds; ++i)
      {
        held f(rl.generate(1 + i % 7));
        // Using i / 7 varies g's length independently of f's, covering all 7 by 7 length pairs.
        held g(rl.generate(1 + (i / 7) % 7));
        // Pairs related by construction imply more often.
        held fg(
          multop::instance(multop::And, f.get()->clone(), g.get()->clone()));
        held gf(
          multop::instance(multop::Or, g.get()->clone(), f.get()->clone()));
        std::vector<lasso> ws = words(10);
        // The last three pairs imply by construction (f&g => g, f => g|f, f&g => g|f), giving the
        // checker true cases to prove.
        const formula* pairs[][2]
          = {{f, g}, {g, f}, {fg, g}, {f, gf}, {fg, gf}};
        for (auto& pr: pairs)
          {
            if (syntactic_implication(pr[0], pr[1]))
              {
                ++found;
                EXPECT_TRUE(implied_on(pr[0], pr[1], ws))
                  << pr[0]->dump() << " => " << pr[1]->dump();
              }
            // right = true claims pr[0] implies !pr[1]; right = false claims !pr[0] implies pr[1],
            // as the branches check.
            for (bool right: {false, true})
              if (syntactic_implication_neg(pr[0], pr[1], right))
                {
                  ++found_neg;
                  held nf(unop::instance(unop::Not, pr[0]->clone()));
                  held ng(unop::instance(unop::Not, pr[1]->clone()));
                  if (right)
                    EXPECT_TRUE(implied_on(pr[0], ng, ws))
                      << pr[0]->dump() << " => !" << pr[1]->dump();
                  else
                    EXPECT_TRUE(implied_on(nf, pr[1], ws))
                      << "!" << pr[0]->dump() << " => " << pr[1]->dump();
                }
          }
        if (HasFailure())
          break;
      }
    // With five pairs per round, this requires more than one proven pair per round on average.
    EXPECT_GT(found, rounds);
    EXPECT_GT(found_neg, rounds / 30);
  }

  TEST(Meaning, ClassesAreSound)
  {
    omega::srand(7);
    std::srand(7);
    props p(2);
    random_ltl rl(&p.set);
    int eventual = 0, universal = 0;
    const int rounds = 3000 / fixtures::sanitizer_divisor;
    for (int i = 0; i < rounds; ++i)
      {
        held f(rl.generate(1 + i % 12));
        std::vector<lasso> ws = words(8);
        // An eventual f must agree with F f, and a universal f with G f, at every position of
        // every word.
        if (is_eventual(f))
          {
            ++eventual;
            held ff(unop::instance(unop::F, f.get()->clone()));
            for (const lasso& w: ws)
              ASSERT_EQ(fixtures::eval(ff, w), fixtures::eval(f, w))
                << f.get()->dump() << " is not eventual";
          }
        if (is_universal(f))
          {
            ++universal;
            held gf(unop::instance(unop::G, f.get()->clone()));
            for (const lasso& w: ws)
              ASSERT_EQ(fixtures::eval(gf, w), fixtures::eval(f, w))
                << f.get()->dump() << " is not universal";
          }
      }
    // These floors ensure enough formulas were classified for the checks to mean something.
    EXPECT_GT(eventual, rounds / 30);
    EXPECT_GT(universal, rounds / 30);
  }
}

// Deeply nested formulas: the passes refuse them with an exception before
// building anything, and accept everything up to the limit without
// exhausting the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/basicreduce.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/ltlvisit/dotty.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/reduce.hh"
#include "omega/ltlvisit/simpfg.hh"
#include "omega/ltlvisit/syntimpl.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/ltlvisit/tunabbrev.hh"
#include "src/optimization.hh"
#include "tests/support/formula_fixtures.hh"

namespace
{
  using namespace omega::ltl;
  using fixtures::held;

  // A chain of `depth` nodes: shape 0 nests X, shape 1 nests the right
  // operand of Xor (which unabbreviation makes three times deeper), shape 2
  // alternates And and U over fresh propositions.
  formula* chain(int depth, int shape)
  {
    formula* f = default_environment::instance().require("p");
    for (int i = 1; i < depth; ++i)
      switch (shape)
        {
        case 0:
          f = unop::instance(unop::X, f);
          break;
        case 1:
          f = binop::instance(binop::Xor,
                              default_environment::instance().require("q"), f);
          break;
        default:
          {
            formula* q = default_environment::instance().require(
              "q" + std::to_string(i % 7));
            f = i % 2 ? multop::instance(multop::And, q, f)
                      : binop::instance(binop::U, q, f);
          }
        }
    return f;
  }

  typedef std::function<void(const formula*)> pass;

  const std::vector<std::pair<const char*, pass>>& passes()
  {
    static const std::vector<std::pair<const char*, pass>> p = {
      {"unabbreviate_logic",
       [](const formula* f) { unabbreviate_logic(f)->destroy(); }},
      {"unabbreviate_ltl",
       [](const formula* f) { unabbreviate_ltl(f)->destroy(); }},
      {"negative_normal_form",
       [](const formula* f) { negative_normal_form(f, true)->destroy(); }},
      {"simplify_f_g", [](const formula* f) { simplify_f_g(f)->destroy(); }},
      {"basic_reduce", [](const formula* f) { basic_reduce(f)->destroy(); }},
      {"reduce", [](const formula* f) { reduce(f, 1)->destroy(); }},
      {"syntactic_implication",
       [](const formula* f) {
         held b("b");
         syntactic_implication(f, b);
         syntactic_implication(b, f);
       }},
      {"syntactic_implication_neg",
       [](const formula* f) {
         held b("b");
         syntactic_implication_neg(f, b, false);
         syntactic_implication_neg(b, f, true);
       }},
      {"classification", [](const formula* f) { is_eventual(f); }},
      {"dotty",
       [](const formula* f) {
         std::ostringstream os;
         dotty(os, f);
       }},
    };
    return p;
  }

  TEST(Depth, Measured)
  {
    for (int shape: {0, 1, 2})
      for (int d: {1, 2, 10, 30000})
        {
          held f(chain(d, shape));
          EXPECT_EQ(formula_depth(f), d) << "shape " << shape;
        }
    held shared("(& (X (X a)) (U (X (X a)) b))");
    EXPECT_EQ(formula_depth(shared), 5);
  }

  TEST(Depth, TooDeepIsRefused)
  {
    unsigned live = fixtures::live_nodes();
    for (int shape: {0, 1, 2})
      {
        held f(chain(20000, shape));
        unsigned nodes = fixtures::live_nodes();
        unsigned refs = fixtures::refs(f);
        for (const auto& p: passes())
          {
            SCOPED_TRACE(p.first);
            try
              {
                p.second(f);
                ADD_FAILURE() << "accepted";
              }
            catch (const formula_too_deep& e)
              {
                EXPECT_EQ(e.depth(), 20000);
                EXPECT_NE(std::string(e.what()).find("nested too deeply"),
                          std::string::npos);
              }
            EXPECT_EQ(fixtures::live_nodes(), nodes) << "nodes left behind";
            EXPECT_EQ(fixtures::refs(f), refs);
          }
      }
    EXPECT_EQ(fixtures::live_nodes(), live);
  }

  TEST(Depth, UpToTheLimitIsAccepted)
  {
    unsigned live = fixtures::live_nodes();
    for (int shape: {0, 1, 2})
      {
        held f(chain(max_rewrite_depth, shape));
        for (const auto& p: passes())
          {
            SCOPED_TRACE(p.first);
            EXPECT_NO_THROW(p.second(f));
          }
        // Including the whole simplification of a run.
        held g(XYZ::optimization(f.get()->clone()));
      }
    // The further reductions rewrite every operand with the whole loop,
    // which takes time on deep formulas: a shallower chain for them.
    for (int shape: {0, 1, 2})
      {
        held f(chain(max_rewrite_depth / 10, shape));
        held g(reduce(f, 7));
      }
    EXPECT_EQ(fixtures::live_nodes(), live);
  }

  // A round of the reduction may settle one level of nested eventualities
  // only: the rounds follow the depth, up to the limit, and the answer is
  // the fixed point.
  TEST(Depth, NestedEventualitiesReduceAtAnyDepth)
  {
    unsigned live = fixtures::live_nodes();
    struct
    {
      const char* step; // opens one level, or two for two operators
      int times;
    } cases[] = {
      {"(F ", 101},
      {"(F ", max_rewrite_depth - 1},
      {"(G (F ", 101},
      {"(X (F ", 101},
    };
    for (const auto& c: cases)
      {
        std::string step = c.step, text;
        for (int i = 0; i < c.times; ++i)
          text += step;
        text += "p" + std::string(std::count(text.begin(), text.end(), '('), ')');
        SCOPED_TRACE(step + std::to_string(c.times));
        held f(text);
        held r(reduce(f, Reduce_Basics));
        held again(reduce(r, Reduce_Basics));
        EXPECT_EQ(to_string(again), to_string(r));
      }
    EXPECT_EQ(fixtures::live_nodes(), live);
  }

  TEST(Depth, OptimizationEndsTheRunOnTooDeep)
  {
    EXPECT_EXIT(
      {
        formula* f = chain(max_rewrite_depth + 1, 0);
        XYZ::optimization(f);
      },
      ::testing::ExitedWithCode(1), "nested too deeply");
  }
}

// Tests of the simplification of the property before its translation.
#include <gtest/gtest.h>

#include <string>

#include "omega/ltlast/allnodes.hh"
#include "src/optimization.hh"
#include "tests/support/formula_fixtures.hh"

namespace
{
  using namespace omega::ltl;
  using fixtures::held;

  // Results are compared by pointer with the node built from out, so equal formulas must be the
  // same node.
  TEST(Optimization, SimplifiesAndReleasesEverything)
  {
    struct
    {
      const char* in;
      const char* out;
    } cases[] = {
      // A universal property arrives negated.
      {"(! (G (-> a (F b))))", "(F (& a (G (! b))))"},
      {"(! (G (F a)))", "(F (G (! a)))"},
      {"(<-> a (X b))", "(| (& a (X b)) (& (! a) (X (! b))))"},
      {"(^ a b)", "(| (& a (! b)) (& b (! a)))"},
      {"(! (U[x<=5] a (& b (X c))))", "(R[x<=5] (! a) (| (! b) (X (! c))))"},
      {"(& (X a) (X b))", "(X (& a b))"},
      {"(U a b)", "(U a b)"},
      {"1", "1"},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.in);
        unsigned live = fixtures::live_nodes();
        {
          formula* f = fixtures::make(c.in);
          // extra keeps f alive after optimization takes its reference, and refs is read while
          // both are held.
          held extra(f->clone()); // watches what happens to f
          unsigned refs = fixtures::refs(f);
          held r(XYZ::optimization(f)); // takes over one reference
          // When the result is f itself, the returned reference is counted too, so the drop (for
          // example 2 to 1) is checked only for a new node.
          if (r.get() != extra.get())
            {
              EXPECT_EQ(fixtures::refs(extra), refs - 1)
                << "the caller's reference was not taken over";
            }
          held expected(c.out);
          EXPECT_EQ(r.get(), expected.get())
            << "got " << r.get()->dump() << "\nexpected "
            << expected.get()->dump();
        }
        // This check runs after r, extra and expected leave the inner scope.
        EXPECT_EQ(fixtures::live_nodes(), live) << "intermediates left alive";
      }
  }

  TEST(Optimization, ResultOwnsOneReference)
  {
    unsigned live = fixtures::live_nodes();
    formula* f = fixtures::make("(! (-> (F a) (G (X (X b)))))");
    formula* r = XYZ::optimization(f);
    // The result carries exactly one reference, so one destroy releases it and every intermediate.
    EXPECT_EQ(fixtures::refs(r), 1u);
    r->destroy();
    EXPECT_EQ(fixtures::live_nodes(), live);
  }
}

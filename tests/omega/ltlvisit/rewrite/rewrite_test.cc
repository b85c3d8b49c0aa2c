// Rewrite tables of the simplification passes and the reductions.  Every
// case also checks that the pass leaves its argument's reference count as
// it was and that nothing is left alive once the result is released.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/basicreduce.hh"
#include "omega/ltlvisit/contain.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/reduce.hh"
#include "omega/ltlvisit/simpfg.hh"
#include "omega/ltlvisit/tunabbrev.hh"
#include "tests/support/formula_fixtures.hh"

namespace
{
  using namespace omega::ltl;
  using fixtures::held;

  // A pass as the tables call it: it reads its argument and returns a formula that check() holds
  // and releases; passes that take more parameters are wrapped in lambdas that fix them, and the
  // numbers given to reduce are passed on unchanged.
  typedef std::function<formula*(const formula*)> pass;

  // Maps the pass names used in the tables to their functions. The function-local static is built
  // once, on the first call, and shared by every later case; check() looks a name up with at(), so
  // a misspelt name throws std::out_of_range and fails that test.
  const std::map<std::string, pass>& passes()
  {
    static const std::map<std::string, pass> p = {
      {"unabbreviate_logic", unabbreviate_logic},
      {"unabbreviate_ltl", unabbreviate_ltl},
      {"nnf", [](const formula* f) { return negative_normal_form(f); }},
      {"nnf_negated",
       [](const formula* f) { return negative_normal_form(f, true); }},
      {"simplify_f_g", simplify_f_g},
      {"basic_reduce", basic_reduce},
      {"reduce0", [](const formula* f) { return reduce(f, 0); }},
      {"reduce1", [](const formula* f) { return reduce(f, 1); }},
      {"reduce2", [](const formula* f) { return reduce(f, 2); }},
      {"reduce4", [](const formula* f) { return reduce(f, 4); }},
      {"reduce7", [](const formula* f) { return reduce(f, 7); }},
      {"reduce8", [](const formula* f) { return reduce(f, 8); }},
      {"reduce16", [](const formula* f) { return reduce(f, 16); }},
      {"reduce24", [](const formula* f) { return reduce(f, 24); }},
      {"reduce31", [](const formula* f) { return reduce(f, 31); }},
      {"tau03", [](const formula* f) { return reduce_tau03(f, false); }},
      {"tau03+", [](const formula* f) { return reduce_tau03(f, true); }},
    };
    // Returns a reference to the static, which lives until the program exits, so callers may keep
    // it.
    return p;
  }

  // One table row: the pass is run on the parsed input and its result is compared with the parsed
  // output.
  struct rewrite_case
  {
    // A key of passes(); it must be spelt exactly as there.
    const char* pass;
    const char* in;
    const char* out; // null: the input itself
  };

  // Runs one row in nested scopes so that each count is read at the right time. The live count is
  // taken before anything is built. The argument's reference count is taken while both the input
  // and the extra reference exist. It is compared only after the result and the expectation are
  // released, because those may be references to the input itself. The live count is compared
  // again after the input is released too.
  void check(const rewrite_case& c)
  {
    // Labels every failure below with the pass and the input, because one test body runs many
    // rows.
    SCOPED_TRACE(std::string(c.pass) + " of " + c.in);
    // Baseline taken before the input is parsed, so the final comparison covers every node the row
    // creates.
    unsigned live = fixtures::live_nodes();
    {
      held in(c.in);
      held extra(in.get()->clone()); // the caller's own reference
      // Taken after the extra reference exists, so the baseline counts both of the test's own
      // references.
      unsigned refs = fixtures::refs(in);
      {
        // The result goes into a held, so it is released when the inner scope ends.
        held out(passes().at(c.pass)(in));
        // With no expected text the pass must hand back its argument; cloning gives the
        // expectation a reference of its own to release.
        held expected(c.out ? fixtures::make(c.out) : in.get()->clone());
        // Addresses are compared, so a row passes only if building the same formula twice yields
        // the same node; the dumps show both structures on failure.
        EXPECT_EQ(out.get(), expected.get())
          << "got      " << out.get()->dump() << "\nexpected "
          << expected.get()->dump();
      }
      // Read after the inner scope has closed. A pass that kept a reference to its argument, or
      // released one it did not own, shows here as a changed count.
      EXPECT_EQ(fixtures::refs(in), refs)
        << "the pass changed its argument's references";
    }
    // Read after both scopes, so a node leaked by the pass, or by building the expectation, shows
    // here.
    EXPECT_EQ(fixtures::live_nodes(), live) << "nodes left alive";
  }

  // Runs the rows in order; EXPECT failures do not stop the loop, so one call reports every
  // failing row.
  void check_all(const std::vector<rewrite_case>& cases)
  {
    for (const auto& c: cases)
      check(c);
  }

  // unabbreviate_logic rewrites ^, -> and <-> into &, | and ! at any depth, under timed operators
  // too, and leaves W, M, R, X, G and F as written. (^ a a) yields the same conjunction (& a (!
  // a)) twice, and the table expects a single copy. unabbreviate_ltl also turns G into R 0 and F
  // into U 1, keeps W, and rewrites -> as well.
  TEST(Unabbreviate, Logic)
  {
    check_all({
      {"unabbreviate_logic", "(^ a b)", "(| (& a (! b)) (& b (! a)))"},
      {"unabbreviate_logic", "(-> a b)", "(| (! a) b)"},
      {"unabbreviate_logic", "(<-> a b)", "(| (& a b) (& (! a) (! b)))"},
      {"unabbreviate_logic", "(U (-> a b) (F (^ a a)))",
       "(U (| (! a) b) (F (& a (! a))))"},
      {"unabbreviate_logic", "(U[x<=5] (-> a b) c)", "(U[x<=5] (| (! a) b) c)"},
      {"unabbreviate_logic", "(next (SR[y>3] (<-> a b) c))",
       "(next (SR[y>3] (| (& a b) (& (! a) (! b))) c))"},
      {"unabbreviate_logic", "(W a (M b (R c (X (G (F d))))))", nullptr},
      {"unabbreviate_ltl", "(G (F a))", "(R 0 (U 1 a))"},
      {"unabbreviate_ltl", "(W a b)", nullptr},
      {"unabbreviate_ltl", "(-> a (X (F b)))", "(| (! a) (X (U 1 b)))"},
      {"unabbreviate_ltl", "(U[x<=2] (G a) b)", "(U[x<=2] (R 0 a) b)"},
    });
  }

  // Each negation moves one level inward through the dual operator: U and R swap, W and M swap, F
  // and G swap, X lets it pass, and ^ and <-> swap into each other. Double negations vanish and (!
  // 1) becomes 0. An -> that is not negated stays an ->, with only its operands normalised. A
  // negation on top of finish stays in place. nnf_negated treats its argument as already negated.
  TEST(NegativeNormalForm, PushesNegationsToAtoms)
  {
    check_all({
      {"nnf", "(! (-> a b))", "(& a (! b))"},
      {"nnf", "(! (<-> a b))", "(^ a b)"},
      {"nnf", "(! (^ a b))", "(<-> a b)"},
      {"nnf", "(! (X a))", "(X (! a))"},
      {"nnf", "(! (! a))", "a"},
      {"nnf", "(! (F (G a)))", "(G (F (! a)))"},
      {"nnf", "(! (U a b))", "(R (! a) (! b))"},
      {"nnf", "(! (R a b))", "(U (! a) (! b))"},
      {"nnf", "(! (W a b))", "(M (! a) (! b))"},
      {"nnf", "(! (M a b))", "(W (! a) (! b))"},
      {"nnf", "(! (& a (| b (! c))))", "(| (! a) (& (! b) c))"},
      {"nnf", "(-> (! (! a)) (! (& b c)))", "(-> a (| (! b) (! c)))"},
      {"nnf", "(! (finish a))", "(! (finish a))"},
      {"nnf", "(finish (! (! a)))", "(finish a)"},
      {"nnf_negated", "1", "0"},
      {"nnf_negated", "0", "1"},
      {"nnf_negated", "a", "(! a)"},
      {"nnf", "(! 1)", "0"},
    });
  }

  // Timed until and release, strict or not, swap under negation and keep their bound. A bound
  // written without a variable, such as [>3], reads back with x in front, as the clone test also
  // shows. Constant operands flip as well: (U[z<7] 1 b) gives R[z<7] with 0 on the left.
  TEST(NegativeNormalForm, TimedDuals)
  {
    check_all({
      {"nnf", "(! (U[x<=5] a b))", "(R[x<=5] (! a) (! b))"},
      {"nnf", "(! (R[x<=5] a b))", "(U[x<=5] (! a) (! b))"},
      {"nnf", "(! (SU[>3] a b))", "(SR[x>3] (! a) (! b))"},
      {"nnf", "(! (SR[y>=2] a b))", "(SU[y>=2] (! a) (! b))"},
      {"nnf", "(! (U[z<7] 1 b))", "(R[z<7] 0 (! b))"},
      {"nnf", "(! (next (U[x<=5] a b)))", "(next (R[x<=5] (! a) (! b)))"},
      {"nnf", "(U[x<=5] (! (! a)) b)", "(U[x<=5] a b)"},
    });
  }

  // Only the four constant forms become F or G: U with 1 on the left, R with 0 on the left, W with
  // 0 on the right and M with 1 on the right. The mirrored forms are left as they are. The rewrite
  // also reaches operands under X and under timed operators.
  TEST(SimplifyFG, UntilAndReleaseForms)
  {
    check_all({
      {"simplify_f_g", "(U 1 a)", "(F a)"},
      {"simplify_f_g", "(U a 1)", nullptr},
      {"simplify_f_g", "(R 0 a)", "(G a)"},
      {"simplify_f_g", "(R a 0)", nullptr},
      {"simplify_f_g", "(W a 0)", "(G a)"},
      {"simplify_f_g", "(M a 1)", "(F a)"},
      {"simplify_f_g", "(X (U 1 (R 0 a)))", "(X (F (G a)))"},
      {"simplify_f_g", "(U[x<=5] (U 1 a) b)", "(U[x<=5] (F a) b)"},
    });
  }

  // Until-like nodes whose right side decides them collapse to that side, a shared X moves
  // outward, and G a on the right turns U into W or absorbs it. For (U a (| b (G a) c)), the G a
  // disjunct is dropped and the U becomes W over the remaining (| b c). The last row shows that ^
  // is not folded even when both of its operands reduce to constants.
  TEST(BasicReduce, UntilAndRelease)
  {
    check_all({
      {"basic_reduce", "(W a 0)", "(G a)"},
      {"basic_reduce", "(M a 1)", "(F a)"},
      {"basic_reduce", "(U a 1)", "1"},
      {"basic_reduce", "(R a 0)", "0"},
      {"basic_reduce", "(W a 1)", "1"},
      {"basic_reduce", "(U (X a) (X b))", "(X (U a b))"},
      {"basic_reduce", "(M (X a) (X (X b)))", "(X (M a (X b)))"},
      {"basic_reduce", "(U a (G a))", "(G a)"},
      {"basic_reduce", "(W a (G a))", "(G a)"},
      {"basic_reduce", "(U a (| (G a) b))", "(W a b)"},
      {"basic_reduce", "(U a (| b (G a) c))", "(W a (| b c))"},
      {"basic_reduce", "(R a (F a))", "(F a)"},
      {"basic_reduce", "(R a (& (F a) b))", "(M a b)"},
      {"basic_reduce", "(M a (& b (F a)))", "(M a b)"},
      {"basic_reduce", "(U a (G b))", nullptr},
      {"basic_reduce", "(^ (U a 1) (R b 0))", "(^ 1 0)"},
    });
  }

  // F and G move inside X, and stacked X are all hoisted: F (X (X a)) gives X (X (F a)). An X over
  // G F is dropped, and inside a conjunction under X only the G F operand leaves the X. (! (X 1))
  // reduces its operand but does not fold the negation into 0. finish keeps its place, with its
  // operand reduced.
  TEST(BasicReduce, UnaryOperators)
  {
    check_all({
      {"basic_reduce", "(G (R a b))", "(G b)"},
      {"basic_reduce", "(F (X a))", "(X (F a))"},
      {"basic_reduce", "(G (X a))", "(X (G a))"},
      {"basic_reduce", "(F (X (X a)))", "(X (X (F a)))"},
      {"basic_reduce", "(X 1)", "1"},
      {"basic_reduce", "(F 0)", "0"},
      {"basic_reduce", "(G 1)", "1"},
      {"basic_reduce", "(X (G (F a)))", "(G (F a))"},
      {"basic_reduce", "(X (& a (G (F b))))", "(& (X a) (G (F b)))"},
      {"basic_reduce", "(X (| (G (F a)) (G (F b))))", "(G (F (| a b)))"},
      {"basic_reduce", "(G (| a (G (F b))))", "(| (G a) (G (F b)))"},
      {"basic_reduce", "(! (X 1))", "(! 1)"},
      {"basic_reduce", "(finish (U a 1))", "(finish 1)"},
    });
  }

  // Conjuncts with the same X or G merge, but plain F do not, while F G do. Untils and weak untils
  // with the same right side merge. A W whose right side is also required eventually by F b
  // becomes a U. R with an F of its left side becomes M. In the last row, d does not merge and
  // comes first, followed by the merged X group and then the merged G group.
  TEST(BasicReduce, Conjunctions)
  {
    check_all({
      {"basic_reduce", "(& (X a) (X b))", "(X (& a b))"},
      {"basic_reduce", "(& (G a) (G b))", "(G (& a b))"},
      {"basic_reduce", "(& (F a) (F b))", nullptr},
      {"basic_reduce", "(& (F (G a)) (F (G b)))", "(F (G (& a b)))"},
      {"basic_reduce", "(& (U a c) (W b c))", "(U (& a b) c)"},
      {"basic_reduce", "(& (W a c) (W b c))", "(W (& a b) c)"},
      {"basic_reduce", "(& (W a b) (F b))", "(U a b)"},
      {"basic_reduce", "(& (F b) (W a b))", "(U a b)"},
      {"basic_reduce", "(& (R a b) (R a c))", "(R a (& b c))"},
      {"basic_reduce", "(& (R a b) (F a))", "(M a b)"},
      {"basic_reduce", "(& (F a) (R a b))", "(M a b)"},
      {"basic_reduce", "(& (F b) (U a b) (R b c))", "(& (U a b) (M b c))"},
      {"basic_reduce", "(& d (X a) (G b) (X c) (G e))",
       "(& d (X (& a c)) (G (& b e)))"},
    });
  }

  // The disjunctive duals of the conjunction rules: F and X merge, plain G does not, while G F
  // does. Untils with the same left side merge into one over the disjunction of their right sides,
  // and a G a disjunct turns a U a b into W a b. (M a c) | (G c) gives R a c only in the first
  // operand order.
  TEST(BasicReduce, Disjunctions)
  {
    check_all({
      {"basic_reduce", "(| (F a) (F b))", "(F (| a b))"},
      {"basic_reduce", "(| (X a) (X b))", "(X (| a b))"},
      {"basic_reduce", "(| (G a) (G b))", nullptr},
      {"basic_reduce", "(| (G (F a)) (G (F b)))", "(G (F (| a b)))"},
      {"basic_reduce", "(| (U a b) (U a c))", "(U a (| b c))"},
      {"basic_reduce", "(| (U a b) (W a c))", "(W a (| b c))"},
      {"basic_reduce", "(| (U a b) (G a))", "(W a b)"},
      {"basic_reduce", "(| (G a) (U a b))", "(W a b)"},
      {"basic_reduce", "(| (M a c) (M b c))", "(M (| a b) c)"},
      {"basic_reduce", "(| (R a c) (M b c))", "(R (| a b) c)"},
      // Combinations depend on which operand was made first.
      {"basic_reduce", "(| (M a c) (G c))", "(R a c)"},
      {"basic_reduce", "(| (G c) (M a c))", nullptr},
    });
  }

  // A timed until with 0 on its right becomes 0, and a timed release with 1 on its right becomes
  // 1. Unlike the untimed rows, U[x<=5] with 1 on the right and R[x<=5] with 0 on the right stay
  // as written. Operands of a timed node are reduced: (U a 1) becomes 1, and F (X b) becomes X (F
  // b). In the last row the two X conjuncts merge and are placed after the pending node, which
  // stays as written.
  TEST(BasicReduce, TimedOperators)
  {
    check_all({
      {"basic_reduce", "(U[x<=5] a 0)", "0"},
      {"basic_reduce", "(SU[x<=5] a 0)", "0"},
      {"basic_reduce", "(R[x<=5] a 1)", "1"},
      {"basic_reduce", "(SR[>3] a 1)", "1"},
      {"basic_reduce", "(U[x<=5] a 1)", nullptr},
      {"basic_reduce", "(R[x<=5] a 0)", nullptr},
      {"basic_reduce", "(U[x<=5] (U a 1) (F (X b)))", "(U[x<=5] 1 (X (F b)))"},
      // A pending obligation is not looked into.
      {"basic_reduce", "(next (U[x<=5] (U a 1) b))", nullptr},
      {"basic_reduce", "(& (X a) (next (U[x<=5] a b)) (X b))",
       "(& (next (U[x<=5] a b)) (X (& a b)))"},
    });
  }

  // Under reduce0 and reduce1 a plain (U a b) stays as written. In (| (F (X a)) (X b)), F (X a)
  // becomes X (F a), and the two X disjuncts then merge into X over (| b (F a)). (! (U[x<=5] a 0))
  // gives 1: the timed until with 0 on its right becomes 0, as in the basic table, and its
  // negation is 1.
  TEST(Reduce, Loop)
  {
    check_all({
      {"reduce0", "(! (-> a (U 1 b)))", "(& a (G (! b)))"},
      {"reduce0", "(! (W a 0))", "(F (! a))"},
      {"reduce0", "(U a b)", nullptr},
      {"reduce1", "(U a b)", nullptr},
      {"reduce1", "(! (| (F a) (F b)))", "(G (& (! a) (! b)))"},
      {"reduce1", "(& (X a) (X (! (! b))))", "(X (& a b))"},
      {"reduce1", "(| (F (X a)) (X b))", "(X (| b (F a)))"},
      {"reduce1", "(! (U[x<=5] a 0))", "1"},
      {"reduce1", "(-> (G a) (G b))", "(| (F (! a)) (G b))"},
    });
  }

  // An until or release collapses to its right side when the rows show the left side implying it.
  // For example, (U (& a b) a) gives a, while (U a (& a b)) stays. Operands that imply another
  // disjunct, or are implied by another conjunct, are dropped, and a complementary pair gives a
  // constant. The row for (| b (& c (! b)) (G (! b))) gives its input as the expected text, so
  // nothing there is removed.
  TEST(Reduce, SyntacticImplication)
  {
    check_all({
      {"reduce2", "(U a (& a b))", nullptr},
      {"reduce2", "(U (& a b) a)", "a"},
      {"reduce2", "(U (! a) a)", "(F a)"},
      {"reduce2", "(U a (U b c))", nullptr},
      {"reduce2", "(U (& a b) (U a c))", "(U a c)"},
      {"reduce2", "(W a (! a))", "1"},
      {"reduce2", "(W (& a b) (W a c))", "(W a c)"},
      {"reduce2", "(R (| a b) a)", "a"},
      {"reduce2", "(R a (! a))", "(G (! a))"},
      {"reduce2", "(R (| a b) (R a c))", "(R a c)"},
      {"reduce2", "(R (& a b) (R a c))", "(R (& a b) c)"},
      {"reduce2", "(M a (& a b))", "(& a b)"},
      {"reduce2", "(M (& a b) a)", nullptr},
      {"reduce2", "(M a (! a))", "0"},
      {"reduce2", "(M (| a b) (M a c))", "(M a c)"},
      {"reduce2", "(M (& a b) (R a c))", "(M (& a b) c)"},
      {"reduce2", "(| a (& a b))", "a"},
      {"reduce2", "(| (& a b) a)", "a"},
      {"reduce2", "(& a (| a b))", "a"},
      {"reduce2", "(& a (! a))", "0"},
      {"reduce2", "(| a (! a))", "1"},
      {"reduce2", "(& a (F a) (G a))", "(G a)"},
      {"reduce2", "(| b (& c (! b)) (G (! b)))", "(| b (& c (! b)) (G (! b)))"},
      {"reduce2", "(X (| a (& a b)))", "(X a)"},
    });
  }

  // With reduce4, an F on the right of U, or a G on the right of R, swallows the whole node. W
  // with a G on its left becomes a disjunction, and M with an F on its left becomes a conjunction.
  // Nested F and G keep only the inner pair: G (F (G a)) gives F (G a), while F (G a) itself
  // stays.
  TEST(Reduce, EventualAndUniversal)
  {
    check_all({
      {"reduce4", "(U a (F b))", "(F b)"},
      {"reduce4", "(R a (G b))", "(G b)"},
      {"reduce4", "(W (G a) b)", "(| (G a) b)"},
      {"reduce4", "(M (F a) b)", "(& (F a) b)"},
      {"reduce4", "(F (G a))", nullptr},
      {"reduce4", "(G (F (G a)))", "(F (G a))"},
      {"reduce4", "(F (G (F a)))", "(G (F a))"},
      {"reduce4", "(F (U 1 (& (F a) (F b))))", "(& (F a) (F b))"},
      {"reduce7", "(| (U a (F b)) (F c))", "(F (| b c))"},
    });
  }

  TEST(Reduce, ContainmentOptions)
  {
    // A null argument gives a null result under each of these option values.
    EXPECT_EQ(reduce(nullptr, 1), nullptr);
    EXPECT_EQ(reduce(nullptr, 8), nullptr);
    EXPECT_EQ(reduce(nullptr, 16), nullptr);
    // Several rows differ only in the option value: (X 1) stays under reduce8 but becomes 1 under
    // reduce16.
    check_all({
      // What neither the basic nor the syntactic rules see.
      {"reduce8", "(U (& a (F b)) (F b))", "(F b)"},
      {"reduce8", "(| (G a) (F (! a)))", "1"},
      {"reduce8", "(& (F (G a)) (G (F (! a))))", "0"},
      {"reduce8", "(| (F (G a)) (G (F a)))", "(G (F a))"},
      {"reduce8", "(X 1)", nullptr},
      {"reduce16", "(X 1)", "1"},
      {"reduce16", "(X (F (G a)))", "(F (G a))"},
      {"reduce31", "(| a (X (| (! a) (& b (! b)))) (G (F a)))",
       "(| a (X (! a)) (G (F a)))"},
      // Timed nodes stay, with their operands reduced; the reduction
      // never throws for them.
      {"reduce8", "(| (U[x<=5] a b) (& c (! c)))", "(U[x<=5] a b)"},
      {"reduce8", "(U (U[x<=5] a b) (U[x<=5] a b))", nullptr},
      {"reduce16", "(X (U[x<=5] a (| b (G (! b)) (F b))))",
       "(X (U[x<=5] a 1))"},
      {"reduce24", "(& (next (U[x<=5] a b)) (| c (! c)))",
       "(next (U[x<=5] a b))"},
    });
  }

  // Both variants fold complementary pairs into constants, apply absorption, and collapse (U (& a
  // b) b) to b. Neither variant changes F or G of an atom. Only tau03+ drops an X over 1 or over F
  // G. tau03 also rewrites -> as a disjunction.
  TEST(ReduceTau03, Rules)
  {
    check_all({
      {"tau03", "a", nullptr},
      {"tau03", "(| a (! a))", "1"},
      {"tau03+", "(| a (! a))", "1"},
      {"tau03", "(& a (! a))", "0"},
      {"tau03+", "(& a (! a))", "0"},
      {"tau03", "(| a (& a b))", "a"},
      {"tau03", "(& a (| a b))", "a"},
      {"tau03", "(U (& a b) b)", "b"},
      {"tau03+", "(U (& a b) b)", "b"},
      {"tau03", "(F a)", nullptr},
      {"tau03", "(G a)", nullptr},
      {"tau03+", "(F a)", nullptr},
      {"tau03+", "(G a)", nullptr},
      {"tau03", "(X 1)", nullptr},
      {"tau03+", "(X 1)", "1"},
      {"tau03+", "(X (F (G a)))", "(F (G a))"},
      {"tau03+", "(X a)", nullptr},
      {"tau03", "(W a (! a))", "1"},
      {"tau03", "(W (& a b) a)", "a"},
      {"tau03", "(R a (! a))", "(G (! a))"},
      {"tau03", "(R a (& a b))", "(& a b)"},
      {"tau03", "(M a (! a))", "0"},
      {"tau03", "(M (| a b) a)", "a"},
      {"tau03", "(-> a b)", "(| (! a) b)"},
      // Only the stronger rules compare the until as a whole with its
      // right side: (G !b) U b is b, though G !b does not imply b.
      {"tau03", "(U (G (! b)) b)", nullptr},
      {"tau03+", "(U (G (! b)) b)", "b"},
    });
  }

  // A timed node is kept, and the rules run on its untimed operands. A disjunct that folds to 1
  // still decides the whole disjunction, so the timed operand in (| (U[x<=5] a b) (| c (! c))) is
  // dropped. Identical timed operands are neither merged nor compared.
  TEST(ReduceTau03, TimedNodes)
  {
    check_all({
      // Below a timed node, untimed operands are reduced.
      {"tau03", "(U[x<=5] (| a (! a)) (& b (| b c)))", "(U[x<=5] 1 b)"},
      {"tau03", "(| (U[x<=5] a b) (& c (! c)))", "(U[x<=5] a b)"},
      {"tau03", "(| (U[x<=5] a b) (| c (! c)))", "1"},
      // A rule that would compare a timed operand is not applied.
      {"tau03", "(U (U[x<=5] a b) (U[x<=5] a b))", nullptr},
      {"tau03", "(& (U[x<=5] a b) (U[x<=5] a b) c)", nullptr},
      {"tau03+", "(X (U[x<=5] a b))", nullptr},
      {"tau03", "(X (U[x<=5] a (| b (! b))))", "(X (U[x<=5] a 1))"},
      // Constants decide without the other side.
      {"tau03", "(F (U[x<=5] a b))", nullptr},
      {"tau03", "(G (SR[>3] a b))", nullptr},
      {"tau03", "(finish (| a (! a)))", "(finish 1)"},
      // The child of a timed next-step is left as written.
      {"tau03", "(next (U[x<=5] (| a (! a)) b))", nullptr},
    });
  }

}

// Tests of the property parser: precedence, bounds, errors, nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/declenv.hh"
#include "omega/ltlparse/public.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/ltlvisit/tostring.hh"

namespace
{
  using namespace omega::ltl;

  // Tests parse against expected dumps and error lists, and checks precedence, bounds of timed
  // operators and the nesting limit. check parses each text in the given environment and compares
  // the dump, or "null", and the errors reduced to begin column, end column and message through
  // error_entry. It then uses live_nodes to verify that releasing the result returns the counted
  // tables to their earlier size. The remaining helpers only build expected messages or long
  // inputs.
  struct error_entry
  {
    unsigned begin, end;
    std::string message;
  };

  bool operator==(const error_entry& a, const error_entry& b)
  {
    return a.begin == b.begin && a.end == b.end && a.message == b.message;
  }

  std::ostream& operator<<(std::ostream& os, const error_entry& e)
  {
    return os << "(" << e.begin << ", " << e.end << ", " << e.message << ")";
  }

  // Constants are left out because they are not counted.
  unsigned live_nodes()
  {
    return atomic_prop::instance_count() + unop::instance_count()
           + binop::instance_count() + multop::instance_count()
           + tbinop::instance_count();
  }

  struct parse_case
  {
    std::string text;
    std::string dump; // "null" for no formula
    std::vector<error_entry> errors;
  };

  // Parses each text, compares the formula's dump and the error list, and
  // checks that releasing the result leaves no node behind.
  void check(const std::vector<parse_case>& cases,
             environment& env = default_environment::instance())
  {
    // The constants exist before any proposition, so they come first in
    // the operands of And and Or whatever ran before.
    constant::true_instance();
    constant::false_instance();
    for (const parse_case& c: cases)
      {
        // The count is taken per case, so nodes left by earlier cases do not matter.
        unsigned before = live_nodes();
        formula_syntax_errors errors;
        formula* f = parse(c.text, errors, env);
        EXPECT_EQ(f ? f->dump() : "null", c.dump) << "text: " << c.text;
        std::vector<error_entry> got;
        for (const parse_error& e: errors)
          got.push_back({e.first.begin.column, e.first.end.column, e.second});
        EXPECT_EQ(got, c.errors) << "text: " << c.text;
        if (f)
          f->destroy();
        // Nodes the parser built for pieces it discarded during recovery must be gone as well.
        EXPECT_EQ(live_nodes(), before) << "text: " << c.text;
      }
  }

  std::string unexpected(const std::string& what)
  {
    return "syntax error, unexpected " + what;
  }

  std::string missing(const std::string& op)
  {
    return "missing right operand for \"" + op + "\"";
  }

  TEST(Parser, CorrectFormulas)
  {
    // name=0 reads as a negation and name=1 as the name itself. Bounded <> and [] become timed U
    // and R with true or false on the left, the + forms give the TSU and TSR types, and a quoted
    // name may contain blanks and operators.
    check({
      {"a & b", "multop(And, AP(a), AP(b))", {}},
      {"p=0 -> X q=1", "binop(Implies, unop(Not, AP(p)), unop(X, AP(q)))", {}},
      {"!a=0", "unop(Not, unop(Not, AP(a)))", {}},
      {"true | 0", "multop(Or, constant(1), constant(0))", {}},
      {"a -> b W c M d",
       "binop(Implies, AP(a), binop(M, binop(W, AP(b), AP(c)), AP(d)))",
       {}},
      {"<>[<=3] p", "tbinop(TU_LEQ, 3, constant(1), AP(p))", {}},
      {"[+][>1] q", "tbinop(TSR_GT, 1, constant(0), AP(q))", {}},
      {"[][y>=2] q", "tbinop(TR_GEQ, 2, constant(0), AP(q))", {}},
      {"<+>[x<7] q", "tbinop(TSU_LT, 7, constant(1), AP(q))", {}},
      {"a SU[z>4] b R[x<=1] c",
       "tbinop(TR_LEQ, 1, tbinop(TSU_GT, 4, AP(a), AP(b)), AP(c))",
       {}},
      {"\"P.x < 3\" U[<=5] b", "tbinop(TU_LEQ, 5, AP(P.x < 3), AP(b))", {}},
    });
  }

  TEST(Parser, TimedTextsKeepTheirClock)
  {
    formula_syntax_errors errors;
    formula* f = parse("a U[<=5] b & <>[y2>10] c", errors);
    ASSERT_TRUE(errors.empty());
    // The order of the two timed nodes inside the And is not fixed by the text, so their texts are
    // sorted before comparing.
    const multop* m = dynamic_cast<const multop*>(f);
    ASSERT_NE(m, nullptr);
    std::vector<std::string> texts;
    for (unsigned i = 0; i < m->size(); ++i)
      texts.push_back(dynamic_cast<const tbinop*>(m->nth(i))->tstr_const());
    std::sort(texts.begin(), texts.end());
    // "<=5" was stored with clock x put in front, and "y2>10" kept its own clock.
    EXPECT_EQ(texts, (std::vector<std::string>{"x<=5", "y2>10"}));
    f->destroy();
  }

  // Each text parses to the same node as its fully parenthesised form.
  TEST(Parser, PrecedenceAndAssociativity)
  {
    struct same
    {
      std::string text, parenthesised;
    };
    // Implication and equivalence share the weakest, left-associative level, followed by or, xor
    // and and; the binary temporal operators, timed or not, are left-associative above and, and
    // unary operators bind tighter than any binary one.
    for (const same& c: std::vector<same>{
           {"a -> b <-> c", "(a -> b) <-> c"},
           {"a <-> b -> c", "(a <-> b) -> c"},
           {"a | b & c", "a | (b & c)"},
           {"a ^ b & c", "a ^ (b & c)"},
           {"a | b ^ c", "a | (b ^ c)"},
           {"a & b U c", "a & (b U c)"},
           {"a U b R c", "(a U b) R c"},
           {"a W b M c", "(a W b) M c"},
           {"F a U b", "(F a) U b"},
           {"! a & b", "(! a) & b"},
           {"X a R[x<2] b", "(X a) R[x<2] b"},
           {"a U[x<=5] b U c", "(a U[x<=5] b) U c"},
           {"<>[<=2] a U b", "(<>[<=2] a) U b"},
           {"a -> b | c", "a -> (b | c)"},
           {"G F a", "G (F a)"},
         })
      {
        formula_syntax_errors e1, e2;
        formula* f1 = parse(c.text, e1);
        formula* f2 = parse(c.parenthesised, e2);
        EXPECT_TRUE(e1.empty() && e2.empty()) << c.text;
        // Equal formulas share one node, so the pointers compare equal.
        EXPECT_EQ(f1, f2) << c.text << " gave " << f1->dump();
        f1->destroy();
        f2->destroy();
      }
  }

  TEST(Parser, SyntaxErrorsAndRecovery)
  {
    // An operator without a right operand is replaced, together with its left operand, by false
    // and reported over its span after the error for the token found. Unclosed parentheses are
    // reported while the inner formula is kept, tokens after a complete formula are dropped as
    // trailing garbage, and input that yields nothing gives null.
    check({
      {"", "null", {{1, 1, "empty input"}}},
      {"   ", "null", {{4, 4, "empty input"}}},
      {"a &",
       "constant(0)",
       {{4, 4, unexpected("end of formula")}, {3, 4, missing("and operator")}}},
      {"a b",
       "AP(a)",
       {{3, 4, unexpected("atomic proposition")},
        {3, 4, "ignoring trailing garbage"}}},
      {"a ) b",
       "AP(a)",
       {{3, 4, unexpected("closing parenthesis")},
        {3, 6, "ignoring trailing garbage"}}},
      {"( a", "AP(a)", {{1, 4, "missing closing parenthesis"}}},
      {"(a & b",
       "multop(And, AP(a), AP(b))",
       {{1, 7, "missing closing parenthesis"}}},
      {")",
       "null",
       {{1, 2, unexpected("closing parenthesis")},
        {1, 2, "could not parse anything sensible"}}},
      {"( )",
       "constant(0)",
       {{3, 4, unexpected("closing parenthesis")},
        {1, 4, "treating this parenthetical block as false"}}},
      {"(",
       "constant(0)",
       {{2, 2, unexpected("end of formula")},
        {1, 2,
         "missing closing parenthesis, "
         "treating this parenthetical block as false"}}},
      {"a & & b",
       "multop(And, constant(0), AP(b))",
       {{5, 6, unexpected("and operator")}, {3, 4, missing("and operator")}}},
      {"F",
       "constant(0)",
       {{2, 2, unexpected("end of formula")},
        {1, 2, missing("sometimes operator")}}},
      {"a & &",
       "constant(0)",
       {{5, 6, unexpected("and operator")},
        {3, 4, missing("and operator")},
        {5, 6, missing("and operator")}}},
      {"((a",
       "AP(a)",
       {{2, 4, "missing closing parenthesis"},
        {1, 4, "missing closing parenthesis"}}},
      {"a U # b",
       "constant(0)",
       {{5, 6, unexpected("$undefined")},
        {3, 4, missing("until operator")},
        {5, 8, "ignoring trailing garbage"}}},
      {"a U[x=5] b",
       "constant(0)",
       {{4, 5, unexpected("$undefined")},
        {3, 4, missing("until operator")},
        {4, 11, "ignoring trailing garbage"}}},
      {"a & (b | ) & c",
       "multop(And, constant(0), AP(a), AP(c))",
       {{10, 11, unexpected("closing parenthesis")},
        {8, 9, missing("or operator")}}},
      {"G(a ->",
       "unop(G, constant(0))",
       {{7, 7, unexpected("end of formula")},
        {5, 7, missing("implication operator")},
        {2, 7, "missing closing parenthesis"}}},
      {"a \xff b", "null", {{3, 4, unexpected("$end")}}},
      {"a U[x<=1] ",
       "constant(0)",
       {{11, 11, unexpected("end of formula")}, {3, 10, missing("TU_LEQ")}}},
      {"<+>[>2]",
       "constant(0)",
       {{8, 8, unexpected("end of formula")}, {1, 8, missing("OP_TSF_GT")}}},
      {"! )",
       "constant(0)",
       {{3, 4, unexpected("closing parenthesis")},
        {1, 2, missing("not operator")},
        {3, 4, "ignoring trailing garbage"}}},
    });
  }

  TEST(Parser, RefusedPropositions)
  {
    declarative_environment env;
    env.declare("a");
    const std::string unknown_b
      = "unknown atomic proposition `b' in environment "
        "`declarative environment'";
    // A refused name is reported at its columns and then handled like a missing operand, so "a &
    // b" becomes false; a refused name on its own gives null.
    check(
      {
        {"a & b",
         "constant(0)",
         {{5, 6, unknown_b}, {3, 4, missing("and operator")}}},
        {"b",
         "null",
         {{1, 2, unknown_b}, {1, 2, "could not parse anything sensible"}}},
        {"a | b=0",
         "constant(0)",
         {{5, 6, unknown_b}, {3, 4, missing("or operator")}}},
        {"a=1", "AP(a)", {}},
      },
      env);
  }

  // A bound that the zones cannot hold is refused at its bracket, with the
  // bound as written, not silently turned into another number.
  TEST(Parser, TimedBoundsMustFitTheZones)
  {
    auto too_large = [](const std::string& bound) {
      return "bound " + bound
             + " of timed operator too large (at most 1073741822)";
    };
    // Bounds up to 1073741822 are accepted, leading zeros included. A larger bound, even one too
    // long for a 64-bit integer, is reported from the operator to its closing bracket with its
    // digits less leading zeros, and the whole timed operation becomes false.
    check({
      {"a U[x<=1073741822] b", "tbinop(TU_LEQ, 1073741822, AP(a), AP(b))", {}},
      {"a U[x<=0001073741822] b",
       "tbinop(TU_LEQ, 1073741822, AP(a), AP(b))",
       {}},
      {"a U[x<=1073741823] b",
       "constant(0)",
       {{3, 19, too_large("1073741823")}}},
      {"<>[<=2000000000] p", "constant(0)", {{1, 17, too_large("2000000000")}}},
      {"<>[>99999999999999999999] p & q",
       "multop(And, constant(0), AP(q))",
       {{1, 26, too_large("99999999999999999999")}}},
      {"a SR[>0004294967301] b",
       "constant(0)",
       {{3, 21, too_large("4294967301")}}},
    });
  }

  std::string repeat(const std::string& s, unsigned n)
  {
    std::string r;
    for (unsigned i = 0; i < n; ++i)
      r += s;
    return r;
  }

  // Formulas deeper than the limit are refused, so that no recursive pass
  // over a parsed formula can exhaust the stack; flattened conjunctions
  // and mere parentheses do not count.
  TEST(Parser, NestingDepthIsLimited)
  {
    const unsigned limit = max_formula_depth;
    const std::string too_deep = "formula nested too deeply (more than "
                                 + std::to_string(max_rewrite_depth)
                                 + " levels)";
    // limit-1 negations over a, or a followed by limit-1 " U a", sit exactly at the limit; one
    // more level is refused below.
    std::string nots = repeat("!", limit - 1) + "a";
    std::string untils = "a" + repeat(" U a", limit - 1);
    std::string nested_ors;
    // The operators alternate between | and & at every parenthesis, so flattening merges no levels
    // and the depth passes the limit.
    for (unsigned i = 0; i < limit; ++i)
      nested_ors += "a" + std::to_string(i) + (i % 2 ? " & (" : " | (");
    nested_ors += "b" + repeat(")", limit);

    for (const std::string& text: {nots, untils})
      {
        formula_syntax_errors errors;
        formula* f = parse(text, errors);
        EXPECT_TRUE(errors.empty()) << text.substr(0, 20);
        ASSERT_NE(f, nullptr);
        // Passes over a formula at the limit keep within the stack.
        EXPECT_EQ(to_string(f).size(),
                  text.size() + (text == untils ? 2 * (limit - 2) : 0));
        // Whatever the parser accepts, the rewriting passes accept too.
        EXPECT_EQ(formula_depth(f), max_rewrite_depth);
        f->destroy();
      }
    unsigned before = live_nodes();
    for (const std::string& text:
         {"!" + nots, untils + " U a", nested_ors, repeat("X", 100000) + "a"})
      {
        formula_syntax_errors errors;
        formula* f = parse(text, errors);
        EXPECT_EQ(f, nullptr) << text.substr(0, 20);
        ASSERT_EQ(errors.size(), 1u) << text.substr(0, 20);
        EXPECT_EQ(errors.front().second, too_deep);
        // A refused formula gives null and a single error ending one column past the text, and
        // every node built before the refusal is released.
        EXPECT_EQ(errors.front().first.end.column, text.size() + 1);
      }
    EXPECT_EQ(live_nodes(), before);

    std::string conjunction = "a0";
    for (unsigned i = 1; i < limit + 10; ++i)
      conjunction += " & a" + std::to_string(i);
    std::string parenthesised = repeat("(", 100000) + "a" + repeat(")", 100000);
    for (const std::string& text: {conjunction, parenthesised})
      {
        formula_syntax_errors errors;
        formula* f = parse(text, errors);
        EXPECT_TRUE(errors.empty()) << text.substr(0, 20);
        ASSERT_NE(f, nullptr);
        f->destroy();
      }
  }

  TEST(Parser, DebugTraceGoesToTheErrorStream)
  {
    testing::internal::CaptureStderr();
    formula_syntax_errors errors;
    // The last argument, true, turns on the parser's debug trace, which is written to standard
    // error.
    formula* f = parse("a U b", errors, default_environment::instance(), true);
    std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_NE(trace.find("Starting parse"), std::string::npos);
    EXPECT_NE(trace.find("Shifting"), std::string::npos);
    f->destroy();
  }
}

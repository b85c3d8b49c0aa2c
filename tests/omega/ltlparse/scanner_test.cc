// Tests of the property scanner's tokens and locations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "omega/ltlparse/parsedecl.hh"

namespace
{
  typedef ltlyy::parser::token token;
  typedef ltlyy::parser::symbol_kind symbol_kind;

  // A short name for each token: the operator as written, "ap:NAME" for
  // a proposition, "OP_..:TEXT" for a timed bracket, "#N" for a character
  // passed through, "$end" for a negative code.
  std::string describe(int code, const ltlyy::parser::semantic_type& v)
  {
    // The scanner answers a byte it cannot take, such as 0xff, with a negative code, and scanning
    // can go on after it.
    if (code < 0)
      return "$end";
    // Below 256 a code is a character passed through as its own byte value, so '=' shows as #61.
    if (code < 256)
      return "#" + std::to_string(code);
    switch (code)
      {
      case token::PAR_OPEN:
        return "(";
      case token::PAR_CLOSE:
        return ")";
      case token::OP_OR:
        return "|";
      case token::OP_XOR:
        return "^";
      case token::OP_AND:
        return "&";
      case token::OP_IMPLIES:
        return "->";
      case token::OP_EQUIV:
        return "<->";
      case token::OP_U:
        return "U";
      case token::OP_R:
        return "R";
      case token::OP_W:
        return "W";
      case token::OP_M:
        return "M";
      case token::OP_F:
        return "F";
      case token::OP_G:
        return "G";
      case token::OP_X:
        return "X";
      case token::OP_NOT:
        return "!";
      case token::CONST_TRUE:
        return "1";
      case token::CONST_FALSE:
        return "0";
      case token::OP_POST_NEG:
        return "=0";
      case token::OP_POST_POS:
        return "=1";
      case token::END_OF_INPUT:
        return "END";
      case token::ATOMIC_PROP:
        return "ap:" + *v.str;
      default:
        {
          // The remaining codes are the timed brackets. Their offset from OP_TU_LEQ is added to
          // S_OP_TU_LEQ, which holds only while both enumerations list the timed operators in the
          // same order. symbol_name then gives, for example, OP_TR_GEQ for R[y>=2].
          auto kind = static_cast<ltlyy::parser::symbol_kind_type>(
            code - token::OP_TU_LEQ + symbol_kind::S_OP_TU_LEQ);
          return std::string(ltlyy::parser::symbol_name(kind)) + ":" + *v.str;
        }
      }
  }

  // The tokens of `text` up to (not including) the end of the formula.
  std::vector<std::string> scan(const std::string& text)
  {
    std::vector<std::string> tokens;
    ltlyy::location loc;
    // Points the scanner at the text. The freshness test shows this also drops any state and
    // unread input left by an earlier text.
    flex_set_buffer(text.c_str());
    for (;;)
      {
        ltlyy::parser::semantic_type v;
        v.str = nullptr;
        int code = ltlyylex(&v, &loc);
        // END_OF_INPUT is left out of the list, so an empty text gives no tokens.
        if (code == token::END_OF_INPUT)
          return tokens;
        tokens.push_back(describe(code, v));
        // Propositions and every code from OP_TU_LEQ up carry a string allocated by the scanner.
        // It is freed here once describe has copied it.
        if (code == token::ATOMIC_PROP || code >= token::OP_TU_LEQ)
          delete v.str;
      }
  }

  struct scan_case
  {
    std::string text;
    std::vector<std::string> tokens;
  };

  void check(const std::vector<scan_case>& cases)
  {
    for (const scan_case& c: cases)
      EXPECT_EQ(scan(c.text), c.tokens) << "text: " << c.text;
  }

  TEST(Scanner, OperatorsAndConstants)
  {
    // Constants ignore case, yet a constant glued to letters is a proposition: 'truex' is one
    // name, while 'FALSEx' splits into 0 and x and 'Xor' into X and or.
    check({
      {"( ) ! ~ | || \\/ + & && /\\ ^ xor",
       {"(", ")", "!", "!", "|", "|", "|", "|", "&", "&", "&", "^", "^"}},
      {"-> --> => <-> <--> <=>", {"->", "->", "->", "<->", "<->", "<->"}},
      {"F <> G [] X () U R V W M",
       {"F", "F", "G", "G", "X", "X", "U", "R", "R", "W", "M"}},
      {"1 true TRUE tRuE 0 false False", {"1", "1", "1", "1", "0", "0", "0"}},
      {"( )", {"(", ")"}},
      {"<>a", {"F", "ap:a"}},
      {"xora", {"ap:xora"}},
      {"Xor", {"X", "ap:or"}},
      {"FALSEx", {"0", "ap:x"}},
      {"truex", {"ap:truex"}},
    });
  }

  // Which letters start an operator depends on what came before.
  TEST(Scanner, WordsAfterOperandsAndOperators)
  {
    // What a capital letter becomes depends on the token before it and the byte after it. At the
    // start 'Ua' and 'F0' are names while 'Fa' splits. After an operand 'Ua', 'F0' and 'aFb' all
    // split, yet 'Wa', 'Ma' and 'abF' stay whole.
    check({
      {"a U b", {"ap:a", "U", "ap:b"}},
      {"aUb", {"ap:aUb"}},
      {"Ua", {"ap:Ua"}},
      {"a Ua", {"ap:a", "U", "ap:a"}},
      {"a Ra Va", {"ap:a", "R", "ap:a", "R", "ap:a"}},
      {"Fa Ga Xa", {"F", "ap:a", "G", "ap:a", "X", "ap:a"}},
      {"F0", {"ap:F0"}},
      {"a F0", {"ap:a", "F", "0"}},
      {"aF aFb", {"ap:aF", "ap:a", "F", "ap:b"}},
      {"x aF", {"ap:x", "ap:a", "F"}},
      {"x abF", {"ap:x", "ap:abF"}},
      {"a Wa Ma", {"ap:a", "ap:Wa", "ap:Ma"}},
      {"a W b M c", {"ap:a", "W", "ap:b", "M", "ap:c"}},
      {"(a) Ub", {"(", "ap:a", ")", "U", "ap:b"}},
      {"_x.y1", {"ap:_x.y1"}},
    });
  }

  TEST(Scanner, SuffixesQuotesAndIndexedNames)
  {
    // A =0 or =1 suffix must touch its digit. Quoted text up to the next quote is one name, with a
    // backslash kept as a plain character, and an unclosed quote passes through as #34. A
    // bracketed index joins only a lowercase name, not a capital or dotted one.
    check({
      {"a=0", {"ap:a", "=0"}},
      {"a=1", {"ap:a", "=1"}},
      {"a= 0", {"ap:a", "#61", "0"}},
      {"=01", {"=0", "1"}},
      {"\"a b\"", {"ap:a b"}},
      {"\"P.x < 3\" & \"\"", {"ap:P.x < 3", "&", "ap:"}},
      {"\"a", {"#34", "ap:a"}},
      {"\"a\\\"b\"", {"ap:a\\", "ap:b", "#34"}},
      {"p[0] ab12[345]", {"ap:p[0]", "ap:ab12[345]"}},
      {"A[3]", {"ap:A", "#91", "#51", "#93"}},
      {"a.b[3]", {"ap:a.b", "#91", "#51", "#93"}},
      {"a[x]", {"ap:a", "#91", "ap:x", "#93"}},
    });
  }

  // A timed operator's value is the operator as written.
  TEST(Scanner, TimedBrackets)
  {
    // Each bracket holds an optional lowercase variable, one of <=, <, >= or >, and digits, with
    // no blanks. The eleven-digit bound shows that the number of digits is not capped here.
    check({
      {"U[x<=5]", {"OP_TU_LEQ:U[x<=5]"}},
      {"U[<=5]", {"OP_TU_LEQ:U[<=5]"}},
      {"a R[y>=2] b", {"ap:a", "OP_TR_GEQ:R[y>=2]", "ap:b"}},
      {"SU[c1<10] SR[>0]", {"OP_TSU_LT:SU[c1<10]", "OP_TSR_GT:SR[>0]"}},
      {"<>[y1>12]", {"OP_TF_GT:<>[y1>12]"}},
      {"[][<=4]", {"OP_TG_LEQ:[][<=4]"}},
      {"<+>[x>=7]", {"OP_TSF_GEQ:<+>[x>=7]"}},
      {"[+][<3]", {"OP_TSG_LT:[+][<3]"}},
      {"U[x<=99999999999]", {"OP_TU_LEQ:U[x<=99999999999]"}},
      // Not brackets: blanks, capitals, underscores, signs, fractions,
      // equality and F[..] all break into smaller tokens.
      {"U [x<=5]", {"U", "#91", "ap:x", "#60", "#61", "#53", "#93"}},
      {"U[ x<=5]", {"U", "#91", "ap:x", "#60", "#61", "#53", "#93"}},
      {"U[X<=5]", {"U", "#91", "X", "#60", "#61", "#53", "#93"}},
      {"U[a_b<=1]", {"U", "#91", "ap:a_b", "#60", "=1", "#93"}},
      {"U[x<=-5]", {"U", "#91", "ap:x", "#60", "#61", "#45", "#53", "#93"}},
      {"U[x<=5.5]", {"U", "#91", "ap:x", "#60", "#61", "#53", "ap:.5", "#93"}},
      {"U[x=5]", {"U", "#91", "ap:x", "#61", "#53", "#93"}},
      {"F[x<=3]", {"F", "#91", "ap:x", "#60", "#61", "#51", "#93"}},
    });
  }

  TEST(Scanner, OtherBytes)
  {
    // Blanks, tabs and newlines only separate tokens, whereas carriage returns, vertical tabs and
    // form feeds are passed through as bytes.
    check({
      {"a\rb", {"ap:a", "#13", "ap:b"}},
      {"a\v\fb", {"ap:a", "#11", "#12", "ap:b"}},
      {"a \t\n b", {"ap:a", "ap:b"}},
      {"#", {"#35"}},
      {"a \xff b", {"ap:a", "$end", "ap:b"}},
    });
  }

  TEST(Scanner, LocationsCountBytesOnOneLine)
  {
    struct span
    {
      unsigned begin, end;
    };
    struct case_
    {
      std::string text;
      std::vector<span> spans; // every token, the end of formula last
    };
    // Columns start at 1, and a span ends one past its last byte. A newline moves the column on
    // without changing the line. The end of the formula is an empty span just after the text, so
    // an empty text gives 1 to 1.
    std::vector<case_> cases = {
      {"a & b", {{1, 2}, {3, 4}, {5, 6}, {6, 6}}},
      {"a\nb", {{1, 2}, {3, 4}, {4, 4}}},
      {"  U[x<=5] ", {{3, 10}, {11, 11}}},
      {"\"a b\"c", {{1, 6}, {6, 7}, {7, 7}}},
      {"", {{1, 1}}},
    };
    for (const case_& c: cases)
      {
        // One location serves each text; the scanner moves it forward in place from token to
        // token.
        ltlyy::location loc;
        flex_set_buffer(c.text.c_str());
        for (std::size_t i = 0; i < c.spans.size(); ++i)
          {
            ltlyy::parser::semantic_type v;
            v.str = nullptr;
            int code = ltlyylex(&v, &loc);
            if (code == token::ATOMIC_PROP || code >= token::OP_TU_LEQ)
              delete v.str;
            EXPECT_EQ(loc.begin.line, 1u);
            EXPECT_EQ(loc.end.line, 1u);
            EXPECT_EQ(loc.begin.column, c.spans[i].begin)
              << c.text << " token " << i;
            EXPECT_EQ(loc.end.column, c.spans[i].end)
              << c.text << " token " << i;
            // Only the last span belongs to END_OF_INPUT, so the scanner must neither stop early
            // nor run past the text.
            EXPECT_EQ(code == token::END_OF_INPUT, i + 1 == c.spans.size());
          }
      }
  }

  TEST(Scanner, EndOfFormulaRepeats)
  {
    ltlyy::location loc;
    flex_set_buffer("1");
    ltlyy::parser::semantic_type v;
    EXPECT_EQ(ltlyylex(&v, &loc), token::CONST_TRUE);
    // Once at the end, each further call returns END_OF_INPUT again, with the same empty span just
    // after the only byte.
    for (int i = 0; i < 3; ++i)
      {
        EXPECT_EQ(ltlyylex(&v, &loc), token::END_OF_INPUT);
        EXPECT_EQ(loc.begin.column, 2u);
        EXPECT_EQ(loc.end.column, 2u);
      }
  }

  // Each text is read from the initial state with nothing left over from
  // the text before, even one whose reading stopped early.
  TEST(Scanner, EveryTextStartsAfresh)
  {
    ltlyy::location loc;
    ltlyy::parser::semantic_type v;
    flex_set_buffer("a \xff rest");
    EXPECT_EQ(ltlyylex(&v, &loc), token::ATOMIC_PROP);
    delete v.str;
    EXPECT_LT(ltlyylex(&v, &loc), 0);
    // The scanner is now after an operand and " rest" is unread.
    EXPECT_EQ(scan("Ua"), std::vector<std::string>{"ap:Ua"});
    // Like 'Ua', 'F0' stays whole only when read at the start of a text; after an operand it would
    // split into F and 0.
    EXPECT_EQ(scan("a"), std::vector<std::string>{"ap:a"});
    EXPECT_EQ(scan("F0"), std::vector<std::string>{"ap:F0"});
  }
}

// The scanner: tokens, keywords per mode, names, comments, line counting
// and positions, file input and its fatal errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "nta/keywords.hh"
#include "nta/positiontracker.hh"
#include "nta/typeexception.hh"
#include "tests/nta/grammar/parse.hh"

namespace
{
  // Checks the scanner through the traces that parses leave on a recording builder. It covers
  // which words are names or keywords in each mode, comments and line continuations, the
  // 63-character cut of names, and type names supplied by the builder. It also covers the keyword
  // table, position records per line, and offsets that run on across texts. Further tests read
  // properties line by line, read from open FILE streams, and check the exception thrown by a
  // failed read.
  struct Case
  {
    const char* text;
    // Selects the new syntax when true and the old one when false.
    bool newxta;
    const char* calls;
  };

  TEST(Scanner, TokensAndNames)
  {
    // "x$1#_" is a single name, so '$' and '#' may follow the first character of a name, whereas
    // '#' on its own is an unknown symbol. "-->" is one token, but "a-- > b" splits into a
    // post-decrement and GT.
    const Case cases[] = {
      // A, U and W alone are names; so are E and words that merely start
      // like a path operator.
      {"A + U + W", true,
       "exprId(A) exprId(U) exprBinary(PLUS) exprId(W) exprBinary(PLUS)"},
      {"E + AFx", true, "exprId(E) exprId(AFx) exprBinary(PLUS)"},
      {"A < b", true, "exprId(A) exprId(b) exprBinary(LT)"},
      {"a-->b", true, "exprId(a) exprId(b) exprBinary(LEADSTO)"},
      {"a-- > b", true,
       "exprId(a) exprPostDecrement() exprId(b) "
       "exprBinary(GT)"},
      {"x$1#_ + _y", true, "exprId(x$1#_) exprId(_y) exprBinary(PLUS)"},
      {"a /* x // */ \n */ + /**/b // c", true,
       "exprId(a) exprId(b) exprBinary(PLUS)"},
      {"a \\  \n + b", true, "exprId(a) exprId(b) exprBinary(PLUS)"},
      // Keywords of other modes are names.
      {"deadlock + resultset + control + inf + sup", true,
       "exprId(deadlock) exprId(resultset) exprBinary(PLUS) exprId(control) "
       "exprBinary(PLUS) exprId(inf) exprBinary(PLUS) exprId(sup) "
       "exprBinary(PLUS)"},
      {"select + assert + progress", false,
       "exprId(select) exprId(assert) exprBinary(PLUS) exprId(progress) "
       "exprBinary(PLUS)"},
      {"a >= b => c =< d", false,
       "exprId(a) exprId(b) exprBinary(GE) exprId(c) exprBinary(GE) "
       "exprId(d) exprBinary(LE)"},
    };
    for (const Case& c: cases)
      {
        Parsed p = parsePart(c.text, NTA::PART_EXPRESSION, c.newxta);
        EXPECT_EQ(0, p.status) << c.text;
        EXPECT_TRUE(p.builder.errors.empty()) << c.text << ": " << p.calls();
        EXPECT_EQ(c.calls, p.calls()) << c.text;
      }
  }

  TEST(Scanner, PathOperatorsAreNoNames)
  {
    // Path operators standing where a name would be, or lacking their operand, give errors.
    for (const char* text: {"AF", "AG = 1", "A <> b"})
      {
        Parsed p = parsePart(text, NTA::PART_EXPRESSION);
        EXPECT_FALSE(p.builder.errors.empty()) << text;
      }
  }

  TEST(Scanner, NamesAreCutTo63Characters)
  {
    std::string name70(70, 'n');
    // Both the 70-letter name and the 63 letters followed by "xyz" come out as the same
    // 63-character name, and no error is reported.
    Parsed p = parsePart(name70 + " + " + std::string(63, 'n') + "xyz",
                         NTA::PART_EXPRESSION);
    std::string cut = "exprId(" + std::string(63, 'n') + ")";
    EXPECT_EQ(cut + " " + cut + " exprBinary(PLUS)", p.calls());
  }

  TEST(Scanner, TypeNamesComeFromTheBuilder)
  {
    Parsed p;
    // The scanner asks the builder whether a name is a type: T is then read as typeName, while T2
    // stays an ordinary variable name.
    p.builder.types.insert("T");
    parseInto(p, "T t; int T2;", NTA::PART_DECLARATIONS);
    EXPECT_EQ("typeName(0,T) typeDuplicate() declVar(t,0) typePop() "
              "typeInt(0) typeDuplicate() declVar(T2,0) typePop()",
              p.calls());
  }

  TEST(Scanner, KeywordTable)
  {
    // in_word_set takes the length explicitly, so "intx" with length 3 matches "int", with length
    // 4 nothing, and "do" with length 1 nothing.
    const NTA::Keyword* k = NTA::Keywords::in_word_set("before_update", 13);
    ASSERT_NE(nullptr, k);
    EXPECT_STREQ("before_update", k->word);
    EXPECT_EQ(2u, k->flags);
    EXPECT_EQ(nullptr, NTA::Keywords::in_word_set("before_updat", 12));
    EXPECT_EQ(nullptr, NTA::Keywords::in_word_set("intx", 4));
    EXPECT_NE(nullptr, NTA::Keywords::in_word_set("intx", 3));
    EXPECT_EQ(nullptr, NTA::Keywords::in_word_set("do", 1));

    // The XML reader refuses keywords of the old syntax and properties.
    EXPECT_TRUE(isKeyword("deadlock", NTA::MODE_OLD | NTA::MODE_PROPERTY));
    // isKeyword takes a bitmask of modes and compares case-sensitively: "Process" is not a
    // keyword.
    EXPECT_TRUE(isKeyword("process", NTA::MODE_OLD | NTA::MODE_PROPERTY));
    EXPECT_FALSE(isKeyword("select", NTA::MODE_OLD | NTA::MODE_PROPERTY));
    EXPECT_FALSE(isKeyword("Process", NTA::MODE_OLD | NTA::MODE_PROPERTY));
    EXPECT_FALSE(isKeyword("resultset", NTA::MODE_NEW));
    EXPECT_TRUE(isKeyword("resultset", NTA::MODE_STATEQUERY));
  }

  struct LineCase
  {
    const char* text;
    // Each record is written as "position:offset,line".
    std::vector<std::string> positions; // "position:offset,line"
    std::vector<std::string> errors;
  };

  TEST(Scanner, LinesArePositionRecords)
  {
    const LineCase cases[] = {
      {"int a;\n\n\nint b;", {"0:0,1", "9:9,4"}, {}},
      {"int a;\r\n\r\nint b;", {"0:0,1", "10:10,3"}, {}},
      {"int a;\rint b;",
       {"0:0,1"},
       {"Unknown symbol", "syntax error, unexpected T_ERROR, expecting $end"}},
      {"int \\ \t\na;", {"0:0,1", "8:8,2"}, {}},
      {"int \\\r\na;",
       {"0:0,1", "7:7,2"},
       {"Unknown symbol", "syntax error, unexpected T_ERROR"}},
      {"/*\n\n*/ int a;", {"0:0,1", "3:3,2", "4:4,3"}, {}},
    };
    for (const LineCase& c: cases)
      {
        Parsed p = parsePart(c.text, NTA::PART_DECLARATIONS);
        EXPECT_EQ(c.positions, p.builder.positions) << c.text;
        EXPECT_EQ(c.errors, p.builder.errors) << c.text;
      }
  }

  TEST(Scanner, TextsFollowEachOtherInTheRunningPosition)
  {
    RecordingBuilder b;
    parseXTA("abc", &b, true, NTA::PART_EXPRESSION, "/nta/a");
    // base holds the running offset after a parse; the second text starts four past the first, the
    // three characters of "abc" plus one.
    uint32_t first = b.base;
    parseXTA("d", &b, true, NTA::PART_EXPRESSION, "/nta/b");
    EXPECT_EQ(first + 4, b.base);
    // The static tracker keeps the path and line of the latest parse.
    EXPECT_EQ("/nta/b", NTA::PositionTracker::path);
    EXPECT_EQ(1u, NTA::PositionTracker::line);
  }

  TEST(Properties, OnePropertyPerLine)
  {
    RecordingBuilder b;
    // With parseProperty each line is one property and the blank line yields nothing; "bool" is
    // read as a name here.
    EXPECT_EQ(0, parseProperty("A[] a\n\nE<> b and bool\n", &b, false));
    EXPECT_TRUE(b.errors.empty());
    EXPECT_EQ("exprId(a) exprUnary(AG) property() exprId(b) exprId(bool) "
              "exprBinary(AND) exprUnary(EF) property()",
              b.text());

    // Without the property mode line breaks are blanks.
    Parsed p = parsePart("A[] a\nE<> b", NTA::PART_PROPERTY);
    // Parsed as the property part, the line break is only a blank, so the two formulas run
    // together and the parse fails.
    EXPECT_EQ(-1, p.status);
    EXPECT_FALSE(p.builder.errors.empty());
  }

  TEST(Properties, StateQueries)
  {
    RecordingBuilder b;
    // The flag true selects the state-query mode, where "deadlock" is a keyword and the
    // declarations and statements are reported between ssQueryBegin and ssQueryEnd.
    EXPECT_EQ(0, parseProperty("deadlock init int i; trans i = 1; "
                               "resultset i;",
                               &b, true));
    EXPECT_EQ("exprDeadlock() property() ssQueryBegin() typeInt(0) "
              "typeDuplicate() declVar(i,0) typePop() exprId(i) exprNat(1) "
              "exprAssignment(ASSIGN) exprStatement() exprId(i) ssQueryEnd()",
              b.text());
  }

  std::FILE* tempFile(const std::string& content)
  {
    std::FILE* f = std::tmpfile();
    std::fputs(content.c_str(), f);
    // Rewinding lets the parser read from the start; the caller closes the file.
    std::rewind(f);
    return f;
  }

  TEST(FileInput, ModelsAndPropertiesFromOpenFiles)
  {
    // Longer than one block of input, with a name across the boundary.
    std::string model;
    // Lines are added until the text exceeds 40000 bytes, so the scanner must refill its input
    // several times.
    while (model.size() < 40000)
      model += "int v" + std::to_string(model.size()) + ";\n";
    model += "system P;";
    std::FILE* f = tempFile(model);
    RecordingBuilder b;
    EXPECT_EQ(0, parseXTA(f, &b, true));
    EXPECT_TRUE(b.errors.empty());
    // 17 is the length of "process(P) done()", the last two calls of a whole file.
    EXPECT_EQ("process(P) done()", b.text().substr(b.text().size() - 17));
    std::fclose(f);

    std::FILE* g = tempFile("E<> a\n");
    RecordingBuilder pb;
    EXPECT_EQ(0, parseProperty(g, &pb, false));
    EXPECT_EQ("exprId(a) exprUnary(EF) property()", pb.text());
    std::fclose(g);
  }

  TEST(FileInput, ReadFailureLeavesAsAnException)
  {
    // A directory opened as a FILE fails to be read, which the scanner turns into a TypeException
    // carrying flex's own message.
    std::FILE* dir = std::fopen(".", "r");
    ASSERT_NE(nullptr, dir);
    RecordingBuilder b;
    try
      {
        parseXTA(dir, &b, true);
        ADD_FAILURE() << "no exception";
      }
    catch (NTA::TypeException& e)
      {
        EXPECT_STREQ("input in flex scanner failed", e.what());
      }
    std::fclose(dir);
    // A parse after the exception must run normally, with nothing left from the failed one.
    Parsed p = parsePart("a", NTA::PART_EXPRESSION);
    EXPECT_EQ("exprId(a)", p.calls());
  }
}

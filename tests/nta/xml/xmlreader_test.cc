// The XML reader over a recording builder: what it reports and in which
// order, structural failures, content errors with their XML paths, element
// names and paths.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nta/xmlreader.hh"
#include "tests/support/recording_builder.hh"

using namespace NTA;

namespace
{
  // Records errors together with the path of the text they were found in.
  class XmlRecorder : public RecordingBuilder
  {
  public:
    // One entry per handleError call, in call order: the message, " in ", then the path last given
    // to addPosition. The tests can then compare each error together with the XML path of the text
    // it came from.
    std::vector<std::string> located;
    // The path from the latest addPosition call. It is empty until the first call, so an error
    // raised before any position ends in " in " with nothing after it.
    std::string path;

    // Keeps the path before handing the position on, so the base builder still records every
    // position. FileThatCannotBeOpened checks that list.
    void addPosition(unsigned int position, unsigned int offset,
                     unsigned int line, std::string p) override
    {
      path = p;
      RecordingBuilder::addPosition(position, offset, line, p);
    }
    // Stores the located form first and then forwards the message, so the base builder's error
    // list and its text trace also see it.
    void handleError(std::string msg) override
    {
      located.push_back(msg + " in " + path);
      RecordingBuilder::handleError(msg);
    }
  };

  // The outcome of one parse. A fresh Read holds status 0 and an empty failure, and these stay as
  // they are if parsing throws before it returns.
  struct Read
  {
    XmlRecorder builder;
    int status = 0;
    std::string failure; // the message of a structural failure
  };

  // Runs the buffer parser with the recorder as builder. A std::runtime_error is caught and only
  // its message is kept, so a structural failure becomes a value the test can compare instead of
  // ending the test. Other exception types are not caught. The status is assigned only when the
  // call returns normally.
  void readInto(Read& r, const std::string& doc)
  {
    try
      {
        r.status = parseXMLBuffer(doc.c_str(), &r.builder, true);
      }
    catch (const std::runtime_error& e)
      {
        r.failure = e.what();
      }
  }

  // Wraps a body in an XML declaration and an nta element. Tests that need a DOCTYPE cut the
  // result at "<nta>", so the declaration does not stand before their own prologue.
  std::string nta(const std::string& body)
  {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nta>" + body
           + "</nta>";
  }

  // A template with one location (id a, name A) and its initial location.
  std::string templ(const std::string& more = "")
  {
    // The extra text goes after init and before </template>, so transitions given here follow the
    // location and its init. Their source and target can refer to id a, which is named A in the
    // trace.
    return "<template><name>P</name><location id=\"a\"><name>A</name>"
           "</location><init ref=\"a\"/>"
           + more + "</template>";
  }

  // The same with `head` (parameter, declaration) after the name.
  std::string templ_with(const std::string& head)
  {
    std::string t = templ();
    return t.insert(t.find("<location"), head);
  }

  // Instantiates P directly, so a successful trace ends with process(P) done().
  const std::string SYSTEM = "<system>system P;</system>";

  // Concatenates n copies of s; for n of zero or less it returns the empty string.
  std::string repeated(const std::string& s, int n)
  {
    std::string r;
    for (int i = 0; i < n; i++)
      r += s;
    return r;
  }

  // A document whose entity `long` is 10,000 characters of a sum, with
  // the given labels on an edge.
  std::string long_entities(const std::string& labels)
  {
    // repeated("1 + ", 2500) is 4 × 2500 = 10,000 characters and ends in "+ ", so the entity is
    // not a whole expression by itself. Two hundred references to it expand to 2,000,000
    // characters, while the document stays short. The labels go on one self-loop transition on
    // location a.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE nta [<!ENTITY long \""
           + repeated("1 + ", 2500) + "\">]>\n<nta>"
           + templ("<transition><source ref=\"a\"/><target ref=\"a\"/>" + labels
                   + "</transition>")
           + SYSTEM + "</nta>";
  }

  // `doc` with `text` standing for each @.
  std::string written_at_marks(std::string doc, const std::string& text)
  {
    // The next search starts after the inserted text, so '@' characters inside text are never
    // replaced again and the loop ends. For example, "a@b@" with "x" gives "axbx". With an empty
    // text, every '@' is simply removed.
    for (size_t at = doc.find('@'); at != std::string::npos;
         at = doc.find('@', at + text.size()))
      doc.replace(at, 1, text);
    return doc;
  }

  // Used for the exact lists of located errors the tests expect.
  typedef std::vector<std::string> Strings;
}

// One document that uses every element the reader handles, checked against the complete trace of
// builder calls.
TEST(XmlReader, ReportsTheDocumentInOrder)
{
  Read r;
  readInto(r, nta(R"(
  <declaration>clock x; chan c;</declaration>
  <template>
    <name x="1">P</name>
    <parameter>int k</parameter>
    <declaration>int n;</declaration>
    <location id="id0" x="0"><name>A</name>
      <label kind="invariant">x</label><committed/></location>
    <location id="id1"><label kind="comments">free text</label>
      <urgent/><buchi/></location>
    <init ref="id0"/>
    <transition controllable="false"><source ref="id0"/><target ref="id1"/>
      <label kind="guard">n</label>
      <label kind="synchronisation">c!</label>
      <label kind="assignment">n</label>
      <nail x="1" y="2"/><nail x="3" y="4"/>
    </transition>
    <transition><source ref="id1"/><target ref="id0"/></transition>
  </template>
  <instantiation>Q = P(1);</instantiation>
  <system>system Q;</system>)"));
  // The failure is checked first, so a thrown structural failure shows up as its message rather
  // than only as a wrong trace.
  EXPECT_EQ("", r.failure);
  EXPECT_EQ(0, r.status);
  EXPECT_TRUE(r.builder.errors.empty()) << r.builder.text();
  EXPECT_TRUE(r.builder.faults.empty());
  // As this trace shows, the global declaration comes before the template, and the parameter comes
  // before procBegin. The invariant's expression precedes procState(A,1), whose 1 marks the
  // invariant. Location id1 has no name and appears as _id1. Init is reported after all locations.
  // The comments label, the nails and the x attributes leave no call. controllable="false" yields
  // a third argument of 0, while the transition without that attribute yields 1.
  EXPECT_EQ(
    "typeClock() typeDuplicate() declVar(x,0) typePop() "
    "typeChannel(0) typeDuplicate() declVar(c,0) typePop() "
    "typeInt(0) declParameter(k,0) procBegin(P) "
    "typeInt(0) typeDuplicate() declVar(n,0) typePop() "
    "exprId(x) procState(A,1) procStateCommit(A) "
    "procState(_id1,0) procStateUrgent(_id1) procBuchi(_id1) "
    "procStateInit(A) "
    "procEdgeBegin(A,_id1,0) exprId(n) procGuard() exprId(c) procSync(1) "
    "exprId(n) procUpdate() procEdgeEnd(A,_id1) "
    "procEdgeBegin(_id1,A,1) procEdgeEnd(_id1,A) procEnd() "
    "instantiationBegin(Q,0,P) exprNat(1) instantiationEnd(Q,0,P,1) "
    "process(Q) done()",
    r.builder.text());
}

// Every text is read whole, whatever markup stands before or inside it:
// the document of the test above, with comments, processing instructions,
// CDATA or internal entities at the start and in the middle of each text,
// reports the same.
TEST(XmlReader, EveryTextIsReadWhole)
{
  // Each @ marks the start or the middle of a text. Every case replaces all of them with one piece
  // of markup.
  const std::string doc = R"(
  <declaration>@clock x;@ chan c;</declaration>
  <template>
    <name>@P@</name>
    <parameter>@int@ k</parameter>
    <declaration>@int n;</declaration>
    <location id="id0"><name>@A</name>
      <label kind="invariant">@x</label><committed/></location>
    <location id="id1"><urgent/><buchi/></location>
    <init ref="id0"/>
    <transition controllable="false"><source ref="id0"/><target ref="id1"/>
      <label kind="guard">@n</label>
      <label kind="synchronisation">@c@!</label>
      <label kind="assignment">@n</label>
    </transition>
    <transition><source ref="id1"/><target ref="id0"/></transition>
  </template>
  <instantiation>@Q =@ P(1);</instantiation>
  <system>@system@ Q;</system>)";
  const struct
  {
    const char* what;
    const char* markup; // stands for each @ of the document
  } cases[] = {
    {"nothing", ""},
    {"comments", "<!-- c -->"},
    {"processing instructions", "<?note c?>"},
    {"CDATA", "<![CDATA[ ]]>"},
    {"internal entities", "&blank;"},
    {"entities holding a comment", "&commented;"},
  };
  // The trace of the first case, which has no markup, becomes the reference that every later case
  // must match.
  std::string expected;
  for (const auto& c: cases)
    {
      SCOPED_TRACE(c.what);
      const std::string text = written_at_marks(doc, c.markup);
      Read r;
      // The DOCTYPE defines blank as one space and commented as a comment followed by a space, for
      // the last two cases. No XML declaration is put before it.
      readInto(r, "<!DOCTYPE nta [<!ENTITY blank \" \">"
                  "<!ENTITY commented \"<!-- c --> \">]>\n<nta>"
                    + text + "</nta>");
      EXPECT_EQ("", r.failure);
      EXPECT_TRUE(r.builder.errors.empty()) << r.builder.text();
      // The first case is compared with itself and so passes trivially. The checks after the loop
      // make sure this reference is a full trace and not an empty or cut one.
      if (expected.empty())
        expected = r.builder.text();
      EXPECT_EQ(expected, r.builder.text());
    }
  // The reference must reach the template and end with the system line.
  EXPECT_NE(std::string::npos, expected.find("procBegin(P)"));
  EXPECT_NE(std::string::npos, expected.find("process(Q) done()"));
}

// A text of white space alone is no text, however it is spelled: the
// document with blank labels, parameter, location name, declaration and
// instantiation reports what the one without them reports, and the blank
// instantiation and system texts are parsed as empty ones.
TEST(XmlReader, BlankTextsAreNoText)
{
  // The model without any blank texts. Location b has no name in either document, so both report
  // it by its id.
  const std::string plain
    = nta("<declaration>clock x;</declaration>"
          "<template><name>P</name><location id=\"a\"><name>A</name></location>"
          "<location id=\"b\"/><init ref=\"a\"/>"
          "<transition><source ref=\"a\"/><target ref=\"b\"/></transition>"
          "</template>"
          + SYSTEM);
  // The same model with blank text in every text element the reader parses. This includes an
  // invariant label placed on the transition.
  const std::string blanks
    = nta("<declaration>clock x;</declaration>"
          "<template><name>P</name><parameter>@</parameter>"
          "<declaration>@</declaration>"
          "<location id=\"a\"><name>A</name><label kind=\"invariant\">@</label>"
          "</location><location id=\"b\"><name>@</name></location>"
          "<init ref=\"a\"/>"
          "<transition><source ref=\"a\"/><target ref=\"b\"/>"
          "<label kind=\"select\">@</label><label kind=\"guard\">@</label>"
          "<label kind=\"synchronisation\">@</label>"
          "<label kind=\"assignment\">@</label>"
          "<label kind=\"invariant\">@</label></transition>"
          "</template>"
          + SYSTEM);
  const struct
  {
    const char* what;
    const char* blank; // stands for each @ of the document
  } cases[] = {
    {"a blank", " "},
    {"a tab", "\t"},
    {"line ends", "\n\r\n"},
    {"CDATA", "<![CDATA[ \t]]>"},
    {"a blank after a comment", "<!-- x --> "},
    {"a processing instruction between blanks", " <?note?> "},
    {"an entity", "&blank;"},
    {"a character reference", "&#32;&#9;"},
  };
  // Parsed once outside the loop; ASSERT stops the test there, since every case is compared with
  // this trace.
  Read expected;
  readInto(expected, plain);
  ASSERT_EQ("", expected.failure);
  ASSERT_TRUE(expected.builder.errors.empty()) << expected.builder.text();
  for (const auto& c: cases)
    {
      SCOPED_TRACE(c.what);
      const std::string text = written_at_marks(blanks, c.blank);
      Read r;
      // The blanks document begins with nta()'s XML declaration. Cutting at "<nta>" lets the
      // DOCTYPE that defines blank lead the text.
      readInto(r, "<!DOCTYPE nta [<!ENTITY blank \" \">]>\n"
                    + text.substr(text.find("<nta>")));
      EXPECT_EQ("", r.failure);
      EXPECT_TRUE(r.builder.errors.empty()) << r.builder.text();
      EXPECT_EQ(expected.builder.text(), r.builder.text());
    }
  // Blank instantiation and system texts are the empty texts.
  Read empty, blank;
  readInto(empty, nta(templ() + "<instantiation></instantiation><system/>"));
  readInto(blank, nta(templ()
                      + "<instantiation> </instantiation><system>\n</system>"));
  // The empty texts must produce errors, so that comparing the located lists proves something
  // instead of matching two empty lists.
  EXPECT_FALSE(empty.builder.errors.empty());
  EXPECT_EQ(empty.builder.located, blank.builder.located);
  EXPECT_EQ(empty.builder.text(), blank.builder.text());
}

// Each case must throw a std::runtime_error whose message is exactly the one given; only that
// message is compared. Some contrast with content errors: templates followed by nothing throw,
// while templates followed by other elements but no system only report an error. An init whose ref
// names no location seen so far throws, while an init with no ref is only reported. An empty
// document fails with the same message as one cut short.
TEST(XmlReader, StructuralFailures)
{
  struct Case
  {
    const char* what;
    std::string doc;
    const char* failure;
  };
  const Case cases[] = {
    {"an empty nta element", "<nta/>", "Unexpected end of XML document"},
    {"another known root", "<template/>", "Missing nta element"},
    {"an unknown root", "<model/>", "Unknown tag in XML file"},
    {"an unknown element before the system",
     nta("<declaration>int x;</declaration><queries/>" + SYSTEM),
     "Unknown tag in XML file"},
    {"an unknown element inside a text",
     nta("<declaration>int x;<queries/></declaration>" + SYSTEM),
     "Unknown tag in XML file"},
    {"templates followed by nothing", nta(templ()),
     "Unexpected end of XML document"},
    {"a transition without source",
     nta(templ("<transition><target ref=\"a\"/></transition>") + SYSTEM),
     "Missing source element"},
    {"a transition without target",
     nta(templ("<transition><source ref=\"a\"/></transition>") + SYSTEM),
     "Missing target element"},
    {"a source naming no location",
     nta(
       templ("<transition><source ref=\"b\"/><target ref=\"a\"/></transition>")
       + SYSTEM),
     "Missing reference"},
    {"a target without ref",
     nta(templ("<transition><source ref=\"a\"/><target/></transition>")
         + SYSTEM),
     "Missing reference"},
    {"an initial location defined later",
     nta("<template><name>P</name><init ref=\"a\"/></template>" + SYSTEM),
     "Missing reference"},
    {"model text instead of XML", "int x; system P;",
     "Unexpected end of XML document"},
    {"an empty text", "", "Unexpected end of XML document"},
    {"a document cut short", "<nta><declaration>int x;",
     "Unexpected end of XML document"},
  };
  // A fresh Read per case, so no errors or path carry over between documents.
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.what);
      Read r;
      readInto(r, c.doc);
      EXPECT_EQ(c.failure, r.failure);
    }
}

// Content errors do not stop the parse. Each is reported with the path of the text it was found
// in.
TEST(XmlReader, ContentErrorsCarryTheirPaths)
{
  struct Case
  {
    const char* what;
    std::string doc;
    Strings errors;
  };
  // The bracket numbers count the elements of one name under the same parent, from 1: the third
  // location is location[3], and label indices count every label of the transition. A missing
  // system element is reported at /nta, and buchi before urgent yields two errors. In the entity
  // case, the comments label holding 200 references draws no error, and only the guard, label[2],
  // is refused.
  const Case cases[] = {
    {"a name that is no identifier",
     nta("<template><name>P</name><location id=\"a\"/><location id=\"b\"/>"
         "<location id=\"c\"><name> 1x </name></location><init ref=\"a\"/>"
         "</template>"
         + SYSTEM),
     {"Invalid identifier in /nta/template[1]/location[3]/name"}},
    {"a name with a blank inside",
     nta("<template><name>P Q</name><location id=\"a\"/><init ref=\"a\"/>"
         "</template>"
         + SYSTEM),
     {"Invalid identifier in /nta/template[1]/name"}},
    {"a keyword as a name",
     nta("<template><name>P</name><location id=\"a\"><name>state</name>"
         "</location><init ref=\"a\"/></template>"
         + SYSTEM),
     {"Keywords are not allowed here in /nta/template[1]/location[1]/name"}},
    {"no initial location",
     nta(templ().replace(templ().find("<init"), 14, "") + SYSTEM),
     {"Missing initial state in /nta/template[1]"}},
    {"an initial location without ref",
     nta("<template><name>P</name><location id=\"a\"/><init/></template>"
         + SYSTEM),
     {"Missing initial state in /nta/template[1]"}},
    {"no system element",
     nta(templ() + "<instantiation/><imports/>"),
     {"Missing system tag in /nta"}},
    {"imports after the declaration",
     nta("<declaration>int x;</declaration><imports>a</imports>" + templ()
         + SYSTEM),
     {"Missing system tag in /nta"}},
    {"buchi written before urgent",
     nta(
       "<template><name>P</name><location id=\"a\"><buchi/><urgent/></location>"
       "<init ref=\"a\"/></template>"
       + SYSTEM),
     {"Missing initial state in /nta/template[1]",
      "Missing system tag in /nta"}},
    {"a syntax error in the first label of the second transition",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/></transition>"
               "<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"guard\">x +</label></transition>")
         + SYSTEM),
     {"syntax error, unexpected $end in "
      "/nta/template[1]/transition[2]/label[1]"}},
    // A short document that names a long entity many times: the label it
    // would make is refused, and one of a kind that is not read is not
    // expanded at all.
    {"entities that expand beyond a megabyte",
     long_entities("<label kind=\"comments\">" + repeated("&long;", 200)
                   + "</label>"
                     "<label kind=\"guard\">1"
                   + repeated(" + &long;", 200) + "</label>"),
     {"Entities expand to too long a text in "
      "/nta/template[1]/transition[1]/label[2]"}},
    {"an invariant whose entities expand beyond a megabyte",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE nta [<!ENTITY long \""
       + repeated("1 + ", 2500) + "\">]>\n<nta>"
       + "<template><name>P</name><location id=\"a\"><name>A</name>"
         "<label kind=\"invariant\">"
       + repeated("&long;", 200)
       + "1</label></location><init ref=\"a\"/></template>" + SYSTEM + "</nta>",
     {"Entities expand to too long a text in "
      "/nta/template[1]/location[1]/label[1]"}},
    // Texts that cannot be read whole are refused, not read shorter.
    {"an element inside a guard",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"guard\">1 <nail/> &amp;&amp; 0</label>"
               "</transition>")
         + SYSTEM),
     {"Elements are not allowed here in "
      "/nta/template[1]/transition[1]/label[1]"}},
    // The rest of a text that holds an element is read over with it: the
    // readers after it go on from the element's end.
    {"an element inside the global declaration",
     nta("<declaration>int v;<nail/></declaration>" + templ() + SYSTEM),
     {"Elements are not allowed here in /nta/declaration"}},
    {"an element with content inside a parameter",
     nta(templ_with("<parameter>int k<label kind=\"guard\">1</label>"
                    "<nail><nail/></nail>, int j</parameter>")
         + SYSTEM),
     {"Elements are not allowed here in /nta/template[1]/parameter"}},
    {"an element inside a blank label",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"guard\"> <nail/> </label>"
               "<label kind=\"guard\">x +</label></transition>")
         + SYSTEM),
     {"Elements are not allowed here in "
      "/nta/template[1]/transition[1]/label[1]",
      "syntax error, unexpected $end in "
      "/nta/template[1]/transition[1]/label[2]"}},
    {"an element inside an entity of the system line",
     "<!DOCTYPE nta [<!ENTITY p \"P<name/>\">]>\n<nta>" + templ()
       + "<system>system &p;;</system></nta>",
     {"Elements are not allowed here in /nta/system"}},
    {"an undefined entity in a declaration (the DTD is not loaded)",
     "<!DOCTYPE nta SYSTEM \"nta.dtd\">\n<nta><declaration>int x;&more;"
     "</declaration>"
       + templ() + SYSTEM + "</nta>",
     {"Undefined entity: more in /nta/declaration"}},
  };
  // The located list must equal the expected one exactly, count and order included. On a mismatch
  // only the first 500 characters of the trace are printed.
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.what);
      Read r;
      readInto(r, c.doc);
      EXPECT_EQ("", r.failure);
      EXPECT_EQ(c.errors, r.builder.located) << r.builder.text().substr(0, 500);
    }
}

// Checks how locations, identifiers, edges and labels turn into builder calls. Only one contiguous
// piece of the trace is checked per case.
TEST(XmlReader, LocationsAndTransitions)
{
  struct Case
  {
    const char* what;
    std::string doc;
    std::string calls; // must appear in the trace, in this order
  };
  // From these cases: a location without a usable name is reported as "_" followed by its id, and
  // ids resolve across templates. A repeated id refers to the later location. controllable is
  // compared case-sensitively with true. Labels of unknown kind, without a kind or without text
  // are skipped, and a select label reports typeBoundedInt and procSelect. Nothing after system is
  // read.
  const Case cases[] = {
    {"a location without name takes its identifier",
     nta("<template><name>P</name><location id=\"id3\"/><init ref=\"id3\"/>"
         "<transition><source ref=\"id3\"/><target ref=\"id3\"/></transition>"
         "</template>"
         + SYSTEM),
     "procState(_id3,0) procStateInit(_id3) procEdgeBegin(_id3,_id3,1)"},
    {"a keyword name falls back to the identifier",
     nta(
       "<template><name>P</name><location id=\"k\"><name>int</name></location>"
       "<init ref=\"k\"/></template>"
       + SYSTEM),
     "procState(_k,0)"},
    {"identifiers refer across templates",
     nta(templ()
         + "<template><name>R</name><location id=\"b\"/><init ref=\"b\"/>"
           "<transition><source ref=\"a\"/><target ref=\"b\"/></transition>"
           "</template>"
         + SYSTEM),
     "procBegin(R) procState(_b,0) procStateInit(_b) procEdgeBegin(A,_b,1)"},
    {"a repeated identifier names the later location",
     nta("<template><name>P</name><location id=\"a\"><name>A</name></location>"
         "<location id=\"a\"><name>B</name></location><init ref=\"a\"/>"
         "</template>"
         + SYSTEM),
     "procState(A,0) procState(B,0) procStateInit(B)"},
    {"a location without identifier",
     nta("<template><name>P</name><location><name>A</name></location>"
         "<location id=\"b\"/><init ref=\"b\"/></template>"
         + SYSTEM),
     "procState(A,0) procState(_b,0) procStateInit(_b)"},
    {"only the exact value true makes an edge controllable",
     nta(templ("<transition controllable=\"True\"><source ref=\"a\"/>"
               "<target ref=\"a\"/></transition>"
               "<transition controllable=\"true\"><source ref=\"a\"/>"
               "<target ref=\"a\"/></transition>")
         + SYSTEM),
     "procEdgeBegin(A,A,0) procEdgeEnd(A,A) procEdgeBegin(A,A,1)"},
    {"two guards are both reported",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"guard\">1</label><label kind=\"guard\">2</label>"
               "</transition>")
         + SYSTEM),
     "exprNat(1) procGuard() exprNat(2) procGuard()"},
    {"labels of unknown kind, without kind or without text are read over",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"Guard\">1</label><label>2</label>"
               "<label kind=\"guard\"><!-- none --></label>"
               "<label kind=\"select\">i : int[0,1]</label>"
               "</transition>")
         + SYSTEM),
     "procEdgeBegin(A,A,1) exprNat(0) exprNat(1) typeBoundedInt(0) "
     "procSelect(i)"
     " procEdgeEnd(A,A)"},
    // A label's text is all its text and CDATA in order, whatever stands
    // between the pieces.
    {"a comment inside a label",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"guard\">1 <!-- first --> + 2</label>"
               "</transition>")
         + SYSTEM),
     "exprNat(1) exprNat(2) exprBinary(PLUS) procGuard()"},
    {"a comment before a label's text",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"guard\"><!-- sum -->1 + 2</label>"
               "</transition>")
         + SYSTEM),
     "exprNat(1) exprNat(2) exprBinary(PLUS) procGuard()"},
    {"a processing instruction inside a label",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"assignment\">1<?note?> + 2</label>"
               "</transition>")
         + SYSTEM),
     "exprNat(1) exprNat(2) exprBinary(PLUS) procUpdate()"},
    {"CDATA between texts",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"guard\">1 <![CDATA[< 2 &&]]> 3</label>"
               "</transition>")
         + SYSTEM),
     "exprNat(1) exprNat(2) exprBinary(LT) exprNat(3) exprBinary(AND) "
     "procGuard()"},
    {"a location invariant with a comment",
     nta("<template><name>P</name><location id=\"a\"><name>A</name>"
         "<label kind=\"invariant\">1 <!-- c --> + 2</label></location>"
         "<init ref=\"a\"/></template>"
         + SYSTEM),
     "exprNat(1) exprNat(2) exprBinary(PLUS) procState(A,1)"},
    {"internal entities are expanded, nested ones too",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE nta [<!ENTITY one \"1\">"
     "<!ENTITY sum \"&one; + 2<!-- c -->\">]>\n<nta>"
       + templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"guard\">&one; + 3</label>"
               "<label kind=\"assignment\">&sum;</label></transition>")
       + SYSTEM + "</nta>",
     "exprNat(1) exprNat(3) exprBinary(PLUS) procGuard() exprNat(1) exprNat(2) "
     "exprBinary(PLUS) procUpdate()"},
    {"a label of unknown kind stays ignored whatever its text",
     nta(templ("<transition><source ref=\"a\"/><target ref=\"a\"/>"
               "<label kind=\"comments\">1 <!-- c --> + </label>"
               "</transition>")
         + SYSTEM),
     "procEdgeBegin(A,A,1) procEdgeEnd(A,A)"},
    {"the flags follow the location",
     nta("<template><name>P</name><location id=\"a\"><name>A</name>"
         "<urgent/><committed/><buchi>anything</buchi></location>"
         "<init ref=\"a\"/></template>"
         + SYSTEM),
     "procState(A,0) procStateCommit(A) procStateUrgent(A) procBuchi(A)"},
    {"elements after the system are never read",
     nta(templ() + SYSTEM + "<queries><query/></queries>"),
     "process(P) done()"},
    {"an empty instantiation and system parse the empty text",
     nta(templ() + "<instantiation/><system/>"),
     "procEnd() error(syntax error, unexpected $end"},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.what);
      Read r;
      readInto(r, c.doc);
      EXPECT_EQ("", r.failure);
      // find looks for the whole calls string, so the expected calls must be adjacent in the trace
      // as well as in this order.
      EXPECT_NE(std::string::npos, r.builder.text().find(c.calls))
        << r.builder.text();
    }
}

// An unopenable file makes parseXMLFile return -1 before the builder sees any call or position.
TEST(XmlReader, FileThatCannotBeOpened)
{
  XmlRecorder builder;
  EXPECT_EQ(-1, parseXMLFile("/nonexistent/model.xml", &builder, true));
  EXPECT_TRUE(builder.calls.empty());
  EXPECT_TRUE(builder.positions.empty());
}

TEST(XmlReader, ElementNames)
{
  const char* names[]
    = {"nta",        "imports", "declaration", "template", "instantiation",
       "system",     "name",    "parameter",   "location", "init",
       "transition", "urgent",  "committed",   "buchi",    "source",
       "target",     "label",   "nail"};
  // 18 is the number of names above. Each name must map to the tag whose value is its index, so
  // this order follows the order of tag_t's values.
  for (unsigned i = 0; i < 18; i++)
    {
      // The lookup takes an explicit length rather than relying on the string's terminator.
      const tag_t* t = Tags::in_word_set(names[i], std::strlen(names[i]));
      ASSERT_NE(nullptr, t) << names[i];
      EXPECT_EQ(i, static_cast<unsigned>(*t)) << names[i];
    }
  // Case changes, prefixes, extensions, plurals and a trailing non-ASCII byte must all miss, as
  // must the empty name.
  const char* others[] = {"",
                          "na",
                          "Nta",
                          "ntax",
                          "query",
                          "queries",
                          "instantiations",
                          "labels",
                          "location2",
                          "sys",
                          "inip",
                          "targets",
                          "nail\xff"};
  for (const char* o: others)
    EXPECT_EQ(nullptr, Tags::in_word_set(o, std::strlen(o))) << o;
  // The name given may be longer than the length asked about.
  EXPECT_NE(nullptr, Tags::in_word_set("ntax", 3));
}

TEST(XmlReader, Paths)
{
  // An empty path prints as the empty string.
  Path p;
  EXPECT_EQ("", p.full());
  // Pushing a tag again under the same parent raises its number. template pushed, popped and
  // pushed again becomes template[2], while location, the first of its name under it, is
  // location[1].
  p.push(TAG_NTA);
  p.push(TAG_TEMPLATE);
  EXPECT_EQ(TAG_TEMPLATE, p.pop());
  p.push(TAG_TEMPLATE);
  p.push(TAG_NAME);
  EXPECT_EQ(TAG_NAME, p.pop());
  p.push(TAG_LOCATION);
  p.push(TAG_LABEL);
  EXPECT_EQ(TAG_LABEL, p.pop());
  p.push(TAG_LABEL);
  EXPECT_EQ("/nta/template[2]/location[1]/label[2]", p.full());
  // get(tag) returns the prefix of the path up to and including the innermost element with that
  // tag.
  EXPECT_EQ("/nta/template[2]", p.get(TAG_TEMPLATE));
  EXPECT_EQ("/nta/template[2]/location[1]", p.get(TAG_LOCATION));
  // Levels below the innermost element are not part of the path.
  EXPECT_EQ(TAG_LABEL, p.pop());
  // After a pop, full() still ends with the element just popped. Popping label leaves
  // .../label[2]; popping location then drops label and ends with location[1].
  EXPECT_EQ("/nta/template[2]/location[1]/label[2]", p.full());
  EXPECT_EQ(TAG_LOCATION, p.pop());
  EXPECT_EQ("/nta/template[2]/location[1]", p.full());
}

// An external entity is never loaded, so a model cannot make the reader
// fetch a file or a URL; the text that names one, directly or through an
// internal entity, cannot be read whole and is refused at its path.
TEST(XmlReader, ExternalEntitiesAreRefused)
{
  // The file holds the text 2, so exprNat(2) in a trace would show that its content was read.
  const std::string file = testing::TempDir() + "tmc_xml_entity.txt";
  std::ofstream(file) << "2";
  // two names the file, web names an HTTP address, and sum is an internal entity that refers to
  // two.
  const std::string doctype
    = "<?xml version=\"1.0\"?>\n<!DOCTYPE nta [<!ENTITY two SYSTEM \"" + file
      + "\"><!ENTITY web SYSTEM \"http://127.0.0.1:9/x\">"
        "<!ENTITY sum \"1 + &two;\">]>\n";
  // An open transition; each case adds a label and closes it.
  const std::string edge = "<transition><source ref=\"a\"/><target ref=\"a\"/>";
  // In the template-name case, "<template><name>" is 10 + 6 = 16 characters, so replacing one
  // character at 16 swaps the name P for &two;.
  const struct
  {
    const char* what;
    std::string doc;
    std::string error;
  } cases[] = {
    {"guard",
     nta(templ(edge + "<label kind=\"guard\">1 &web;</label></transition>")
         + SYSTEM),
     "External entities are not read: web in "
     "/nta/template[1]/transition[1]/label[1]"},
    {"assignment through an internal entity",
     nta(templ(edge + "<label kind=\"assignment\">&sum;</label></transition>")
         + SYSTEM),
     "External entities are not read: two in "
     "/nta/template[1]/transition[1]/label[1]"},
    {"invariant",
     nta("<template><name>P</name><location id=\"a\"><label "
         "kind=\"invariant\">&two;</label></location><init ref=\"a\"/>"
         "</template>"
         + SYSTEM),
     "External entities are not read: two in "
     "/nta/template[1]/location[1]/label[1]"},
    {"global declaration",
     nta("<declaration>int x = &two;;</declaration>" + templ() + SYSTEM),
     "External entities are not read: two in /nta/declaration"},
    {"local declaration",
     nta(templ_with("<declaration>&two;</declaration>") + SYSTEM),
     "External entities are not read: two in /nta/template[1]/declaration"},
    {"parameter", nta(templ_with("<parameter>int &two;</parameter>") + SYSTEM),
     "External entities are not read: two in /nta/template[1]/parameter"},
    {"template name", nta(templ_with("").replace(16, 1, "&two;") + SYSTEM),
     "External entities are not read: two in /nta/template[1]/name"},
    {"instantiation",
     nta(templ() + "<instantiation>Q = &two;</instantiation>" + SYSTEM),
     "External entities are not read: two in /nta/instantiation"},
    {"system line", nta(templ() + "<system>system &two;</system>"),
     "External entities are not read: two in /nta/system"},
  };
  for (const auto& c: cases)
    {
      SCOPED_TRACE(c.what);
      Read r;
      // The shared DOCTYPE takes the place of the XML declaration that nta() puts before "<nta>".
      readInto(r, doctype + c.doc.substr(c.doc.find("<nta>")));
      EXPECT_EQ("", r.failure);
      // Exactly one error per case. It names the external entity itself, two even when it is
      // reached through sum, at the path of the text holding the reference.
      EXPECT_EQ(Strings{c.error}, r.builder.located) << r.builder.text();
      // Nothing of the entity's file reached the builder.
      EXPECT_EQ(std::string::npos, r.builder.text().find("exprNat(2)"));
    }
  // Deletes the file written at the start of the test, after all cases have run.
  std::remove(file.c_str());
}

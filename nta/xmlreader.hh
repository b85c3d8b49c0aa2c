// The reader of models in the XML form (with the buchi element that marks
// a location as Buchi-accepting).  It walks the document with libxml2's
// streaming text reader, understands only its structure, and hands the text
// of every element (declarations, parameters, labels, instantiations, the
// system line) to the text parser, all reported to one builder.
//
// Structural faults of the document end the read with std::runtime_error;
// faults of the content are recorded as errors and the read goes on.
#ifndef NTA_XMLREADER_HH
#define NTA_XMLREADER_HH

#include <list>
#include <map>
#include <string>
#include <vector>

#include <libxml/xmlreader.h>

#include "nta/builder.hh"
#include "nta/xtaparser.hh"

namespace NTA
{
  class ExpressionBuilder;

  // The elements of the document; any other element is an error.
  enum tag_t
  {
    TAG_NTA = 0,
    TAG_IMPORTS = 1,
    TAG_DECLARATION = 2,
    TAG_TEMPLATE = 3,
    TAG_INSTANTIATION = 4,
    TAG_SYSTEM = 5,
    TAG_NAME = 6,
    TAG_PARAMETER = 7,
    TAG_LOCATION = 8,
    TAG_INIT = 9,
    TAG_TRANSITION = 10,
    TAG_URGENT = 11,
    TAG_COMMITTED = 12,
    TAG_BUCHI = 13,
    TAG_SOURCE = 14,
    TAG_TARGET = 15,
    TAG_LABEL = 16,
    TAG_NAIL = 17
  };

  struct Tags
  {
    // The tag of an element name (the whole name, case-sensitive), or
    // null when the name is no element of the form.
    static const tag_t* in_word_set(const char* name, unsigned length);
  };

  // Where the reader stands: one level per depth, each holding the tags of
  // the elements met so far at that depth under the current parent.
  class Path
  {
  public:
    Path();
    void push(tag_t tag);
    // Leaves the current element; answers its tag.
    tag_t pop();
    // The path from the root down to the innermost element, or down to the
    // first element of the given tag.
    std::string get(tag_t tag) const;
    std::string full() const;

  private:
    std::list<std::vector<tag_t>> levels;
  };

  class XMLReader
  {
  public:
    // Takes over the libxml2 reader and reads the first node.
    XMLReader(xmlTextReaderPtr reader, ParserBuilder* builder, bool newxta);
    virtual ~XMLReader();

    // Reads the whole document into the builder.
    void nta();

  private:
    xmlTextReaderPtr reader;
    // Location identifiers of the whole document and the names reported
    // for them.
    std::map<std::string, std::string> names;
    ParserBuilder* parser;
    bool newxta;
    Path path;
    // The builder's expression stack when it keeps one, so that what a
    // text leaves there and nothing consumes can be dropped.
    ExpressionBuilder* fragments;

    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    int getNodeType();
    bool isEmpty();
    tag_t getElement();
    void read();
    bool begin(tag_t tag, bool skipEmpty = true);
    // What reading an element's text gave.
    enum text_t
    {
      TEXT_NONE,   // no text, or white space alone: the element is read
                   // as one without text
      TEXT_WHOLE,  // the text was read whole
      TEXT_REFUSED // it cannot be read whole: an error was recorded
    };
    // The whole text of the element whose first child is the current node:
    // its text and CDATA pieces in order, internal entities expanded,
    // comments and processing instructions skipped.  Every element whose
    // text the reader parses is read here.  Stops at the element's end
    // without reading past it.  A text that holds an element, names an
    // external or undefined entity, or whose entities expand beyond a bound
    // is refused with one error recorded at `where` (an element inside it
    // is read over with the rest of the text; one of an unknown name
    // still ends the read); `text` is then empty, as it is for TEXT_NONE.
    text_t elementText(const std::string& where, std::string& text);
    // Reads up to the end of the element that holds the current node,
    // elements inside it included, and stops there.
    void skipToEnd();
    bool attribute(const char* name, std::string& value);
    int parse(const std::string& text, xta_part_t part,
              const std::string& where);
    size_t stackSize();
    void dropFragments(size_t keepUpTo);
    void dropBelowTop();
    void setPosition(const std::string& where);
    void reportError(const char* msg);
    std::string getLocation(bool present, const std::string& id);

    void declaration(xta_part_t part);
    bool templ();
    std::string name();
    void parameter();
    bool location();
    bool invariant();
    bool flag(tag_t tag);
    void init();
    bool transition();
    void label();
    void instantiation();
    void system();
  };
}

// Read an XML model into the builder; newxta selects the new syntax of the
// texts inside the elements.  -1 when no reader could be made (the file
// cannot be opened), else 0.  Structural faults leave as std::runtime_error.
int parseXMLFile(const char* filename, NTA::ParserBuilder* builder,
                 bool newxta);
int parseXMLBuffer(const char* buffer, NTA::ParserBuilder* builder,
                   bool newxta);

#endif

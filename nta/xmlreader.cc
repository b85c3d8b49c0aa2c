// The reader of models in the XML form, Büchi marks included.
#include "nta/xmlreader.hh"

#include <cctype>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <libxml/entities.h>

#include "nta/expressionbuilder.hh"
#include "nta/keywords.hh"
#include "nta/positiontracker.hh"
#include "nta/typeexception.hh"

using namespace NTA;

namespace
{
  // Node types of the text reader that the reader looks at.
  const int ELEMENT_START = 1;
  // The values are those that xmlTextReaderNodeType in libxml2 returns for text, CDATA, entity
  // references, the two kinds of white space and closing tags; other node kinds, such as comments,
  // are passed over by the loops below.
  const int TEXT = 3;
  const int CDATA = 4;
  const int ENTITY_REFERENCE = 5;
  const int WHITESPACE = 13;
  const int SIGNIFICANT_WHITESPACE = 14;
  const int ELEMENT_END = 15;

  // Deeper nesting of entities than libxml2 itself allows is not followed.
  const int ENTITY_DEPTH = 40;
  // The most text that the entities of one element's text may expand to: a
  // short document that names a long entity many times would otherwise make
  // a text of any length.
  const size_t ENTITY_TEXT_LIMIT = size_t(1) << 20;

  // A value that is no tag: Path::get then gives the whole path.
  const int NO_TAG = 18;

  // Words that are keywords in the old syntax or in properties are not
  // allowed as names.
  const unsigned NAME_KEYWORDS = MODE_OLD | MODE_PROPERTY;

  const xmlChar* xml(const char* s)
  {
    return reinterpret_cast<const xmlChar*>(s);
  }

  const char* text(const xmlChar* s)
  {
    return reinterpret_cast<const char*>(s);
  }

  // Strings that xmlTextReaderGetAttribute returns belong to the caller and must go back through
  // xmlFree; XmlString owns one such string and frees it when it leaves scope.
  struct XmlFree
  {
    void operator()(xmlChar* p) const { xmlFree(p); }
  };
  typedef std::unique_ptr<xmlChar, XmlFree> XmlString;

  // True for the empty string too, since the loop then finds no character that is not a space.
  bool blank(const std::string& s)
  {
    for (char c: s)
      if (!std::isspace(static_cast<unsigned char>(c)))
        return false;
    return true;
  }

  // Cuts white space from both ends; "  P1 \n" gives "P1", and a text of spaces alone gives ""
  // because first reaches last in the first loop.
  std::string trim(const std::string& s)
  {
    size_t first = 0;
    size_t last = s.size();
    while (first < last && std::isspace(static_cast<unsigned char>(s[first])))
      first++;
    while (last > first
           && std::isspace(static_cast<unsigned char>(s[last - 1])))
      last--;
    return s.substr(first, last - first);
  }

  // Appends the replacement text of the internal entity that `ref` refers
  // to, as libxml2 parsed it: its text and CDATA in order, nested internal
  // entities expanded, comments and processing instructions skipped.
  // External entities are never loaded, so a text that names one (or an
  // entity that is not declared at all) cannot be read whole; neither can
  // one that holds an element.  Stops once `out` is longer than `limit`.
  // Answers why the entity cannot be read, "" when it was read.
  std::string appendEntityText(xmlNodePtr ref, std::string& out, int depth,
                               size_t limit)
  {
    // The reference's name may be null; it is only used in the messages.
    const std::string name = ref->name ? text(ref->name) : "";
    // The depth is checked before the lookup, so a chain of entities that name each other stops
    // after ENTITY_DEPTH steps with this message.
    if (depth > ENTITY_DEPTH)
      return "Entities nested too deeply: " + name;
    xmlEntityPtr entity
      = ref->doc ? xmlGetDocEntity(ref->doc, ref->name) : nullptr;
    if (entity == nullptr)
      return "Undefined entity: " + name;
    if (entity->etype != XML_INTERNAL_GENERAL_ENTITY)
      return "External entities are not read: " + name;
    // The limit is checked before each child node, so one text node may take `out` past the limit
    // by its own length; the caller then sees the overrun.
    for (xmlNodePtr n = entity->children; n != nullptr && out.size() <= limit;
         n = n->next)
      if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
          && n->content != nullptr)
        out += text(n->content);
      else if (n->type == XML_ENTITY_REF_NODE)
        {
          // The same limit goes down the recursion, so it bounds the whole expansion, nested
          // entities included; a fault found deeper returns at once and leaves the text appended
          // so far in `out`.
          std::string fault = appendEntityText(n, out, depth + 1, limit);
          if (!fault.empty())
            return fault;
        }
      else if (n->type == XML_ELEMENT_NODE)
        return "Elements are not allowed here";
    return "";
  }

  // The kinds of label that the reader reads on an edge.
  bool isEdgeLabel(const std::string& kind)
  {
    // "invariant" counts as an edge label so that label() can parse it and then throw its result
    // away.
    return kind == "invariant" || kind == "select" || kind == "guard"
           || kind == "synchronisation" || kind == "assignment";
  }

  // The first character must be a letter or '_', later ones may also be digits, '#' or '$': "a#1"
  // passes, "1a" and "" do not.
  bool isIdentifier(const std::string& s)
  {
    if (s.empty())
      return false;
    unsigned char c = static_cast<unsigned char>(s[0]);
    if (!std::isalpha(c) && c != '_')
      return false;
    for (size_t i = 1; i < s.size(); i++)
      {
        c = static_cast<unsigned char>(s[i]);
        if (!std::isalnum(c) && c != '_' && c != '#' && c != '$')
          return false;
      }
    return true;
  }

  // Indexed tags are those that may occur more than once among siblings; Path::get then appends
  // their position in brackets.
  const char* fragment(tag_t tag, bool& indexed)
  {
    indexed = false;
    switch (tag)
      {
      case TAG_NTA:
        return "/nta";
      case TAG_IMPORTS:
        return "/imports";
      case TAG_DECLARATION:
        return "/declaration";
      case TAG_INSTANTIATION:
        return "/instantiation";
      case TAG_SYSTEM:
        return "/system";
      case TAG_NAME:
        return "/name";
      case TAG_PARAMETER:
        return "/parameter";
      case TAG_INIT:
        return "/init";
      case TAG_URGENT:
        return "/urgent";
      case TAG_COMMITTED:
        return "/committed";
      case TAG_BUCHI:
        return "/buchi";
      case TAG_SOURCE:
        return "/source";
      case TAG_TARGET:
        return "/target";
      case TAG_TEMPLATE:
        indexed = true;
        return "/template";
      case TAG_LOCATION:
        indexed = true;
        return "/location";
      case TAG_TRANSITION:
        indexed = true;
        return "/transition";
      case TAG_LABEL:
        indexed = true;
        return "/label";
      case TAG_NAIL:
        indexed = true;
        return "/nail";
      }
    throw std::logic_error("XPath is corrupted");
  }
}

// Element names: a perfect hash over the 18 names.

const tag_t* Tags::in_word_set(const char* name, unsigned length)
{
  struct Slot
  {
    const char* name;
    tag_t tag;
  };
  static const Slot slots[27]
    = {{nullptr, TAG_NTA},           {nullptr, TAG_NTA},
       {nullptr, TAG_NTA},           {"nta", TAG_NTA},
       {"init", TAG_INIT},           {"buchi", TAG_BUCHI},
       {"system", TAG_SYSTEM},       {"imports", TAG_IMPORTS},
       {"template", TAG_TEMPLATE},   {"name", TAG_NAME},
       {"label", TAG_LABEL},         {"urgent", TAG_URGENT},
       {nullptr, TAG_NTA},           {"instantiation", TAG_INSTANTIATION},
       {"nail", TAG_NAIL},           {"transition", TAG_TRANSITION},
       {"source", TAG_SOURCE},       {nullptr, TAG_NTA},
       {"location", TAG_LOCATION},   {"parameter", TAG_PARAMETER},
       {nullptr, TAG_NTA},           {"declaration", TAG_DECLARATION},
       {nullptr, TAG_NTA},           {nullptr, TAG_NTA},
       {"committed", TAG_COMMITTED}, {nullptr, TAG_NTA},
       {"target", TAG_TARGET}};
  // Names shorter than "nta" or longer than "instantiation" can be in no slot.
  if (name == nullptr || length < 3 || length > 13)
    return nullptr;
  // The key is the length, raised by an amount chosen by the fourth character: "nta" gives 3,
  // "template" (fourth 'p') gives 8, "location" (fourth 'a') gives 8 + 10 = 18, each the slot of
  // its own name.
  unsigned key = length;
  if (length > 3)
    {
      switch (name[3])
        {
        case 'a':
        case 'l':
        case 'r':
          key += 10;
          break;
        case 'e':
        case 'n':
          key += 5;
          break;
        case 'g':
          key += 20;
          break;
        case 'm':
          key += 15;
          break;
        case 'h':
        case 'o':
        case 'p':
        case 't':
          break;
        default:
          // A fourth character that no name has raises the key past 26, so the check below turns
          // it away.
          key += 27;
          break;
        }
    }
  if (key > 26 || slots[key].name == nullptr)
    return nullptr;
  const Slot& slot = slots[key];
  // Different strings can reach the same slot, so the whole name is still compared; the returned
  // pointer is into the static table and stays valid.
  if (std::strlen(slot.name) != length
      || std::memcmp(slot.name, name, length) != 0)
    return nullptr;
  return &slot.tag;
}

// The path.

Path::Path()
{
  // Each level lists the tags of the siblings opened so far at one depth; the last level is the
  // open, still empty level for the children of the innermost element.
  levels.emplace_back();
}

void Path::push(tag_t tag)
{
  // The parent level keeps its earlier siblings, which is what lets get count them.
  levels.back().push_back(tag);
  levels.emplace_back();
}

tag_t Path::pop()
{
  // One level is always left; a second pop at the outermost depth means a closing tag with no
  // opening one.
  if (levels.size() < 2)
    throw std::runtime_error("Invalid nesting in XML document");
  levels.pop_back();
  // The returned tag is the element just closed, the last one pushed at that depth.
  return levels.back().back();
}

std::string Path::get(tag_t tag) const
{
  std::string out;
  // Walks from the outermost level and stops at the empty open level or after the level whose last
  // tag is `tag`. With nta, two templates, three locations and one label open, get(TAG_LOCATION)
  // gives "/nta/template[2]/location[3]".
  for (const std::vector<tag_t>& level: levels)
    {
      if (level.empty())
        break;
      tag_t last = level.back();
      if (static_cast<unsigned>(last) > TAG_NAIL)
        throw std::logic_error("XPath is corrupted");
      bool indexed;
      out += fragment(last, indexed);
      if (indexed)
        {
          // The index counts earlier siblings with the same tag, from 1, so a declaration before a
          // template does not raise the template's index.
          size_t n = 0;
          for (tag_t t: level)
            if (t == last)
              n++;
          out += "[" + std::to_string(n) + "]";
        }
      if (last == tag)
        break;
    }
  return out;
}

std::string Path::full() const
{
  // NO_TAG matches no level, so the walk runs down to the open level.
  return get(static_cast<tag_t>(NO_TAG));
}

// The reader.

XMLReader::XMLReader(xmlTextReaderPtr reader, ParserBuilder* builder,
                     bool newxta)
  : reader(reader),
    parser(builder),
    newxta(newxta),
    fragments(dynamic_cast<ExpressionBuilder*>(builder))
{
  // The first read moves the fresh text reader onto the first node of the document and pushes it
  // if it opens an element.
  try
    {
      read();
    }
  catch (...)
    {
      // The destructor does not run for a reader that was never made.
      xmlFreeTextReader(reader);
      throw;
    }
}

XMLReader::~XMLReader()
{
  xmlFreeTextReader(reader);
}

// One of the node type constants above, or 0 before the first read.
int XMLReader::getNodeType()
{
  return xmlTextReaderNodeType(reader);
}

bool XMLReader::isEmpty()
{
  return xmlTextReaderIsEmptyElement(reader) == 1;
}

tag_t XMLReader::getElement()
{
  const char* name = text(xmlTextReaderConstLocalName(reader));
  const tag_t* tag = Tags::in_word_set(name, name ? std::strlen(name) : 0);
  if (tag == nullptr)
    throw std::runtime_error("Unknown tag in XML file");
  return *tag;
}

// An element closes either at its end tag or, when empty, at its start tag, since the text reader
// gives an empty element no end node; the pop must happen before the reader moves on, while that
// node is still current.
void XMLReader::read()
{
  int type = getNodeType();
  if (type == ELEMENT_END || (type == ELEMENT_START && isEmpty()))
    {
      if (path.pop() != getElement())
        throw std::runtime_error("Invalid nesting in XML document");
    }
  // xmlTextReaderRead answers 1 for a new node, 0 at the end and -1 on an error; either of the
  // last two ends the whole read.
  if (xmlTextReaderRead(reader) != 1)
    throw std::runtime_error("Unexpected end of XML document");
  if (getNodeType() == ELEMENT_START)
    path.push(getElement());
}

// Reads over text and end tags, so the search is not bounded by the current element. A different
// next element is left unread and false is returned, for the next search to take. With skipEmpty
// an empty element of the tag is read over and the search goes on.
bool XMLReader::begin(tag_t tag, bool skipEmpty)
{
  for (;;)
    {
      while (getNodeType() != ELEMENT_START)
        read();
      if (getElement() != tag)
        return false;
      if (!skipEmpty || !isEmpty())
        return true;
      read();
    }
}

// Called after the start tag has been read over, so the current node is the element's first child;
// on return the current node is the element's end tag, left for the next read() to pop.
XMLReader::text_t XMLReader::elementText(const std::string& where,
                                         std::string& out)
{
  out.clear();
  bool found = false;
  size_t expanded = 0;
  std::string fault;
  for (;;)
    {
      const int type = getNodeType();
      if (type == ELEMENT_START)
        {
          // Only the first fault is kept and reported.
          if (fault.empty())
            fault = "Elements are not allowed here";
          // The rest of the element is refused with it: what follows the
          // element is read by the readers after this one, as it would be
          // after any refused text.
          skipToEnd();
          break;
        }
      if (type == ELEMENT_END)
        break;
      if (type == TEXT || type == CDATA || type == WHITESPACE
          || type == SIGNIFICANT_WHITESPACE)
        {
          const char* value = text(xmlTextReaderConstValue(reader));
          out += value ? value : "";
          found = true;
        }
      else if (type == ENTITY_REFERENCE && fault.empty())
        {
          const size_t before = out.size();
          // The limit passed is the budget left: after entities that expanded to 600 KiB the next
          // one may add about 424 KiB more before appendEntityText stops.
          fault = appendEntityText(xmlTextReaderCurrentNode(reader), out, 0,
                                   before + ENTITY_TEXT_LIMIT - expanded);
          expanded += out.size() - before;
          found = true;
          if (fault.empty() && expanded > ENTITY_TEXT_LIMIT)
            fault = "Entities expand to too long a text";
        }
      read();
    }
  if (fault.empty())
    {
      // White space alone is no text, however it is spelled.
      if (found && !blank(out))
        return TEXT_WHOLE;
      out.clear();
      return TEXT_NONE;
    }
  out.clear();
  // The error is placed at the element's path before it is reported.
  setPosition(where);
  reportError(fault.c_str());
  return TEXT_REFUSED;
}

// Starts on the nested element that elementText refused. Its start raises depth to 1 unless it is
// empty, its end brings it back to 0, and the next end tag at depth 0, that of the element being
// read, stops the loop with that tag still current.
void XMLReader::skipToEnd()
{
  int depth = 0;
  for (;;)
    {
      const int type = getNodeType();
      if (type == ELEMENT_END && depth-- == 0)
        return;
      if (type == ELEMENT_START && !isEmpty())
        depth++;
      read();
    }
}

// Reads from the current node, so callers ask for attributes before read() moves off the element;
// the value is copied before XmlString frees it.
bool XMLReader::attribute(const char* name, std::string& value)
{
  XmlString v(xmlTextReaderGetAttribute(reader, xml(name)));
  if (!v)
    return false;
  value = text(v.get());
  return true;
}

size_t XMLReader::stackSize()
{
  // Without an ExpressionBuilder there is no stack to measure and all dropping does nothing.
  return fragments ? fragments->getExpressions().size() : 0;
}

void XMLReader::dropFragments(size_t keepUpTo)
{
  if (fragments == nullptr)
    return;
  ExpressionBuilder::ExpressionFragments& stack = fragments->getExpressions();
  if (stack.size() > keepUpTo)
    stack.pop(static_cast<unsigned>(stack.size() - keepUpTo));
}

void XMLReader::dropBelowTop()
{
  if (fragments == nullptr)
    return;
  ExpressionBuilder::ExpressionFragments& stack = fragments->getExpressions();
  if (stack.size() < 2)
    return;
  // The fragment at index 0 is kept and pushed back after two are popped, so of the two invariants
  // only one stays for procState.
  expression_t top = stack[0];
  stack.pop(2);
  stack.push(top);
}

int XMLReader::parse(const std::string& txt, xta_part_t part,
                     const std::string& where)
{
  // With 5 fragments before, a successful invariant leaves 6 and any other outcome is cut back to
  // 5.
  size_t before = stackSize();
  int result = parseXTA(txt.c_str(), parser, newxta, part, where);
  // A text that parsed leaves only an invariant for the location to take;
  // what a text that failed left behind is dropped.
  dropFragments(before + (result == 0 && part == PART_INVARIANT ? 1 : 0));
  return result;
}

void XMLReader::setPosition(const std::string& where)
{
  // The position moves by one so that errors point at the element.
  PositionTracker::setPath(parser, where);
  PositionTracker::increment(parser, 1);
}

void XMLReader::reportError(const char* msg)
{
  // The message may hold text of the document: never a format.
  parser->handleError("%s", msg);
}

std::string XMLReader::getLocation(bool present, const std::string& id)
{
  // Not a TypeException, so no catch below takes it: it ends the whole read, and the destructor
  // then frees the text reader. The map is never cleared here, so an id from an earlier template
  // still resolves.
  if (!present)
    throw std::runtime_error("Missing reference");
  auto it = names.find(id);
  if (it == names.end())
    throw std::runtime_error("Missing reference");
  return it->second;
}

void XMLReader::nta()
{
  // Each later step looks for its element only at the current point, so the parts must come in
  // this order; the builder's done() closes the system.
  if (!begin(TAG_NTA, true))
    throw std::runtime_error("Missing nta element");
  read();
  declaration(PART_DECLARATIONS);
  while (templ())
    ;
  instantiation();
  system();
  parser->done();
}

void XMLReader::declaration(xta_part_t part)
{
  if (!begin(TAG_DECLARATION, true))
    return;
  std::string where = path.full();
  read();
  std::string txt;
  if (elementText(where, txt) == TEXT_WHOLE)
    parse(txt, part, where);
}

bool XMLReader::templ()
{
  if (!begin(TAG_TEMPLATE, true))
    return false;
  // Positions of the template's own calls name the template, not the child element last read.
  std::string where = path.get(TAG_TEMPLATE);
  read();
  // A TypeException stops the rest of the template, is reported at the current position, and true
  // is still returned so that nta looks for further templates.
  try
    {
      // The name and the parameter text come before procBegin, which opens the template under that
      // name; the initial state is read after all locations, whose ids it refers to.
      std::string templateName = name();
      parameter();
      setPosition(where);
      parser->procBegin(templateName.c_str());
      declaration(PART_DECLARATIONS);
      while (location())
        ;
      setPosition(where);
      init();
      while (transition())
        ;
      setPosition(where);
      parser->procEnd();
    }
  catch (const TypeException& e)
    {
      reportError(e.what());
    }
  return true;
}

std::string XMLReader::name()
{
  if (!begin(TAG_NAME, true))
    return "";
  std::string where = path.full();
  read();
  // A blank name is no name, as a missing one.
  std::string txt;
  if (elementText(where, txt) != TEXT_WHOLE)
    return "";
  // Errors of the name cover its whole text.
  PositionTracker::setPath(parser, where);
  // The span covers the text as written, spaces included, even though the name is trimmed after.
  PositionTracker::increment(parser, static_cast<int>(txt.size()));
  // " P1 " gives "P1"; "1P" is an invalid identifier, and a keyword of either mode in
  // NAME_KEYWORDS is refused too; each refused name comes back empty.
  std::string id = trim(txt);
  const char* msg = nullptr;
  if (!isIdentifier(id))
    msg = "Invalid identifier";
  else if (isKeyword(id.c_str(), NAME_KEYWORDS))
    msg = "Keywords are not allowed here";
  if (msg != nullptr)
    {
      reportError(msg);
      return "";
    }
  return id;
}

void XMLReader::parameter()
{
  if (!begin(TAG_PARAMETER, true))
    return;
  std::string where = path.full();
  read();
  std::string txt;
  if (elementText(where, txt) == TEXT_WHOLE)
    parse(txt, PART_PARAMETERS, where);
}

bool XMLReader::location()
{
  // An empty location element is still a location, so empty ones are not skipped.
  if (!begin(TAG_LOCATION, false))
    return false;
  std::string where = path.get(TAG_LOCATION);
  std::string id;
  // The id is read while the location's start tag is still current.
  bool hasId = attribute("id", id);
  read();
  try
    {
      std::string locationName = name();
      bool hasInvariant = false;
      while (begin(TAG_LABEL, true))
        if (invariant())
          {
            // A later invariant replaces an earlier one.
            if (hasInvariant)
              dropBelowTop();
            hasInvariant = true;
          }
      // The three flags are each optional but are looked for in this order.
      bool urgent = flag(TAG_URGENT);
      bool committed = flag(TAG_COMMITTED);
      bool buchi = flag(TAG_BUCHI);
      if (blank(locationName))
        locationName = "_" + id;
      // Without an identifier no element can refer to the location.
      if (hasId)
        names[id] = locationName;
      setPosition(where);
      // hasInvariant tells procState that one invariant fragment is on the stack for it.
      parser->procState(locationName.c_str(), hasInvariant);
      if (committed)
        parser->procStateCommit(locationName.c_str());
      if (urgent)
        parser->procStateUrgent(locationName.c_str());
      if (buchi)
        parser->procBuchi(locationName.c_str());
    }
  catch (const TypeException& e)
    {
      reportError(e.what());
    }
  return true;
}

bool XMLReader::invariant()
{
  std::string kind;
  bool hasKind = attribute("kind", kind);
  std::string where = path.full();
  read();
  // Labels of other kinds are read over by the next search for an element.
  std::string txt;
  if (!hasKind || kind != "invariant" || elementText(where, txt) != TEXT_WHOLE)
    return false;
  // True only when an invariant parsed, leaving one fragment on the stack.
  return parse(txt, PART_INVARIANT, where) == 0;
}

bool XMLReader::flag(tag_t tag)
{
  // The element's presence is the flag; `<urgent/>` counts, and anything inside is read over by
  // later searches.
  if (!begin(tag, false))
    return false;
  read();
  return true;
}

void XMLReader::init()
{
  if (!begin(TAG_INIT, false))
    {
      // Missing initial states are reported rather than thrown, so the rest of the template is
      // still read.
      reportError("Missing initial state");
      return;
    }
  std::string ref;
  bool hasRef = attribute("ref", ref);
  read();
  if (!hasRef)
    {
      reportError("Missing initial state");
      return;
    }
  try
    {
      parser->procStateInit(getLocation(true, ref).c_str());
    }
  catch (const TypeException& e)
    {
      reportError(e.what());
    }
}

bool XMLReader::transition()
{
  if (!begin(TAG_TRANSITION, true))
    return false;
  std::string where = path.get(TAG_TRANSITION);
  std::string controllable;
  // An absent attribute makes the edge controllable; present, only the exact text "true" does, so
  // "false" or "yes" do not.
  bool control
    = !attribute("controllable", controllable) || controllable == "true";
  read();
  try
    {
      std::string ref;
      if (!begin(TAG_SOURCE, false))
        throw std::runtime_error("Missing source element");
      std::string from = getLocation(attribute("ref", ref), ref);
      read();
      if (!begin(TAG_TARGET, false))
        throw std::runtime_error("Missing target element");
      std::string to = getLocation(attribute("ref", ref), ref);
      read();
      // Faults of the edge itself are reported at the transition.
      setPosition(where);
      parser->procEdgeBegin(from.c_str(), to.c_str(), control);
      while (begin(TAG_LABEL, true))
        label();
      // Nails are read over; they carry nothing the parser takes.
      while (begin(TAG_NAIL, false))
        read();
      setPosition(where);
      // procEdgeEnd follows all labels, so the edge closes with every select, guard, sync and
      // update parsed.
      parser->procEdgeEnd(from.c_str(), to.c_str());
    }
  catch (const TypeException& e)
    {
      reportError(e.what());
    }
  return true;
}

void XMLReader::label()
{
  std::string kind;
  bool hasKind = attribute("kind", kind);
  std::string where = path.full();
  read();
  // Labels of other kinds are read over by the next search for an element.
  std::string txt;
  if (!hasKind || !isEdgeLabel(kind) || elementText(where, txt) != TEXT_WHOLE)
    return;
  if (kind == "invariant")
    {
      // Nothing on an edge takes an invariant.
      size_t before = stackSize();
      // The invariant is parsed so that its errors are reported, then its fragments are dropped.
      parse(txt, PART_INVARIANT, where);
      dropFragments(before);
    }
  else if (kind == "select")
    parse(txt, PART_SELECT, where);
  else if (kind == "guard")
    parse(txt, PART_GUARD, where);
  else if (kind == "synchronisation")
    parse(txt, PART_SYNC, where);
  else if (kind == "assignment")
    parse(txt, PART_ASSIGNMENT, where);
}

void XMLReader::instantiation()
{
  if (!begin(TAG_INSTANTIATION, false))
    return;
  std::string where = path.full();
  // Asked before read(), since read() pops an empty element and moves past it.
  bool empty = isEmpty();
  read();
  // An empty element stands for the empty text.
  std::string txt;
  // Blank or empty text is still parsed, as "", so the part is always handed to the parser unless
  // its text was refused.
  if (empty || elementText(where, txt) != TEXT_REFUSED)
    parse(txt, PART_INSTANTIATION, where);
}

void XMLReader::system()
{
  if (!begin(TAG_SYSTEM, false))
    {
      // Reported at the root, as the element it belongs in.
      setPosition("/nta");
      reportError("Missing system tag");
      return;
    }
  std::string where = path.full();
  bool empty = isEmpty();
  read();
  std::string txt;
  if (empty || elementText(where, txt) != TEXT_REFUSED)
    parse(txt, PART_SYSTEM, where);
}

// Entry points.

namespace
{
  int readDocument(xmlTextReaderPtr reader, ParserBuilder* builder, bool newxta)
  {
    // Null when libxml2 could not make a reader, for instance for a file it cannot open.
    if (reader == nullptr)
      return -1;
    XMLReader xmlReader(reader, builder, newxta);
    xmlReader.nta();
    // Zero means the document was read to the end; faults in the model go to the builder's error
    // handling, and read faults leave as exceptions.
    return 0;
  }
}

int parseXMLFile(const char* filename, ParserBuilder* builder, bool newxta)
{
  // The file is read with blank nodes dropped and CDATA merged into text; the buffer form below
  // only merges CDATA.
  return readDocument(
    xmlReaderForFile(filename, "", XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA),
    builder, newxta);
}

int parseXMLBuffer(const char* buffer, ParserBuilder* builder, bool newxta)
{
  // The buffer must end in a NUL, as its length comes from strlen.
  return readDocument(xmlReaderForMemory(buffer,
                                         static_cast<int>(std::strlen(buffer)),
                                         "", "", XML_PARSE_NOCDATA),
                      builder, newxta);
}

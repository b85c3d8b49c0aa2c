// A builder that records the reports of the text parser as text, one entry
// per report: "name(arguments)", optionally followed by "@start-end", the
// span relative to the start of the parsed text.  It also checks that
// functions, templates, edges, blocks and loops over ranges are begun and
// ended properly nested.
#ifndef TESTS_SUPPORT_RECORDING_BUILDER_HH
#define TESTS_SUPPORT_RECORDING_BUILDER_HH

#include <set>
#include <string>
#include <vector>

#include "nta/abstractbuilder.hh"
#include "nta/common.hh"
#include "nta/typeexception.hh"

// Every override appends exactly one entry to calls through record, so a test compares text() with
// the expected sequence of reports. The nesting hooks also push messages onto faults, which a test
// expects to stay empty for well-formed input. Recording goes on after a fault, so one badly
// nested report does not hide the ones after it.
class RecordingBuilder : public NTA::AbstractBuilder
{
public:
  std::vector<std::string> calls;     // every report, errors included
  std::vector<std::string> errors;    // messages of handleError
  // Each entry is the position minus base, a colon, the offset, a comma, the line and then the
  // path, with nothing between the line and the path.
  std::vector<std::string> positions; // addPosition: "offset,line" pairs
  std::vector<std::string> faults;    // broken nesting
  // Tests may fill this beforehand, and declTypeDef adds to it, so the parser can tell a declared
  // type name from a plain identifier.
  std::set<std::string> types;        // names isType answers true for
  bool spans = false;                 // record spans with the reports
  // Setting it lets a test make the parser meet a type error at one chosen identifier.
  std::string failName;               // exprId of this name throws
  // Both the positions entries and the recorded spans subtract this, so they count from the start
  // of the text being parsed.
  unsigned base = 0;                  // running position of the text

  // These flags are plain booleans rather than depths, so a second function, template or edge
  // opened inside the first is reported as a fault instead of being counted.
  bool functionOpen = false;
  bool templateOpen = false;
  bool edgeOpen = false;
  // Loops are pushed under their variable name, so endScope can check that iterationEnd closes the
  // same loop that iterationBegin opened.
  std::vector<std::string> scopes; // open blocks ("{") and loops (names)

  void addPosition(unsigned int position, unsigned int offset,
                   unsigned int line, std::string path) override
  {
    // Only the start of a text resets the base, so several texts parsed by one builder each get
    // positions counted from their own start.
    if (line == 1 && offset == 0)
      base = position;
    positions.push_back(std::to_string(position - base) + ":"
                        + std::to_string(offset) + "," + std::to_string(line)
                        + path);
  }
  // The message goes to both lists, so a test can check the messages alone or where the error fell
  // among the other reports.
  void handleError(std::string msg) override
  {
    errors.push_back(msg);
    record("error", msg);
  }
  void handleWarning(std::string msg) override { record("warning", msg); }
  bool isType(const char* name) override { return types.count(name) > 0; }

  void declTypeDef(const char* name) override
  {
    types.insert(name);
    record("declTypeDef", name);
  }
  // The entry is recorded before the throw, so the failing identifier still shows in calls.
  void exprId(const char* name) override
  {
    record("exprId", name);
    // The exception leaves the builder and goes into the parser, which lets a test see how the
    // parser handles a type error raised during a report.
    if (failName == name)
      throw NTA::TypeException("Unknown identifier: " + failName);
  }
  // A function may not begin inside another function or inside any open block or loop. Either case
  // adds a fault, but the function is still marked open.
  void declFuncBegin(const char* name) override
  {
    if (functionOpen)
      faults.push_back(std::string("declFuncBegin in a function: ") + name);
    if (!scopes.empty())
      faults.push_back("declFuncBegin in a block");
    // The flag is set even after a fault, so the matching declFuncEnd does not add a second one.
    functionOpen = true;
    record("declFuncBegin", name);
  }
  // Ending with blocks still open is a fault, but scopes is left as it is, so those blocks still
  // need their own ends.
  void declFuncEnd() override
  {
    if (!functionOpen)
      faults.push_back("declFuncEnd outside a function");
    if (!scopes.empty())
      faults.push_back("declFuncEnd with open blocks");
    functionOpen = false;
    record("declFuncEnd", "");
  }
  void procBegin(const char* name) override
  {
    // Templates may not nest, nor begin inside a function.
    if (templateOpen || functionOpen)
      faults.push_back(std::string("procBegin inside: ") + name);
    templateOpen = true;
    record("procBegin", name);
  }
  void procEnd() override
  {
    // A template ending with a function or an edge still open gives the same fault as one ending
    // with no template open.
    if (!templateOpen || functionOpen || edgeOpen)
      faults.push_back("procEnd without an open template");
    templateOpen = false;
    record("procEnd", "");
  }
  // Blocks and loops share one stack, so a block and a loop closed in the wrong order show up as
  // out of order.
  void blockBegin() override
  {
    scopes.push_back("{");
    record("blockBegin", "");
  }
  void blockEnd() override
  {
    endScope("{");
    record("blockEnd", "");
  }
  void iterationBegin(const char* name) override
  {
    scopes.push_back(name);
    record("iterationBegin", name);
  }
  // For example, iterationBegin("i") followed by iterationEnd("j") records a fault and leaves "i"
  // on the stack.
  void iterationEnd(const char* name) override
  {
    endScope(name);
    record("iterationEnd", name);
  }
  // An edge must lie inside a template and not inside another edge; control is recorded as 1 or 0.
  void procEdgeBegin(const char* from, const char* to, bool control) override
  {
    if (edgeOpen || !templateOpen)
      faults.push_back("procEdgeBegin in an edge or outside a template");
    edgeOpen = true;
    record("procEdgeBegin",
           std::string(from) + "," + to + "," + (control ? "1" : "0"));
  }
  // Only the open flag is checked; from and to are recorded but are not compared with those given
  // at procEdgeBegin.
  void procEdgeEnd(const char* from, const char* to) override
  {
    if (!edgeOpen)
      faults.push_back("procEdgeEnd without an open edge");
    edgeOpen = false;
    record("procEdgeEnd", std::string(from) + "," + to);
  }

  void typeDuplicate() override { record("typeDuplicate", ""); }
  void typePop() override { record("typePop", ""); }
  // The prefix is recorded as its integer value, as in every type report that takes one.
  void typeBool(PREFIX prefix) override
  {
    record("typeBool", std::to_string(int(prefix)));
  }
  void typeInt(PREFIX prefix) override
  {
    record("typeInt", std::to_string(int(prefix)));
  }
  void typeBoundedInt(PREFIX prefix) override
  {
    record("typeBoundedInt", std::to_string(int(prefix)));
  }
  void typeChannel(PREFIX prefix) override
  {
    record("typeChannel", std::to_string(int(prefix)));
  }
  void typeClock() override { record("typeClock", ""); }
  void typeVoid() override { record("typeVoid", ""); }
  void typeArrayOfSize(size_t n) override
  {
    record("typeArrayOfSize", std::to_string(n));
  }
  void typeArrayOfType(size_t n) override
  {
    record("typeArrayOfType", std::to_string(n));
  }
  void typeScalar(PREFIX prefix) override
  {
    record("typeScalar", std::to_string(int(prefix)));
  }
  void typeName(PREFIX prefix, const char* name) override
  {
    record("typeName", std::to_string(int(prefix)) + "," + std::string(name));
  }
  void typeStruct(PREFIX prefix, unsigned int fields) override
  {
    record("typeStruct",
           std::to_string(int(prefix)) + "," + std::to_string(fields));
  }
  void structField(const char* name) override
  {
    record("structField", std::string(name));
  }
  void declVar(const char* name, bool hasInit) override
  {
    record("declVar",
           std::string(name) + "," + std::string(hasInit ? "1" : "0"));
  }
  void declInitialiserList(unsigned int num) override
  {
    record("declInitialiserList", std::to_string(num));
  }
  void declFieldInit(const char* name) override
  {
    record("declFieldInit", std::string(name));
  }
  void declProgress(bool hasGuard) override
  {
    record("declProgress", std::string(hasGuard ? "1" : "0"));
  }
  void declParameter(const char* name, bool reference) override
  {
    record("declParameter",
           std::string(name) + "," + std::string(reference ? "1" : "0"));
  }
  void procStateCommit(const char* name) override
  {
    record("procStateCommit", std::string(name));
  }
  void procStateUrgent(const char* name) override
  {
    record("procStateUrgent", std::string(name));
  }
  void procBuchi(const char* name) override
  {
    record("procBuchi", std::string(name));
  }
  void procStateInit(const char* name) override
  {
    record("procStateInit", std::string(name));
  }
  void procState(const char* name, bool hasInvariant) override
  {
    record("procState",
           std::string(name) + "," + std::string(hasInvariant ? "1" : "0"));
  }
  void procSelect(const char* id) override
  {
    record("procSelect", std::string(id));
  }
  void procGuard() override { record("procGuard", ""); }
  // The synchronisation type is recorded as its integer value, not its name.
  void procSync(NTA::Constants::synchronisation_t type) override
  {
    record("procSync", std::to_string(type));
  }
  void procUpdate() override { record("procUpdate", ""); }
  void emptyStatement() override { record("emptyStatement", ""); }
  void forBegin() override { record("forBegin", ""); }
  void forEnd() override { record("forEnd", ""); }
  void whileBegin() override { record("whileBegin", ""); }
  void whileEnd() override { record("whileEnd", ""); }
  void doWhileBegin() override { record("doWhileBegin", ""); }
  void doWhileEnd() override { record("doWhileEnd", ""); }
  void ifBegin() override { record("ifBegin", ""); }
  void ifElse() override { record("ifElse", ""); }
  void ifEnd(bool hasElse) override
  {
    record("ifEnd", std::string(hasElse ? "1" : "0"));
  }
  void breakStatement() override { record("breakStatement", ""); }
  void continueStatement() override { record("continueStatement", ""); }
  void switchBegin() override { record("switchBegin", ""); }
  void switchEnd() override { record("switchEnd", ""); }
  void caseBegin() override { record("caseBegin", ""); }
  void caseEnd() override { record("caseEnd", ""); }
  void defaultBegin() override { record("defaultBegin", ""); }
  void defaultEnd() override { record("defaultEnd", ""); }
  void exprStatement() override { record("exprStatement", ""); }
  void returnStatement(bool hasValue) override
  {
    record("returnStatement", std::string(hasValue ? "1" : "0"));
  }
  void assertStatement() override { record("assertStatement", ""); }
  void exprFalse() override { record("exprFalse", ""); }
  void exprTrue() override { record("exprTrue", ""); }
  void exprNat(int num) override { record("exprNat", std::to_string(num)); }
  void exprCallBegin() override { record("exprCallBegin", ""); }
  void exprCallEnd(unsigned int n) override
  {
    record("exprCallEnd", std::to_string(n));
  }
  void exprArray() override { record("exprArray", ""); }
  void exprPostIncrement() override { record("exprPostIncrement", ""); }
  void exprPreIncrement() override { record("exprPreIncrement", ""); }
  void exprPostDecrement() override { record("exprPostDecrement", ""); }
  void exprPreDecrement() override { record("exprPreDecrement", ""); }
  // Operator kinds go through kind, so entries carry enumerator names where the kind is listed
  // there.
  void exprAssignment(NTA::Constants::kind_t op) override
  {
    record("exprAssignment", kind(op));
  }
  void exprUnary(NTA::Constants::kind_t unaryop) override
  {
    record("exprUnary", kind(unaryop));
  }
  void exprBinary(NTA::Constants::kind_t binaryop) override
  {
    record("exprBinary", kind(binaryop));
  }
  void exprTernary(NTA::Constants::kind_t ternaryop, bool firstMissing) override
  {
    record("exprTernary",
           kind(ternaryop) + "," + std::string(firstMissing ? "1" : "0"));
  }
  void exprInlineIf() override { record("exprInlineIf", ""); }
  void exprComma() override { record("exprComma", ""); }
  void exprDot(const char* name) override
  {
    record("exprDot", std::string(name));
  }
  void exprDeadlock() override { record("exprDeadlock", ""); }
  void exprForAllBegin(const char* name) override
  {
    record("exprForAllBegin", std::string(name));
  }
  void exprForAllEnd(const char* name) override
  {
    record("exprForAllEnd", std::string(name));
  }
  void exprExistsBegin(const char* name) override
  {
    record("exprExistsBegin", std::string(name));
  }
  void exprExistsEnd(const char* name) override
  {
    record("exprExistsEnd", std::string(name));
  }
  // The name, the parameter count and the template name are joined by commas in that order.
  void instantiationBegin(const char* name, size_t parameters,
                          const char* templ) override
  {
    record("instantiationBegin", std::string(name) + ","
                                   + std::to_string(parameters) + ","
                                   + std::string(templ));
  }
  void instantiationEnd(const char* name, size_t parameters, const char* templ,
                        size_t arguments) override
  {
    record("instantiationEnd",
           std::string(name) + "," + std::to_string(parameters) + ","
             + std::string(templ) + "," + std::to_string(arguments));
  }
  void process(const char* name) override
  {
    record("process", std::string(name));
  }
  void done() override { record("done", ""); }
  void property() override { record("property", ""); }
  void paramProperty(size_t n, NTA::Constants::kind_t k) override
  {
    record("paramProperty", std::to_string(n) + "," + kind(k));
  }
  void declParamId(const char* name) override
  {
    record("declParamId", std::string(name));
  }
  void beforeUpdate() override { record("beforeUpdate", ""); }
  void afterUpdate() override { record("afterUpdate", ""); }
  void incProcPriority() override { record("incProcPriority", ""); }
  void incChanPriority() override { record("incChanPriority", ""); }
  void chanPriority() override { record("chanPriority", ""); }
  void defaultChanPriority() override { record("defaultChanPriority", ""); }
  void ssQueryBegin() override { record("ssQueryBegin", ""); }
  void ssQueryEnd() override { record("ssQueryEnd", ""); }

  // The calls joined by blanks.
  std::string text() const
  {
    std::string s;
    for (const std::string& c: calls)
      s += (s.empty() ? "" : " ") + c;
    return s;
  }

  static std::string kind(NTA::Constants::kind_t k);

private:
  // The stack is popped only when its top matches; on a mismatch it is left untouched, so the
  // scope still open can be closed properly later.
  void endScope(const std::string& name)
  {
    if (scopes.empty() || scopes.back() != name)
      faults.push_back("end of " + name + " out of order");
    else
      scopes.pop_back();
  }

  // Builds "op(args)" and, when spans is set, adds the span of the current position relative to
  // base.
  void record(const char* op, const std::string& args)
  {
    std::string entry = std::string(op) + "(" + args + ")";
    if (spans)
      {
        // This exact pair of values is written as "@none" rather than being offset by base; any
        // other span is shifted, so base 100 with a span 105 to 112 gives "@5-12".
        if (position.start == 0 && position.end == 0xFFFFFFFFu)
          entry += "@none";
        else
          entry += "@" + std::to_string(position.start - base) + "-"
                   + std::to_string(position.end - base);
      }
    calls.push_back(entry);
  }
};

#endif

// Writes the elements of a parsed model as text: declarations and whole
// functions (statements in braces-and-semicolons form, three blanks per
// nesting level), and banner-style summaries of templates, locations,
// edges and progress measures.
#ifndef NTA_PRETTYPRINTER_HH
#define NTA_PRETTYPRINTER_HH

#include <cstdint>
#include <iosfwd>
#include <string>

#include "nta/statement.hh"
#include "nta/system.hh"

class SimplePrettyPrinter : public NTA::SystemVisitor,
                            public NTA::StatementVisitor
{
public:
  explicit SimplePrettyPrinter(std::ostream& out);
  ~SimplePrettyPrinter() override {}

  void visitSystemBefore(NTA::TimedAutomataSystem*) override {}
  void visitSystemAfter(NTA::TimedAutomataSystem*) override {}
  void visitVariable(NTA::variable_t& v) override;
  bool visitTemplateBefore(NTA::template_t& t) override;
  void visitTemplateAfter(NTA::template_t&) override {}
  void visitState(NTA::state_t& s) override;
  void visitEdge(NTA::edge_t& e) override;
  void visitInstance(NTA::instance_t&) override {}
  void visitProcess(NTA::instance_t&) override {}
  void visitFunction(NTA::function_t& f) override;
  void visitTypeDef(NTA::symbol_t s) override;
  void visitProgressMeasure(NTA::progress_t& p) override;

  int32_t visitEmptyStatement(NTA::EmptyStatement* stat) override;
  int32_t visitExprStatement(NTA::ExprStatement* stat) override;
  int32_t visitAssertStatement(NTA::AssertStatement* stat) override;
  int32_t visitForStatement(NTA::ForStatement* stat) override;
  int32_t visitIterationStatement(NTA::IterationStatement* stat) override;
  int32_t visitWhileStatement(NTA::WhileStatement* stat) override;
  int32_t visitDoWhileStatement(NTA::DoWhileStatement* stat) override;
  int32_t visitBlockStatement(NTA::BlockStatement* stat) override;
  int32_t visitSwitchStatement(NTA::SwitchStatement* stat) override;
  int32_t visitCaseStatement(NTA::CaseStatement* stat) override;
  int32_t visitDefaultStatement(NTA::DefaultStatement* stat) override;
  int32_t visitIfStatement(NTA::IfStatement* stat) override;
  int32_t visitBreakStatement(NTA::BreakStatement* stat) override;
  int32_t visitContinueStatement(NTA::ContinueStatement* stat) override;
  int32_t visitReturnStatement(NTA::ReturnStatement* stat) override;

  // The text of a type; range bounds show in their structural form, and
  // the default bounds of int are left out.  Virtual, like the two below,
  // so that a printer of model text can write types as declared.
  virtual std::string handleType(NTA::type_t type);
  // One bracketed index type per array dimension, outermost first; empty
  // for a type that is no array.
  virtual std::string handleArrayDecls(NTA::type_t type);
  // The text of an expression; empty for the empty expression.
  std::string handleExpression(NTA::expression_t expr);
  // Appends the indentation of the current level.
  void setIndendation(std::string& text);

protected:
  std::ostream& out;

  std::string indent();
  // Writes the body one level deeper.
  void nested(NTA::Statement* body);
  // What follows an assertion and the condition of a do-while loop: ""
  // here, a semicolon for text that must read back.
  virtual const char* unterminatedEnd() const { return ""; }
  // Writes the local variables of the block, in scope order.
  void visitBlockVariables(NTA::BlockStatement* block);

private:
  int32_t indentLevel;
};

#endif

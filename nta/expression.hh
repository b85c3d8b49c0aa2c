// Expressions of the model language: shared, reference-counted trees.
#ifndef NTA_EXPRESSION_HH
#define NTA_EXPRESSION_HH

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "nta/common.hh"
#include "nta/position.hh"

namespace NTA
{
  class type_t;
  class symbol_t;

  // A handle of an expression node, or nothing (the empty expression).
  // Copies share the node; the last handle frees it.  Nodes are mutable
  // through setType, setHackValue and the writable operand access, which
  // change the node for every handle that shares it.
  class expression_t
  {
  private:
    struct expression_data;
    expression_data* data;

    void release();
    void buildString(std::string& out, bool old) const;

  public:
    expression_t()
      : data(nullptr)
    {
    }
    expression_t(Constants::kind_t kind, const position_t& pos);
    expression_t(const expression_t& e);
    expression_t(expression_t&& e) noexcept
      : data(e.data)
    {
      e.data = nullptr;
    }
    ~expression_t() { release(); }
    expression_t& operator=(const expression_t& e);
    expression_t& operator=(expression_t&& e) noexcept;

    // A shallow copy: a new node sharing the operands of this one.
    expression_t clone() const;

    bool empty() const { return data == nullptr; }
    Constants::kind_t getKind() const;
    position_t getPosition() const;
    type_t getType() const;
    void setType(type_t type);
    uint32_t getSize() const;
    // The nesting depth of the tree as the creators built it: 0 for the
    // empty expression, 1 for a leaf, one more than the deepest operand
    // for an operation.  Operands replaced later are not counted.
    uint32_t getDepth() const;
    int32_t getValue() const;
    int32_t getIndex() const;
    Constants::synchronisation_t getSync() const;

    expression_t& operator[](uint32_t i);
    expression_t operator[](uint32_t i) const;
    expression_t& get(uint32_t i);
    const expression_t& get(uint32_t i) const;

    int32_t getHackValue() const;
    void setHackValue(int32_t value);

    // The symbol the expression designates; empty when none.
    symbol_t getSymbol();
    const symbol_t getSymbol() const;

    int getPrecedence() const;
    static int getPrecedence(Constants::kind_t kind);
    std::string getKindStr() const;

    bool operator==(const expression_t e) const { return data == e.data; }
    bool operator<(const expression_t e) const
    {
      return data != nullptr && e.data != nullptr && data < e.data;
    }
    // Structural equality; positions and types are not compared.
    bool equal(const expression_t& e) const;

    // Every identifier of the symbol replaced by the replacement.
    expression_t subst(symbol_t symbol, expression_t replacement) const;

    // The symbols an assignable expression may designate.
    void getSymbols(std::set<symbol_t>& out) const;
    bool isReferenceTo(const std::set<symbol_t>& symbols) const;
    void collectPossibleWrites(std::set<symbol_t>& out) const;
    bool changesVariable(const std::set<symbol_t>& symbols) const;
    bool changesAnyVariable() const;
    void collectPossibleReads(std::set<symbol_t>& out) const;
    bool dependsOn(const std::set<symbol_t>& symbols) const;

    // The text of the expression; old selects the old model syntax.
    std::string toString(bool old = false) const;

    static expression_t createConstant(int32_t value,
                                       position_t pos = position_t());
    static expression_t createIdentifier(symbol_t symbol,
                                         position_t pos = position_t());
    static expression_t createUnary(Constants::kind_t kind, expression_t sub,
                                    position_t pos = position_t());
    static expression_t createUnary(Constants::kind_t kind, expression_t sub,
                                    position_t pos, type_t type);
    static expression_t createBinary(Constants::kind_t kind, expression_t left,
                                     expression_t right,
                                     position_t pos = position_t());
    static expression_t createBinary(Constants::kind_t kind, expression_t left,
                                     expression_t right, position_t pos,
                                     type_t type);
    static expression_t createTernary(Constants::kind_t kind, expression_t e1,
                                      expression_t e2, expression_t e3,
                                      position_t pos = position_t());
    static expression_t createTernary(Constants::kind_t kind, expression_t e1,
                                      expression_t e2, expression_t e3,
                                      position_t pos, type_t type);
    static expression_t createNary(Constants::kind_t kind,
                                   const std::vector<expression_t>& subs,
                                   position_t pos = position_t());
    static expression_t createNary(Constants::kind_t kind,
                                   const std::vector<expression_t>& subs,
                                   position_t pos, type_t type);
    static expression_t createDot(expression_t record, int32_t index,
                                  position_t pos = position_t());
    static expression_t createDot(expression_t record, int32_t index,
                                  position_t pos, type_t type);
    static expression_t createSync(expression_t channel,
                                   Constants::synchronisation_t direction,
                                   position_t pos = position_t());
    static expression_t createDeadlock(position_t pos = position_t());
  };

  std::ostream& operator<<(std::ostream& out, const expression_t& e);
}

#include "nta/type.hh"
#include "nta/symbols.hh"

#endif

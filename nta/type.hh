// Types of the model language: shared trees of type nodes.  Qualifiers
// (const, urgent, committed, broadcast, meta, the Buchi mark) are prefix
// nodes stacked over the type they qualify.
#ifndef NTA_TYPE_HH
#define NTA_TYPE_HH

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "nta/common.hh"
#include "nta/position.hh"

namespace NTA
{
  class expression_t;
  class symbol_t;
  class frame_t;

  class type_t
  {
  private:
    struct type_data;
    type_data* data;

    explicit type_t(type_data* d)
      : data(d)
    {
    }
    void release();
    void buildString(std::string& out) const;
    // The node reached through prefixes, labels and references.
    const type_data* reached() const;
    static type_t frameType(Constants::kind_t kind, frame_t frame,
                            position_t pos);

  public:
    type_t()
      : data(nullptr)
    {
    }
    type_t(Constants::kind_t kind, const position_t& pos, size_t size);
    type_t(const type_t& t);
    type_t(type_t&& t) noexcept
      : data(t.data)
    {
      t.data = nullptr;
    }
    ~type_t() { release(); }
    type_t& operator=(const type_t& t);
    type_t& operator=(type_t&& t) noexcept;

    // Identity of the nodes.
    bool operator==(const type_t& t) const { return data == t.data; }
    bool operator!=(const type_t& t) const { return data != t.data; }
    bool operator<(const type_t& t) const { return data < t.data; }

    Constants::kind_t getKind() const;
    bool unknown() const;
    bool isPrefix() const;
    position_t getPosition() const;
    expression_t getExpression() const;
    // The nesting depth of the tree: 0 for no type, 1 for a node without
    // children.  Every walk over a type recurses once per level.
    uint32_t getDepth() const;
    size_t size() const;
    type_t get(uint32_t i) const;
    type_t operator[](uint32_t i) const { return get(i); }
    const std::string& getLabel(uint32_t i) const;
    std::string getKindStr() const;

    // True when this node or, through prefixes, ranges, references and
    // labels, a node below it has the kind.
    bool is(Constants::kind_t kind) const;
    bool isIntegral() const;
    bool isInvariant() const;
    bool isGuard() const;
    bool isConstraint() const;
    bool isFormula() const;
    bool isConstant() const;
    bool isNonConstant() const;

    type_t strip() const;
    type_t stripArray() const;
    type_t getSub() const;
    type_t getSub(size_t i) const;
    type_t getArraySize() const;
    size_t getRecordSize() const;
    std::string getRecordLabel(size_t i) const;
    int32_t findIndexOf(std::string name) const;
    std::pair<expression_t, expression_t> getRange() const;

    type_t rename(std::string from, std::string to) const;
    type_t subst(symbol_t symbol, expression_t replacement) const;

    std::string toString() const;

    type_t createPrefix(Constants::kind_t kind,
                        position_t pos = position_t()) const;
    type_t createLabel(std::string name, position_t pos = position_t()) const;

    static type_t createPrimitive(Constants::kind_t kind,
                                  position_t pos = position_t());
    static type_t createRange(type_t base, expression_t lower,
                              expression_t upper,
                              position_t pos = position_t());
    static type_t createArray(type_t sub, type_t size,
                              position_t pos = position_t());
    static type_t createRecord(const std::vector<type_t>& types,
                               const std::vector<std::string>& names,
                               position_t pos = position_t());
    static type_t createFunction(type_t result,
                                 const std::vector<type_t>& types,
                                 const std::vector<std::string>& names,
                                 position_t pos = position_t());
    static type_t createTypeDef(std::string name, type_t type,
                                position_t pos = position_t());
    static type_t createInstance(frame_t params, position_t pos = position_t());
    static type_t createProcess(frame_t members, position_t pos = position_t());
    static type_t createProcessSet(type_t instance,
                                   position_t pos = position_t());
  };

  std::ostream& operator<<(std::ostream& out, type_t t);
}

#include "nta/expression.hh"
#include "nta/symbols.hh"

#endif

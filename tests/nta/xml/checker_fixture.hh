// A small hand-built model for the type checker tests: global variables of
// the common types and helpers that make expressions with distinct
// positions, so that a finding can be matched to the node it names.
#ifndef TESTS_NTA_XML_CHECKER_FIXTURE_HH
#define TESTS_NTA_XML_CHECKER_FIXTURE_HH

#include <string>
#include <vector>

#include "nta/system.hh"
#include "nta/typechecker.hh"

namespace checker_test
{
  using namespace NTA;
  using namespace NTA::Constants;

  class Model
  {
  public:
    TimedAutomataSystem sys;

    Model() { sys.addPosition(0, 0, 1, ""); }

    position_t next()
    {
      ++counter;
      return position_t(counter * 10, counter * 10 + 1);
    }

    static type_t prim(kind_t k) { return type_t::createPrimitive(k); }
    static type_t intType()
    {
      return type_t::createRange(prim(INT),
                                 expression_t::createConstant(-32767),
                                 expression_t::createConstant(32767));
    }
    static type_t constInt() { return prim(INT).createPrefix(CONSTANT); }

    symbol_t declare(std::string name, type_t type,
                     expression_t init = expression_t())
    {
      try
        {
          return sys.addVariable(&sys.getGlobals(), type, name, init)->uid;
        }
      catch (const TypeException&)
        {
          return symbol_t();
        }
    }

    // Declares x, y: clock; n: int; b: bool; c: cost; N: const int = 5.
    void standard()
    {
      declare("x", prim(CLOCK));
      declare("y", prim(CLOCK));
      declare("n", intType());
      declare("b", prim(BOOL));
      declare("c", prim(COST));
      declare("N", constInt(), num(5));
    }

    expression_t id(const std::string& name)
    {
      symbol_t s;
      sys.getGlobals().frame.resolve(name, s);
      return expression_t::createIdentifier(s, next());
    }
    expression_t num(int v) { return expression_t::createConstant(v, next()); }
    expression_t un(kind_t k, expression_t a)
    {
      return expression_t::createUnary(k, a, next());
    }
    expression_t bin(kind_t k, expression_t a, expression_t b)
    {
      return expression_t::createBinary(k, a, b, next());
    }
    // Assignments carry the target's type, as the builder gives them.
    expression_t assign(kind_t k, expression_t a, expression_t b)
    {
      return expression_t::createBinary(k, a, b, next(), a.getType());
    }
    expression_t index(expression_t a, expression_t i)
    {
      return expression_t::createBinary(ARRAY, a, i, next(),
                                        a.getType().getSub());
    }

    static std::vector<std::string>
    messages(const std::vector<NTA::error_t>& list)
    {
      std::vector<std::string> out;
      for (const NTA::error_t& e: list)
        out.push_back(e.msg);
      return out;
    }
    std::vector<std::string> errors() const
    {
      return messages(sys.getErrors());
    }
    std::vector<std::string> warnings() const
    {
      return messages(sys.getWarnings());
    }

  private:
    unsigned counter = 0;
  };
}

#endif

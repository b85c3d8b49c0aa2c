// Small safe accessors shared by the printers of parsed models: they
// answer with empty values where a model leaves something out (no initial
// location, an empty type or frame) instead of touching a missing record.
#ifndef NTA_PRINTHELPERS_HH
#define NTA_PRINTHELPERS_HH

#include <cstdint>
#include <string>

#include "nta/expression.hh"
#include "nta/symbols.hh"
#include "nta/type.hh"

namespace NTA
{
  namespace printing
  {
    // The name of a symbol; empty for the empty symbol.
    inline std::string nameOf(const symbol_t& s)
    {
      return s == symbol_t() ? std::string() : s.getName();
    }

    // The text of an expression (new syntax); empty for the empty one.
    inline std::string textOf(const expression_t& e)
    {
      return e.empty() ? std::string() : e.toString(false);
    }

    inline bool absent(const frame_t& f)
    {
      return f == frame_t();
    }

    // The number of symbols of a frame; 0 for an absent one.
    inline uint32_t sizeOf(const frame_t& f)
    {
      return absent(f) ? 0 : f.getSize();
    }

    // The number of children of a type node; 0 for the empty type.
    inline size_t childCount(const type_t& t)
    {
      return t == type_t() ? 0 : t.size();
    }

    // Child i of a type node; the empty type when there is none.
    inline type_t childOf(const type_t& t, uint32_t i)
    {
      return i < childCount(t) ? t.get(i) : type_t();
    }

    // The label of child i; empty when there is none.
    inline std::string labelOf(const type_t& t, uint32_t i)
    {
      return i < childCount(t) ? t.getLabel(i) : std::string();
    }

    // The word that declares a primitive type; empty for other kinds.
    inline const char* primitiveWord(Constants::kind_t kind)
    {
      switch (kind)
        {
        case Constants::VOID_TYPE:
          return "void";
        case Constants::CLOCK:
          return "clock";
        case Constants::INT:
          return "int";
        case Constants::BOOL:
          return "bool";
        case Constants::CHANNEL:
          return "chan";
        default:
          return "";
        }
    }

    // The array node of a declared type, seen through its qualifiers (and
    // a reference mark); the empty type when the declaration is no array.
    // A named array type is not looked into: its name stands for the
    // whole type, dimensions included.
    inline type_t arrayNode(type_t t)
    {
      while (t != type_t() && (t.isPrefix() || t.getKind() == Constants::REF))
        t = childOf(t, 0);
      return t.getKind() == Constants::ARRAY ? t : type_t();
    }

    // The element type of a declared array, every dimension removed.
    inline type_t elementOf(type_t t)
    {
      while (t.getKind() == Constants::ARRAY)
        t = childOf(t, 0);
      return t;
    }
  }
}

#endif

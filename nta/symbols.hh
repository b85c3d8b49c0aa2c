// Symbols (named, typed entries of a scope), frames (scopes) and closed
// integer intervals.
#ifndef NTA_SYMBOLS_HH
#define NTA_SYMBOLS_HH

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "nta/common.hh"

namespace NTA
{
  class type_t;
  class frame_t;
  struct frame_data;

  // Thrown by frame_t::getParent on a frame without parent.
  class NoParentException : public std::exception
  {
  };

  // A handle of a shared symbol record, or nothing.  Symbols compare and
  // order by identity.  A symbol points back to its frame without counting,
  // and to the record that declared it (user data) without owning it.
  class symbol_t
  {
  private:
    struct symbol_data;
    symbol_data* data;

    void release();

  public:
    symbol_t()
      : data(nullptr)
    {
    }
    symbol_t(frame_data* frame, type_t type, std::string name, void* user);
    symbol_t(const symbol_t& s);
    symbol_t(symbol_t&& s) noexcept
      : data(s.data)
    {
      s.data = nullptr;
    }
    ~symbol_t() { release(); }
    symbol_t& operator=(const symbol_t& s);
    symbol_t& operator=(symbol_t&& s) noexcept;

    bool operator==(const symbol_t& s) const { return data == s.data; }
    bool operator!=(const symbol_t& s) const { return data != s.data; }
    bool operator<(const symbol_t& s) const { return data < s.data; }

    frame_t getFrame();
    type_t getType() const;
    void setType(type_t type);
    void* getData();
    const void* getData() const;
    void setData(void* user);
    std::string getName() const;
  };

  // A handle of a shared scope: symbols in the order added and an index
  // from names to the latest symbol of that name.  A frame does not keep
  // its parent alive.
  class frame_t
  {
  private:
    frame_data* data;

    void release();

  public:
    frame_t()
      : data(nullptr)
    {
    }
    explicit frame_t(frame_data* d);
    frame_t(const frame_t& f);
    frame_t(frame_t&& f) noexcept
      : data(f.data)
    {
      f.data = nullptr;
    }
    ~frame_t() { release(); }
    frame_t& operator=(const frame_t& f);
    frame_t& operator=(frame_t&& f) noexcept;

    bool operator==(const frame_t& f) const { return data == f.data; }
    bool operator!=(const frame_t& f) const { return data != f.data; }

    uint32_t getSize() const;
    symbol_t getSymbol(int32_t n);
    symbol_t operator[](int32_t n);
    const symbol_t operator[](int32_t n) const;
    bool hasParent() const;
    frame_t getParent();
    int32_t getIndexOf(std::string name) const;
    // Looks the name up here, then outwards; leaves out untouched when the
    // name is not found.
    bool resolve(std::string name, symbol_t& out);
    symbol_t addSymbol(std::string name, type_t type, void* user = nullptr);
    void add(symbol_t symbol);
    void add(frame_t frame);

    static frame_t createFrame();
    static frame_t createFrame(const frame_t& parent);
  };

  // A closed interval of 32-bit integers; empty when upper < lower.
  struct range_t
  {
    int32_t lower;
    int32_t upper;

    range_t()
      : lower(INT32_MAX),
        upper(INT32_MIN)
    {
    }
    explicit range_t(int32_t x)
      : lower(x),
        upper(x)
    {
    }
    range_t(int32_t l, int32_t u)
      : lower(l),
        upper(u)
    {
    }
    explicit range_t(const std::pair<int32_t, int32_t>& p)
      : lower(p.first),
        upper(p.second)
    {
    }

    bool operator==(const range_t& r) const
    {
      return lower == r.lower && upper == r.upper;
    }
    bool operator!=(const range_t& r) const { return !(*this == r); }
    range_t operator|(const range_t& r) const { return join(r); }
    range_t operator&(const range_t& r) const { return intersect(r); }
    range_t join(const range_t& r) const
    {
      return range_t(lower < r.lower ? lower : r.lower,
                     upper > r.upper ? upper : r.upper);
    }
    range_t intersect(const range_t& r) const
    {
      return range_t(lower > r.lower ? lower : r.lower,
                     upper < r.upper ? upper : r.upper);
    }
    bool contains(const range_t& r) const
    {
      return r.lower >= lower && r.upper <= upper;
    }
    bool contains(int32_t x) const { return lower <= x && x <= upper; }
    bool isEmpty() const { return upper < lower; }
    // The number of members; 64 bits, so that the full 32-bit range fits.
    uint64_t size() const
    {
      return isEmpty()
               ? 0
               : static_cast<uint64_t>(static_cast<int64_t>(upper) - lower) + 1;
    }
  };
}

#include "nta/type.hh"
#include "nta/expression.hh"

#endif

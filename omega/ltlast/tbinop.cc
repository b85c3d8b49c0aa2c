// Timed until and release operators, and the registry of property clocks.
#include "omega/ltlast/tbinop.hh"

#include <cassert>
#include <climits>
#include <cstdlib>
#include <ostream>

#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/clock_reset.hh"
#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    // The registry vectors run in parallel: add_clock appends to each, so entry n of every one
    // describes clock n.
    std::vector<int> tbinop::clocks;
    std::vector<std::string> tbinop::clock_names;
    std::vector<int> tbinop::clock_local;
    std::vector<int> tbinop::clock_const;
    std::vector<std::string> tbinop::clock_written;
    int tbinop::clock_max_count = 0;

    // Unique table keyed by type, constraint text and both operand addresses, so equal operators
    // over the same operands share one node.
    tbinop::map tbinop::instances;

    namespace
    {
      // The integer after the last comparison character of a constraint
      // text (the whole text when there is none), read like atoi: leading
      // blanks and a sign accepted, reading stops at the first non-digit,
      // 0 without digits.  Values beyond the range of int are clamped.
      int read_bound(const std::string& text)
      {
        // Example: in "x<=5" the last comparison character is at index 2, leaving "5"; "x>-3"
        // leaves "-3".
        std::string::size_type pos = text.find_last_of("<>=");
        std::string digits
          = pos == std::string::npos ? text : text.substr(pos + 1);
        // strtol reads 0 when there are no digits, and results beyond long are already saturated
        // before the int clamp below.
        long v = std::strtol(digits.c_str(), nullptr, 10);
        if (v > INT_MAX)
          return INT_MAX;
        if (v < INT_MIN)
          return INT_MIN;
        return static_cast<int>(v);
      }

      std::string read_clock_name(const std::string& text)
      {
        // The text before the first comparison character: "y>=2" gives "y", while "<=5" gives an
        // empty name, replaced by "x".
        std::string name = text.substr(0, text.find_first_of("<>="));
        return name.empty() ? "x" : name;
      }
    }

    const char* tbinop_comparison(tbinop::type op)
    {
      static const char* const cmp[4] = {"<=", ">=", "<", ">"};
      // The comparison is the type modulo 4, so TSR_GT (15) gives index 3, ">".
      return cmp[static_cast<unsigned>(op) % 4];
    }

    tbinop::tbinop(type op, const std::string& text, formula* first,
                   formula* second)
      : clock_(-1),
        clock_name_(read_clock_name(text)),
        op_(op),
        first_(first),
        second_(second),
        bound_(read_bound(text)),
        text_(text)
    {
    }

    tbinop::~tbinop()
    {
      // The key is rebuilt from the stored fields, which hold the normalised text that instance()
      // used, so this node's own entry is found; removing it lets a later instance() with that key
      // build a fresh node.
      map::iterator i
        = instances.find(pair(pairo(op_, text_), pairf(first_, second_)));
      assert(i != instances.end());
      instances.erase(i);
      first_->destroy();
      second_->destroy();
    }

    tbinop* tbinop::instance(type op, std::string text, formula* first,
                             formula* second, const std::string& written)
    {
      // A bracket written without a clock is about the clock "x".
      if (text.find_first_of("<>") == 0 || text.empty())
        text = "x" + text;

      // The normalisation above makes "<=5" and "x<=5" the same key and so the same node. When the
      // node already exists, the caller's two operand references are released because the stored
      // node already holds its own.
      tbinop* node = detail::unique_node(
        instances, pair(pairo(op, text), pairf(first, second)),
        [&] { return new tbinop(op, text, first, second); },
        [&] {
          first->destroy();
          second->destroy();
        });
      // Only an empty written_ is overwritten, so the first non-empty form given to a node stays
      // with it whatever later callers pass.
      if (node->written_.empty())
        node->written_ = written;
      return node;
    }

    void tbinop::accept(visitor& v)
    {
      v.visit(this);
    }

    void tbinop::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    const formula* tbinop::first() const
    {
      return first_;
    }

    formula* tbinop::first()
    {
      return first_;
    }

    const formula* tbinop::second() const
    {
      return second_;
    }

    formula* tbinop::second()
    {
      return second_;
    }

    tbinop::type tbinop::op() const
    {
      return op_;
    }

    const char* tbinop::op_name() const
    {
      static const char* const names[16]
        = {"TU_LEQ",  "TU_GEQ",  "TU_LT",   "TU_GT",   "TR_LEQ", "TR_GEQ",
           "TR_LT",   "TR_GT",   "TSU_LEQ", "TSU_GEQ", "TSU_LT", "TSU_GT",
           "TSR_LEQ", "TSR_GEQ", "TSR_LT",  "TSR_GT"};
      unsigned t = static_cast<unsigned>(op_);
      // The enum has 16 values, 0 to 15; anything else gives "?" when assertions are off.
      assert(t < 16);
      return t < 16 ? names[t] : "?";
    }

    int tbinop::tconst() const
    {
      return bound_;
    }

    std::string tbinop::strtconst() const
    {
      return std::to_string(bound_);
    }

    std::string tbinop::tstr_const() const
    {
      return text_;
    }

    const std::string& tbinop::clock_name() const
    {
      return clock_name_;
    }

    const std::string& tbinop::written() const
    {
      return written_;
    }

    int tbinop::generateClock() const
    {
      // clock_ is mutable so this const method can cache the number; later calls return it without
      // growing the registry.
      if (clock_ != -1)
        return clock_;

      // Until or release family, upper or lower bound.
      bool release = (op_ / 4) % 2 == 1;
      // Example: TR_GEQ (5): 5/4 is 1, odd, so release; 5 is odd, so lower bound; kind 2+1 = 3.
      // TSU_LT (10): 10/4 is 2, even, and 10 is even, so kind 0.
      bool lower = op_ % 2 == 1;
      int kind = (lower ? 2 : 0) + (release ? 1 : 0);
      clock_ = add_clock(kind, clock_name_, bound_, written_);
      return clock_;
    }

    int tbinop::add_clock(int kind, const std::string& name, int bound,
                          const std::string& written)
    {
      // Counts clocks already registered under the same name, so the third clock called "x"
      // records 2 in clock_local.
      int same_name = 0;
      for (const std::string& n: clock_names)
        if (n == name)
          ++same_name;

      clocks.push_back(kind);
      clock_names.push_back(name);
      clock_local.push_back(same_name);
      clock_const.push_back(bound);
      // Padding or trimming clock_written to the current count first makes the push below land at
      // index clock_max_count, in step with the other vectors, even after the registry was filled
      // by hand.
      clock_written.resize(size_t(clock_max_count));
      clock_written.push_back(written);
      // Numbers are handed out 0, 1, 2 in call order; the count grows after the number is taken.
      return clock_max_count++;
    }

    formula* tbinop::cc() const
    {
      // generateClock must have run on this node first; the atom compares that clock with bound_
      // using the type's comparison, e.g. "<=" for any *_LEQ type.
      assert(clock_ != -1);
      return atomic_clock_constraint::instance(clock_, tbinop_comparison(op_),
                                               bound_);
    }

    formula* tbinop::reset() const
    {
      assert(clock_ != -1);
      return clock_reset::instance(clock_);
    }

    int tbinop::typeOfClock(std::uint64_t index)
    {
      // index must be below numOfClocks().
      return clocks[index];
    }

    int tbinop::numOfClocks()
    {
      return clock_max_count;
    }

    std::string tbinop::dump() const
    {
      // Shows only the numeric bound, not the clock name or written form, e.g. "tbinop(TU_LEQ, 5,
      // ...)".
      return std::string("tbinop(") + op_name() + ", " + strtconst() + ", "
             + first_->dump() + ", " + second_->dump() + ")";
    }

    unsigned tbinop::instance_count()
    {
      return instances.size();
    }

    std::ostream& tbinop::dump_instances(std::ostream& os)
    {
      return detail::dump_table(os, instances);
    }
  }
}

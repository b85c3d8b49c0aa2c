// What updates do to clocks, as far as the clock bounds and the cuts of
// diagonal constraints need to know (private to the evaluator's sources):
// for each clock an update may write, where its value after the update
// comes from, with the offsets it is moved by.
#ifndef TIMED_EVALUATOR_FLOW_HH
#define TIMED_EVALUATOR_FLOW_HH

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "timed/evaluator_code.hh"

namespace rovozo
{
  // The value clock `clock` had before an update, moved by an offset in
  // [lo, hi]; int_min and int_max stand for no end.
  struct FlowSource
  {
    int32_t clock, lo, hi;

    bool operator==(const FlowSource& o) const
    {
      return clock == o.clock && lo == o.lo && hi == o.hi;
    }
    bool operator<(const FlowSource& o) const
    {
      return std::tie(clock, lo, hi) < std::tie(o.clock, o.lo, o.hi);
    }
  };

  inline int32_t clamp32(int64_t v)
  {
    return v > int_max ? int_max
                       : (v < int_min ? int_min : static_cast<int32_t>(v));
  }

  // -v, an end that is no end (int_min, int_max) turning into the other.
  inline int32_t negated(int32_t v)
  {
    return v == int_min ? int_max : (v == int_max ? int_min : -v);
  }

  // The largest magnitude of a value in [r.first, r.second].
  inline int32_t magnitude(std::pair<int32_t, int32_t> r)
  {
    return clamp32(
      std::max(std::abs(int64_t(r.first)), std::abs(int64_t(r.second))));
  }

  // A clock, an element of a clock array or a clock member of a process.
  inline bool isClockTerm(const NTA::expression_t& e)
  {
    if (e.empty())
      return false;
    const NTA::Constants::kind_t k = e.getKind();
    return (k == NTA::Constants::IDENTIFIER || k == NTA::Constants::ARRAY
            || k == NTA::Constants::DOT)
           && Evaluator::getBasicType(e.getType()).is(NTA::Constants::CLOCK);
  }

  // A clock term, or a sum, difference or choice with one among its
  // operands: a value a clock may be set to.
  inline bool containsClock(const NTA::expression_t& e)
  {
    if (e.empty())
      return false;
    if (isClockTerm(e))
      return true;
    const NTA::Constants::kind_t k = e.getKind();
    if (k == NTA::Constants::PLUS || k == NTA::Constants::MINUS)
      return containsClock(e[0]) || containsClock(e[1]);
    if (k == NTA::Constants::INLINEIF)
      return containsClock(e[1]) || containsClock(e[2]);
    return false;
  }

  // The ends of a sum of offsets: an end that is no end stays one, and a
  // sum past 32 bits becomes none.
  inline int32_t addLow(int32_t a, int32_t b)
  {
    if (a == int_min || b == int_min)
      return int_min;
    const int64_t s = int64_t(a) + b;
    return s <= int_min ? int_min : (s > int_max ? int_max : int32_t(s));
  }
  inline int32_t addHigh(int32_t a, int32_t b)
  {
    if (a == int_max || b == int_max)
      return int_max;
    const int64_t s = int64_t(a) + b;
    return s >= int_max ? int_max : (s < int_min ? int_min : int32_t(s));
  }

  // How far the offsets of a source may move a constant: the largest
  // magnitude in [lo, hi].
  inline int32_t widening(const FlowSource& s)
  {
    const int64_t m = std::max(std::abs(int64_t(s.lo)), std::abs(int64_t(s.hi)));
    return m >= int_max ? int_max : int32_t(m);
  }

  // The effect of an update, or of a function body, on the clocks, in the
  // order its assignments run.  Clocks it does not write keep their
  // values.
  struct Evaluator::UpdateEffect
  {
    struct Value
    {
      // The values before the update that the clock may hold after it,
      // sorted by clock; the clock itself with offset 0 where the update
      // may leave it alone.
      std::vector<FlowSource> from;
      // The largest magnitude of an integer the clock may be set to, plus
      // the offsets of the copies since; -1 for none.
      int32_t constant = -1;

      bool operator==(const Value& o) const
      {
        return from == o.from && constant == o.constant;
      }
    };
    std::map<int32_t, Value> written;
    // A copy x := y + o with o < 0 is checked for a negative result on
    // y's lower bound, which extrapolation keeps only up to y's upper
    // constant: per clock before the update, the constant it needs.
    std::map<int32_t, int32_t> checks;

    Value current(int32_t k) const
    {
      auto it = written.find(k);
      if (it != written.end())
        return it->second;
      Value v;
      v.from.push_back(FlowSource{k, 0, 0});
      return v;
    }

    // into := into or v moved by [lo, hi].
    static void merge(Value& into, const Value& v, int32_t lo, int32_t hi);
    // One of `targets` := an integer of magnitude at most m; `surely` when
    // there is one target and the assignment runs whenever the update
    // does.
    void set(const std::vector<int32_t>& targets, bool surely, int32_t m);
    // One of `targets` := one of `sources` (each with its offsets).
    void copy(const std::vector<int32_t>& targets, bool surely,
              const std::vector<FlowSource>& sources);
    // Then: `body`, an effect computed on its own (a function's), runs.
    void then(const UpdateEffect& body);
    // Anything: every clock may take any clock's value moved by any
    // offset, or any integer.
    void anything(int32_t clocks);
    // Runs `body` (a loop's, whose assignments are never sure) until the
    // effect stops changing.  An offset still growing after `settled`
    // rounds goes round a cycle of copies, and has no end but the largest
    // value, which it then takes at once.
    template <class Body> void untilStable(size_t settled, Body body)
    {
      for (size_t round = 0;; ++round)
        {
          const std::map<int32_t, Value> before = written;
          const std::map<int32_t, int32_t> checked = checks;
          body();
          if (written == before && checks == checked)
            return;
          if (round >= settled)
            saturate(before, checked);
        }
    }

  private:
    void need(int32_t clock, int32_t constant);
    void saturate(const std::map<int32_t, Value>& before,
                  const std::map<int32_t, int32_t>& checked);
  };

  // Clocks an update writes with one same value: what they may hold after
  // it and the integers they may be set to (-1: none).
  struct CopyGroup
  {
    std::vector<int32_t> targets;
    std::vector<FlowSource> from;
    int32_t constant = -1;
  };

  // One edge of a process: its locations (numbers), the clocks its update
  // may write (sorted) and, for each, its group.
  struct Evaluator::EdgeFlow
  {
    int32_t process;
    int32_t src, dst;
    std::vector<int32_t> written;
    std::vector<uint32_t> groupOf;
    std::vector<CopyGroup> groups;

    // The group of clock k, or null when the edge leaves it alone.
    const CopyGroup* group(int32_t k) const
    {
      auto it = std::lower_bound(written.begin(), written.end(), k);
      if (it == written.end() || *it != k)
        return nullptr;
      return &groups[groupOf[size_t(it - written.begin())]];
    }
  };

  // The effects of function bodies, each computed once for the clocks its
  // reference parameters name.
  struct Evaluator::Summaries
  {
    typedef std::tuple<const NTA::function_t*, int32_t, ClockRefs> Key;
    std::map<Key, UpdateEffect> effects;
  };
}

#endif

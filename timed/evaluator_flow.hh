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

  // |v|, int_min giving int_max.
  inline int32_t magnitude(int32_t v)
  {
    return v == int_min ? int_max : std::abs(v);
  }

  // Which way round a comparison is read (bit 1 as written, bit 2
  // negated), turned round for its negation.
  inline uint8_t swappedReads(uint8_t reads)
  {
    return uint8_t(((reads & 1) << 1) | ((reads & 2) >> 1));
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
    // Then: `body`, an effect computed on its own (a function's summary),
    // runs.  Its clocks are named as `renamed` says: a number below
    // `first` is that clock, a number n at or above it the clock
    // renamed[n - first] of this effect (an injection).
    void then(const UpdateEffect& body, int32_t first,
              const std::vector<int32_t>& renamed);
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
  // may write (sorted) and, for each, its group.  A clock whose value may
  // only stay or be an integer (its group's sources: itself, offset 0)
  // has a group of its own; the bounds take it as left alone, the cuts
  // read its integer.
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

  // The summaries of function bodies.  A summary is the effect of one
  // function, in the scope of one process, for one shape of the bindings
  // of its clock reference parameters: the clocks C and more of the
  // summary stand for clocks of the caller that the function does not
  // name itself, numbered in the order the arguments name them, so that
  // every call whose arguments name distinct such clocks shares the one
  // generic summary (one clock for each element of each parameter), and
  // only arguments that name one clock twice, or a clock the function
  // names itself, need a summary of their own.  A summary renamed back
  // to the caller's clocks is the effect the body has for the caller's
  // binding: the walk of a body tells clocks apart only by their numbers.
  struct Evaluator::Summaries
  {
    struct Entry
    {
      NTA::function_t* function;
      int32_t process;
      // Per clock reference parameter in order: candidates, elements,
      // then the ids of every element of every candidate.
      std::vector<int32_t> key;
      UpdateEffect effect;
      bool done = false;
      uint8_t walks = 0;
      // Of a generic summary, once done: the clocks below C that its
      // effect names (sorted), which every summary of the function names
      // by their own numbers; a caller's other clocks are renamed.
      std::vector<int32_t> named;
    };
    typedef std::tuple<const NTA::function_t*, int32_t, std::vector<int32_t>>
      Key;
    std::vector<Entry> entries;
    std::map<Key, uint32_t> index;
    // The generic summary of each function and process.
    std::map<std::pair<const NTA::function_t*, int32_t>, uint32_t> generic;
    // The summaries that the walk under way needed and did not find done.
    std::vector<uint32_t> pending;

    // Calls f(i, parameter, elements) for every clock reference parameter
    // of the function, i its position, `elements` the clocks it holds.
    template <class F>
    static void forEachClockRef(Evaluator& ev, NTA::function_t* function,
                                int32_t process, F f)
    {
      const NTA::frame_t frame = function->body->frame;
      const NTA::type_t type = function->uid.getType();
      const uint32_t params = type.size() > 0 ? uint32_t(type.size() - 1) : 0;
      for (uint32_t i = 0; i < params && i < frame.getSize(); ++i)
        {
          const NTA::symbol_t param = frame[i];
          if (!param.getType().is(NTA::Constants::REF)
              || !getBasicType(param.getType()).is(NTA::Constants::CLOCK))
            continue;
          int32_t elements = 1;
          try
            {
              elements = ev.getElementCount(process, param.getType());
            }
          catch (const std::exception&)
            {
              // A size that cannot be evaluated: the walk of the body
              // finds no element in it and names every clock instead.
            }
          f(i, param, std::max(elements, 1));
        }
    }

    // The generic summary of a function: each element of each clock
    // reference parameter a clock of its own, numbered from C on.
    uint32_t genericOf(Evaluator& ev, NTA::function_t* function,
                       int32_t process)
    {
      const auto fp = std::make_pair(
        static_cast<const NTA::function_t*>(function), process);
      auto it = generic.find(fp);
      if (it != generic.end())
        return it->second;
      std::vector<int32_t> key;
      int32_t next = ev.clockCount();
      forEachClockRef(ev, function, process,
                      [&](uint32_t, const NTA::symbol_t&, int32_t elements) {
                        key.push_back(1);
                        key.push_back(elements);
                        for (int32_t e = 0; e < elements; ++e)
                          key.push_back(next++);
                      });
      const uint32_t n = entry(function, process, std::move(key));
      generic.emplace(fp, n);
      return n;
    }

    // The number of the summary of `key`, a new one when there is none.
    uint32_t entry(NTA::function_t* function, int32_t process,
                   std::vector<int32_t>&& key)
    {
      Key k(function, process, std::move(key));
      auto it = index.find(k);
      if (it != index.end())
        return it->second;
      Entry e;
      e.function = function;
      e.process = process;
      e.key = std::get<2>(k);
      entries.push_back(std::move(e));
      index.emplace(std::move(k), uint32_t(entries.size() - 1));
      return uint32_t(entries.size() - 1);
    }
  };
}

#endif

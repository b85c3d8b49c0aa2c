// The decorator that draws an accepting run into a Graphviz picture.
#include "omega/tgbaalgos/rundotdec.hh"

#include <sstream>

#include "omega/misc/invariant.hh"

namespace omega
{
  namespace
  {
    // "(", the prefix numbers, "; " if both lists have some, the cycle
    // numbers, and ")\n" as Graphviz writes a line break.
    std::string numbers(const std::list<int>& prefix,
                        const std::list<int>& cycle)
    {
      // For prefix {1, 2} and cycle {4} this gives "(1, 2; 4)\n"; the callers pass at least one
      // non-empty list, so the opening "(" is always written.
      std::ostringstream os;
      const char* sep = "(";
      for (int n: prefix)
        {
          os << sep << n;
          sep = ", ";
        }
      // sep begins with ',' only once a prefix number has been written, so "; " appears only
      // between two non-empty lists; with an empty prefix the cycle numbers follow "(" directly.
      if (sep[0] == ',')
        sep = "; ";
      for (int n: cycle)
        {
          os << sep << n;
          sep = ", ";
        }
      os << ")\\n";
      return os.str();
    }

    const char* colour(bool in_prefix, bool in_cycle)
    {
      OMEGA_ASSERT(in_cycle || in_prefix);
      return in_prefix ? (in_cycle ? "violet" : "blue") : "red";
    }
  }

  tgba_run_dotty_decorator::tgba_run_dotty_decorator(const tgba_run* run)
    : run_(run)
  {
    // Numbering runs from 1 through the prefix and goes on through the cycle, so with a two-step
    // prefix the first cycle step is 3; a state visited several times collects every visit, keyed
    // by state equality rather than by pointer.
    int n = 1;
    for (auto i = run->prefix.begin(); i != run->prefix.end(); ++i, ++n)
      map_[i->s].first.emplace_back(i, n);
    for (auto i = run->cycle.begin(); i != run->cycle.end(); ++i, ++n)
      map_[i->s].second.emplace_back(i, n);
  }

  tgba_run_dotty_decorator::~tgba_run_dotty_decorator() {}

  std::string tgba_run_dotty_decorator::state_decl(const tgba* a,
                                                   const state* s, int n,
                                                   tgba_succ_iterator* si,
                                                   const std::string& label,
                                                   bool accepting)
  {
    auto i = map_.find(s);
    // States the run never visits keep the plain drawing.
    if (i == map_.end())
      return dotty_decorator::state_decl(a, s, n, si, label, accepting);
    std::list<int> prefix, cycle;
    for (const step_num& p: i->second.first)
      prefix.push_back(p.second);
    for (const step_num& p: i->second.second)
      cycle.push_back(p.second);
    std::string res
      = "[label=\"" + numbers(prefix, cycle) + label
        + "\", style=bold, color=" + colour(!prefix.empty(), !cycle.empty());
    if (accepting)
      res += ", peripheries=2";
    return res + "]";
  }

  std::string tgba_run_dotty_decorator::link_decl(const tgba* a,
                                                  const state* in_s, int in,
                                                  const state* out_s, int out,
                                                  const tgba_succ_iterator* si,
                                                  const std::string& label)
  {
    auto i = map_.find(in_s);
    if (i == map_.end())
      return dotty_decorator::link_decl(a, in_s, in, out_s, out, si, label);
    // A visit takes this transition when its step has the iterator's label and acceptance and the
    // step's next state equals out_s.
    bdd cond = si->current_condition();
    bdd acc = si->current_acceptance_conditions();
    // The visits that take this very transition.
    auto taken = [&](const step_set& visits, const tgba_run::steps& l) {
      std::list<int> res;
      for (const step_num& p: visits)
        {
          if (p.first->label != cond || p.first->acc != acc)
            continue;
          auto next = std::next(p.first);
          // After the last prefix step the run enters the cycle, and after the last cycle step it
          // returns to it, so both lead to the cycle's first state; the cycle must not be empty.
          const state* dest = next != l.end() ? next->s : run_->cycle.front().s;
          if (dest->compare(out_s) == 0)
            res.push_back(p.second);
        }
      return res;
    };
    std::list<int> prefix = taken(i->second.first, run_->prefix);
    std::list<int> cycle = taken(i->second.second, run_->cycle);
    // The source state is on the run, but this transition is not one of its steps.
    if (prefix.empty() && cycle.empty())
      return dotty_decorator::link_decl(a, in_s, in, out_s, out, si, label);
    return "[label=\"" + numbers(prefix, cycle) + label
           + "\", style=bold, color=" + colour(!prefix.empty(), !cycle.empty())
           + "]";
  }
}

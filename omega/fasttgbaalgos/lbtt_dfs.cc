// The writer of the reachable part of a fast automaton in LBTT's text format.
#include "omega/fasttgbaalgos/lbtt_dfs.hh"

#include <iostream>
#include <string>

#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/escape.hh"

namespace omega
{
  namespace
  {
    // A cube in LBTT's prefix notation: "t" without literal, else one "&"
    // per literal beyond the first, then the literals, each proposition
    // quoted and a false one preceded by "!".
    void write_condition(std::ostream& os, const cube& c, ap_dict* aps)
    {
      size_t n = c.size();
      int lits = 0;
      for (size_t i = 0; i < n; ++i)
        if (c.get_true_var(i) || c.get_false_var(i))
          ++lits;
      if (lits == 0)
        {
          os << 't';
          return;
        }
      for (int i = 1; i < lits; ++i)
        os << "& ";
      bool first = true;
      for (size_t i = 0; i < n; ++i)
        {
          bool t = c.get_true_var(i);
          if (!t && !c.get_false_var(i))
            continue;
          if (!first)
            os << ' ';
          first = false;
          if (!t)
            os << "! ";
          os << '"';
          escape_str(os, ltl::to_string(aps->get(static_cast<int>(i))));
          os << '"';
        }
    }
  }

  lbtt_dfs::lbtt_dfs(const fasttgba* a)
    : generic_dfs(a),
      states_(0),
      transitions_(0)
  {
  }

  bool lbtt_dfs::want_state(const fasttgba_state*) const
  {
    return true;
  }

  void lbtt_dfs::start() {}

  void lbtt_dfs::end()
  {
    body_ << "-1\n";
    std::cout << states_ << ' ' << a_->number_of_acceptance_marks() << "t\n"
              << body_.str();
    std::cout.flush();
  }

  void lbtt_dfs::process_state(const fasttgba_state*, int n,
                               fasttgba_succ_iterator*)
  {
    ++states_;
    if (n == 1)
      body_ << "0 1\n";
    else
      body_ << "-1\n" << n - 1 << " 0\n";
  }

  void lbtt_dfs::process_link(const fasttgba_state*, int, const fasttgba_state*,
                              int out_n, const fasttgba_succ_iterator* it)
  {
    ++transitions_;
    body_ << out_n - 1;
    markset m = it->current_acceptance_marks();
    while (!m.empty())
      {
        int i = m.one();
        body_ << ' ' << i;
        m -= i;
      }
    body_ << " -1 ";
    write_condition(body_, it->current_condition(), a_->get_dict());
    body_ << '\n';
  }
}

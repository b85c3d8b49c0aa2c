// Property automata read back in a form that tests can compare.
#include "tests/support/automaton_view.hh"

#include <gtest/gtest.h>

#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlparse/public.hh"
#include "omega/ltlvisit/tostring.hh"

using namespace omega;

namespace translate_test
{
  ltl::formula* parse(const std::string& text)
  {
    ltl::formula_syntax_errors errors;
    // Syntax errors fail the calling test but the formula, possibly null, is still returned.
    ltl::formula* f = ltl::parse(text, errors);
    EXPECT_TRUE(errors.empty()) << text;
    EXPECT_NE(nullptr, f) << text;
    return f;
  }

  ltl::formula* ap(const std::string& name)
  {
    return ltl::default_environment::instance().require(name);
  }

  static std::string unquoted(std::string s)
  {
    // Removes one pair of enclosing quotes, so "\"a b\"" becomes a b; a string of one quote is
    // left as it is.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
      s = s.substr(1, s.size() - 2);
    return s;
  }

  automaton_view view(const tgba_explicit_formula* a)
  {
    automaton_view res;
    const bdd_dict* d = a->get_dict();
    // Every acceptance variable appears negated in this conjunction, so walking bdd_high from its
    // support visits each variable once.
    bdd neg = a->neg_acceptance_conditions();
    // Acceptance variable -> its minterm and name.
    std::vector<std::pair<bdd, std::string>> conds;
    for (bdd v = bdd_support(neg); v != bddtrue && v != bddfalse;
         v = bdd_high(v))
      {
        int var = bdd_var(v);
        bdd pos = bdd_ithvar(var);
        std::string name = ltl::to_string(d->acc_formula_map.find(var)->second);
        // The condition's minterm is its own variable with all others negated: with neg = !A & !B,
        // the one for A is A & !B.
        conds.emplace_back(pos & bdd_exist(neg, pos), name);
        res.acc.insert(name);
      }

    const state* init = a->get_init_state();
    res.init = a->format_state(init);
    // Depth first with an explicit stack; a state is marked seen when pushed, so each is expanded
    // once.
    std::vector<const state*> todo{init};
    // seen keys on pointers, so a state is recognised again only when the automaton hands back the
    // same object.
    std::set<const state*> seen{init};
    while (!todo.empty())
      {
        const state* s = todo.back();
        todo.pop_back();
        std::string src = a->format_state(s);
        res.states.insert(src);
        // Creating the entry here gives every visited state a list in out, empty when it has no
        // successors.
        std::vector<transition_view>& out = res.out[src];
        tgba_succ_iterator* it = a->succ_iter(s);
        for (it->first(); !it->done(); it->next())
          {
            const state* t = it->current_state();
            transition_view tv{
              src, a->format_state(t), it->current_condition(), {}};
            bdd acc = it->current_acceptance_conditions();
            for (auto& c: conds)
              if ((acc & c.first) != bddfalse)
                tv.acc.insert(c.second);
            out.push_back(tv);
            if (seen.insert(t).second)
              todo.push_back(t);
          }
        delete it;
      }
    return res;
  }

  static std::string trim(const std::string& s)
  {
    // Only spaces are trimmed; a string of spaces gives "".
    std::string::size_type b = s.find_first_not_of(' ');
    std::string::size_type e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
  }

  static std::vector<std::string> split(const std::string& s,
                                        const std::string& sep)
  {
    std::vector<std::string> res;
    std::string::size_type start = 0, p;
    while ((p = s.find(sep, start)) != std::string::npos)
      {
        res.push_back(trim(s.substr(start, p - start)));
        start = p + sep.size();
      }
    // The text after the last separator is always added, so "" gives {""} and "a|" gives {"a",
    // ""}.
    res.push_back(trim(s.substr(start)));
    return res;
  }

  bdd condition(const bdd_dict& d, const std::string& text)
  {
    std::map<std::string, int> names;
    // Atom names are read from the dictionary with their quotes removed, so the text can name them
    // bare.
    for (auto& v: d.var_formula_map)
      names[unquoted(ltl::to_string(v.second))] = v.first;
    bdd res = bddfalse;
    // The text is a disjunction of cubes: "a & !b | c" gives (a and not b) or c; the literal 1
    // adds nothing to its cube.
    for (const std::string& cube: split(text, "|"))
      {
        bdd c = bddtrue;
        for (std::string lit: split(cube, "&"))
          {
            if (lit == "1")
              continue;
            bool neg = !lit.empty() && lit[0] == '!';
            if (neg)
              lit = trim(lit.substr(1));
            auto i = names.find(lit);
            EXPECT_NE(names.end(), i) << "unknown atom " << lit;
            // One unknown atom fails the test and makes the whole condition false.
            if (i == names.end())
              return bddfalse;
            c &= neg ? bdd_nithvar(i->second) : bdd_ithvar(i->second);
          }
        res |= c;
      }
    return res;
  }

  std::string clocks_from(const std::string& text, int base)
  {
    std::string res;
    for (std::string::size_type i = 0; i < text.size(); ++i)
      {
        std::string::size_type close;
        // Each "{n}" is replaced by n plus base, so "x{0} <= 3" with base 2 gives "x2 <= 3"; a '{'
        // with no later '}' is copied as it is.
        if (text[i] == '{' && (close = text.find('}', i)) != std::string::npos)
          {
            res += std::to_string(std::stoi(text.substr(i + 1, close - i - 1))
                                  + base);
            i = close;
            continue;
          }
        res += text[i];
      }
    return res;
  }
}

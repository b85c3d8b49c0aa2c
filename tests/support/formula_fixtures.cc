// Formulas in a small prefix notation, and helpers of the rewriting tests.
#include "tests/support/formula_fixtures.hh"

#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/automatop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "tests/support/formula_helpers.hh"

namespace fixtures
{
  using namespace omega::ltl;

  namespace
  {
    // A recursive-descent reader of prefix text: a formula is a word, or "(op arg ...)" with
    // arguments read recursively, as in "(U a (! b))"; `pos` is the next unread character of `s`.
    struct reader
    {
      const std::string& s;
      std::size_t pos = 0;

      void skip()
      {
        while (pos < s.size()
               && std::isspace(static_cast<unsigned char>(s[pos])))
          ++pos;
      }

      // A word ends at a space, a parenthesis or the end; an empty one, as at ")" or the end of
      // text, throws.
      std::string word()
      {
        skip();
        std::size_t b = pos;
        while (pos < s.size()
               && !std::isspace(static_cast<unsigned char>(s[pos]))
               && s[pos] != '(' && s[pos] != ')')
          ++pos;
        if (b == pos)
          throw std::invalid_argument("bad formula text: " + s);
        return s.substr(b, pos - b);
      }

      formula* read()
      {
        skip();
        if (pos < s.size() && s[pos] == '(')
          {
            ++pos;
            std::string op = word();
            std::vector<formula*> args;
            for (;;)
              {
                skip();
                // Text ending before the closing parenthesis throws.
                if (pos >= s.size())
                  throw std::invalid_argument("unclosed: " + s);
                if (s[pos] == ')')
                  {
                    ++pos;
                    break;
                  }
                args.push_back(read());
              }
            return apply(op, args);
          }
        std::string w = word();
        if (w == "1")
          return constant::true_instance();
        if (w == "0")
          return constant::false_instance();
        // Any other word is a proposition from the default environment.
        return default_environment::instance().require(w);
      }

      formula* apply(const std::string& op, std::vector<formula*>& a)
      {
        static const std::map<std::string, unop::type> unops
          = {{"!", unop::Not},
             {"X", unop::X},
             {"F", unop::F},
             {"G", unop::G},
             {"finish", unop::Finish}};
        static const std::map<std::string, binop::type> binops
          = {{"^", binop::Xor}, {"->", binop::Implies}, {"<->", binop::Equiv},
             {"U", binop::U},   {"R", binop::R},        {"W", binop::W},
             {"M", binop::M}};
        auto u = unops.find(op);
        // The operator's name and argument count choose together; a known name with the wrong
        // count falls through and ends in the final throw.
        if (u != unops.end() && a.size() == 1)
          return unop::instance(u->second, a[0]);
        auto b = binops.find(op);
        if (b != binops.end() && a.size() == 2)
          return binop::instance(b->second, a[0], a[1]);
        // Conjunction and disjunction take two or more arguments, passed on as one vector.
        if ((op == "&" || op == "|") && a.size() >= 2)
          return multop::instance(op == "&" ? multop::And : multop::Or,
                                  new multop::vec(a.begin(), a.end()));
        if (op == "next" && a.size() == 1)
          return timed_next::instance(a[0]);
        std::size_t br = op.find('[');
        // A timed operator such as "R[>=3]": the part before '[' gives the base 0, 4, 8 or 12, and
        // the characters from the first '<' or '>' give 0 for "<=", 1 for ">=", 2 for '<', 3 for
        // '>', so "R[>=3]" is type 5; the whole bracket text is passed as bound.
        if (br != std::string::npos && op.back() == ']' && a.size() == 2)
          {
            static const std::map<std::string, int> families
              = {{"U", 0}, {"R", 4}, {"SU", 8}, {"SR", 12}};
            auto fam = families.find(op.substr(0, br));
            std::string text = op.substr(br + 1, op.size() - br - 2);
            int cmp = -1;
            std::size_t at = text.find_first_of("<>");
            if (fam != families.end() && at != std::string::npos)
              {
                std::string c = text.substr(at, 2);
                if (c == "<=")
                  cmp = 0;
                else if (c == ">=")
                  cmp = 1;
                else if (c[0] == '<')
                  cmp = 2;
                else
                  cmp = 3;
              }
            if (cmp >= 0)
              return tbinop::instance(
                static_cast<tbinop::type>(fam->second + cmp), text, a[0], a[1]);
          }
        throw std::invalid_argument("bad operator " + op + " in " + s);
      }
    };

    unsigned succ(const lasso& w, unsigned i)
    {
      // After the last letter the word goes back to position `loop`: with three letters and loop
      // 1, succ(2) is 1.
      return i + 1 < w.letters.size() ? i + 1 : w.loop;
    }

    typedef std::vector<bool> values;

    // Least (init false) or greatest (init true) fixpoint of
    // v[i] = step(i, v[succ(i)]).
    template <typename Step>
    values fixpoint(const lasso& w, bool init, Step step)
    {
      values v(w.letters.size(), init);
      bool changed = true;
      // Positions are scanned from last to first so a value flows back in one pass; the edge from
      // the last position to `loop` can need more passes, repeated until nothing changes. For F a
      // on letters {} {a} with loop 0, the first pass sets position 1 then 0 to true and the
      // second changes nothing.
      while (changed)
        {
          changed = false;
          for (unsigned i = v.size(); i-- > 0;)
            {
              bool nv = step(i, v[succ(w, i)]);
              if (nv != v[i])
                {
                  v[i] = nv;
                  changed = true;
                }
            }
        }
      return v;
    }

    values evaluate(const formula* f, const lasso& w,
                    std::map<const formula*, values>& memo)
    {
      // Results are memoized by node address, so a subformula met twice is evaluated once per
      // word.
      auto m = memo.find(f);
      if (m != memo.end())
        return m->second;
      const unsigned n = w.letters.size();
      values r(n);
      // Dispatch on the node's dynamic type; a unary operator outside Not, X, F and G, and a node
      // matching none of these kinds, throws.
      if (auto c = dynamic_cast<const constant*>(f))
        r.assign(n, c->val() == constant::True);
      else if (auto ap = dynamic_cast<const atomic_prop*>(f))
        for (unsigned i = 0; i < n; ++i)
          r[i] = w.letters[i].count(ap->name()) > 0;
      else if (auto u = dynamic_cast<const unop*>(f))
        {
          values c = evaluate(u->child(), w, memo);
          switch (u->op())
            {
            case unop::Not:
              for (unsigned i = 0; i < n; ++i)
                r[i] = !c[i];
              break;
            case unop::X:
              // At the last position X reads the value at `loop`.
              for (unsigned i = 0; i < n; ++i)
                r[i] = c[succ(w, i)];
              break;
            case unop::F:
              r = fixpoint(w, false,
                           [&](unsigned i, bool nx) { return c[i] || nx; });
              break;
            case unop::G:
              r = fixpoint(w, true,
                           [&](unsigned i, bool nx) { return c[i] && nx; });
              break;
            default:
              throw std::invalid_argument("no meaning for " + f->dump());
            }
        }
      else if (auto b = dynamic_cast<const binop*>(f))
        {
          values x = evaluate(b->first(), w, memo);
          values y = evaluate(b->second(), w, memo);
          switch (b->op())
            {
            case binop::Xor:
              for (unsigned i = 0; i < n; ++i)
                r[i] = x[i] != y[i];
              break;
            case binop::Implies:
              for (unsigned i = 0; i < n; ++i)
                r[i] = !x[i] || y[i];
              break;
            case binop::Equiv:
              for (unsigned i = 0; i < n; ++i)
                r[i] = x[i] == y[i];
              break;
            // U and W share one equation, U as least fixpoint and W as greatest, so a word where
            // `x` always holds and `y` never does satisfies W but not U; R and M pair the same
            // way.
            case binop::U:
              r = fixpoint(w, false, [&](unsigned i, bool nx) {
                return y[i] || (x[i] && nx);
              });
              break;
            case binop::W:
              r = fixpoint(w, true, [&](unsigned i, bool nx) {
                return y[i] || (x[i] && nx);
              });
              break;
            case binop::R:
              r = fixpoint(w, true, [&](unsigned i, bool nx) {
                return y[i] && (x[i] || nx);
              });
              break;
            case binop::M:
              r = fixpoint(w, false, [&](unsigned i, bool nx) {
                return y[i] && (x[i] || nx);
              });
              break;
            }
        }
      else if (auto mo = dynamic_cast<const multop*>(f))
        {
          bool is_and = mo->op() == multop::And;
          // And starts from true and Or from false, each argument folded in position by position.
          r.assign(n, is_and);
          for (unsigned k = 0; k < mo->size(); ++k)
            {
              values x = evaluate(mo->nth(k), w, memo);
              for (unsigned i = 0; i < n; ++i)
                r[i] = is_and ? r[i] && x[i] : r[i] || x[i];
            }
        }
      else
        throw std::invalid_argument("no meaning for " + f->dump());
      memo[f] = r;
      return r;
    }
  }

  formula* make(const std::string& text)
  {
    reader r{text};
    formula* f = r.read();
    r.skip();
    // Only one formula may be given: anything left after it, as in "a b", throws.
    if (r.pos != text.size())
      throw std::invalid_argument("trailing text: " + text);
    return f;
  }

  unsigned refs(const formula* f)
  {
    return tmc_test::refs(f);
  }

  unsigned live_nodes()
  {
    unsigned res = 0;
    // The sum of the live-node counts of every node kind.
    for (unsigned n: tmc_test::node_counts::now().n)
      res += n;
    return res;
  }

  std::vector<bool> eval(const formula* f, const lasso& w)
  {
    // A fresh memo per call, since a node's values depend on the word.
    std::map<const formula*, values> memo;
    return evaluate(f, w, memo);
  }

  lasso random_lasso(const std::vector<std::string>& props, unsigned max_len)
  {
    lasso w;
    // Length 1 to max_len; each letter holds each proposition with even chance, and the loop
    // starts at a uniform position.
    unsigned len = 1 + std::rand() % max_len;
    w.letters.resize(len);
    for (auto& l: w.letters)
      for (const auto& p: props)
        if (std::rand() % 2)
          l.insert(p);
    w.loop = std::rand() % len;
    return w;
  }
}

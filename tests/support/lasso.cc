// Timed ultimately periodic words and the meaning of formulas on them.
#include "tests/support/lasso.hh"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "omega/ltlast/allnodes.hh"

using namespace omega;
using namespace omega::ltl;

namespace translate_test
{
  std::string lasso::str() const
  {
    std::ostringstream os;
    for (std::size_t i = 0; i < letters.size(); ++i)
      {
        // With names a, b, letters 1 and 3, delays 0 and 2 and loop 1, the word prints as "{a}+0
        // ({a,b}+2 )^w": the loop letter opens the parenthesis.
        os << (i == loop ? "(" : "") << "{";
        const char* sep = "";
        for (std::size_t b = 0; b < names.size(); ++b)
          if (letters[i] >> b & 1)
            {
              os << sep << names[b];
              sep = ",";
            }
        os << "}+" << delays[i] << ' ';
      }
    os << ")^w";
    return os.str();
  }

  lasso random_lasso(const std::vector<std::string>& names, unsigned max_prefix,
                     unsigned max_cycle, int max_delay, bool zeno_loop)
  {
    lasso w;
    w.names = names;
    // The prefix has 0 .. max_prefix letters and the cycle 1 .. max_cycle, so max_cycle must be
    // above 0; each letter is a uniform bit set over the names.
    std::size_t prefix = std::rand() % (max_prefix + 1);
    std::size_t cycle = 1 + std::rand() % max_cycle;
    w.loop = prefix;
    int loop_delay = 0;
    for (std::size_t i = 0; i < prefix + cycle; ++i)
      {
        w.letters.push_back(std::rand() % (1u << names.size()));
        int d = max_delay > 0 ? std::rand() % (max_delay + 1) : 0;
        // A zeno loop keeps its drawn letters but zeroes every delay from the loop on, so the
        // correction below is skipped.
        if (zeno_loop && i >= prefix)
          d = 0;
        w.delays.push_back(d);
        if (i >= prefix)
          loop_delay += d;
      }
    // The last letter always lies in the cycle, so giving it delay 1 makes the loop let time pass.
    if (max_delay > 0 && loop_delay == 0 && !zeno_loop)
      w.delays.back() = 1;
    return w;
  }

  lasso parse_lasso(const std::vector<std::string>& names,
                    const std::string& text)
  {
    lasso w;
    w.names = names;
    w.loop = 0;
    std::size_t pos = 0;
    // For "ab/3 | -/1" over names a, b: the first token gives letter 3 with delay 3, "|" sets loop
    // to 1, and "-/1" gives letter 0 with delay 1; without "|" the loop starts at 0.
    while (pos < text.size())
      {
        if (text[pos] == ' ')
          {
            ++pos;
            continue;
          }
        if (text[pos] == '|')
          {
            w.loop = w.letters.size();
            ++pos;
            continue;
          }
        unsigned letter = 0;
        int delay = 0;
        // Letter a is bit 0, b bit 1 and so on; the character after "/" is read as a single digit,
        // and "-" adds nothing.
        for (; pos < text.size() && text[pos] != ' '; ++pos)
          if (text[pos] == '/')
            delay = text[++pos] - '0';
          else if (text[pos] != '-')
            letter |= 1u << (text[pos] - 'a');
        w.letters.push_back(letter);
        w.delays.push_back(delay);
      }
    return w;
  }

  namespace
  {
    typedef std::vector<bool> values;

    // The meaning of every subformula at every position of one word.
    class evaluator
    {
    public:
      // Holds a reference to the word, which must outlive the evaluator; results are memoized by
      // node address.
      explicit evaluator(const lasso& w)
        : w_(w)
      {
      }

      const values& eval(const formula* f)
      {
        auto i = memo_.find(f);
        if (i != memo_.end())
          return i->second;
        values v = compute(f);
        // std::map keeps its elements in place on insertion, so the reference returned stays valid
        // while nested eval calls add entries.
        return memo_.emplace(f, v).first->second;
      }

    private:
      std::size_t n() const { return w_.size(); }

      // The fixpoint of v[i] = step(i, v[succ(i)]) from `start`: least
      // from false, greatest from true.
      values fixpoint(bool start,
                      const std::function<bool(std::size_t, bool)>& step)
      {
        values v(n(), start);
        // Sweeps run from the last position back, so a prefix position sees its successor's value
        // from the same round; only the jump from the last letter to `loop` needs more rounds,
        // each carrying a value further round the loop. With loop 0, three letters and c only at
        // 0, F c gets true, false, false in the first round and true everywhere in the second.
        for (std::size_t round = 0; round <= n(); ++round)
          for (std::size_t i = n(); i-- > 0;)
            v[i] = step(i, v[w_.succ(i)]);
        return v;
      }

      static bool in_bound(int cmp, int elapsed, int bound)
      {
        // Comparison codes: 0 for <=, 1 for >=, 2 for <, anything else for >.
        switch (cmp)
          {
          case 0:
            return elapsed <= bound;
          case 1:
            return elapsed >= bound;
          case 2:
            return elapsed < bound;
          default:
            return elapsed > bound;
          }
      }

      // Whether some position j after i (from i itself unless `strict`)
      // at a distance within the bound has q, with p everywhere between
      // (from i itself unless `strict`).  A walk that goes round a loop
      // without time passing goes round it for ever: such an until is
      // never fulfilled.
      values timed_until(const values& p, const values& q, int cmp, int bound,
                         bool strict)
      {
        // With nonnegative delays, elapsed only grows along the walk, so outside an upper bound it
        // stays outside and inside a lower bound it stays inside.
        bool upper = cmp == 0 || cmp == 2;
        // The untimed until, used by lower bounds once the bound is reached.
        values until = fixpoint(false, [&](std::size_t i, bool next) {
          return q[i] || (p[i] && next);
        });
        values res(n());
        for (std::size_t i = 0; i < n(); ++i)
          {
            std::size_t j = i;
            int elapsed = 0;
            // A strict operator starts at the successor with the delay of i already elapsed, so
            // position i needs neither p nor q.
            if (strict)
              {
                elapsed = w_.delays[i];
                j = w_.succ(i);
              }
            // Steps since time last passed.
            std::size_t still = 0;
            for (;;)
              {
                // More than n steps in a row without time passing means the walk circles a
                // zero-delay loop, so the until is false.
                if (still++ > n())
                  {
                    res[i] = false;
                    break;
                  }
                bool in = in_bound(cmp, elapsed, bound);
                if (upper)
                  {
                    if (!in || q[j] || !p[j])
                      {
                        // On "a/2 a/2 b/1" with loop 0, a until b within <= 3 at position 0 walks
                        // through a at j=0 (elapsed 0) and j=1 (elapsed 2), then reaches j=2 at
                        // elapsed 4, outside the bound: false; with bound 4, b holds there and the
                        // result is true.
                        res[i] = in && q[j];
                        break;
                      }
                  }
                else
                  {
                    // Every later position is within the bound too.
                    if (in || !p[j])
                      {
                        // From the first position inside the bound, q may come at any later point
                        // while p holds up to it, which is until[j]; if p fails first the result
                        // is false.
                        res[i] = in && until[j];
                        break;
                      }
                  }
                if (w_.delays[j] > 0)
                  still = 0;
                elapsed += w_.delays[j];
                j = w_.succ(j);
              }
          }
        return res;
      }

      static values negated(values v)
      {
        v.flip();
        return v;
      }

      values compute(const formula* f)
      {
        if (const constant* c = dynamic_cast<const constant*>(f))
          return values(n(), c->val() == constant::True);
        if (const atomic_prop* ap = dynamic_cast<const atomic_prop*>(f))
          {
            // A proposition missing from the names is false everywhere; otherwise its index in
            // names is its bit in each letter.
            auto b = std::find(w_.names.begin(), w_.names.end(), ap->name());
            std::size_t bit = b - w_.names.begin();
            values v(n());
            for (std::size_t i = 0; i < n(); ++i)
              v[i] = b != w_.names.end() && (w_.letters[i] >> bit & 1);
            return v;
          }
        if (const unop* u = dynamic_cast<const unop*>(f))
          {
            values c = eval(u->child());
            switch (u->op())
              {
              case unop::Not:
                return negated(c);
              case unop::X:
                {
                  values v(n());
                  for (std::size_t i = 0; i < n(); ++i)
                    v[i] = c[w_.succ(i)];
                  return v;
                }
              case unop::F:
                return fixpoint(false, [&](std::size_t i, bool next) {
                  return c[i] || next;
                });
              case unop::G:
                return fixpoint(
                  true, [&](std::size_t i, bool next) { return c[i] && next; });
              // Other unary operators reach the error at the end.
              default:
                break;
              }
          }
        if (const binop* b = dynamic_cast<const binop*>(f))
          {
            values l = eval(b->first());
            values r = eval(b->second());
            values v(n());
            switch (b->op())
              {
              case binop::Xor:
                for (std::size_t i = 0; i < n(); ++i)
                  v[i] = l[i] != r[i];
                return v;
              case binop::Implies:
                for (std::size_t i = 0; i < n(); ++i)
                  v[i] = !l[i] || r[i];
                return v;
              case binop::Equiv:
                for (std::size_t i = 0; i < n(); ++i)
                  v[i] = l[i] == r[i];
                return v;
              case binop::U:
                return fixpoint(false, [&](std::size_t i, bool next) {
                  return r[i] || (l[i] && next);
                });
              case binop::R:
                // R and W start from true, so a right operand (R) or left operand (W) that holds
                // for ever satisfies them; U and M start from false and need the awaited operand
                // eventually.
                return fixpoint(true, [&](std::size_t i, bool next) {
                  return r[i] && (l[i] || next);
                });
              case binop::W:
                return fixpoint(true, [&](std::size_t i, bool next) {
                  return r[i] || (l[i] && next);
                });
              case binop::M:
                return fixpoint(false, [&](std::size_t i, bool next) {
                  return r[i] && (l[i] || next);
                });
              }
          }
        if (const multop* m = dynamic_cast<const multop*>(f))
          {
            // Any operator other than And is taken as a disjunction; an empty And gives true and
            // an empty Or false.
            bool conj = m->op() == multop::And;
            values v(n(), conj);
            for (unsigned k = 0; k < m->size(); ++k)
              {
                values c = eval(m->nth(k));
                for (std::size_t i = 0; i < n(); ++i)
                  v[i] = conj ? v[i] && c[i] : v[i] || c[i];
              }
            return v;
          }
        if (const tbinop* t = dynamic_cast<const tbinop*>(f))
          {
            values l = eval(t->first());
            values r = eval(t->second());
            // The operator code is family * 4 + comparison: families 0 and 2 are untils, 1 and 3
            // releases, 2 and 3 strict; code 9, for instance, is a strict until with >=.
            int family = t->op() / 4;
            int cmp = t->op() % 4;
            bool strict = family >= 2;
            if (family == 0 || family == 2)
              return timed_until(l, r, cmp, t->tconst(), strict);
            // A release is the dual of the until of the negations.
            return negated(
              timed_until(negated(l), negated(r), cmp, t->tconst(), strict));
          }
        // Any node kind not handled above throws here, with its dump in the message.
        throw std::logic_error("no meaning for " + f->dump());
      }

      const lasso& w_;
      std::map<const formula*, values> memo_;
    };
  }

  bool holds(const formula* f, const lasso& w)
  {
    evaluator e(w);
    // Each call builds a fresh evaluator, so no memo survives between words.
    return e.eval(f)[0];
  }

  namespace
  {
    typedef tgba_explicit_formula::state_t state_t;
    // A product node: automaton state, word position and capped clock values; ordered as a tuple
    // so it can key a map.
    typedef std::tuple<const state_t*, std::size_t, std::vector<int>> node;

    struct edge
    {
      std::size_t to;
      unsigned acc;
    };

    // The product of the automaton with the word, explored from its start.
    struct product
    {
      // nodes[k] and succ[k] describe the same node; edge marks are bit sets over the acceptance
      // conditions.
      std::vector<node> nodes;
      std::vector<std::vector<edge>> succ;
      unsigned all_acc = 0;
    };

    product build(const tgba_explicit_formula* a, const lasso& w)
    {
      const bdd_dict* d = a->get_dict();
      // The minterm of every acceptance condition.
      std::vector<bdd> conds;
      // Following bdd_high along the support visits each acceptance variable once; removing that
      // variable from neg and adding it positive gives its minterm, the others negative.
      bdd neg = a->neg_acceptance_conditions();
      for (bdd v = bdd_support(neg); v != bddtrue && v != bddfalse;
           v = bdd_high(v))
        {
          bdd pos = bdd_ithvar(bdd_var(v));
          conds.push_back(pos & bdd_exist(neg, pos));
        }
      // Clocks are capped at one above the largest constant compared: with constants 3 and 5 the
      // cap is 6, and a clock at 9 stored as 6 still answers every constraint the same, which
      // keeps the product finite.
      int cap = 1;
      for (auto& v: d->var_formula_map)
        if (auto cc = dynamic_cast<const atomic_clock_constraint*>(v.second))
          cap = std::max(cap, cc->clockvalue() + 1);
      std::size_t clocks = tbinop::numOfClocks();

      product p;
      // With no acceptance conditions all_acc is 0 and any internal cycle accepts.
      p.all_acc = (1u << conds.size()) - 1;
      std::map<node, std::size_t> ids;
      // id numbers a node on first sight and appends it with an empty successor list, so p.nodes
      // is also the worklist of the loop below.
      auto id = [&](const node& n) {
        auto i = ids.emplace(n, p.nodes.size());
        if (i.second)
          {
            p.nodes.push_back(n);
            p.succ.emplace_back();
          }
        return i.first->second;
      };
      id(node(static_cast<const state_t*>(a->get_init_state()), 0,
              std::vector<int>(clocks, 0)));
      for (std::size_t cur = 0; cur < p.nodes.size(); ++cur)
        {
          const state_t* s = std::get<0>(p.nodes[cur]);
          std::size_t pos = std::get<1>(p.nodes[cur]);
          // Copied rather than referenced: id() below can grow p.nodes and move its elements.
          std::vector<int> val = std::get<2>(p.nodes[cur]);
          // What the letter and the clocks make of every atom.
          bdd letter = bddtrue;
          // Only propositions and clock constraints get a value; other variables, such as resets,
          // stay free in the cube.
          for (auto& v: d->var_formula_map)
            {
              bool value;
              if (auto ap = dynamic_cast<const atomic_prop*>(v.second))
                {
                  auto b
                    = std::find(w.names.begin(), w.names.end(), ap->name());
                  value = b != w.names.end()
                          && (w.letters[pos] >> (b - w.names.begin()) & 1);
                }
              else if (auto cc
                       = dynamic_cast<const atomic_clock_constraint*>(v.second))
                {
                  int x = val[cc->clock()];
                  int c = cc->clockvalue();
                  // Clock constraint codes: 0 >=, 1 <=, 2 >, 3 <, unlike the codes of in_bound.
                  switch (cc->op())
                    {
                    case 0:
                      value = x >= c;
                      break;
                    case 1:
                      value = x <= c;
                      break;
                    case 2:
                      value = x > c;
                      break;
                    case 3:
                      value = x < c;
                      break;
                    default:
                      throw std::logic_error("bad comparison");
                    }
                }
              else
                {
                  continue;
                }
              letter &= value ? bdd_ithvar(v.first) : bdd_nithvar(v.first);
            }
          for (const auto& t: s->successors)
            {
              // Fixing the known atoms leaves false when the transition cannot be taken here.
              bdd rest = bdd_restrict(t.condition, letter);
              if (rest == bddfalse)
                continue;
              // What is left are the clock resets of the transition.
              if (rest != bddtrue && rest != bdd_support(rest))
                throw std::logic_error("condition with optional resets");
              // A positive cube equals its own support, so only a conjunction of plain reset
              // variables passes the check above.
              std::vector<int> next = val;
              // Each variable of the cube names a clock that restarts at 0 before the delay is
              // added.
              for (bdd r = rest; r != bddtrue; r = bdd_high(r))
                {
                  auto f = d->var_formula_map.find(bdd_var(r));
                  auto cr = dynamic_cast<const clock_reset*>(f->second);
                  if (!cr)
                    throw std::logic_error("unknown atom in a condition");
                  next[cr->num()] = 0;
                }
              // Every clock then advances by this position's delay, capped, so the next position's
              // constraints see the time since the last reset.
              for (int& x: next)
                x = std::min(cap, x + w.delays[pos]);
              unsigned acc = 0;
              // Bit k is set when the transition's acceptance conditions meet the minterm of
              // condition k.
              for (std::size_t k = 0; k < conds.size(); ++k)
                if ((t.acceptance_conditions & conds[k]) != bddfalse)
                  acc |= 1u << k;
              std::size_t to = id(node(
                static_cast<const state_t*>(t.destination), w.succ(pos), next));
              p.succ[cur].push_back(edge{to, acc});
            }
        }
      return p;
    }

    // Tarjan's components; whether one of them has an internal cycle
    // through every acceptance condition.
    class scc_search
    {
    public:
      explicit scc_search(const product& p)
        : p_(p),
          index_(p.nodes.size(), -1),
          low_(p.nodes.size()),
          on_stack_(p.nodes.size(), false),
          comp_(p.nodes.size(), -1)
      {
      }

      bool accepting()
      {
        // Every node is reachable from the start, but visiting all of them guarantees every comp_
        // entry is set.
        for (std::size_t v = 0; v < p_.nodes.size(); ++v)
          if (index_[v] < 0)
            visit(v);
        std::vector<unsigned> acc(ncomp_, 0);
        std::vector<bool> cyclic(ncomp_, false);
        for (std::size_t v = 0; v < p_.nodes.size(); ++v)
          for (const edge& e: p_.succ[v])
            if (comp_[v] == comp_[e.to])
              {
                // Only an edge with both ends in one component lies on a cycle there; a lone node
                // without a self-loop stays acyclic. A product cycle reads the word's loop for
                // ever, so a component whose internal edges carry all marks gives an accepting
                // run.
                cyclic[comp_[v]] = true;
                acc[comp_[v]] |= e.acc;
              }
        for (int c = 0; c < ncomp_; ++c)
          if (cyclic[c] && acc[c] == p_.all_acc)
            return true;
        return false;
      }

    private:
      void visit(std::size_t v)
      {
        index_[v] = low_[v] = next_++;
        stack_.push_back(v);
        on_stack_[v] = true;
        for (const edge& e: p_.succ[v])
          if (index_[e.to] < 0)
            {
              visit(e.to);
              low_[v] = std::min(low_[v], low_[e.to]);
            }
          else if (on_stack_[e.to])
            {
              low_[v] = std::min(low_[v], index_[e.to]);
            }
        // v is the root of its component: pop it and everything above it, numbering components in
        // the order they complete.
        if (low_[v] == index_[v])
          {
            std::size_t u;
            do
              {
                u = stack_.back();
                stack_.pop_back();
                on_stack_[u] = false;
                comp_[u] = ncomp_;
              }
            while (u != v);
            ++ncomp_;
          }
      }

      const product& p_;
      std::vector<int> index_;
      std::vector<int> low_;
      std::vector<bool> on_stack_;
      std::vector<int> comp_;
      std::vector<std::size_t> stack_;
      int next_ = 0;
      int ncomp_ = 0;
    };
  }

  bool accepts(const tgba_explicit_formula* a, const lasso& w)
  {
    product p = build(a, w);
    return scc_search(p).accepting();
  }
}

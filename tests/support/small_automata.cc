// Small automata and language checks for the tests of the transformations.
#include "tests/support/small_automata.hh"

#include <cassert>
#include <string>
#include <unordered_map>

#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlast/constant.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/reachiter.hh"
#include "tests/support/props.hh"

namespace test
{
  // Makes a fresh reference to the proposition, asks the dictionary about it for that owner and
  // releases the reference, so the check leaves no reference behind.
  bool registered(const omega::bdd_dict& dict, const char* name,
                  const void* owner)
  {
    omega::ltl::formula* f = ap(name);
    bool res = dict.is_registered_proposition(f, owner);
    f->destroy();
    return res;
  }

  // The automaton of the builder is registered as the owner, so the variable stays registered for
  // as long as that automaton holds it.
  bdd builder::p(const char* name)
  {
    return prop(*aut->get_dict(), name, aut.get());
  }

  // Declares one acceptance condition per name, in the order given.
  void builder::acc_conds(const std::vector<std::string>& names)
  {
    for (const std::string& n: names)
      aut->declare_acceptance_condition(ap(n.c_str()));
  }

  // Looks up a condition under the name that acc_conds declared it with.
  bdd builder::acc(const std::string& name)
  {
    return aut->get_acceptance_condition(ap(name.c_str()));
  }

  omega::tgba_explicit_string::transition* builder::edge(const std::string& src,
                                                         const std::string& dst,
                                                         bdd cond, bdd acc)
  {
    // The acceptance set is assigned rather than or-ed, so the given set replaces whatever the
    // transition held before.
    omega::tgba_explicit_string::transition* t
      = aut->create_transition(src, dst);
    t->condition = cond;
    t->acceptance_conditions = acc;
    return t;
  }

  void builder::state(const std::string& name)
  {
    aut->add_state(name);
  }

  // Draws 1 to max_states states and, when acceptance is asked for, 0 to 3 conditions. Each state
  // gets 0 to 4 edges, each with a destination, a condition index from 0 to 6 into the table of
  // build_random, and a mark set.
  rnd_graph random_graph_desc(std::mt19937& gen, int max_states,
                              bool acceptance)
  {
    auto pick = [&gen](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(gen);
    };
    rnd_graph g;
    int n = pick(1, max_states);
    g.conds = acceptance ? pick(0, 3) : 0;
    g.edges.resize(n);
    // The marks are masked down to the declared conditions: with 2 conditions full is 3, so a
    // drawn 6 becomes 2 and marks only condition 1; with none, full is 0 and every mark vanishes.
    unsigned full = (1u << g.conds) - 1;
    for (int s = 0; s < n; ++s)
      {
        int out = pick(0, 4);
        for (int e = 0; e < out; ++e)
          g.edges[s].push_back({pick(0, n - 1), pick(0, 6),
                                static_cast<unsigned>(pick(0, 7)) & full});
      }
    return g;
  }

  std::unique_ptr<omega::tgba_explicit_string>
  build_random(omega::bdd_dict& dict, const rnd_graph& g,
               const std::string& prefix)
  {
    builder b(dict);
    bdd a = b.p("a");
    bdd bb = b.p("b");
    std::vector<std::string> names;
    for (int i = 0; i < g.conds; ++i)
      names.push_back(prefix + std::to_string(i));
    b.acc_conds(names);
    std::vector<bdd> marks;
    for (const std::string& n: names)
      marks.push_back(b.acc(n));
    // The first four entries are the four full letters; the last three are true, a and not b, so
    // an index drawn from 0 to 6 picks one of them.
    bdd conds[] = {(!a) & (!bb), a & (!bb), (!a) & bb, a & bb, bddtrue, a, !bb};
    // q0 is made before any edge, so it exists and comes first even when the graph gives state 0
    // no outgoing edge.
    b.state("q0");
    for (size_t s = 0; s < g.edges.size(); ++s)
      for (const rnd_edge& e: g.edges[s])
        {
          bdd acc = bddfalse;
          // Bit i of the edge's marks selects the i-th declared condition.
          for (int i = 0; i < g.conds; ++i)
            if (e.marks & (1u << i))
              acc |= marks[i];
          b.edge("q" + std::to_string(s), "q" + std::to_string(e.dst),
                 conds[e.cond], acc);
        }
    return std::move(b.aut);
  }

  // The prefix holds 0 to 3 letters and the cycle 1 to 3, so the lasso always loops. A letter from
  // 0 to 3 carries a in bit 0 and b in bit 1.
  lasso_word random_word(std::mt19937& gen)
  {
    auto pick = [&gen](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(gen);
    };
    lasso_word w;
    int np = pick(0, 3);
    int nc = pick(1, 3);
    for (int i = 0; i < np; ++i)
      w.prefix.push_back(pick(0, 3));
    for (int i = 0; i < nc; ++i)
      w.cycle.push_back(pick(0, 3));
    return w;
  }

  // Builds an automaton with one state per position of the word, takes its product with aut and
  // checks that product for emptiness. For prefix {1} and cycle {2,3} it makes 0 to 1 on a and not
  // b, 1 to 2 on b and not a, and 2 back to 1 on a and b.
  bool accepts(const omega::tgba* aut, const lasso_word& w)
  {
    omega::bdd_dict* dict = aut->get_dict();
    omega::tgba_explicit_number word(dict);
    // The two propositions are registered with the word automaton as owner, so the letter
    // variables are the ones aut uses through the shared dictionary.
    bdd a = prop(*dict, "a", &word);
    bdd b = prop(*dict, "b", &word);
    std::vector<int> letters(w.prefix);
    letters.insert(letters.end(), w.cycle.begin(), w.cycle.end());
    int n = static_cast<int>(letters.size());
    for (int i = 0; i < n; ++i)
      {
        // The last position wraps back to the first position of the cycle, which closes the lasso.
        int next = i + 1 < n ? i + 1 : static_cast<int>(w.prefix.size());
        omega::tgba_explicit_number::transition* t
          = word.create_transition(i, next);
        t->condition
          = ((letters[i] & 1) ? a : !a) & ((letters[i] & 2) ? b : !b);
      }
    omega::tgba_product prod(&word, aut);
    return nonempty(&prod);
  }

  // Runs the couvreur99 emptiness check; a result means an accepting run was found. Both the check
  // and its result are deleted here.
  bool nonempty(const omega::tgba* aut)
  {
    omega::emptiness_check* ec = omega::couvreur99(aut);
    omega::emptiness_check_result* r = ec->check();
    bool res = r != nullptr;
    delete r;
    delete ec;
    return res;
  }

  // Each destination is formatted to text and then destroyed, so the entries hold only names,
  // conditions and acceptance sets.
  std::vector<seen_edge> edges_of(const omega::tgba* aut, const omega::state* s)
  {
    std::vector<seen_edge> res;
    omega::tgba_succ_iterator* it = aut->succ_iter(s);
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        res.push_back({aut->format_state(d), it->current_condition(),
                       it->current_acceptance_conditions()});
        d->destroy();
      }
    delete it;
    return res;
  }

  std::vector<seen_edge> init_edges(const omega::tgba* aut)
  {
    // The initial state is released once its edges have been read.
    omega::state* s = aut->get_init_state();
    std::vector<seen_edge> res = edges_of(aut, s);
    s->destroy();
    return res;
  }

  // Runs the library's breadth-first walk over the reachable part and counts the calls to
  // process_state and process_link.
  std::pair<unsigned, unsigned> count(const omega::tgba* aut)
  {
    struct counter : omega::tgba_reachable_iterator_breadth_first
    {
      using tgba_reachable_iterator_breadth_first::
        tgba_reachable_iterator_breadth_first;
      void process_state(const omega::state*, int,
                         omega::tgba_succ_iterator*) override
      {
        ++states;
      }
      void process_link(const omega::state*, int, const omega::state*, int,
                        const omega::tgba_succ_iterator*) override
      {
        ++edges;
      }
      unsigned states = 0;
      unsigned edges = 0;
    };
    counter c(aut);
    c.run();
    return {c.states, c.edges};
  }
}

namespace ab_automata
{
  namespace
  {
    omega::ltl::formula* ap(const std::string& name)
    {
      return omega::ltl::atomic_prop::instance(
        name, omega::ltl::default_environment::instance());
    }

    bdd prop(omega::bdd_dict& dict, const char* name, const void* owner)
    {
      omega::ltl::formula* f = ap(name);
      bdd res = omega::formula_to_bdd(f, &dict, owner);
      f->destroy();
      return res;
    }
  }

  // letters is a 4-bit set in which bit l selects letter l, with a in bit 0 and b in bit 1. For
  // example, 5 sets bits 0 and 2, giving not a and not b, or not a and b, which is not a.
  bdd letters_bdd(omega::bdd_dict& dict, unsigned letters)
  {
    // Owned by the dictionary itself, so that the variables keep their
    // numbers while automata come and go; it releases them when it dies.
    bdd a = prop(dict, "a", &dict);
    bdd b = prop(dict, "b", &dict);
    bdd res = bddfalse;
    for (int l = 0; l < 4; ++l)
      if (letters & (1u << l))
        res |= ((l & 1) ? a : !a) & ((l & 2) ? b : !b);
    return res;
  }

  std::unique_ptr<omega::tgba_explicit_number> build(omega::bdd_dict& dict,
                                                     const desc& d)
  {
    // Description states 0 to n-1 become automaton states 1 to n, and the ends of edges are
    // shifted by one in the same way.
    std::unique_ptr<omega::tgba_explicit_number> aut(
      new omega::tgba_explicit_number(&dict));
    // The results are discarded; the calls only register both propositions with this automaton as
    // owner.
    prop(dict, "a", aut.get());
    prop(dict, "b", aut.get());
    for (int s = 0; s < d.states; ++s)
      aut->add_state(s + 1);
    // Conditions are named c0, c1 and so on, and bit i of an edge's acc selects ci.
    for (int i = 0; i < d.conds; ++i)
      aut->declare_acceptance_condition(ap("c" + std::to_string(i)));
    std::vector<bdd> marks;
    for (int i = 0; i < d.conds; ++i)
      marks.push_back(
        aut->get_acceptance_condition(ap("c" + std::to_string(i))));
    for (const tr& e: d.edges)
      {
        omega::tgba_explicit_number::transition* t
          = aut->create_transition(e.src + 1, e.dst + 1);
        t->condition = letters_bdd(dict, e.letters);
        for (int i = 0; i < d.conds; ++i)
          if (e.acc & (1u << i))
            t->acceptance_conditions |= marks[i];
      }
    return aut;
  }

  namespace
  {
    // reach[i][j]: j is reachable from i in one step or more.
    std::vector<std::vector<bool>>
    closure(const std::vector<std::vector<int>>& succ)
    {
      size_t n = succ.size();
      std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
      for (size_t i = 0; i < n; ++i)
        {
          std::vector<int> todo(succ[i].begin(), succ[i].end());
          while (!todo.empty())
            {
              int j = todo.back();
              todo.pop_back();
              // Skipping targets already reached keeps the search finite on cycles.
              if (reach[i][j])
                continue;
              reach[i][j] = true;
              for (int k: succ[j])
                todo.push_back(k);
            }
        }
      return reach;
    }
  }

  // Draws 1 to max_states states. For each state and each of the four letters it adds one edge, or
  // one or two when deterministic is false, each labelled with that single letter only. When weak
  // is set there is one condition, and the marks are redrawn so that the edges inside one SCC are
  // either all marked or all unmarked, and edges between SCCs are never marked.
  desc random_desc(std::mt19937& gen, int max_states, int conds,
                   bool deterministic, bool weak)
  {
    desc d;
    d.states = 1 + static_cast<int>(gen() % max_states);
    d.conds = weak ? 1 : conds;
    for (int s = 0; s < d.states; ++s)
      for (int l = 0; l < 4; ++l)
        {
          int fan = deterministic ? 1 : 1 + static_cast<int>(gen() % 2);
          for (int k = 0; k < fan; ++k)
            {
              // Leave some letters out so that states are incomplete.
              if (gen() % 6 == 0)
                continue;
              // The mark set is a random subset of the d.conds conditions.
              unsigned acc = d.conds ? gen() % (1u << d.conds) : 0;
              d.edges.push_back(
                {s, static_cast<int>(gen() % d.states), 1u << l, acc});
            }
        }
    if (weak)
      {
        std::vector<std::vector<int>> succ(d.states);
        for (const tr& e: d.edges)
          succ[e.src].push_back(e.dst);
        std::vector<std::vector<bool>> reach = closure(succ);
        // The SCC of a state is named by its smallest member.
        std::vector<bool> scc_acc(d.states);
        // Each state gets a coin, but only the coin of each SCC's root is read.
        for (int s = 0; s < d.states; ++s)
          scc_acc[s] = gen() % 2;
        // Returns the smallest state in the same SCC as s; the test r == s lets s name itself when
        // it lies on no cycle. If states 1 and 3 reach each other, root(3) is 1.
        auto root = [&](int s) {
          for (int r = 0; r < d.states; ++r)
            if (r == s || (reach[s][r] && reach[r][s]))
              return r;
          return s;
        };
        for (tr& e: d.edges)
          {
            // An edge lies inside an SCC exactly when its source can be reached from its
            // destination; a self-loop qualifies because it makes reach[s][s] true.
            bool inside = reach[e.dst][e.src];
            e.acc = inside && scc_acc[root(e.src)] ? 1 : 0;
          }
      }
    return d;
  }

  // The prefix holds 0 to 2 letters and the cycle 1 to 3, using the same letter encoding as
  // letters_bdd.
  lasso random_lasso(std::mt19937& gen)
  {
    lasso w;
    for (unsigned n = gen() % 3; n > 0; --n)
      w.prefix.push_back(static_cast<letter>(gen() % 4));
    for (unsigned n = 1 + gen() % 3; n > 0; --n)
      w.cycle.push_back(static_cast<letter>(gen() % 4));
    return w;
  }

  // Builds the product of the word's positions with the states of aut by hand and then looks for a
  // reachable cycle whose arcs cover all acceptance conditions.
  bool accepts(const omega::tgba* aut, omega::bdd_dict& dict, const lasso& w)
  {
    const int len = static_cast<int>(w.prefix.size() + w.cycle.size());
    const int loop = static_cast<int>(w.prefix.size());
    auto at = [&](int pos) {
      return pos < loop ? w.prefix[pos] : w.cycle[pos - loop];
    };
    std::vector<bdd> letter_bdds;
    for (int l = 0; l < 4; ++l)
      letter_bdds.push_back(letters_bdd(dict, 1u << l));

    typedef std::unordered_map<const omega::state*, int, omega::state_ptr_hash,
                               omega::state_ptr_equal>
      ids_t;
    ids_t ids;
    std::vector<const omega::state*> states;
    // Equal states share one id: a duplicate is destroyed and the copy met first is kept in
    // states, which is released at the end.
    auto id_of = [&](omega::state* s) {
      std::pair<ids_t::iterator, bool> r
        = ids.emplace(s, static_cast<int>(states.size()));
      if (r.second)
        states.push_back(s);
      else
        s->destroy();
      return r.first->second;
    };

    // Product nodes: state id * len + position.
    struct arc
    {
      int to;
      bdd acc;
    };
    std::unordered_map<int, std::vector<arc>> arcs;
    // A node is the state id times len plus the position; with len 3, state id 2 at position 1 is
    // node 7.
    std::vector<int> todo{id_of(aut->get_init_state()) * len};
    std::unordered_map<int, bool> seen{{todo[0], true}};
    while (!todo.empty())
      {
        int node = todo.back();
        todo.pop_back();
        int sid = node / len, pos = node % len;
        // After the last position of the word, the next position is the start of the cycle.
        int npos = pos + 1 < len ? pos + 1 : loop;
        std::unique_ptr<omega::tgba_succ_iterator> it(
          aut->succ_iter(states[sid]));
        for (it->first(); !it->done(); it->next())
          {
            // An arc is kept only when its condition allows the letter at the current position.
            if ((it->current_condition() & letter_bdds[at(pos)]) == bddfalse)
              continue;
            int to = id_of(it->current_state()) * len + npos;
            arcs[node].push_back({to, it->current_acceptance_conditions()});
            if (seen.emplace(to, true).second)
              todo.push_back(to);
          }
      }

    // Renumber the product nodes and look for an accepting SCC.
    std::unordered_map<int, int> idx;
    std::vector<int> nodes;
    // The nodes are renumbered densely so that closure can index them by position.
    for (const auto& s: seen)
      {
        idx[s.first] = static_cast<int>(nodes.size());
        nodes.push_back(s.first);
      }
    std::vector<std::vector<int>> succ(nodes.size());
    for (const auto& a: arcs)
      for (const arc& x: a.second)
        succ[idx[a.first]].push_back(idx[x.to]);
    std::vector<std::vector<bool>> reach = closure(succ);
    bool accepting = false;
    bdd all = aut->all_acceptance_conditions();
    // For each node on a cycle, the acceptance sets of all arcs that stay inside its SCC are
    // joined; the word is accepted as soon as one SCC covers every condition.
    for (size_t i = 0; i < nodes.size() && !accepting; ++i)
      {
        if (!reach[i][i])
          continue;
        bdd seen_acc = bddfalse;
        for (const auto& a: arcs)
          {
            int from = idx[a.first];
            // An arc counts when its source is in i's SCC and its target reaches back to i, which
            // means the arc stays inside that SCC.
            if (!(from == static_cast<int>(i)
                  || (reach[i][from] && reach[from][i])))
              continue;
            for (const arc& x: a.second)
              if (reach[idx[x.to]][i])
                seen_acc |= x.acc;
          }
        accepting = seen_acc == all;
      }
    for (const omega::state* s: states)
      s->destroy();
    return accepting;
  }

  // Does the same check as test::nonempty, with unique_ptr freeing the check and its result.
  bool nonempty(const omega::tgba* aut)
  {
    std::unique_ptr<omega::emptiness_check> ec(omega::couvreur99(aut));
    std::unique_ptr<omega::emptiness_check_result> r(ec->check());
    return r != nullptr;
  }
}

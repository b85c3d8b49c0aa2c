// Small automata over the propositions a and b, for the tests.
#include "helpers.hh"

#include <string>
#include <unordered_map>

#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"

namespace test2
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
      // formula_to_bdd registers the variable for owner; the formula is then destroyed.
      bdd res = omega::formula_to_bdd(f, &dict, owner);
      f->destroy();
      return res;
    }
  }

  bdd letters_bdd(omega::bdd_dict& dict, unsigned letters)
  {
    // Owned by the dictionary itself, so that the variables keep their
    // numbers while automata come and go; it releases them when it dies.
    bdd a = prop(dict, "a", &dict);
    bdd b = prop(dict, "b", &dict);
    bdd res = bddfalse;
    // Bit l of letters adds the minterm of letter l: letters 5 adds letters 0 and 2, !a & !b and
    // !a & b, giving !a; letters 0 gives bddfalse.
    for (int l = 0; l < 4; ++l)
      if (letters & (1u << l))
        res |= ((l & 1) ? a : !a) & ((l & 2) ? b : !b);
    return res;
  }

  std::unique_ptr<omega::tgba_explicit_number>
  build(omega::bdd_dict& dict, const desc& d)
  {
    std::unique_ptr<omega::tgba_explicit_number> aut(
      new omega::tgba_explicit_number(&dict));
    // The returned BDDs are discarded; only the registration of a and b for the automaton matters.
    prop(dict, "a", aut.get());
    prop(dict, "b", aut.get());
    // States are labelled s + 1, and the transitions below shift their ends the same way.
    for (int s = 0; s < d.states; ++s)
      aut->add_state(s + 1);
    for (int i = 0; i < d.conds; ++i)
      aut->declare_acceptance_condition(ap("c" + std::to_string(i)));
    std::vector<bdd> marks;
    for (int i = 0; i < d.conds; ++i)
      marks.push_back(
        aut->get_acceptance_condition(ap("c" + std::to_string(i))));
    for (const tr& e: d.edges)
      {
        omega::tgba_explicit_number::transition* t =
          aut->create_transition(e.src + 1, e.dst + 1);
        t->condition = letters_bdd(dict, e.letters);
        // Bit i of the edge's acc ors in condition c<i>.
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
      // Example: succ {{1}, {0}, {}} makes 0 and 1 reach each other and themselves, while 2
      // reaches nothing.
      std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
      for (size_t i = 0; i < n; ++i)
        {
          std::vector<int> todo(succ[i].begin(), succ[i].end());
          while (!todo.empty())
            {
              int j = todo.back();
              todo.pop_back();
              // Skipping an already reached j ends cycles; i reaches itself only through a cycle
              // back to it.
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

  desc random_desc(std::mt19937& gen, int max_states, int conds,
                   bool deterministic, bool weak)
  {
    desc d;
    // 1 to max_states states; weak automata always use exactly one condition.
    d.states = 1 + static_cast<int>(gen() % max_states);
    d.conds = weak ? 1 : conds;
    for (int s = 0; s < d.states; ++s)
      for (int l = 0; l < 4; ++l)
        {
          // Deterministic keeps one edge per letter; otherwise one or two, possibly to the same
          // destination.
          int fan = deterministic ? 1 : 1 + static_cast<int>(gen() % 2);
          for (int k = 0; k < fan; ++k)
            {
              // Leave some letters out so that states are incomplete.
              if (gen() % 6 == 0)
                continue;
              // A random subset of the conditions, or none when there are none.
              unsigned acc = d.conds ? gen() % (1u << d.conds) : 0;
              d.edges.push_back({s, static_cast<int>(gen() % d.states),
                                 1u << l, acc});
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
        for (int s = 0; s < d.states; ++s)
          scc_acc[s] = gen() % 2;
        // root scans upward from 0 and stops at s at the latest, so it returns the smallest state
        // in the SCC of s.
        auto root = [&](int s) {
          for (int r = 0; r < d.states; ++r)
            if (r == s || (reach[s][r] && reach[r][s]))
              return r;
          return s;
        };
        for (tr& e: d.edges)
          {
            // The edge lies inside an SCC exactly when its source is reachable back from its
            // destination.
            bool inside = reach[e.dst][e.src];
            // All edges inside one SCC read the same flag through its root, so an SCC is fully
            // accepting or not at all; edges between SCCs carry nothing.
            e.acc = inside && scc_acc[root(e.src)] ? 1 : 0;
          }
      }
    return d;
  }

  lasso random_lasso(std::mt19937& gen)
  {
    lasso w;
    // Prefix of 0 to 2 letters, cycle of 1 to 3.
    for (unsigned n = gen() % 3; n > 0; --n)
      w.prefix.push_back(static_cast<letter>(gen() % 4));
    for (unsigned n = 1 + gen() % 3; n > 0; --n)
      w.cycle.push_back(static_cast<letter>(gen() % 4));
    return w;
  }

  bool accepts(const omega::tgba* aut, omega::bdd_dict& dict,
               const lasso& w)
  {
    const int len = static_cast<int>(w.prefix.size() + w.cycle.size());
    const int loop = static_cast<int>(w.prefix.size());
    auto at = [&](int pos) {
      return pos < loop ? w.prefix[pos] : w.cycle[pos - loop];
    };
    std::vector<bdd> letter_bdds;
    for (int l = 0; l < 4; ++l)
      letter_bdds.push_back(letters_bdd(dict, 1u << l));

    typedef std::unordered_map<const omega::state*, int,
                               omega::state_ptr_hash,
                               omega::state_ptr_equal> ids_t;
    ids_t ids;
    std::vector<const omega::state*> states;
    // Equal states are merged: a duplicate is destroyed at once and the first copy's id returned;
    // the kept copies are destroyed at the end.
    auto id_of = [&](omega::state* s) {
      std::pair<ids_t::iterator, bool> r =
        ids.emplace(s, static_cast<int>(states.size()));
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
    // Node encoding example: with len 3, state 2 at position 1 is node 7, decoded as 7 / 3 and 7 %
    // 3.
    std::vector<int> todo{id_of(aut->get_init_state()) * len};
    std::unordered_map<int, bool> seen{{todo[0], true}};
    while (!todo.empty())
      {
        int node = todo.back();
        todo.pop_back();
        int sid = node / len, pos = node % len;
        // After the last position the word loops to the cycle's start, so prefix positions are
        // left for good and any product cycle lies in cycle positions.
        int npos = pos + 1 < len ? pos + 1 : loop;
        std::unique_ptr<omega::tgba_succ_iterator> it(
          aut->succ_iter(states[sid]));
        for (it->first(); !it->done(); it->next())
          {
            // Only edges whose condition allows the current letter are followed.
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
    // seen holds every reached node, the initial one included.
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
    for (size_t i = 0; i < nodes.size() && !accepting; ++i)
      {
        // A node on no cycle cannot be in an accepting SCC.
        if (!reach[i][i])
          continue;
        bdd seen_acc = bddfalse;
        for (const auto& a: arcs)
          {
            int from = idx[a.first];
            // Kept arcs start in i's SCC and end at a node that reaches back to i, that is, arcs
            // inside the SCC.
            if (!(from == static_cast<int>(i)
                  || (reach[i][from] && reach[from][i])))
              continue;
            for (const arc& x: a.second)
              if (reach[idx[x.to]][i])
                seen_acc |= x.acc;
          }
        // The SCC accepts when its inner arcs together carry every condition.
        accepting = seen_acc == all;
      }
    for (const omega::state* s: states)
      s->destroy();
    return accepting;
  }

  bool nonempty(const omega::tgba* aut)
  {
    // The unique_ptrs free the result and the check on return.
    std::unique_ptr<omega::emptiness_check> ec(omega::couvreur99(aut));
    std::unique_ptr<omega::emptiness_check_result> r(ec->check());
    return r != nullptr;
  }
}

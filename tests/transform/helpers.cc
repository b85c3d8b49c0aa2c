// Small automata and a language check for the tests of the transformations.
#include "helpers.hh"

#include <cassert>

#include "omega/ltlast/constant.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/reachiter.hh"
#include "tests/automata/props.hh"

namespace test
{
  bool registered(const omega::bdd_dict& dict, const char* name,
                  const void* owner)
  {
    // The formula made for the lookup is destroyed before returning.
    omega::ltl::formula* f = ap(name);
    bool res = dict.is_registered_proposition(f, owner);
    f->destroy();
    return res;
  }

  bdd builder::p(const char* name)
  {
    // The automaton is the owner, so the proposition is registered for it in its dictionary.
    return prop(*aut->get_dict(), name, aut.get());
  }

  void builder::acc_conds(const std::vector<std::string>& names)
  {
    for (const std::string& n: names)
      aut->declare_acceptance_condition(ap(n.c_str()));
  }

  bdd builder::acc(const std::string& name)
  {
    return aut->get_acceptance_condition(ap(name.c_str()));
  }

  omega::tgba_explicit_string::transition*
  builder::edge(const std::string& src, const std::string& dst, bdd cond,
                bdd acc)
  {
    // The new transition's condition and acceptance are overwritten, not combined with anything
    // already there.
    omega::tgba_explicit_string::transition* t =
      aut->create_transition(src, dst);
    t->condition = cond;
    t->acceptance_conditions = acc;
    return t;
  }

  void builder::state(const std::string& name)
  {
    aut->add_state(name);
  }

  rnd_graph random_graph_desc(std::mt19937& gen, int max_states,
                              bool acceptance)
  {
    auto pick = [&gen](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(gen);
    };
    rnd_graph g;
    // Between 1 and max_states states; with acceptance, 0 to 3 conditions, else none.
    int n = pick(1, max_states);
    g.conds = acceptance ? pick(0, 3) : 0;
    g.edges.resize(n);
    // full masks the condition bits: with 2 conditions it is 3, so marks drawn from 0 to 7 keep
    // only bits 0 and 1; with none it is 0 and no edge is marked.
    unsigned full = (1u << g.conds) - 1;
    for (int s = 0; s < n; ++s)
      {
        // Each state gets 0 to 4 edges; a cond of 0 to 6 indexes the seven conditions of
        // build_random.
        int out = pick(0, 4);
        for (int e = 0; e < out; ++e)
          g.edges[s].push_back(
            {pick(0, n - 1), pick(0, 6),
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
    // Indices 0 to 3 are the single letters (bit 0 a, bit 1 b), then true, a and not b.
    bdd conds[] = {(!a) & (!bb), a & (!bb), (!a) & bb, a & bb, bddtrue, a, !bb};
    // q0 is added first so it exists even if no edge names it.
    b.state("q0");
    for (size_t s = 0; s < g.edges.size(); ++s)
      for (const rnd_edge& e: g.edges[s])
        {
          bdd acc = bddfalse;
          // Bit i of the edge's marks adds the condition named prefix + i.
          for (int i = 0; i < g.conds; ++i)
            if (e.marks & (1u << i))
              acc |= marks[i];
          b.edge("q" + std::to_string(s), "q" + std::to_string(e.dst),
                 conds[e.cond], acc);
        }
    return std::move(b.aut);
  }

  lasso_word random_word(std::mt19937& gen)
  {
    auto pick = [&gen](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(gen);
    };
    lasso_word w;
    int np = pick(0, 3);
    // The cycle has 1 to 3 letters, never none, so the word is infinite.
    int nc = pick(1, 3);
    for (int i = 0; i < np; ++i)
      w.prefix.push_back(pick(0, 3));
    for (int i = 0; i < nc; ++i)
      w.cycle.push_back(pick(0, 3));
    return w;
  }

  bool accepts(const omega::tgba* aut, const lasso_word& w)
  {
    omega::bdd_dict* dict = aut->get_dict();
    omega::tgba_explicit_number word(dict);
    bdd a = prop(*dict, "a", &word);
    bdd b = prop(*dict, "b", &word);
    std::vector<int> letters(w.prefix);
    letters.insert(letters.end(), w.cycle.begin(), w.cycle.end());
    int n = static_cast<int>(letters.size());
    for (int i = 0; i < n; ++i)
      {
        // The last position loops back to the cycle's start: for prefix [2] and cycle [1, 3],
        // positions go 0 -> 1 -> 2 -> 1.
        int next = i + 1 < n ? i + 1 : static_cast<int>(w.prefix.size());
        omega::tgba_explicit_number::transition* t =
          word.create_transition(i, next);
        // Each edge reads exactly one letter: a when bit 0 is set, b when bit 1 is.
        t->condition = ((letters[i] & 1) ? a : !a)
          & ((letters[i] & 2) ? b : !b);
      }
    omega::tgba_product prod(&word, aut);
    // Every word state has exactly one edge, so the word automaton has a single run and the
    // product is nonempty exactly when aut accepts that word.
    return nonempty(&prod);
  }

  bool nonempty(const omega::tgba* aut)
  {
    omega::emptiness_check* ec = omega::couvreur99(aut);
    omega::emptiness_check_result* r = ec->check();
    // The check yields no result when the automaton accepts nothing.
    bool res = r != nullptr;
    delete r;
    delete ec;
    return res;
  }

  std::vector<seen_edge> edges_of(const omega::tgba* aut,
                                  const omega::state* s)
  {
    std::vector<seen_edge> res;
    omega::tgba_succ_iterator* it = aut->succ_iter(s);
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        // Each successor is recorded by its formatted name, condition and acceptance before its
        // reference is released.
        res.push_back({aut->format_state(d), it->current_condition(),
                       it->current_acceptance_conditions()});
        d->destroy();
      }
    delete it;
    return res;
  }

  std::vector<seen_edge> init_edges(const omega::tgba* aut)
  {
    omega::state* s = aut->get_init_state();
    std::vector<seen_edge> res = edges_of(aut, s);
    s->destroy();
    return res;
  }

  std::pair<unsigned, unsigned> count(const omega::tgba* aut)
  {
    // The breadth-first walk calls process_state once per reachable state and process_link once
    // per transition followed.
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

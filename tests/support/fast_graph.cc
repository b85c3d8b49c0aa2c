// A small fast automaton given by its edge lists, for the checks' tests.
#include "tests/support/fast_graph.hh"

#include <algorithm>
#include <functional>

namespace test
{
  // Raised by every constructor and lowered by every destructor, so a test reading it before and
  // after a check sees any state left unreleased.
  long graph_state::alive = 0;

  graph_state::graph_state(int n)
    : n(n)
  {
    ++alive;
  }

  graph_state::~graph_state()
  {
    --alive;
  }

  int graph_state::compare(const omega::fasttgba_state* other) const
  {
    // Zero only for equal numbers; the sign orders states by number.
    return n - static_cast<const graph_state*>(other)->n;
  }

  size_t graph_state::hash() const
  {
    return static_cast<size_t>(n) * 2654435761u;
  }

  // Each state handed out, by clone, get_init_state or an iterator, is a new heap object that its
  // receiver must release through destroy exactly once.
  omega::fasttgba_state* graph_state::clone() const
  {
    return new graph_state(n);
  }

  void graph_state::external_information() const {}

  void graph_state::destroy() const
  {
    delete this;
  }

  namespace
  {
    // Holds a reference to one state's edge list, so the graph's edges must not change while the
    // iterator lives.
    class graph_iter : public omega::fasttgba_succ_iterator
    {
    public:
      graph_iter(const std::vector<std::pair<int, unsigned long>>& e,
                 omega::acc_dict& acc, omega::ap_dict& aps, bool reversed)
        : e_(e),
          acc_(acc),
          aps_(aps),
          reversed_(reversed),
          i_(0)
      {
      }

      void first() override { i_ = 0; }
      void next() override { ++i_; }
      bool done() const override { return i_ >= e_.size(); }

      omega::fasttgba_state* current_state() const override
      {
        return new graph_state(cur().first);
      }

      omega::cube current_condition() const override
      {
        // Every edge gets a cube with no proposition set.
        return omega::cube(aps_);
      }

      omega::markset current_acceptance_marks() const override
      {
        omega::markset m(acc_);
        // The edge's mark bits are joined onto an empty set of the dictionary's marks; edges with
        // no bits skip the join.
        if (cur().second)
          return m | cur().second;
        return m;
      }

    private:
      const std::pair<int, unsigned long>& cur() const
      {
        // Reversed iteration reads the same list from its end: with three edges, i_ = 0, 1, 2
        // reads edges 2, 1, 0.
        return e_[reversed_ ? e_.size() - 1 - i_ : i_];
      }

      const std::vector<std::pair<int, unsigned long>>& e_;
      omega::acc_dict& acc_;
      omega::ap_dict& aps_;
      bool reversed_;
      size_t i_;
    };

    // Every getter returns the one wrapped automaton, whichever kind is asked for.
    class graph_instance : public omega::instance_automaton
    {
    public:
      explicit graph_instance(const omega::fasttgba* a)
        : a_(a)
      {
      }
      const omega::fasttgba* get_automaton() const override { return a_; }
      const omega::fasttgba* get_automaton(int) const override { return a_; }
      const omega::fasttgba* get_automaton1() const override { return a_; }
      const omega::fasttgba* get_ba_automaton() const override { return a_; }
      const omega::fasttgba* get_weak_automaton() const override { return a_; }
      const omega::fasttgba* get_terminal_automaton() const override
      {
        return a_;
      }

    private:
      const omega::fasttgba* a_;
    };
  }

  fast_graph::fast_graph(edge_list e, omega::acc_dict& acc, int marks)
    : edges(std::move(e)),
      acc_(acc)
  {
    // The dictionary may be shared, so marks already in it count too for
    // number_of_acceptance_marks and all_acceptance_marks.
    for (int i = 0; i < marks; ++i)
      acc_.register_acc_for_aut("m" + std::to_string(i), nullptr);
  }

  omega::fasttgba_state* fast_graph::get_init_state() const
  {
    return new graph_state(0);
  }

  omega::fasttgba_succ_iterator*
  fast_graph::succ_iter(const omega::fasttgba_state* s) const
  {
    // `s` must be a graph_state of this graph; its number indexes the edge lists directly.
    return new graph_iter(edges[static_cast<const graph_state*>(s)->n], acc_,
                          aps_, false);
  }

  omega::fasttgba_succ_iterator*
  fast_graph::swarm_succ_iter(const omega::fasttgba_state* s, int seed) const
  {
    // Runs with seeds of different parity explore successors in opposite orders.
    return new graph_iter(edges[static_cast<const graph_state*>(s)->n], acc_,
                          aps_, seed % 2 != 0);
  }

  omega::ap_dict* fast_graph::get_dict() const
  {
    return &aps_;
  }

  omega::acc_dict* fast_graph::get_acc() const
  {
    return &acc_;
  }

  std::string fast_graph::format_state(const omega::fasttgba_state* s) const
  {
    return std::to_string(static_cast<const graph_state*>(s)->n);
  }

  std::string
  fast_graph::transition_annotation(const omega::fasttgba_succ_iterator*) const
  {
    return "";
  }

  omega::fasttgba_state* fast_graph::project_state(const omega::fasttgba_state*,
                                                   const omega::fasttgba*) const
  {
    return nullptr;
  }

  omega::markset fast_graph::all_acceptance_marks() const
  {
    // The complement of the empty set: every mark the dictionary holds.
    return ~omega::markset(acc_);
  }

  unsigned fast_graph::number_of_acceptance_marks() const
  {
    return static_cast<unsigned>(acc_.size());
  }

  omega::instance_automaton* graph_instanciator::new_instance()
  {
    return new graph_instance(a_);
  }

  namespace
  {
    // Component number of every state, -1 for unreachable ones.
    std::vector<int> components(const edge_list& g, int& count)
    {
      // Tarjan's algorithm from state 0 only: `index` numbers states in visit order, `low` is the
      // least index reachable among states still on the stack, and states never visited keep
      // component -1. Components are numbered in the order they close.
      int n = static_cast<int>(g.size());
      std::vector<int> index(n, -1), low(n, 0), comp(n, -1);
      std::vector<int> stack;
      std::vector<bool> on(n, false);
      int next = 0;
      count = 0;
      std::function<void(int)> visit = [&](int v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        on[v] = true;
        for (auto& e: g[v])
          if (index[e.first] < 0)
            {
              visit(e.first);
              low[v] = std::min(low[v], low[e.first]);
            }
          else if (on[e.first])
            low[v] = std::min(low[v], index[e.first]);
        // `v` roots a component: pop down to it and give each popped state the next component
        // number.
        if (low[v] == index[v])
          {
            int w;
            do
              {
                w = stack.back();
                stack.pop_back();
                on[w] = false;
                comp[w] = count;
              }
            while (w != v);
            ++count;
          }
      };
      // An empty graph has no components and count stays 0.
      if (n > 0)
        visit(0);
      return comp;
    }
  }

  bool oracle_nonempty(const edge_list& g, int marks)
  {
    int count;
    std::vector<int> comp = components(g, count);
    std::vector<unsigned long> acc(count, 0);
    std::vector<bool> cyclic(count, false);
    // Only edges inside one component make a cycle, so a lone state without a self-loop stays
    // non-cyclic and never accepts; a component's marks gather those of all its internal edges.
    for (size_t v = 0; v < g.size(); ++v)
      if (comp[v] >= 0)
        for (auto& e: g[v])
          if (comp[e.first] == comp[v])
            {
              cyclic[comp[v]] = true;
              acc[comp[v]] |= e.second;
            }
    // The low `marks` bits: marks = 2 gives 0b11; with no marks `all` is 0 and any reachable cycle
    // suffices.
    unsigned long all = (1ul << marks) - 1;
    for (int c = 0; c < count; ++c)
      if (cyclic[c] && acc[c] == all)
        return true;
    return false;
  }

  bool oracle_buchi_nonempty(const edge_list& g, int marks)
  {
    int count;
    std::vector<int> comp = components(g, count);
    unsigned long all = (1ul << marks) - 1;
    // Here one internal edge must carry every mark itself.
    for (size_t v = 0; v < g.size(); ++v)
      if (comp[v] >= 0)
        for (auto& e: g[v])
          if (comp[e.first] == comp[v] && (e.second & all) == all)
            return true;
    return false;
  }

  std::pair<int, int> oracle_scc_counts(const edge_list& g)
  {
    int count;
    std::vector<int> comp = components(g, count);
    std::vector<int> size(count, 0);
    for (int c: comp)
      if (c >= 0)
        ++size[c];
    // A component of size 1 counts whether or not it has a self-loop.
    return {count, static_cast<int>(std::count(size.begin(), size.end(), 1))};
  }

  edge_list random_graph(std::mt19937& gen, int marks)
  {
    // Between 1 and 10 states, each with 0 to 3 edges to uniform destinations, self-loops and
    // repeated edges included; with no marks every edge carries 0.
    int n = std::uniform_int_distribution<int>(1, 10)(gen);
    std::uniform_int_distribution<int> state(0, n - 1);
    std::uniform_int_distribution<int> degree(0, 3);
    std::uniform_int_distribution<unsigned long> bits(0, (1ul << marks) - 1);
    edge_list g(n);
    for (int v = 0; v < n; ++v)
      for (int k = degree(gen); k > 0; --k)
        g[v].emplace_back(state(gen), marks ? bits(gen) : 0);
    return g;
  }
}

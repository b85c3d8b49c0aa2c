// The max-plus systems behind the clock bounds.  Each node holds a pair of
// constants (upper, lower), each edge m -> n carries a widening w >= 0, and
// the solution is the least one of
//   value(n) >= seed(n),   value(n) >= value(m) + w   for each edge m -> n,
// component by component, where it is finite.  A cycle with a positive
// widening raises whatever bound it carries for ever: every node that such
// a cycle feeds with a bound gets the largest one (int32 max).  A node may
// also be marked positive itself (a cycle collapsed into it); the rest is
// exact, capped at int32 max, and no_bound (-1073741823) stands for no
// constant at all.
//
// The graph is built once (nodes, then edges, then finish), after which
// the strongly connected components are known and solve runs in one pass
// over nodes and edges, any number of times with other seeds.  Everything
// is O(nodes + edges) in time and memory.
#ifndef TIMED_BOUND_GRAPH_HH
#define TIMED_BOUND_GRAPH_HH

#include <cstdint>
#include <utility>
#include <vector>

namespace rovozo
{
  class BoundGraph
  {
  public:
    typedef std::pair<int32_t, int32_t> Bound; // (upper, lower)
    static constexpr int32_t no_bound = -1073741823;

    // A graph of `nodes` nodes, none marked, no edge.
    explicit BoundGraph(uint32_t nodes = 0);
    uint32_t size() const { return uint32_t(positive_.size()); }
    // Appends a node; its number.
    uint32_t addNode();
    void markPositive(uint32_t n) { positive_[n] = 1; }
    // m -> n with widening w >= 0.  Only before finish.
    void addEdge(uint32_t m, uint32_t n, int32_t w);
    // Orders the edges and finds the components; no edge may follow.
    void finish();

    // Solves in place: `value` holds one seed per node and receives the
    // solution.  Needs finish.
    void solve(std::vector<Bound>& value) const;

    // After finish: the component of every node, numbered so that a
    // component comes after every component it reads from, and whether a
    // component is positive (holds a marked node or an edge inside it with
    // a positive widening).
    const std::vector<uint32_t>& component() const { return comp_; }
    uint32_t components() const { return uint32_t(compPositive_.size()); }
    bool componentPositive(uint32_t c) const { return compPositive_[c] != 0; }

    // The edges, read back after finish: for node n, those into it.
    template <class F> void forEachInEdge(uint32_t n, F f) const
    {
      for (uint32_t k = start_[n]; k < start_[n + 1]; ++k)
        f(from_[k], weight_[k]);
    }

  private:
    struct Edge
    {
      uint32_t from, to;
      int32_t w;
    };
    std::vector<uint8_t> positive_;
    std::vector<Edge> pending_;
    // Edges by target: [start_[n], start_[n + 1]) of from_ and weight_.
    std::vector<uint32_t> start_, from_;
    std::vector<int32_t> weight_;
    std::vector<uint32_t> comp_;
    std::vector<uint8_t> compPositive_;
    // The nodes of every component, components in order: [compStart_[c],
    // compStart_[c + 1]) of compNodes_.
    std::vector<uint32_t> compStart_, compNodes_;

    void components_();
  };
}

#endif

// The max-plus solver of the clock bounds: components by Tarjan's
// algorithm over the edges read backwards, then one pass in their order.
#include "timed/bound_graph.hh"

#include <algorithm>
#include <limits>

using namespace rovozo;

namespace
{
  const int32_t largest = std::numeric_limits<int32_t>::max();
  const uint32_t unvisited = std::numeric_limits<uint32_t>::max();

  int32_t widened(int32_t v, int32_t w)
  {
    if (v == BoundGraph::no_bound)
      return v;
    const int64_t s = int64_t(v) + w;
    return s > largest ? largest : int32_t(s);
  }
}

BoundGraph::BoundGraph(uint32_t nodes)
  : positive_(nodes, 0)
{
}

uint32_t BoundGraph::addNode()
{
  positive_.push_back(0);
  return uint32_t(positive_.size() - 1);
}

void BoundGraph::addEdge(uint32_t m, uint32_t n, int32_t w)
{
  pending_.push_back(Edge{m, n, w});
}

void BoundGraph::finish()
{
  const uint32_t N = size();
  start_.assign(size_t(N) + 1, 0);
  for (const Edge& e: pending_)
    ++start_[e.to + 1];
  for (uint32_t n = 0; n < N; ++n)
    start_[n + 1] += start_[n];
  from_.resize(pending_.size());
  weight_.resize(pending_.size());
  std::vector<uint32_t> at(start_.begin(), start_.end() - 1);
  for (const Edge& e: pending_)
    {
      from_[at[e.to]] = e.from;
      weight_[at[e.to]++] = e.w;
    }
  std::vector<Edge>().swap(pending_);
  components_();
}

void BoundGraph::components_()
{
  // Tarjan's algorithm without recursion, walking from a node to the nodes
  // it reads from: a component is complete only after every component it
  // reads from, which gives the order solve needs.
  const uint32_t N = size();
  std::vector<uint32_t> index(N, unvisited), low(N, 0), stack, path, next;
  std::vector<uint8_t> onStack(N, 0);
  comp_.assign(N, unvisited);
  compPositive_.clear();
  compStart_.assign(1, 0);
  compNodes_.clear();
  compNodes_.reserve(N);
  uint32_t counter = 0;
  for (uint32_t root = 0; root < N; ++root)
    {
      if (index[root] != unvisited)
        continue;
      path.push_back(root);
      next.push_back(start_[root]);
      index[root] = low[root] = counter++;
      stack.push_back(root);
      onStack[root] = 1;
      while (!path.empty())
        {
          const uint32_t n = path.back();
          uint32_t& k = next.back();
          if (k < start_[n + 1])
            {
              const uint32_t m = from_[k++];
              if (index[m] == unvisited)
                {
                  index[m] = low[m] = counter++;
                  stack.push_back(m);
                  onStack[m] = 1;
                  path.push_back(m);
                  next.push_back(start_[m]);
                }
              else if (onStack[m])
                low[n] = std::min(low[n], index[m]);
              continue;
            }
          path.pop_back();
          next.pop_back();
          if (!path.empty())
            low[path.back()] = std::min(low[path.back()], low[n]);
          if (low[n] != index[n])
            continue;
          // n is the root of a component: its nodes are on the stack down
          // to it.
          const uint32_t c = uint32_t(compPositive_.size());
          uint8_t positive = 0;
          uint32_t m;
          do
            {
              m = stack.back();
              stack.pop_back();
              onStack[m] = 0;
              comp_[m] = c;
              compNodes_.push_back(m);
              positive |= positive_[m];
            }
          while (m != n);
          for (uint32_t j = compStart_.back(); j < compNodes_.size(); ++j)
            {
              const uint32_t v = compNodes_[j];
              for (uint32_t e = start_[v]; e < start_[v + 1]; ++e)
                if (comp_[from_[e]] == c && weight_[e] > 0)
                  positive = 1;
            }
          compPositive_.push_back(positive);
          compStart_.push_back(uint32_t(compNodes_.size()));
        }
    }
}

void BoundGraph::solve(std::vector<Bound>& value) const
{
  const uint32_t C = components();
  for (uint32_t c = 0; c < C; ++c)
    {
      // Every node of a component reaches every other, so they share one
      // value: their largest seed and what flows in from the components
      // before.
      Bound v(no_bound, no_bound);
      for (uint32_t j = compStart_[c]; j < compStart_[c + 1]; ++j)
        {
          const uint32_t n = compNodes_[j];
          v.first = std::max(v.first, value[n].first);
          v.second = std::max(v.second, value[n].second);
          for (uint32_t e = start_[n]; e < start_[n + 1]; ++e)
            {
              const uint32_t m = from_[e];
              if (comp_[m] == c)
                continue;
              v.first = std::max(v.first, widened(value[m].first, weight_[e]));
              v.second
                = std::max(v.second, widened(value[m].second, weight_[e]));
            }
        }
      if (compPositive_[c])
        {
          if (v.first != no_bound)
            v.first = largest;
          if (v.second != no_bound)
            v.second = largest;
        }
      for (uint32_t j = compStart_[c]; j < compStart_[c + 1]; ++j)
        value[compNodes_[j]] = v;
    }
}

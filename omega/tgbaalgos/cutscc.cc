// Splitting an automaton along the paths of its component graph.
#include "omega/tgbaalgos/cutscc.hh"

#include <climits>
#include <deque>
#include <map>
#include <utility>

#include "omega/misc/invariant.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  namespace
  {
    unsigned initial_scc(const tgba* a, const scc_map& m)
    {
      // A temporary initial state, released once its component is known.
      state* init = a->get_init_state();
      unsigned res = m.scc_of_state(init);
      init->destroy();
      return res;
    }

    std::vector<uint32_t> state_counts(const scc_map& m)
    {
      std::vector<uint32_t> res(m.scc_count());
      for (unsigned n = 0; n < res.size(); ++n)
        res[n] = static_cast<uint32_t>(m.states_of(n).size());
      return res;
    }

    // The sub-automaton of `a` reachable through the components of `s`.
    tgba* cut_scc(const tgba* a, const scc_map& m, const std::set<unsigned>& s)
    {
      // States of the copy are keyed by their format_state text.
      tgba_explicit_string* sub = new tgba_explicit_string(a->get_dict());
      state* init = a->get_init_state();
      std::set<unsigned>::const_iterator it = s.begin();
      // s must hold at least one accepting component.
      while (it != s.end() && !m.accepting(*it))
        ++it;
      OMEGA_ASSERT(it != s.end());
      std::deque<const state*> todo;
      state_set seen;
      todo.push_back(init);
      seen.insert(init);
      sub->add_state(a->format_state(init));
      sub->copy_acceptance_conditions_of(a);
      // The initial state's component must be in s, since exploration starts there.
      OMEGA_ASSERT(s.find(m.scc_of_state(init)) != s.end());
      while (!todo.empty())
        {
          const state* cur = todo.front();
          todo.pop_front();
          std::string cur_name = a->format_state(cur);
          tgba_succ_iterator* si = a->succ_iter(cur);
          for (si->first(); !si->done(); si->next())
            {
              state* dst = si->current_state();
              // Successors in components outside s are dropped together with their transitions.
              if (s.find(m.scc_of_state(dst)) == s.end())
                {
                  dst->destroy();
                  continue;
                }
              std::string dst_name = a->format_state(dst);
              // seen keeps the first copy of each state and later equal copies are released at
              // once, but every transition between kept components is still copied.
              if (seen.insert(dst).second)
                todo.push_back(dst);
              else
                dst->destroy();
              tgba_explicit_string::transition* t
                = sub->create_transition(cur_name, dst_name);
              sub->add_conditions(t, si->current_condition());
              sub->add_acceptance_conditions(
                t, si->current_acceptance_conditions());
            }
          delete si;
        }
      // All kept states, the initial one included, are released once the copy is built.
      for (const state* st: seen)
        st->destroy();
      return sub;
    }

    uint32_t total_of(const std::set<unsigned>& s,
                      const std::vector<uint32_t>& counts)
    {
      uint32_t res = 0;
      for (unsigned n: s)
        res += counts[n];
      return res;
    }

    // The number of states in exactly one of the two paths.
    unsigned distance(const sccs_set* a, const sccs_set* b,
                      const std::vector<uint32_t>& counts)
    {
      uint32_t common = 0;
      for (unsigned n: a->scc_numbers)
        if (b->scc_numbers.count(n))
          common += counts[n];
      // Example: components {0,1} with 3 and 2 states (total 5) and {1,2} with 2 and 4 (total 6)
      // share 2 states, giving 5+6-4=7, the 3 states of 0 plus the 4 of 2. This relies on
      // state_total being the sum of counts over scc_numbers.
      return a->state_total + b->state_total - 2 * common;
    }

    void free_paths(scc_paths* paths)
    {
      for (std::vector<sccs_set*>& v: *paths)
        for (sccs_set* p: v)
          delete p;
      delete paths;
    }
  }

  scc_paths* find_paths(const tgba* a, const scc_map& m)
  {
    unsigned count = static_cast<unsigned>(m.scc_count());
    // One vector of paths per component, indexed by component number; with no component the vector
    // is empty, which split_tgba treats as nothing to split.
    scc_paths* paths = new scc_paths(count);
    if (count == 0)
      return paths;
    std::vector<uint32_t> counts = state_counts(m);
    unsigned init = initial_scc(a, m);

    // Depth first over the component graph, which has no cycle: a
    // component's paths are built once all its successors are done.
    typedef std::pair<unsigned, scc_map::succ_type::const_iterator> entry;
    std::vector<entry> stack;
    std::vector<bool> visited(count, false);
    visited[init] = true;
    stack.emplace_back(init, m.succ(init).begin());
    while (!stack.empty())
      {
        entry e = stack.back();
        stack.pop_back();
        // The child pushed below is popped on the very next turn, so it is marked visited before
        // any sibling is examined.
        visited[e.first] = true;
        const scc_map::succ_type& succ = m.succ(e.first);
        // Skips successors already visited; as the graph has no cycle, they are finished and their
        // paths complete.
        while (e.second != succ.end() && visited[e.second->first])
          ++e.second;
        if (e.second != succ.end())
          {
            // Descends into the first unvisited successor, re-pushing the current entry with its
            // iterator past it so the scan resumes there later.
            unsigned d = e.second->first;
            ++e.second;
            stack.push_back(e);
            stack.emplace_back(d, m.succ(d).begin());
            continue;
          }
        // All successors are done: each of their paths is copied with c added, so a path of c runs
        // from c down to an accepting component.
        unsigned c = e.first;
        std::vector<sccs_set*>& mine = (*paths)[c];
        for (const scc_map::succ_type::value_type& d: succ)
          for (const sccs_set* p: (*paths)[d.first])
            {
              sccs_set* np = new sccs_set(*p);
              np->scc_numbers.insert(c);
              np->state_total += counts[c];
              mine.push_back(np);
            }
        // A component with no path below becomes a path by itself only if it is accepting;
        // otherwise it has none and adds nothing to its predecessors.
        if (mine.empty() && m.accepting(c))
          mine.push_back(new sccs_set{{c}, counts[c]});
      }
    return paths;
  }

  std::list<tgba*> split_tgba(const tgba* a, const scc_map& m, unsigned n)
  {
    std::list<tgba*> res;
    // At least one automaton is always asked for.
    if (n < 1)
      n = 1;
    scc_paths* paths = find_paths(a, m);
    if (paths->empty())
      {
        free_paths(paths);
        return res;
      }
    std::vector<uint32_t> counts = state_counts(m);
    // Only the k paths starting at the initial component are split.
    std::vector<sccs_set*>& p = (*paths)[initial_scc(a, m)];
    unsigned k = static_cast<unsigned>(p.size());

    // dist[i][j] is kept for j < i only, the lower triangle.
    std::vector<std::vector<unsigned>> dist(k);
    for (unsigned i = 0; i < k; ++i)
      {
        dist[i].resize(i);
        for (unsigned j = 0; j < i; ++j)
          dist[i][j] = distance(p[i], p[j], counts);
      }
    std::vector<bool> alive(k, true);

    // Each merge removes one path, so k - n merges leave n paths; with k <= n every path is cut
    // alone. For k=5 and n=2, 3 merges leave 2 automata.
    for (unsigned merges = n < k ? k - n : 0; merges > 0; --merges)
      {
        unsigned best = UINT_MAX;
        unsigned bi = 0;
        unsigned bj = 0;
        // The closest live pair wins; on ties the first found, by rising i then j, stays.
        for (unsigned i = 1; i < k; ++i)
          if (alive[i])
            for (unsigned j = 0; j < i; ++j)
              if (alive[j] && dist[i][j] < best)
                {
                  best = dist[i][j];
                  bi = i;
                  bj = j;
                }
        // p[bi] becomes the union of both paths with its total recounted, so shared components
        // count once; p[bj] stays in the vector, only marked dead, so free_paths still deletes it.
        sccs_set* merged = new sccs_set(*p[bi]);
        merged->scc_numbers.insert(p[bj]->scc_numbers.begin(),
                                   p[bj]->scc_numbers.end());
        merged->state_total = total_of(merged->scc_numbers, counts);
        delete p[bi];
        p[bi] = merged;
        alive[bj] = false;
        // Only distances to the new p[bi] changed; the lower-triangle order decides which row
        // holds each.
        for (unsigned x = 0; x < k; ++x)
          if (x != bi && alive[x])
            {
              if (x < bi)
                dist[bi][x] = distance(p[bi], p[x], counts);
              else
                dist[x][bi] = distance(p[x], p[bi], counts);
            }
      }

    // Each live path becomes its own new automaton, listed in path order.
    for (unsigned i = 0; i < k; ++i)
      if (alive[i])
        res.push_back(cut_scc(a, m, p[i]->scc_numbers));
    free_paths(paths);
    return res;
  }

  unsigned max_spanning_paths(std::vector<sccs_set*>* paths, scc_map& m)
  {
    // Greedy cover: each round takes the untaken path with the most components not yet covered,
    // ties going to the lowest index.
    std::vector<bool> covered(m.scc_count(), false);
    std::vector<bool> taken(paths->size(), false);
    unsigned picked = 0;
    for (;;)
      {
        unsigned best = 0;
        size_t best_i = 0;
        for (size_t i = 0; i < paths->size(); ++i)
          {
            if (taken[i])
              continue;
            unsigned fresh = 0;
            for (unsigned c: (*paths)[i]->scc_numbers)
              if (!covered[c])
                ++fresh;
            if (fresh > best)
              {
                best = fresh;
                best_i = i;
              }
          }
        // Stops once no path adds a component, returning how many were taken; the paths themselves
        // are left unchanged.
        if (best == 0)
          return picked;
        ++picked;
        taken[best_i] = true;
        for (unsigned c: (*paths)[best_i]->scc_numbers)
          covered[c] = true;
      }
  }
}

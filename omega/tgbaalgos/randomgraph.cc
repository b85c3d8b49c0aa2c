#include "omega/tgbaalgos/randomgraph.hh"

#include <cmath>
#include <iterator>
#include <list>
#include <set>
#include <stdexcept>
#include <vector>

#include "omega/misc/invariant.hh"
#include "omega/misc/random.hh"

namespace omega
{
  namespace
  {
    std::string numbered_state_name(int n)
    {
      return "S" + std::to_string(n);
    }

    void add_random_transition(tgba_explicit_string* aut,
                               state_explicit_string* src,
                               state_explicit_string* dest,
                               const int* props, int props_n,
                               const std::list<bdd>& accs,
                               float prop_prob, float acc_prob)
    {
      bdd label = bddtrue;
      // bdd_ibuildcube reads an int: at most 32 literals at a time, the
      // first proposition in the highest bit.
      for (int start = 0; start < props_n; start += 32)
        {
          int width = props_n - start < 32 ? props_n - start : 32;
          unsigned value = 0;
          for (int i = 0; i < width; ++i)
            value = (value << 1) | (drand() < prop_prob ? 1u : 0u);
          label &= bdd_ibuildcube(static_cast<int>(value), width,
                                  const_cast<int*>(props + start));
        }
      bdd acc = bddfalse;
      for (const bdd& a: accs)
        if (drand() < acc_prob)
          acc |= a;
      tgba_explicit_string::transition* t =
        aut->create_transition(src, dest);
      aut->add_conditions(t, label);
      aut->add_acceptance_conditions(t, acc);
    }

    bool probability(float p)
    {
      return p >= 0 && p <= 1;
    }
  }

  tgba_explicit_string*
  random_graph(int state_count, float density,
               const ltl::atomic_proposition_set* propositions,
               bdd_dict* dict, int acceptance_count,
               float acceptance_probability, float proposition_probability,
               ltl::environment* env)
  {
    if (state_count < 1)
      throw std::invalid_argument("random_graph: the number of states must "
                                  "be at least 1");
    if (!probability(density))
      throw std::invalid_argument("random_graph: the density must lie "
                                  "between 0 and 1");
    if (!probability(acceptance_probability)
        || !probability(proposition_probability))
      throw std::invalid_argument("random_graph: probabilities must lie "
                                  "between 0 and 1");
    if (!propositions || !env)
      throw std::invalid_argument("random_graph: no proposition set or no "
                                  "environment given");

    // The conditions' formulas, asked of the environment before anything
    // is built.
    std::vector<const ltl::formula*> acc_formulas;
    for (int i = 0; i < acceptance_count; ++i)
      {
        std::string name = "a" + std::to_string(i);
        const ltl::formula* f = env->require(name);
        if (!f)
          {
            for (const ltl::formula* g: acc_formulas)
              g->destroy();
            throw std::invalid_argument("random_graph: the environment "
                                        "knows no condition named " + name);
          }
        acc_formulas.push_back(f);
      }

    tgba_explicit_string* res = new tgba_explicit_string(dict);

    std::vector<int> props;
    props.reserve(propositions->size());
    for (const ltl::atomic_prop* p: *propositions)
      props.push_back(dict->register_proposition(p, res));

    bdd neg = bddtrue;
    std::list<bdd> accs;
    for (const ltl::formula* f: acc_formulas)
      {
        int v = dict->register_acceptance_variable(f, res);
        res->declare_acceptance_condition(f);
        neg &= bdd_nithvar(v);
        accs.push_back(bdd_ithvar(v));
      }
    for (bdd& b: accs)
      b &= bdd_exist(neg, b);

    const int n = state_count;
    std::vector<state_explicit_string*> states(n);
    std::vector<int> order(n);
    std::set<int> waiting;
    std::set<int> unreachable_nodes;
    states[0] = res->add_state(numbered_state_name(0));
    order[0] = 0;
    waiting.insert(0);
    for (int i = 1; i < n; ++i)
      {
        states[i] = res->add_state(numbered_state_name(i));
        order[i] = i;
        unreachable_nodes.insert(i);
      }

    double mean = (n - 1) * static_cast<double>(density);
    double deviation = std::sqrt((1 - static_cast<double>(density)) * mean);

    const int* prop_vars = props.data();
    int prop_count = static_cast<int>(props.size());
    while (!waiting.empty())
      {
        int src = *waiting.begin();
        waiting.erase(waiting.begin());

        int k;
        do
          {
            double x;
            do
              x = nrand() * deviation + mean;
            while (x < 0);
            k = static_cast<int>(x);
          }
        while (k > n - 1);

        bool reached_new = false;
        int possible = n;
        bool linked = false;
        for (int pick = 0; pick <= k; ++pick, --possible)
          {
            int dest;
            if (pick == k && !reached_new && !unreachable_nodes.empty())
              {
                // Keep every state reachable.
                int j = mrand(static_cast<int>(unreachable_nodes.size()));
                std::set<int>::iterator it = unreachable_nodes.begin();
                std::advance(it, j);
                dest = *it;
                add_random_transition(res, states[src], states[dest],
                                      prop_vars, prop_count, accs,
                                      proposition_probability,
                                      acceptance_probability);
                waiting.insert(dest);
                unreachable_nodes.erase(it);
              }
            else
              {
                int idx = mrand(possible);
                dest = order[idx];
                std::swap(order[idx], order[possible - 1]);
                add_random_transition(res, states[src], states[dest],
                                      prop_vars, prop_count, accs,
                                      proposition_probability,
                                      acceptance_probability);
                std::set<int>::iterator it = unreachable_nodes.find(dest);
                if (it != unreachable_nodes.end())
                  {
                    waiting.insert(dest);
                    unreachable_nodes.erase(it);
                    reached_new = true;
                  }
              }
            linked = true;
          }
        OMEGA_ASSERT(linked);
      }
    OMEGA_ASSERT(unreachable_nodes.empty());
    return res;
  }
}

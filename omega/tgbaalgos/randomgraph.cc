// Random transition-based generalised Büchi automata.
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
                               state_explicit_string* dest, const int* props,
                               int props_n, const std::list<bdd>& accs,
                               float prop_prob, float acc_prob)
    {
      // The label is one full conjunction: every proposition appears, positive or negated.
      bdd label = bddtrue;
      // bdd_ibuildcube reads an int: at most 32 literals at a time, the
      // first proposition in the highest bit.
      for (int start = 0; start < props_n; start += 32)
        {
          // The propositions go in blocks of at most 32. With 40 propositions, the blocks are 32
          // and 8 wide.
          int width = props_n - start < 32 ? props_n - start : 32;
          unsigned value = 0;
          for (int i = 0; i < width; ++i)
            value = (value << 1) | (drand() < prop_prob ? 1u : 0u);
          label &= bdd_ibuildcube(static_cast<int>(value), width,
                                  const_cast<int*>(props + start));
        }
      // Each condition is drawn on its own with probability acc_prob. An empty `accs` leaves the
      // transition with no condition.
      bdd acc = bddfalse;
      for (const bdd& a: accs)
        if (drand() < acc_prob)
          acc |= a;
      tgba_explicit_string::transition* t = aut->create_transition(src, dest);
      aut->add_conditions(t, label);
      aut->add_acceptance_conditions(t, acc);
    }

    bool probability(float p)
    {
      // The range is closed, so 0 and 1 are both allowed.
      return p >= 0 && p <= 1;
    }

    void check_arguments(int state_count, float density,
                         const ltl::atomic_proposition_set* propositions,
                         float acceptance_probability,
                         float proposition_probability,
                         const ltl::environment* env)
    {
      if (state_count < 1)
        throw std::invalid_argument("random_graph: the number of states "
                                    "must be at least 1");
      if (!probability(density))
        throw std::invalid_argument("random_graph: the density must lie "
                                    "between 0 and 1");
      if (!probability(acceptance_probability)
          || !probability(proposition_probability))
        throw std::invalid_argument("random_graph: probabilities must lie "
                                    "between 0 and 1");
      if (!propositions || !env)
        throw std::invalid_argument("random_graph: no proposition set or "
                                    "no environment given");
    }

    // The conditions' formulas "a0", "a1", ..., one reference each, asked
    // of the environment before anything is built.  Throws
    // std::invalid_argument, holding nothing, when one is unknown.
    std::vector<const ltl::formula*> acceptance_formulas(ltl::environment* env,
                                                         int acceptance_count)
    {
      std::vector<const ltl::formula*> acc_formulas;
      for (int i = 0; i < acceptance_count; ++i)
        {
          std::string name = "a" + std::to_string(i);
          const ltl::formula* f = env->require(name);
          if (!f)
            {
              // The references already taken are given back before throwing, so a failure leaves
              // nothing held.
              for (const ltl::formula* g: acc_formulas)
                g->destroy();
              throw std::invalid_argument("random_graph: the environment "
                                          "knows no condition named "
                                          + name);
            }
          acc_formulas.push_back(f);
        }
      return acc_formulas;
    }

    // The edges of the graph: a breadth-first walk from S0 gives each
    // state its successors, the last one an unreached state when none of
    // the others was, so that every state is reached.
    class random_links
    {
    public:
      random_links(tgba_explicit_string* res, int n,
                   const std::vector<int>& props, const std::list<bdd>& accs,
                   float prop_prob, float acc_prob)
        : res_(res),
          n_(n),
          states_(n),
          order_(n),
          props_(props),
          accs_(accs),
          prop_prob_(prop_prob),
          acc_prob_(acc_prob)
      {
        // Only S0 starts reached and waiting. Every other state starts unreachable, and order_
        // starts as the identity permutation.
        states_[0] = res->add_state(numbered_state_name(0));
        order_[0] = 0;
        waiting_.insert(0);
        for (int i = 1; i < n; ++i)
          {
            states_[i] = res->add_state(numbered_state_name(i));
            order_[i] = i;
            unreachable_.insert(i);
          }
      }

      void link_all(float density)
      {
        // The mean and deviation are those of a binomial count over the other n - 1 states. With n
        // = 11 and density 0.2, the mean is 2 and the deviation is sqrt(0.8 × 2) ≈ 1.26.
        double mean = (n_ - 1) * static_cast<double>(density);
        double deviation = std::sqrt((1 - static_cast<double>(density)) * mean);
        // waiting_ is a set, so the lowest-numbered waiting state is linked next. A state enters
        // waiting_ once, when it is first reached, so each state is linked exactly once.
        while (!waiting_.empty())
          {
            int src = *waiting_.begin();
            waiting_.erase(waiting_.begin());
            link(src, successor_count(mean, deviation));
          }
        // link keeps this true. While unreached states remain, each linked state reaches at least
        // one new state, so waiting_ cannot empty first.
        OMEGA_ASSERT(unreachable_.empty());
      }

    private:
      // One less than the number of successors: a normal draw, redrawn
      // while negative or above n - 1.
      int successor_count(double mean, double deviation) const
      {
        int k;
        do
          {
            double x;
            do
              x = nrand() * deviation + mean;
            while (x < 0);
            // Truncating x means k + 1 is at least 1. Redrawing above n - 1 caps k + 1 at n, the
            // number of states.
            k = static_cast<int>(x);
          }
        while (k > n_ - 1);
        return k;
      }

      // Gives `src` k + 1 distinct successors.
      void link(int src, int k)
      {
        bool reached_new = false;
        int possible = n_;
        bool linked = false;
        // `possible` shrinks by one per pick, and link_any moves each chosen state out of the
        // first `possible` entries. Successors drawn that way are therefore distinct.
        for (int pick = 0; pick <= k; ++pick, --possible)
          {
            // The last pick goes to an unreached state only when no earlier pick found one. With k
            // = 0, that is the only pick. This is what keeps the walk going until every state is
            // reached.
            if (pick == k && !reached_new && !unreachable_.empty())
              link_unreached(src);
            else
              reached_new |= link_any(src, possible);
            linked = true;
          }
        OMEGA_ASSERT(linked);
      }

      // Keeps every state reachable: a transition to a random state not
      // reached yet.
      void link_unreached(int src)
      {
        // A random index into the unreached states, which are kept in number order.
        int j = mrand(static_cast<int>(unreachable_.size()));
        std::set<int>::iterator it = unreachable_.begin();
        std::advance(it, j);
        int dest = *it;
        connect(src, dest);
        waiting_.insert(dest);
        unreachable_.erase(it);
      }

      // A transition to one of the first `possible` states of the order,
      // which then moves behind them; true when it reached a new state.
      bool link_any(int src, int possible)
      {
        int idx = mrand(possible);
        int dest = order_[idx];
        // The chosen state moves to the end of the candidate range. For example, with order
        // [0,1,2,3], possible 4 and idx 1, dest is 1 and order becomes [0,3,2,1]. The next draw
        // then looks only at [0,3,2].
        std::swap(order_[idx], order_[possible - 1]);
        connect(src, dest);
        std::set<int>::iterator it = unreachable_.find(dest);
        if (it == unreachable_.end())
          return false;
        waiting_.insert(dest);
        unreachable_.erase(it);
        return true;
      }

      void connect(int src, int dest)
      {
        add_random_transition(res_, states_[src], states_[dest], props_.data(),
                              static_cast<int>(props_.size()), accs_,
                              prop_prob_, acc_prob_);
      }

      tgba_explicit_string* res_;
      const int n_;
      std::vector<state_explicit_string*> states_;
      std::vector<int> order_;
      std::set<int> waiting_;
      std::set<int> unreachable_;
      // props_ and accs_ are references, so the object must not outlive the caller's vectors;
      // random_graph uses it only as a temporary.
      const std::vector<int>& props_;
      const std::list<bdd>& accs_;
      const float prop_prob_;
      const float acc_prob_;
    };
  }

  tgba_explicit_string*
  random_graph(int state_count, float density,
               const ltl::atomic_proposition_set* propositions, bdd_dict* dict,
               int acceptance_count, float acceptance_probability,
               float proposition_probability, ltl::environment* env)
  {
    check_arguments(state_count, density, propositions, acceptance_probability,
                    proposition_probability, env);
    std::vector<const ltl::formula*> acc_formulas
      = acceptance_formulas(env, acceptance_count);

    tgba_explicit_string* res = new tgba_explicit_string(dict);

    std::vector<int> props;
    props.reserve(propositions->size());
    for (const ltl::atomic_prop* p: *propositions)
      props.push_back(dict->register_proposition(p, res));

    // neg is the conjunction of the negations of all acceptance variables.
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

    random_links(res, state_count, props, accs, proposition_probability,
                 acceptance_probability)
      .link_all(density);
    return res;
  }
}

// Strongly connected components of the reachable part of an automaton.
//
// Components are numbered in the order they close during one depth-first
// search: every successor of a component has a smaller number, and the
// component of the initial state has the highest.
#ifndef OMEGA_TGBAALGOS_SCC_HH
#define OMEGA_TGBAALGOS_SCC_HH

#include <bdd.h>
#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <stack>
#include <unordered_map>
#include <utility>
#include <vector>

#include "omega/misc/bddhash.hh"
#include "omega/tgba/tgba.hh"

namespace omega
{
  class scc_map
  {
  public:
    // Per successor component, the condition of the transitions leading
    // to it.
    typedef std::map<unsigned, bdd> succ_type;
    typedef std::set<bdd, bdd_less_than> cond_set;

    // An empty map over `aut`; nothing is computed yet.
    explicit scc_map(const tgba* aut);
    ~scc_map();

    scc_map(const scc_map&) = delete;
    scc_map& operator=(const scc_map&) = delete;

    // Computes the components.  Call it once, before any query.
    void build_map();

    const tgba* get_aut() const;
    size_t scc_count() const;
    // Transitions whose destination equals their source.
    unsigned self_loops() const;

    // The component of `s` (any state equal to one met by the search).
    unsigned scc_of_state(const state* s) const;
    // The component of the initial state.
    unsigned initial() const;

    const succ_type& succ(unsigned n) const;
    // No transition closes a cycle inside the component.
    bool trivial(unsigned n) const;
    // Not trivial, and its internal transitions meet every acceptance
    // condition of the automaton.
    bool accepting(unsigned n) const;
    // The union of the acceptance conditions of the internal transitions.
    bdd acc_set_of(unsigned n) const;
    // The conditions of the internal transitions.
    const cond_set& cond_set_of(unsigned n) const;
    // The variables of the conditions of the transitions that closed a
    // cycle in the component.
    bdd ap_set_of(unsigned n) const;
    // The same, accumulated over every component reachable from n.
    bdd aprec_set_of(unsigned n) const;
    const std::list<const state*>& states_of(unsigned n) const;
    const state* one_state_of(unsigned n) const;
    // The union of the full-product forms of the acceptance sets of the
    // internal transitions.
    bdd useful_acc_of(unsigned n) const;

  protected:
    struct scc
    {
      explicit scc(int index);

      int dfs_index;
      bdd acc;
      std::list<const state*> states;
      cond_set conds;
      bdd ap_set;
      bdd aprec_set; // false until computed
      succ_type succ;
      bool trivial;
      bdd useful_acc;
    };

    // Computes aprec_set of n and of every component it reaches.
    bdd update_supp_rec(unsigned n);
    // Gives the front open component its final number and files it.
    unsigned relabel_component();

    const scc& get(unsigned n) const;

    typedef std::unordered_map<const state*, int, state_ptr_hash,
                               state_ptr_equal>
      hash_type;

    const tgba* aut_;
    std::list<scc> root_;      // open components, newest first
    std::stack<bdd> arc_acc_;  // acceptance of the arc entering each
    std::stack<bdd> arc_cond_; // condition of the arc entering each
    // The search number (negative) of a state of an open component, or
    // the number of its closed component.  Owns the states.
    hash_type h_;
    int dfs_index_;
    std::stack<std::pair<const state*, tgba_succ_iterator*>> dfs_stack_;
    std::vector<scc> scc_map_;
    unsigned self_loop_count_;
  };

  struct scc_stats
  {
    unsigned scc_total = 0;
    unsigned acc_scc = 0;
    unsigned dead_scc = 0;
    unsigned acc_paths = 0;
    unsigned dead_paths = 0;
    unsigned self_loops = 0;
    // Per component: no accepting component is reachable from it.
    std::vector<bool> useless;
    // The union of useful_acc of the accepting components.
    bdd useful_acc = bddfalse;

    std::ostream& dump(std::ostream& os) const;
  };

  scc_stats build_scc_stats(const scc_map& m);
  scc_stats build_scc_stats(const tgba* a);

  // The component graph in the Graphviz dot language, breadth first from
  // the initial component.  With `verbose`, each box also shows the
  // component's size, acceptance set, conditions and supports.
  std::ostream& dump_scc_dot(const scc_map& m, std::ostream& os,
                             bool verbose = false);
  std::ostream& dump_scc_dot(const tgba* a, std::ostream& os,
                             bool verbose = false);
}

#endif

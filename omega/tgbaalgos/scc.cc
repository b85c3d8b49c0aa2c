// The strongly connected components of the reachable part of an automaton.
#include "omega/tgbaalgos/scc.hh"

#include <deque>
#include <ostream>
#include <sstream>

#include "omega/misc/accconv.hh"
#include "omega/misc/bddext.hh"
#include "omega/misc/escape.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bddprint.hh"

namespace omega
{
  // aprec_set false means not computed yet, as update_supp_rec expects; ap_set true is the empty
  // conjunction of variables; and a component stays trivial until a cycle is merged into it.
  scc_map::scc::scc(int index)
    : dfs_index(index),
      acc(bddfalse),
      ap_set(bddtrue),
      aprec_set(bddfalse),
      trivial(true),
      useful_acc(bddfalse)
  {
  }

  scc_map::scc_map(const tgba* aut)
    : aut_(aut),
      dfs_index_(0),
      self_loop_count_(0)
  {
  }

  // Iterators still on the DFS stack are deleted; then each state is erased from h_ before it is
  // destroyed, so the table never hashes a destroyed key.
  scc_map::~scc_map()
  {
    while (!dfs_stack_.empty())
      {
        delete dfs_stack_.top().second;
        dfs_stack_.pop();
      }
    for (hash_type::iterator i = h_.begin(); i != h_.end();)
      {
        const state* s = i->first;
        i = h_.erase(i);
        s->destroy();
      }
  }

  const tgba* scc_map::get_aut() const
  {
    return aut_;
  }

  size_t scc_map::scc_count() const
  {
    return scc_map_.size();
  }

  unsigned scc_map::self_loops() const
  {
    return self_loop_count_;
  }

  // After build_map every value in h_ is a component number of at least 0; s must be a state the
  // map has seen.
  unsigned scc_map::scc_of_state(const state* s) const
  {
    hash_type::const_iterator i = h_.find(s);
    OMEGA_ASSERT(i != h_.end());
    return static_cast<unsigned>(i->second);
  }

  unsigned scc_map::initial() const
  {
    // A fresh initial state is looked up by equality and then destroyed; the map's own instance
    // stays in h_.
    const state* init = aut_->get_init_state();
    unsigned res = scc_of_state(init);
    init->destroy();
    return res;
  }

  const scc_map::scc& scc_map::get(unsigned n) const
  {
    OMEGA_ASSERT(scc_map_.size() > n);
    return scc_map_[n];
  }

  const scc_map::succ_type& scc_map::succ(unsigned n) const
  {
    return get(n).succ;
  }

  bool scc_map::trivial(unsigned n) const
  {
    return get(n).trivial;
  }

  bool scc_map::accepting(unsigned n) const
  {
    // A single state is non-trivial only when a cycle was merged into it, a self-loop included, so
    // a lone state without a loop never accepts.
    return !trivial(n) && acc_set_of(n) == aut_->all_acceptance_conditions();
  }

  bdd scc_map::acc_set_of(unsigned n) const
  {
    return get(n).acc;
  }

  const scc_map::cond_set& scc_map::cond_set_of(unsigned n) const
  {
    return get(n).conds;
  }

  bdd scc_map::ap_set_of(unsigned n) const
  {
    return get(n).ap_set;
  }

  bdd scc_map::aprec_set_of(unsigned n) const
  {
    return get(n).aprec_set;
  }

  const std::list<const state*>& scc_map::states_of(unsigned n) const
  {
    return get(n).states;
  }

  const state* scc_map::one_state_of(unsigned n) const
  {
    return states_of(n).front();
  }

  bdd scc_map::useful_acc_of(unsigned n) const
  {
    return get(n).useful_acc;
  }

  unsigned scc_map::relabel_component()
  {
    OMEGA_ASSERT(!root_.front().states.empty());
    // Components are numbered in the order they close, and a component closes after all its
    // successors, so every successor has a smaller number.
    unsigned n = static_cast<unsigned>(scc_map_.size());
    for (const state* s: root_.front().states)
      {
        hash_type::iterator spi = h_.find(s);
        OMEGA_ASSERT(spi != h_.end());
        OMEGA_ASSERT(spi->first == s);
        OMEGA_ASSERT(spi->second < 0);
        // Open states hold negative DFS indexes; the component number replaces that index, which
        // later tells closed states from open ones.
        spi->second = static_cast<int>(n);
      }
    // The record is dropped from root_ right after: move it.
    scc_map_.push_back(std::move(root_.front()));
    return n;
  }

  bdd scc_map::update_supp_rec(unsigned n)
  {
    OMEGA_ASSERT(scc_map_.size() > n);
    // Successors have smaller numbers, so computing the components in
    // increasing order finds every successor's set ready; no recursion
    // is needed however long the chains of components are.  A computed
    // set is a conjunction of variables, never false.
    for (unsigned m = 0; m <= n; ++m)
      {
        scc& c = scc_map_[m];
        if (c.aprec_set != bddfalse)
          continue;
        // The variables of the component's own conditions, plus those of each edge leaving it,
        // plus everything its successors reach; a conjunction of variable conjunctions is the
        // union of their variables.
        bdd res = c.ap_set;
        for (const succ_type::value_type& s: c.succ)
          res &= scc_map_[s.first].aprec_set & bdd_support_set(s.second);
        c.aprec_set = res;
      }
    return scc_map_[n].aprec_set;
  }

  void scc_map::build_map()
  {
    // The map is computed once.
    OMEGA_ASSERT(h_.empty());
    // An iterative DFS: h_ maps each seen state to its negative DFS index while its component is
    // open, and to the component number once closed; root_ stacks candidate components, and
    // arc_acc_ and arc_cond_ hold the acceptance and condition of the edge entering each, so all
    // three keep the same size.
    acceptance_convertor conv(aut_->neg_acceptance_conditions());
    self_loop_count_ = 0;

    const state* init = aut_->get_init_state();
    // Indexes go -1, -2, -3 as states are found, deeper states getting smaller ones, so no open
    // index can be mistaken for a component number.
    dfs_index_ = -1;
    h_.emplace(init, dfs_index_);
    root_.push_front(scc(dfs_index_));
    // The initial state has no entering edge; false keeps the stacks aligned.
    arc_acc_.push(bddfalse);
    arc_cond_.push(bddfalse);
    tgba_succ_iterator* iter = aut_->succ_iter(init);
    iter->first();
    dfs_stack_.emplace(init, iter);

    while (!dfs_stack_.empty())
      {
        OMEGA_ASSERT(root_.size() == arc_acc_.size());
        OMEGA_ASSERT(root_.size() == arc_cond_.size());

        const state* c = dfs_stack_.top().first;
        tgba_succ_iterator* it = dfs_stack_.top().second;

        if (it->done())
          {
            // Every successor of c is explored.
            dfs_stack_.pop();
            hash_type::iterator spi = h_.find(c);
            OMEGA_ASSERT(spi != h_.end());
            OMEGA_ASSERT(!root_.empty());
            // Every state leaving the DFS stack joins the topmost candidate, and the stored
            // instance from h_ is the one kept.
            root_.front().states.push_back(spi->first);
            // Equal only when c opened the topmost candidate and no back edge merged that
            // candidate into an older one.
            if (root_.front().dfs_index == spi->second)
              {
                // c is the first state of its component, which closes.
                OMEGA_ASSERT(!arc_acc_.empty());
                OMEGA_ASSERT(arc_cond_.size() == arc_acc_.size());
                // k, the condition of the edge that entered this component, becomes the parent
                // candidate's edge to component n.
                bdd k = arc_cond_.top();
                arc_cond_.pop();
                arc_acc_.pop();
                unsigned n = relabel_component();
                root_.pop_front();
                if (!root_.empty())
                  root_.front().succ.emplace(n, k);
              }
            delete it;
            continue;
          }

        const state* d = it->current_state();
        // Counted per transition, so two looping transitions on one state count twice.
        if (d->compare(c) == 0)
          ++self_loop_count_;
        bdd a = it->current_acceptance_conditions();
        bdd k = it->current_condition();
        it->next();

        // The placeholder 0 is replaced by a real index only for a new state; for a known state d
        // is a duplicate and is destroyed, and the stored key stays in h_.
        std::pair<hash_type::iterator, bool> res = h_.emplace(d, 0);
        if (res.second)
          {
            // A new state opens a candidate component.
            res.first->second = --dfs_index_;
            root_.push_front(scc(dfs_index_));
            arc_acc_.push(a);
            arc_cond_.push(k);
            tgba_succ_iterator* di = aut_->succ_iter(d);
            di->first();
            dfs_stack_.emplace(d, di);
            continue;
          }
        d->destroy();
        int t = res.first->second;

        if (t >= 0)
          {
            // A closed component: a successor of the current one.
            succ_type& s = root_.front().succ;
            // Several edges into the same closed component become one successor entry whose
            // condition is the OR of theirs.
            succ_type::iterator j = s.find(static_cast<unsigned>(t));
            if (j == s.end())
              s.emplace(static_cast<unsigned>(t), k);
            else
              j->second |= k;
            continue;
          }

        // A state of an open component on the current path: merge every
        // candidate opened since then into its component.
        std::list<const state*> states;
        succ_type succs;
        cond_set conds;
        conds.insert(k);
        bdd supp = bdd_support_set(k);
        bdd acc = a;
        // useful gathers, by OR, as_full_product of the acceptance set of each edge on the cycle.
        bdd useful = conv.as_full_product(a);
        // Candidates opened after t have indexes below it. For example, states open at -1, -2 and
        // -3, each its own candidate, plus an edge from -3 back to -2: t is -2, so the -3
        // candidate and its entering edge fold into the -2 candidate, whose own entering edge
        // stays outside the cycle.
        while (root_.front().dfs_index < t)
          {
            OMEGA_ASSERT(!root_.empty());
            OMEGA_ASSERT(!arc_acc_.empty());
            OMEGA_ASSERT(root_.size() == arc_acc_.size());
            OMEGA_ASSERT(root_.size() == arc_cond_.size());
            scc& f = root_.front();
            bdd g = arc_acc_.top();
            acc |= f.acc | g;
            useful |= conv.as_full_product(g) | f.useful_acc;
            states.splice(states.end(), f.states);
            succs.insert(f.succ.begin(), f.succ.end());
            conds.insert(arc_cond_.top());
            conds.insert(f.conds.begin(), f.conds.end());
            supp &= f.ap_set;
            root_.pop_front();
            arc_acc_.pop();
            arc_cond_.pop();
          }
        OMEGA_ASSERT(!root_.empty());
        scc& f = root_.front();
        f.acc |= acc;
        f.states.splice(f.states.end(), states);
        f.succ.insert(succs.begin(), succs.end());
        f.conds.insert(conds.begin(), conds.end());
        f.ap_set &= supp;
        // Reached through a back edge, so the component has a cycle, also when the loop above ran
        // zero times, as for a self-loop.
        f.trivial = false;
        f.useful_acc |= useful;
      }

    // The initial component closes last and so has the highest number; computing its set computes
    // aprec_set for every component.
    update_supp_rec(initial());
  }

  scc_stats build_scc_stats(const scc_map& m)
  {
    scc_stats res;
    res.scc_total = static_cast<unsigned>(m.scc_count());
    res.self_loops = m.self_loops();

    // Per component: the number of paths to accepting and to dead
    // components, and whether an accepting component is reachable.
    // Successors have smaller numbers, so one pass in increasing order
    // sees every successor's counts first.
    std::vector<unsigned> acc_paths(res.scc_total, 0);
    std::vector<unsigned> dead_paths(res.scc_total, 0);
    std::vector<bool> reaches_acc(res.scc_total, false);
    for (unsigned n = 0; n < res.scc_total; ++n)
      {
        bool acc = m.accepting(n);
        const scc_map::succ_type& succ = m.succ(n);
        bool r = false;
        for (const scc_map::succ_type::value_type& s: succ)
          {
            r = r || reaches_acc[s.first];
            acc_paths[n] += acc_paths[s.first];
            dead_paths[n] += dead_paths[s.first];
          }
        // For example, with component 0 accepting, component 1 accepting with successor 0, and
        // initial component 2 non-accepting with successors 0 and 1, acc_paths goes 1, then 1 (the
        // sum from 0 is kept, not raised), then 2, so 2 accepting paths are reported.
        if (acc)
          {
            ++res.acc_scc;
            if (acc_paths[n] == 0)
              acc_paths[n] = 1;
          }
        else if (!r)
          {
            // A dead component is non-accepting and reaches no accepting one; as with acc_paths,
            // its count is the sum over its successors, or 1 when that sum is 0.
            ++res.dead_scc;
            if (dead_paths[n] == 0)
              dead_paths[n] = 1;
          }
        reaches_acc[n] = r || acc;
      }
    if (res.scc_total > 0)
      {
        unsigned init = m.initial();
        res.acc_paths = acc_paths[init];
        res.dead_paths = dead_paths[init];
      }
    res.useless.resize(res.scc_total);
    for (unsigned n = 0; n < res.scc_total; ++n)
      {
        // acc_paths stays 0 exactly for components from which no accepting component is reachable.
        res.useless[n] = acc_paths[n] == 0;
        if (m.accepting(n))
          res.useful_acc |= m.useful_acc_of(n);
      }
    return res;
  }

  scc_stats build_scc_stats(const tgba* a)
  {
    scc_map m(a);
    m.build_map();
    return build_scc_stats(m);
  }

  std::ostream& scc_stats::dump(std::ostream& os) const
  {
    os << "total SCCs: " << scc_total << std::endl;
    os << "accepting SCCs: " << acc_scc << std::endl;
    os << "dead SCCs: " << dead_scc << std::endl;
    os << "accepting paths: " << acc_paths << std::endl;
    os << "dead paths: " << dead_paths << std::endl;
    return os;
  }

  std::ostream& dump_scc_dot(const scc_map& m, std::ostream& os, bool verbose)
  {
    const bdd_dict* d = m.get_aut()->get_dict();
    // An invisible node i with an arrow marks the initial component.
    os << "digraph G {\n  i [label=\"\", style=invis, height=0]" << std::endl;
    unsigned start = m.initial();
    os << "  i -> " << start << std::endl;

    std::vector<bool> seen(m.scc_count(), false);
    // Breadth-first from the initial component: each reachable component is declared once, while
    // every successor edge is written even when its target was already seen.
    std::deque<unsigned> q;
    seen[start] = true;
    q.push_back(start);
    while (!q.empty())
      {
        unsigned n = q.front();
        q.pop_front();

        std::ostringstream label;
        label << n;
        if (verbose)
          {
            size_t states = m.states_of(n).size();
            // For example "3 (2 states)", followed by the details; \n is a Graphviz line break
            // inside the label.
            label << " (" << states << " state" << (states > 1 ? "s" : "")
                  << ")\\naccs=";
            escape_str(label, bdd_format_accset(d, m.acc_set_of(n)));
            label << "\\nconds=[";
            const char* sep = "";
            for (const bdd& c: m.cond_set_of(n))
              {
                label << sep;
                escape_str(label, bdd_format_formula(d, c));
                sep = ", ";
              }
            label << "]\\n AP=[";
            escape_str(label, bdd_format_sat(d, m.ap_set_of(n)));
            label << "]\\n APrec=[";
            escape_str(label, bdd_format_sat(d, m.aprec_set_of(n)));
            label << "]\\n useful=[";
            escape_str(label, bdd_format_accset(d, m.useful_acc_of(n)));
            label << "]";
          }

        os << "  " << n << " [shape=box,"
           << (m.accepting(n) ? "style=bold," : "") << "label=\"" << label.str()
           << "\"]" << std::endl;

        for (const scc_map::succ_type::value_type& s: m.succ(n))
          {
            os << "  " << n << " -> " << s.first << " [label=\"";
            escape_str(os, bdd_format_formula(d, s.second));
            os << "\"]" << std::endl;
            if (!seen[s.first])
              {
                seen[s.first] = true;
                q.push_back(s.first);
              }
          }
      }
    os << "}" << std::endl;
    return os;
  }

  std::ostream& dump_scc_dot(const tgba* a, std::ostream& os, bool verbose)
  {
    // A map is built only for this drawing and freed on return.
    scc_map m(a);
    m.build_map();
    return dump_scc_dot(m, os, verbose);
  }
}

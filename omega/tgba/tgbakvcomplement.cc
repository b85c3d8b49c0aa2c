// Complementation of generalised Büchi automata with ranks.
#include "omega/tgba/tgbakvcomplement.hh"

#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "omega/ltlast/constant.hh"
#include "omega/misc/bddext.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/bddprint.hh"
#include "omega/tgba/intmix.hh"
#include "omega/tgba/tgbasgba.hh"
#include "omega/tgbaalgos/stats.hh"

namespace omega
{
  // Releases through destroy rather than delete, so each state type keeps its own release rule,
  // whatever memory scheme it uses.
  void shared_state_deleter(const state* s)
  {
    s->destroy();
  }

  namespace
  {
    // Takes over `s`: when the last handle drops it, destroy is called on it once.
    shared_state share(state* s)
    {
      return shared_state(s, shared_state_deleter);
    }

    // The rank given to one input state inside a complement state.
    struct rank_t
    {
      // Starts at twice the input's state count and is counted down by next_valid_rank; its parity
      // decides whether `condition` matters.
      unsigned rank;
      // Matters for an odd rank only: the input state must not carry it.
      bdd_ordered condition;

      // Lexicographic: the rank first, then the condition's position.
      bool operator<(const rank_t& other) const
      {
        return rank < other.rank
               || (rank == other.rank
                   && condition.order < other.condition.order);
      }

      // Unlike operator<, the condition counts only for odd ranks, so two even ranks with
      // different leftover conditions are equal. hash mixes the condition in for odd ranks only,
      // which keeps the two in agreement.
      bool operator==(const rank_t& other) const
      {
        return rank == other.rank
               && (rank % 2 == 0 || condition.order == other.condition.order);
      }
    };

    // Keyed by input state through its hash and compare, so equal input states reached along
    // different paths share one entry.
    typedef std::unordered_map<shared_state, rank_t, state_shared_ptr_hash,
                               state_shared_ptr_equal>
      state_rank_map;
    typedef std::unordered_set<shared_state, state_shared_ptr_hash,
                               state_shared_ptr_equal>
      state_set;

    // Spreads a rank or an order through the 64-bit integer mix before it is XORed into a state
    // hash.
    size_t mix32(unsigned v)
    {
      return static_cast<size_t>(integer_mix(static_cast<uint64_t>(v)));
    }

    // A complement state: a rank for each input state the run may be in, plus the odd-less set of
    // input states.
    class state_kv_complement : public state
    {
    public:
      state_kv_complement() {}

      state_kv_complement(const state_rank_map& state_map,
                          const state_set& state_filter)
        : state_map_(state_map),
          state_filter_(state_filter)
      {
      }

      int compare(const state* other) const override
      {
        const state_kv_complement* o
          = dynamic_cast<const state_kv_complement*>(other);
        // Any state of another type orders after this one.
        if (!o)
          return 1;
        if (state_map_.size() != o->state_map_.size())
          return state_map_.size() < o->state_map_.size() ? -1 : 1;
        if (state_filter_.size() != o->state_filter_.size())
          return state_filter_.size() < o->state_filter_.size() ? -1 : 1;
        // Equal contents stored in different orders are one state.
        if (same_contents(*o))
          return 0;

        // Reached only when the contents differ and the sizes are equal. Both containers are
        // walked in step, and the first state or rank that differs decides.
        state_rank_map::const_iterator j = o->state_map_.begin();
        for (const state_rank_map::value_type& i: state_map_)
          {
            int res = i.first->compare(j->first.get());
            if (res != 0)
              return res;
            if (i.second < j->second)
              return -1;
            if (j->second < i.second)
              return 1;
            ++j;
          }
        state_set::const_iterator k = o->state_filter_.begin();
        for (const shared_state& s: state_filter_)
          {
            int res = s->compare(k->get());
            if (res != 0)
              return res;
            ++k;
          }
        // Same pairs in the same places, but different maps: the order of
        // addresses decides, consistently in both directions.
        return this < o ? -1 : 1;
      }

      // Both containers hold equal states with equal ranks, whatever the
      // order in which they are stored.
      bool same_contents(const state_kv_complement& o) const
      {
        for (const state_rank_map::value_type& i: state_map_)
          {
            state_rank_map::const_iterator j = o.state_map_.find(i.first);
            if (j == o.state_map_.end() || !(j->second == i.second))
              return false;
          }
        for (const shared_state& s: state_filter_)
          if (o.state_filter_.find(s) == o.state_filter_.end())
            return false;
        return true;
      }

      // An XOR of per-entry hashes, so the result does not depend on storage order; this matches
      // compare, which gives 0 for equal contents stored in any order.
      size_t hash() const override
      {
        size_t hash = 0;
        for (const state_rank_map::value_type& i: state_map_)
          {
            size_t h = i.first->hash() ^ mix32(i.second.rank);
            if (i.second.rank % 2 == 1)
              h ^= mix32(static_cast<unsigned>(i.second.condition.order));
            hash ^= h;
          }
        for (const shared_state& s: state_filter_)
          hash ^= s->hash();
        return hash;
      }

      // Copies both containers; the input states inside them are shared through their handles, not
      // cloned.
      state_kv_complement* clone() const override
      {
        return new state_kv_complement(state_map_, state_filter_);
      }

      state_rank_map& get_state_map() { return state_map_; }

      const state_rank_map& get_state_map() const { return state_map_; }

      state_set& get_filter_set() { return state_filter_; }

      const state_set& get_filter_set() const { return state_filter_; }

      // An empty odd-less set: transitions leaving this state are accepting.
      bool accepting() const { return state_filter_.empty(); }

    private:
      state_rank_map state_map_;
      state_set state_filter_;
    };

    // Every state given to the complement must be a complement state; the assertion checks this.
    const state_kv_complement* down(const state* s)
    {
      const state_kv_complement* k
        = dynamic_cast<const state_kv_complement*>(s);
      OMEGA_ASSERT(k);
      return k;
    }

    // The variables of the cube `b`, walked from its top node.
    template <class F> void walk_cube(bdd b, F f)
    {
      // Takes the high branch unless it is false, so each node met is one literal on a single
      // path. For a cube from bdd_satone, this visits each of its variables.
      while (b != bddtrue && b != bddfalse)
        {
          f(bdd_var(b));
          bdd high = bdd_high(b);
          b = high != bddfalse ? high : bdd_low(b);
        }
    }

    // Lists the successors of `origin` letter by letter. Within a letter, each valid rank
    // assignment, from the highest allowed downward, gives one transition.
    class tgba_kv_complement_succ_iterator : public tgba_succ_iterator
    {
    public:
      tgba_kv_complement_succ_iterator(const tgba_sgba_proxy* automaton,
                                       bdd the_acceptance_cond,
                                       const acc_list_t* acc_list,
                                       const state_kv_complement* origin)
        : automaton_(automaton),
          the_acceptance_cond_(the_acceptance_cond),
          acc_list_(acc_list),
          origin_(origin)
      {
        // The letters are fixed at construction. Until first() is called, the iterator sits at the
        // end and reports done.
        get_conj_list();
        current_condition_ = condition_list_.end();
      }

      void first() override
      {
        current_condition_ = condition_list_.begin();
        if (done())
          return;
        // The highest assignment is tried first. If an odd rank clashes with its state's
        // acceptance, the ranks are counted down to the first valid one.
        successor_highest_rank(*current_condition_);
        if (!is_valid_rank())
          next_valid_rank();
      }

      void next() override
      {
        if (done())
          return;
        // Another assignment for the same letter comes first; the letter changes only when the
        // assignments run out.
        if (next_valid_rank())
          return;
        ++current_condition_;
        if (done())
          return;
        successor_highest_rank(*current_condition_);
        if (!is_valid_rank())
          next_valid_rank();
      }

      bool done() const override
      {
        return current_condition_ == condition_list_.end();
      }

      state* current_state() const override
      {
        if (done())
          return nullptr;
        // The new odd-less set. When origin's set is non-empty, it keeps the successors of that
        // set that still have an even rank. When origin's set was empty, a new round starts with
        // every even-ranked successor.
        state_set filter;
        if (!origin_->get_filter_set().empty())
          {
            for (const shared_state& s: state_filter_)
              {
                state_rank_map::const_iterator i = current_ranks_.find(s);
                // Each successor of an odd-less state is expected among the ranked successors.
                OMEGA_ASSERT(i != current_ranks_.end());
                if (i->second.rank % 2 == 0)
                  filter.insert(s);
              }
          }
        else
          {
            for (const state_rank_map::value_type& i: current_ranks_)
              if (i.second.rank % 2 == 0)
                filter.insert(i.first);
          }
        return new state_kv_complement(current_ranks_, filter);
      }

      bdd current_condition() const override
      {
        if (done())
          return bddfalse;
        return *current_condition_;
      }

      bdd current_acceptance_conditions() const override
      {
        // Every transition leaving a state with an empty odd-less set carries the complement's
        // single acceptance variable.
        if (done() || !origin_->accepting())
          return bddfalse;
        return the_acceptance_cond_;
      }

    private:
      // Every minterm over the propositions met on the transitions of the
      // input states, the all-negative one last.
      void get_conj_list()
      {
        // Collects the variables of one satisfying cube of each outgoing condition of every ranked
        // input state.
        std::set<int> atomics;
        for (const state_rank_map::value_type& i: origin_->get_state_map())
          {
            std::unique_ptr<tgba_succ_iterator> it(
              automaton_->succ_iter(i.first.get()));
            for (it->first(); !it->done(); it->next())
              walk_cube(bdd_satone(it->current_condition()),
                        [&atomics](int v) { atomics.insert(v); });
          }
        size_t atomics_size = atomics.size();
        // There are 1 << atomics_size minterms, and that count must fit in an unsigned.
        OMEGA_ASSERT(atomics_size < 32);
        // Bit k of i picks the polarity of the k-th variable. i runs up to 1 << n, whose low n
        // bits are all zero, so the all-negative minterm comes last. With p and q: i=1 gives p&!q,
        // i=2 gives !p&q, i=3 gives p&q and i=4 gives !p&!q. With no variables, the single letter
        // is bddtrue.
        for (unsigned i = 1; i <= (1u << atomics_size); ++i)
          {
            bdd res = bddtrue;
            unsigned k = 0;
            for (int v: atomics)
              {
                res &= (i & (1u << k)) ? bdd_ithvar(v) : bdd_nithvar(v);
                ++k;
              }
            condition_list_.push_back(res);
          }
      }

      // The highest rank every successor may get under `condition`, and
      // the successors of the odd-less states.
      void successor_highest_rank(bdd condition)
      {
        // Each successor gets the smallest rank, by rank_t's order, among its predecessors that
        // have a transition compatible with `condition`. Example: predecessors ranked 4 and 3 that
        // both reach s make s start at 3.
        highest_current_ranks_.clear();
        for (const state_rank_map::value_type& i: origin_->get_state_map())
          {
            std::unique_ptr<tgba_succ_iterator> it(
              automaton_->succ_iter(i.first.get()));
            for (it->first(); !it->done(); it->next())
              {
                if ((it->current_condition() & condition) == bddfalse)
                  continue;
                shared_state s = share(it->current_state());
                state_rank_map::iterator h = highest_current_ranks_.find(s);
                if (h == highest_current_ranks_.end())
                  highest_current_ranks_.emplace(s, i.second);
                else if (i.second < h->second)
                  h->second = i.second;
              }
          }

        // The successors of the odd-less states under this letter; current_state later keeps only
        // the even-ranked ones.
        state_filter_.clear();
        for (const shared_state& i: origin_->get_filter_set())
          {
            std::unique_ptr<tgba_succ_iterator> it(
              automaton_->succ_iter(i.get()));
            for (it->first(); !it->done(); it->next())
              if ((it->current_condition() & condition) != bddfalse)
                state_filter_.insert(share(it->current_state()));
          }

        // The counting in next_valid_rank starts from these highest values and wraps back to them.
        current_ranks_ = highest_current_ranks_;
      }

      // No odd-ranked state carries the condition of its rank.
      bool is_valid_rank() const
      {
        // An odd rank is invalid on a state whose acceptance conditions include the variable
        // stored with that rank.
        for (const state_rank_map::value_type& i: current_ranks_)
          if (i.second.rank % 2 == 1)
            {
              bdd acc = automaton_->state_acceptance_conditions(i.first.get());
              if ((acc & bdd_ithvar(i.second.condition.bddvar)) != bddfalse)
                return false;
            }
        return true;
      }

      // Counts the ranks down to the next valid rank function; false
      // when every rank function of the letter has been seen.
      bool next_valid_rank()
      {
        // Treats current_ranks_ as a multi-digit counter in the map's iteration order. The first
        // entry not at 0 steps down once; entries at 0 reset to their highest value and carry into
        // the next entry. An odd rank with order > 0 moves to the previous acceptance variable. An
        // odd rank at order 0 becomes the even rank below it. An even rank becomes the odd rank
        // below it, with the last variable. With variables a0 and a1: 2 -> 1/a1 -> 1/a0 -> 0.
        do
          {
            state_rank_map::iterator i = current_ranks_.begin();
            for (; i != current_ranks_.end(); ++i)
              {
                rank_t& r = i->second;
                if (r.rank == 0)
                  {
                    // The key is always present, because current_ranks_ was copied from
                    // highest_current_ranks_ and has the same keys.
                    r = highest_current_ranks_.find(i->first)->second;
                    continue;
                  }
                if (r.rank % 2 == 1)
                  {
                    if (r.condition.order > 0)
                      r.condition = (*acc_list_)[r.condition.order - 1];
                    else
                      --r.rank;
                  }
                else
                  {
                    --r.rank;
                    if (!acc_list_->empty())
                      r.condition = acc_list_->back();
                  }
                break;
              }
            // Every entry wrapped back to its highest value, so all assignments for this letter
            // have been seen.
            if (i == current_ranks_.end())
              return false;
          }
        while (!is_valid_rank());
        return true;
      }

      const tgba_sgba_proxy* automaton_;
      bdd the_acceptance_cond_;
      const acc_list_t* acc_list_;
      const state_kv_complement* origin_;
      // One minterm per letter, built once for each iterator.
      std::vector<bdd> condition_list_;
      std::vector<bdd>::const_iterator current_condition_;
      // The upper bounds for the current letter, recomputed whenever the letter changes.
      state_rank_map highest_current_ranks_;
      state_rank_map current_ranks_;
      // The successors of origin's odd-less states under the current letter.
      state_set state_filter_;
    };
  }

  // The input is read through a tgba_sgba_proxy. The complement uses a single acceptance variable,
  // registered for the constant true.
  tgba_kv_complement::tgba_kv_complement(const tgba* a)
    : automaton_(new tgba_sgba_proxy(a, true)),
      the_acceptance_cond_(bddfalse),
      nb_states_(0)
  {
    bdd_dict* dict = get_dict();
    // The complement's letters reuse the input's propositions, so they are registered for this
    // automaton too; the destructor releases them.
    dict->register_all_variables_of(automaton_, this);
    int v = dict->register_acceptance_variable(ltl::constant::true_instance(),
                                               this);
    the_acceptance_cond_ = bdd_ithvar(v);
    nb_states_ = count_states(automaton_);
    // Must follow the construction of automaton_, since it reads that automaton's acceptance
    // conditions.
    get_acc_list();
  }

  tgba_kv_complement::~tgba_kv_complement()
  {
    get_dict()->unregister_all_my_variables(this);
    delete automaton_;
  }

  // Positions follow the order in which walk_cube meets the variables of one satisfying cube of
  // all acceptance conditions. next_valid_rank steps down through these positions.
  void tgba_kv_complement::get_acc_list()
  {
    int i = 0;
    walk_cube(bdd_satone(automaton_->all_acceptance_conditions()),
              [this, &i](int v) {
                acc_list_.push_back({v, i++});
              });
  }

  state* tgba_kv_complement::get_init_state() const
  {
    state_kv_complement* init = new state_kv_complement;
    // The initial input state gets the even rank 2n for n input states; with 3 states, that is
    // rank 6. The condition is ignored at an even rank. The odd-less set starts empty, so
    // transitions leaving the initial state are accepting.
    rank_t r = {2 * nb_states_, bdd_ordered{0, 0}};
    init->get_state_map().emplace(share(automaton_->get_init_state()), r);
    return init;
  }

  tgba_succ_iterator* tgba_kv_complement::succ_iter(const state* local_state,
                                                    const state*,
                                                    const tgba*) const
  {
    return new tgba_kv_complement_succ_iterator(
      automaton_, the_acceptance_cond_, &acc_list_, down(local_state));
  }

  bdd_dict* tgba_kv_complement::get_dict() const
  {
    return automaton_->get_dict();
  }

  // One line per ranked input state; odd ranks also show the position and the set of their
  // acceptance variable.
  std::string tgba_kv_complement::format_state(const state* s) const
  {
    const state_kv_complement* k = down(s);
    std::ostringstream os;
    os << "{ set: {" << std::endl;
    for (const state_rank_map::value_type& i: k->get_state_map())
      {
        os << "  {" << automaton_->format_state(i.first.get()) << ", "
           << "{rank: " << i.second.rank;
        if (i.second.rank % 2 == 1)
          os << ", bdd: {" << i.second.condition.order << ", "
             << bdd_format_accset(get_dict(),
                                  bdd_ithvar(i.second.condition.bddvar))
             << "} ";
        os << "}}" << std::endl;
      }
    os << "} odd-less: {";
    for (const shared_state& i: k->get_filter_set())
      os << "  " << automaton_->format_state(i.get()) << std::endl;
    os << "} }";
    return os.str();
  }

  bdd tgba_kv_complement::all_acceptance_conditions() const
  {
    return the_acceptance_cond_;
  }

  bdd tgba_kv_complement::neg_acceptance_conditions() const
  {
    return !the_acceptance_cond_;
  }

  bdd tgba_kv_complement::compute_support_conditions(const state* s) const
  {
    // The union of the letters of all transitions. Each call builds a fresh iterator, so the
    // letters are recomputed every time.
    bdd res = bddfalse;
    std::unique_ptr<tgba_succ_iterator> it(succ_iter(s));
    for (it->first(); !it->done(); it->next())
      res |= it->current_condition();
    return res;
  }

  bdd tgba_kv_complement::compute_support_variables(const state* s) const
  {
    // Conjoining support cubes gathers every variable that appears in any letter.
    bdd res = bddtrue;
    std::unique_ptr<tgba_succ_iterator> it(succ_iter(s));
    for (it->first(); !it->done(); it->next())
      res &= bdd_support_set(it->current_condition());
    return res;
  }
}

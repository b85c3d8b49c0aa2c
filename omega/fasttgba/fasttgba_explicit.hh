// The fast explicit automaton: numbered states whose transitions carry a
// cube and a mark set.  On the fast route it is the copy of the property
// automaton that every product copy and checking thread reads.
#ifndef OMEGA_FASTTGBA_FASTTGBA_EXPLICIT_HH
#define OMEGA_FASTTGBA_FASTTGBA_EXPLICIT_HH

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "omega/fasttgba/fasttgba.hh"
#include "omega/ltlast/formula.hh"

namespace omega
{
  // How a state's strongly connected component accepts.
  enum scc_strength : int32_t
  {
    strong_scc = 0, // the component is accepting
    weak_scc = 1,
    terminal_scc = 2,      // read by the checks as a terminal state
    non_accepting_scc = 3, // the component is not accepting
    unclassified_scc = 4   // every state at creation
  };

  class fast_explicit_state;

  // A transition, owned by its source state.
  class transition
  {
  public:
    transition(const cube& c, const markset& m, fast_explicit_state* d)
      : condition(c),
        acceptance_marks(m),
        dst(d)
    {
    }
    virtual ~transition();

    cube condition;
    markset acceptance_marks;
    // Not owned, and no reference held.
    fast_explicit_state* dst;
  };

  // A state counts its references: the automaton holds one, and every
  // state handed out (get_init_state, current_state, clone) one more.
  // The counts are not synchronised.
  class fast_explicit_state : public fasttgba_state
  {
  public:
    explicit fast_explicit_state(int n);

    // The difference of the two numbers; `other` must be a state of this
    // class.
    int compare(const fasttgba_state* other) const override;
    size_t hash() const override;
    // This state, with one more reference.
    fasttgba_state* clone() const override;
    // Not offered: stops the process.
    void external_information() const override;
    // Drops a reference; the last one deletes the state and its
    // transitions.
    void destroy() const override;

  protected:
    ~fast_explicit_state() override;

  public:
    virtual int label() const;

    void add_successor(const transition* t);
    void set_strength(scc_strength s);
    scc_strength get_strength() const;

    // Read directly by the generators and the checks of fast automata.
    int label_;
    scc_strength strength_;
    // In the order they were added; owned.
    std::vector<const transition*> successors_;
    mutable int refs_;
    // The label of the source automaton's state, without a reference
    // (valid while that automaton lives); null for a state built by hand.
    const ltl::formula* formula_;
    // The component of the source state in the source's SCC map, and
    // whether that component is accepting.
    int scc_;
    bool accepting_;
  };

  class fast_explicit_iterator : public fasttgba_succ_iterator
  {
  public:
    // With `swarm` the transitions come in a shuffled order drawn from one
    // generator shared by all iterators of this class, seeded with the
    // `seed` of the first iterator the process builds.
    fast_explicit_iterator(const fast_explicit_state* s, bool swarm, int seed);

    void first() override;
    void next() override;
    bool done() const override;
    fasttgba_state* current_state() const override;
    cube current_condition() const override;
    markset current_acceptance_marks() const override;

  private:
    const transition* current() const
    {
      return start_->successors_[swarm_ ? order_[cursor_] : cursor_];
    }

    const fast_explicit_state* start_;
    bool swarm_;
    // The visiting order of a shuffled iterator; the plain order needs
    // none.
    std::vector<int> order_;
    size_t cursor_;
  };

  class fasttgbaexplicit : public fasttgba
  {
  public:
    // No state yet.  The set of all marks covers the marks the dictionary
    // holds now.
    fasttgbaexplicit(ap_dict* aps, acc_dict* accs);
    ~fasttgbaexplicit() override;

    fasttgbaexplicit(const fasttgbaexplicit&) = delete;
    fasttgbaexplicit& operator=(const fasttgbaexplicit&) = delete;

    // The state numbered n, created if absent; the first state ever
    // created is the initial one.  No reference for the caller.
    fast_explicit_state* add_state(int n);
    // Adds both states (source first) if needed and appends a transition
    // with copies of the labels.  Equal transitions are not merged.
    void add_transition(int src, int dst, const cube& c, const markset& m);
    // The state numbered n, which must exist; borrowed, not to destroy.
    fast_explicit_state* get_state(int n) const;
    size_t getNum_of_states() const;

    fasttgba_state* get_init_state() const override;
    fasttgba_succ_iterator* succ_iter(const fasttgba_state* s) const override;
    fasttgba_succ_iterator* swarm_succ_iter(const fasttgba_state* s,
                                            int seed) const override;
    ap_dict* get_dict() const override;
    acc_dict* get_acc() const override;
    // The label formula of the state (its number for a state without
    // one).
    std::string format_state(const fasttgba_state* s) const override;
    // The cube, then " \nAcc { " (a backslash and n, for Graphviz), the
    // marks and "}" when there are marks.
    std::string
    transition_annotation(const fasttgba_succ_iterator* it) const override;
    // Not offered: stops the process.
    fasttgba_state* project_state(const fasttgba_state* s,
                                  const fasttgba* t) const override;
    markset all_acceptance_marks() const override;
    unsigned number_of_acceptance_marks() const override;

  private:
    markset all_marks_;
    ap_dict* ap_dict_;
    acc_dict* acc_dict_;
    fast_explicit_state* init_;
    std::unordered_map<int, fast_explicit_state*> state_map_;
  };
}

#endif

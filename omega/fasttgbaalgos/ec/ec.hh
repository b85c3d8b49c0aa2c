// The interfaces shared by the emptiness checks of fast automata, the
// instanciator that hands each check (and each thread) its automaton, the
// empty checker of an idle thread slot and the callbacks through which the
// shared lock-free tables treat their keys as automaton states.
#ifndef OMEGA_FASTTGBAALGOS_EC_EC_HH
#define OMEGA_FASTTGBAALGOS_EC_EC_HH

#include <cstdint>
#include <string>
#include <vector>

#include "omega/fasttgba/fasttgba.hh"

namespace omega
{
  // The answer of get_color in the checks of fast automata.
  enum color
  {
    live = 0,     // in an open component
    dead = 1,     // in a finished component
    unvisited = 2 // never seen
  };

  // The root of every check of fast automata.
  class ec
  {
  public:
    // True when the automaton has an accepting run.
    virtual bool check() = 0;
    virtual ~ec();
  };

  // A check that one thread of the multi-threaded check runs and reports
  // on.  Read these only after check() has returned.
  class concur_ec_stat : public ec
  {
  public:
    virtual bool has_counterexample() = 0;
    virtual std::string csv() = 0;
    // Wall-clock milliseconds of the last check(), 0 before any.
    virtual int get_elapsed_time() = 0;
    // States inserted first into a shared structure, or pushed by a check
    // that shares nothing.
    virtual unsigned nb_inserted() = 0;
  };

  // One set of automata for one check.  The getters hand out automata the
  // instance does not own.
  class instance_automaton
  {
  public:
    virtual const fasttgba* get_automaton() const = 0;
    // The automaton thread i works on.
    virtual const fasttgba* get_automaton(int i) const = 0;
    virtual const fasttgba* get_automaton1() const = 0;
    virtual const fasttgba* get_ba_automaton() const = 0;
    virtual const fasttgba* get_weak_automaton() const = 0;
    virtual const fasttgba* get_terminal_automaton() const = 0;
    virtual ~instance_automaton();
  };

  class instanciator
  {
  public:
    // A new instance owned by the caller.
    virtual instance_automaton* new_instance() = 0;
    virtual ~instanciator();
    virtual bool have_weak() = 0;
    virtual bool have_strong() = 0;
    virtual bool have_terminal() = 0;
  };

  // The instance made by a simple_instanciator: element i of the vector
  // for thread i; no Büchi, weak or terminal automaton is offered.
  class simple_instance : public instance_automaton
  {
  public:
    simple_instance(const fasttgba* a0, const fasttgba* a1,
                    const std::vector<const fasttgba*>& all);
    const fasttgba* get_automaton() const override;
    // Stops the process for an i outside the vector.
    const fasttgba* get_automaton(int i) const override;
    const fasttgba* get_automaton1() const override;
    // Not offered: stop the process.
    const fasttgba* get_ba_automaton() const override;
    const fasttgba* get_weak_automaton() const override;
    const fasttgba* get_terminal_automaton() const override;
    ~simple_instance() override;

  private:
    const fasttgba* aut0_;
    const fasttgba* aut1_;
    std::vector<const fasttgba*> auts_;
  };

  // Wraps the driver's copies of one automaton; the automata stay the
  // caller's.
  class simple_instanciator : public instanciator
  {
  public:
    // `v` holds at least two automata (stops the process otherwise).
    explicit simple_instanciator(const std::vector<const fasttgba*>& v);
    instance_automaton* new_instance() override;
    ~simple_instanciator() override;
    bool have_weak() override;
    bool have_strong() override;
    bool have_terminal() override;

  private:
    const fasttgba* aut0_;
    const fasttgba* aut1_;
    std::vector<const fasttgba*> auts_;
  };

  // Stands in a thread slot that has nothing to check.
  class fake_ec : public concur_ec_stat
  {
  public:
    explicit fake_ec(int tid);
    bool check() override;
    bool has_counterexample() override;
    std::string csv() override;
    int get_elapsed_time() override;
    unsigned nb_inserted() override;

  private:
    int tid_;
  };

  // The key callbacks of the shared tables: a key word is a pointer to a
  // constant fasttgba_state.  A table stores a clone of the state it is
  // given, taken by the inserting thread, and releases its clones when it
  // is freed: a state that a table may still compare with or hand out
  // stays alive whatever the thread that made it does with its own copy.
  // The threads of a check insert only states of their own automaton
  // copy, and a table is freed once they are over.
  int fasttgba_state_ptrint_cmp_wrapper(uint64_t stored, uint64_t searched);
  uint32_t fasttgba_state_ptrint_hash_wrapper(uint64_t key, void* ctx);
  uint64_t fasttgba_state_ptrint_clone_wrapper(uint64_t key, void* ctx);
  void fasttgba_state_ptrint_free_wrapper(uint64_t key);

  struct state_key_callbacks
  {
    int (*cmp)(uint64_t, uint64_t);
    uint32_t (*hash)(uint64_t, void*);
    uint64_t (*clone)(uint64_t, void*);
    void (*free)(uint64_t);
  };

  extern const state_key_callbacks fasttgba_state_callbacks;
}

#endif

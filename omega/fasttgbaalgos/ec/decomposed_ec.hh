// The checkers of the parts of an automaton split by the strength of the
// property's components (terminal: reaching one proves an accepting run;
// weak: any cycle inside an accepting component is accepting), in a
// shared-state form for several threads and a single-thread form, and the
// wrappers that run one sequential strong check in a thread slot.
#ifndef OMEGA_FASTTGBAALGOS_EC_DECOMPOSED_EC_HH
#define OMEGA_FASTTGBAALGOS_EC_DECOMPOSED_EC_HH

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "omega/fasttgbaalgos/ec/concur/hashtable.hh"
#include "omega/fasttgbaalgos/ec/concur/openset.hh"
#include "omega/fasttgbaalgos/ec/concur_loop.hh"
#include "omega/fasttgbaalgos/ec/concur_opt_scc.hh"
#include "omega/fasttgbaalgos/ec/deadstore.hh"
#include "omega/fasttgbaalgos/ec/state_table.hh"
#include "omega/fasttgbaalgos/ec/opt_ndfs.hh"
#include "omega/fasttgbaalgos/ec/unioncheck.hh"

namespace omega
{
  // A plain lock-free table of the states that weak checkers finished,
  // with the thread count and the number of states inserted.
  class sharedhashtable
  {
  public:
    // Takes ownership of `ht`.
    sharedhashtable(hashtable_t* ht, int n);
    ~sharedhashtable();
    sharedhashtable(const sharedhashtable&) = delete;
    sharedhashtable& operator=(const sharedhashtable&) = delete;

    hashtable_t* get_ht() const { return ht_; }
    // Frees the table without printing anything.
    void release_quietly();

    int n;
    std::atomic<int> inserted;

  private:
    hashtable_t* ht_;
  };

  typedef fast_state_set_table fast_state_set;

  // Whether the transition from `src` to `dst` closes a cycle inside an
  // accepting component of the property, and whether `s` lies in a
  // terminal component of the property.  Only states of the product of
  // two fast automata carry the property's components; the automata of
  // this system hand out none, so on their states both answer false.
  bool weak_test(const fasttgba_state* src, const fasttgba_state* dst);
  bool terminal_test(const fasttgba_state* s);

  // The depth-first search of one part by one thread.
  class local_part_ec : public concur_ec_stat
  {
  public:
    ~local_part_ec() override;
    bool check() override;
    bool has_counterexample() override;
    int get_elapsed_time() override;
    unsigned nb_inserted() override;

  protected:
    // `weak`: the weak part, else the terminal part.
    local_part_ec(instanciator* i, int tid, std::atomic<int>* stop, bool weak);
    void push(fasttgba_state* s);
    void pop();
    int get_color(const fasttgba_state* s) const;
    // The eleven statistics, `sep` in front of the transitions.
    std::string stats(unsigned weak_tests, const char* sep) const;

    instance_automaton* inst_;
    const fasttgba* aut_;
    deadstore* deadstore_;
    int tid_;
    unsigned states_count_;
    std::atomic<int>* stop_;
    bool counterexample_found_;
    std::vector<std::pair<const fasttgba_state*, fasttgba_succ_iterator*>> dfs_;
    fast_state_set live_;
    concur_time start_;
    concur_time end_;
    unsigned transitions_;
    unsigned max_depth_;
    unsigned memory_cost_;
    unsigned max_live_;
    unsigned weak_tests_;
    bool weak_;
  };

  class weak_ec : public local_part_ec
  {
  public:
    weak_ec(instanciator* i, int tid, std::atomic<int>* stop);
    std::string csv() override;
  };

  class reachability_ec : public local_part_ec
  {
  public:
    reachability_ec(instanciator* i, int tid, std::atomic<int>* stop);
    std::string csv() override;
  };

  class concur_weak_ec : public concur_ec_stat
  {
  public:
    concur_weak_ec(instanciator* i, sharedhashtable* table, int tid,
                   std::atomic<int>* stop, std::atomic<int>* weak_done,
                   std::string option = "");
    ~concur_weak_ec() override;
    bool check() override;
    bool has_counterexample() override;
    std::string csv() override;
    int get_elapsed_time() override;
    unsigned nb_inserted() override;

  private:
    void pop();

    instance_automaton* inst_;
    const fasttgba* aut_;
    sharedhashtable* table_;
    int tid_;
    unsigned inserted_;
    std::atomic<int>* stop_;
    std::atomic<int>* weak_done_;
    bool counterexample_found_;
    std::vector<std::pair<const fasttgba_state*, fasttgba_succ_iterator*>> dfs_;
    fast_state_set live_;
    concur_time start_;
    concur_time end_;
  };

  class concur_reachability_ec : public concur_ec_stat
  {
  public:
    concur_reachability_ec(instanciator* i, openset* os, int tid,
                           int group_size, std::atomic<int>* stop,
                           std::atomic<int>* terminal_done,
                           std::atomic<int>& idle, std::string option = "");
    ~concur_reachability_ec() override;
    bool check() override;
    bool has_counterexample() override;
    std::string csv() override;
    int get_elapsed_time() override;
    unsigned nb_inserted() override;

  private:
    // Puts `s` (released here) into the open set.
    void put(fasttgba_state* s);

    int tid_;
    int group_size_;
    unsigned inserted_;
    int already_put_;
    std::atomic<int>* stop_;
    std::atomic<int>* terminal_done_;
    openset* os_;
    const fasttgba* aut_;
    instance_automaton* inst_;
    bool counterexample_found_;
    fast_state_set put_;
    std::atomic<int>& idle_;
    concur_time start_;
    concur_time end_;
  };

  // A sequential strong check run in a thread slot: it stops when the
  // stop flag is raised and raises it when it finds an accepting cycle
  // at a transition.
  template <class Base> class single_ec : public Base, public concur_ec_stat
  {
  public:
    bool check() override;
    bool has_counterexample() override { return this->counterexample_found_; }
    std::string csv() override { return label_ + this->extra_info_csv(); }
    int get_elapsed_time() override { return concur_elapsed_ms(start_, end_); }
    unsigned nb_inserted() override
    {
      return static_cast<unsigned>(this->states_count_);
    }

  protected:
    template <class... Args>
    single_ec(const char* label, int tid, std::atomic<int>* stop,
              Args&&... base_args)
      : Base(std::forward<Args>(base_args)...),
        label_(label),
        slot_(tid),
        stop_(stop)
    {
    }

    // The base's loop with the stop flag; `pop` answers whether the
    // search ends, `on_live` whether a live successor closes an accepting
    // cycle.  Successors come in the plain order.
    template <class Pop, class Color, class Live>
    void single_main(Pop pop, Color color, Live on_live)
    {
      if (concur_dfs_loop(
            this->dfs_, this->transitions_count_, stop_, nullptr,
            [this](const fasttgba_state* s) {
              return this->aut_->succ_iter(s);
            },
            pop, color, [this](fasttgba_state* d) { this->dfs_push(d); },
            on_live))
        this->counterexample_found_ = true;
    }

    std::string label_;
    int slot_;
    std::atomic<int>* stop_;
    concur_time start_;
    concur_time end_;
  };

  class single_opt_tarjan_ec : public single_ec<opt_tarjan_ec>
  {
  public:
    single_opt_tarjan_ec(instanciator* i, int tid, std::atomic<int>* stop,
                         std::string option = "");

  protected:
    void main() override;
  };

  class single_opt_dijkstra_ec : public single_ec<opt_dijkstra_ec>
  {
  public:
    single_opt_dijkstra_ec(instanciator* i, int tid, std::atomic<int>* stop,
                           std::string option = "");

  protected:
    void main() override;
  };

  class single_opt_ndfs_ec : public single_ec<opt_ndfs>
  {
  public:
    single_opt_ndfs_ec(instanciator* i, int tid, std::atomic<int>* stop,
                       std::string option = "");

  protected:
    void main() override;
  };

  class single_opt_uc13_ec : public single_ec<unioncheck>
  {
  public:
    single_opt_uc13_ec(instanciator* i, int tid, std::atomic<int>* stop,
                       std::string option = "");

  protected:
    void main() override;
  };

  class single_opt_tuc13_ec : public single_ec<tarjanunioncheck>
  {
  public:
    single_opt_tuc13_ec(instanciator* i, int tid, std::atomic<int>* stop,
                        std::string option = "");

  protected:
    void main() override;
  };
}

#endif

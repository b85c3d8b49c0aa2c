// The Tarjan- and Dijkstra-style checkers that the threads of the
// multi-threaded check run: the sequential searches on the thread's own
// automaton copy, registering every pushed state in the shared union-find,
// uniting the states found in one component there and declaring finished
// components dead there, so that every thread skips them.  A search also
// ends when another thread raised the stop flag (accepting cycle found) or
// the finished flag (its search is over).
#ifndef OMEGA_FASTTGBAALGOS_EC_CONCUR_OPT_SCC_HH
#define OMEGA_FASTTGBAALGOS_EC_CONCUR_OPT_SCC_HH

#include <atomic>
#include <chrono>
#include <string>

#include "omega/fasttgbaalgos/ec/concur/unionfind.hh"
#include "omega/fasttgbaalgos/ec/opt_dijkstra_scc.hh"
#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"

namespace omega
{
  // What the concurrent checkers share with the check that made them.
  struct concur_shared
  {
    uf* union_find;
    std::atomic<int>* stop;
    std::atomic<int>* finished;
  };

  typedef std::chrono::steady_clock::time_point concur_time;

  // Whole milliseconds from `a` to `b`.
  int concur_elapsed_ms(concur_time a, concur_time b);

  // What the Tarjan and Dijkstra checkers add to their sequential base:
  // the thread's statistics, the registration of pushed states in the
  // union-find and the colour of states read from it.
  template <class Base>
  class concur_checker : public Base, public concur_ec_stat
  {
  public:
    bool check() override;
    bool has_counterexample() override { return this->counterexample_found_; }
    int get_elapsed_time() override { return concur_elapsed_ms(start_, end_); }
    unsigned nb_inserted() override { return inserted_; }

  protected:
    concur_checker(instanciator* i, uf* u, int tid, std::atomic<int>* stop,
                   std::atomic<int>* finished, bool swarm, std::string option);
    void dfs_push(fasttgba_state* s) override;
    int get_color(const fasttgba_state* s) override;

    concur_shared shared_;
    int concur_tid_;
    concur_time start_;
    concur_time end_;
    unsigned inserted_;
  };

  class concur_opt_tarjan_scc : public concur_checker<opt_tarjan_scc>
  {
  public:
    concur_opt_tarjan_scc(instanciator* i, uf* u, int tid,
                          std::atomic<int>* stop, std::atomic<int>* finished,
                          bool swarm, std::string option = "");
    std::string csv() override;

  protected:
    void dfs_pop() override;
    bool dfs_update(fasttgba_state* s) override;
    void main() override;

    // Pops the top entry; with `collect` the parent takes the entry's
    // marks, and the answer tells whether they are then complete.
    bool shared_pop(bool collect);
    // Lowers the top entry's lowlink to d's number, with the marks of the
    // current transition when `collect`, and unites d with the top state.
    bool shared_update(const fasttgba_state* d, bool collect);
  };

  class concur_opt_tarjan_ec : public concur_opt_tarjan_scc
  {
  public:
    concur_opt_tarjan_ec(instanciator* i, uf* u, int tid,
                         std::atomic<int>* stop, std::atomic<int>* finished,
                         bool swarm, std::string option = "");
    std::string csv() override;
    // Drops the dead states from the top of the search.
    virtual void fastbacktrack();

  protected:
    void dfs_pop() override;
    bool dfs_update(fasttgba_state* s) override;

    int fastbacktrack_cpt_;
  };

  class concur_opt_dijkstra_scc : public concur_checker<opt_dijkstra_scc>
  {
  public:
    concur_opt_dijkstra_scc(instanciator* i, uf* u, int tid,
                            std::atomic<int>* stop, std::atomic<int>* finished,
                            bool swarm, std::string option = "");
    std::string csv() override;

  protected:
    void dfs_pop() override;
    bool merge(fasttgba_state* s) override;
    void main() override;

    bool shared_merge(const fasttgba_state* d, bool collect);
  };

  class concur_opt_dijkstra_ec : public concur_opt_dijkstra_scc
  {
  public:
    concur_opt_dijkstra_ec(instanciator* i, uf* u, int tid,
                           std::atomic<int>* stop, std::atomic<int>* finished,
                           bool swarm, std::string option = "");
    std::string csv() override;
    // Drops the dead states from the top of the search.
    virtual void fastbacktrack();

  protected:
    bool merge(fasttgba_state* s) override;

    int fastbacktrack_cpt_;
  };

}

#endif

// The multi-threaded emptiness check: one checker per thread, each on its
// own copy of the automaton, sharing finished ("dead") parts of the state
// space through lock-free structures.  The first thread that finds an
// accepting cycle stops them all; the verdict is the disjunction of the
// threads' verdicts.
#ifndef OMEGA_FASTTGBAALGOS_EC_DEAD_SHARE_HH
#define OMEGA_FASTTGBAALGOS_EC_DEAD_SHARE_HH

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "omega/fasttgbaalgos/ec/concur/openset.hh"
#include "omega/fasttgbaalgos/ec/concur/unionfind.hh"
#include "omega/fasttgbaalgos/ec/decomposed_ec.hh"
#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/misc/sized_thread.hh"

namespace omega
{
  // The key type through which the shared structures treat their keys as
  // automaton states.
  const ht_key_type* fasttgba_state_key_type();

  class dead_share : public ec
  {
  public:
    // Any int is a value: numbers outside the table are accepted.
    enum DeadSharePolicy : int
    {
      FULL_TARJAN = 0,
      FULL_DIJKSTRA = 1,
      MIXED = 2,
      FULL_TARJAN_EC = 3,
      FULL_DIJKSTRA_EC = 4,
      MIXED_EC = 5,
      DECOMP_EC = 6,
      REACHABILITY_EC = 7,
      DECOMP_EC_SEQ = 8,
      DECOMP_TACAS13_TARJAN = 9,
      DECOMP_TACAS13_DIJKSTRA = 10,
      DECOMP_TACAS13_NDFS = 11,
      DECOMP_TACAS13_UC13 = 12,
      DECOMP_TACAS13_TUC13 = 13
    };

    // Builds the shared structures and one checker per thread.  Checker k
    // works on automaton k of the instanciator, so `thread_number` must
    // not exceed the automata it holds; below 1 it throws
    // std::invalid_argument.  DECOMP_EC gives every part of the
    // instanciator at least one checker, also with fewer threads than
    // parts.  Policies outside the table build as DECOMP_TACAS13_TUC13.
    dead_share(instanciator* i, int thread_number, DeadSharePolicy policy,
               std::string option = "");
    ~dead_share() override;
    dead_share(const dead_share&) = delete;
    dead_share& operator=(const dead_share&) = delete;

    // Runs the checkers, one thread each, at most `thread_number` at a
    // time, every thread with the stack of thread_stack_bytes() (the
    // model's nested calls are evaluated on it).  One object is checked
    // once.  A checker that runs out of memory stops them all; the check
    // then throws omega::out_of_memory, counting the states the checkers
    // stored, once every thread is over.  Any other exception a checker
    // throws stops them all too and is thrown again from here, with no
    // verdict; so does a thread that cannot start, as a std::runtime_error
    // naming its stack and the system's reason.  The shared structures may
    // be left half updated: the caller ends the run rather than destroy the
    // object.
    bool check() override;
    virtual std::string csv();
    // Prints every checker's statistics.  Requires at least one checker.
    void dump_threads();

    // The checkers, index = thread index.
    const std::vector<concur_ec_stat*>& checkers() const { return chk_; }
    int64_t max_diff() const { return max_diff_; }

  private:
    void build_decomp(bool seq);
    void run(size_t from, size_t to);
    // Starts the threads of checkers [from, to) into `threads`, which has
    // room for them; throws std::system_error when one cannot be started.
    void start(std::vector<sized_thread>& threads, size_t from, size_t to);

    uf* uf_;
    openset* os_;
    sharedhashtable* sht_;
    instanciator* itor_;
    int tn_;
    int policy_;
    int64_t max_diff_;
    std::vector<concur_ec_stat*> chk_;
    std::atomic<int> stop_;
    std::atomic<int> stop_terminal_;
    std::atomic<int> stop_weak_;
    std::atomic<int> idle_;
    std::atomic<int> finished_;
    std::atomic<bool> out_of_memory_;
    // The first exception other than running out of memory that a checker
    // threw, kept for the thread that runs the check.
    std::mutex fault_lock_;
    std::exception_ptr fault_;
    std::string option_;
  };
}

#endif

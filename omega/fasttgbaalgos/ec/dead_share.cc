// The multi-threaded emptiness check, sharing the finished states.
#include "omega/fasttgbaalgos/ec/dead_share.hh"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "omega/fasttgbaalgos/ec/concur_opt_scc.hh"
#include "omega/misc/out_of_memory.hh"

namespace omega
{
  const ht_key_type* fasttgba_state_key_type()
  {
    static const ht_key_type kt
      = {fasttgba_state_callbacks.cmp, fasttgba_state_callbacks.hash,
         fasttgba_state_callbacks.clone, fasttgba_state_callbacks.free};
    return &kt;
  }

  namespace
  {
    const char* const policy_names[] = {"FULL_TARJAN",
                                        "FULL_DIJKSTRA",
                                        "MIXED",
                                        "FULL_TARJAN_EC",
                                        "FULL_DIJKSTRA_EC",
                                        "MIXED_EC",
                                        "DECOMP_EC",
                                        "REACHABILITY_EC",
                                        "DECOMP_EC_SEQ",
                                        "DECOMP_TACAS13_TARJAN",
                                        "DECOMP_TACAS13_DIJKSTRA",
                                        "DECOMP_TACAS13_NDFS",
                                        "DECOMP_TACAS13_UC13",
                                        "DECOMP_TACAS13_TUC13"};
  }

  dead_share::dead_share(instanciator* i, int thread_number,
                         DeadSharePolicy policy, std::string option)
    : uf_(nullptr),
      os_(nullptr),
      sht_(nullptr),
      itor_(i),
      tn_(thread_number),
      policy_(policy),
      max_diff_(0),
      stop_(0),
      stop_terminal_(0),
      stop_weak_(0),
      idle_(0),
      finished_(0),
      out_of_memory_(false),
      option_(std::move(option))
  {
    // Without a checker, check() would answer "no accepting run"
    // without searching.
    if (tn_ < 1)
      throw std::invalid_argument("The multi-threaded check needs at least "
                                  "one thread, not "
                                  + std::to_string(tn_) + ".");
    const ht_key_type* kt = fasttgba_state_key_type();
    uf_ = new uf(uf_alloc(kt, 12, tn_), tn_);
    // A slot for every thread index of the open set's users: DECOMP_EC
    // may place its terminal checkers beyond the thread count, one per
    // part at most (strong checkers always come first and within it).
    os_ = new openset(open_set_alloc(kt, 12, std::max(tn_, 3)), tn_);
    sht_ = new sharedhashtable(ht_alloc(kt, 12), tn_);

    for (int k = 0; k < tn_; ++k)
      {
        bool swarm = k != 0;
        switch (policy_)
          {
          case FULL_TARJAN:
            chk_.push_back(new concur_opt_tarjan_scc(
              i, uf_, k, &stop_, &finished_, swarm, option_));
            continue;
          case FULL_DIJKSTRA:
            chk_.push_back(new concur_opt_dijkstra_scc(
              i, uf_, k, &stop_, &finished_, swarm, option_));
            continue;
          case MIXED:
            if (k % 2)
              chk_.push_back(new concur_opt_tarjan_scc(
                i, uf_, k, &stop_, &finished_, swarm, option_));
            else
              chk_.push_back(new concur_opt_dijkstra_scc(
                i, uf_, k, &stop_, &finished_, swarm, option_));
            continue;
          case FULL_TARJAN_EC:
            chk_.push_back(new concur_opt_tarjan_ec(
              i, uf_, k, &stop_, &finished_, swarm, option_));
            continue;
          case FULL_DIJKSTRA_EC:
            chk_.push_back(new concur_opt_dijkstra_ec(
              i, uf_, k, &stop_, &finished_, swarm, option_));
            continue;
          case MIXED_EC:
            if (k % 2)
              chk_.push_back(new concur_opt_tarjan_ec(
                i, uf_, k, &stop_, &finished_, swarm, option_));
            else
              chk_.push_back(new concur_opt_dijkstra_ec(
                i, uf_, k, &stop_, &finished_, swarm, option_));
            continue;
          case REACHABILITY_EC:
            chk_.push_back(new concur_reachability_ec(
              i, os_, k, tn_, &stop_, &stop_terminal_, idle_, ""));
            continue;
          default:
            break;
          }
        break;
      }
    if (policy_ == DECOMP_EC)
      build_decomp(false);
    else if (policy_ == DECOMP_EC_SEQ)
      build_decomp(true);
    else if (policy_ > DECOMP_EC_SEQ || policy_ < FULL_TARJAN)
      {
        stop_ = 0;
        if (i->have_terminal())
          chk_.push_back(new reachability_ec(i, 0, &stop_));
        else
          chk_.push_back(new fake_ec(0));
        if (i->have_weak())
          chk_.push_back(new weak_ec(i, 1, &stop_));
        else
          chk_.push_back(new fake_ec(1));
        if (!i->have_strong())
          chk_.push_back(new fake_ec(2));
        else
          switch (policy_)
            {
            case DECOMP_TACAS13_TARJAN:
              chk_.push_back(new single_opt_tarjan_ec(i, 2, &stop_, option_));
              break;
            case DECOMP_TACAS13_DIJKSTRA:
              chk_.push_back(new single_opt_dijkstra_ec(i, 2, &stop_, option_));
              break;
            case DECOMP_TACAS13_NDFS:
              chk_.push_back(new single_opt_ndfs_ec(i, 2, &stop_, option_));
              break;
            case DECOMP_TACAS13_UC13:
              chk_.push_back(new single_opt_uc13_ec(i, 2, &stop_, option_));
              break;
            default:
              chk_.push_back(new single_opt_tuc13_ec(i, 2, &stop_, option_));
              break;
            }
      }
  }

  void dead_share::build_decomp(bool seq)
  {
    instanciator* i = itor_;
    int strong = tn_, weak = 0, terminal = 0;
    if (!seq)
      {
        int parts = 1 + (i->have_weak() ? 1 : 0) + (i->have_terminal() ? 1 : 0);
        // Every part gets at least one checker; with fewer threads than
        // parts, the checkers beyond the thread count run in a later
        // round (see check()).
        int share = std::max(1, tn_ / parts);
        weak = i->have_weak() ? share : 0;
        terminal = i->have_terminal() ? share : 0;
        strong = std::max(1, tn_ - weak - terminal);
      }
    for (int k = 0; k < strong; ++k)
      if (k % 2)
        chk_.push_back(new concur_opt_tarjan_ec(i, uf_, k, &stop_, &finished_,
                                                false, option_));
      else
        chk_.push_back(new concur_opt_dijkstra_ec(i, uf_, k, &stop_, &finished_,
                                                  false, option_));
    if (!seq)
      {
        std::cout << "Number of threads : " << tn_ << ", strong: " << strong
                  << ", weak: " << weak << ", terminal: " << terminal
                  << std::endl;
        int next = strong;
        for (int k = 0; k < weak; ++k)
          chk_.push_back(
            new concur_weak_ec(i, sht_, next++, &stop_, &stop_weak_, option_));
        for (int k = 0; k < terminal; ++k)
          chk_.push_back(new concur_reachability_ec(
            i, os_, next++, terminal, &stop_, &stop_terminal_, idle_, option_));
        return;
      }
    if (i->have_weak())
      for (int k = 0; k < tn_; ++k)
        chk_.push_back(
          new concur_weak_ec(i, sht_, k, &stop_, &stop_weak_, option_));
    if (i->have_terminal())
      for (int k = 0; k < tn_; ++k)
        chk_.push_back(new concur_reachability_ec(
          i, os_, k, tn_, &stop_, &stop_terminal_, idle_, option_));
  }

  dead_share::~dead_share()
  {
    for (concur_ec_stat* c: chk_)
      delete c;
    // The structures go quietly, their threads being over; their tables
    // release the clones of the states they stored.
    uf_->release_quietly();
    os_->release_quietly();
    sht_->release_quietly();
    delete uf_;
    delete os_;
    delete sht_;
  }

  void dead_share::run(size_t from, size_t to)
  {
    std::vector<sized_thread> threads;
    threads.reserve(to - from);
    bool started = false;
    try
      {
        start(threads, from, to);
        started = true;
      }
    catch (const std::system_error&)
      {
      }
    catch (const std::bad_alloc&)
      {
      }
    if (!started)
      {
        // No room for one more thread and its stack (a thread or an
        // address space that the system refuses), or to hand a checker to
        // its thread: those started stop, and the check reports the
        // memory that ran out.
        out_of_memory_.store(true);
        stop_.store(1);
      }
    for (sized_thread& t: threads)
      t.join();
    // A fault that a thread met (a model error found while computing
    // successors) stopped every thread; it is thrown again here, once they
    // are all over, instead of ending the process from within the thread.
    // Running out of memory wins: check() reports it.
    if (fault_ && !out_of_memory_.load())
      std::rethrow_exception(fault_);
  }

  void dead_share::start(std::vector<sized_thread>& threads, size_t from,
                         size_t to)
  {
    // The threads evaluate the model's nested calls: they get the stack
    // the process gets, not the library's default, which is smaller when
    // the stack is unlimited.
    const size_t stack = thread_stack_bytes();
    for (size_t k = from; k < to; ++k)
      threads.emplace_back(
        [this, k] {
          std::srand(static_cast<unsigned>(k));
          try
            {
              chk_[k]->check();
            }
          catch (const std::bad_alloc&)
            {
              // The others stop at their next step; check() reports it
              // once they are all over.
              out_of_memory_.store(true);
              stop_.store(1);
            }
          catch (...)
            {
              std::lock_guard<std::mutex> hold(fault_lock_);
              if (!fault_)
                fault_ = std::current_exception();
              stop_.store(1);
            }
        },
        stack);
  }

  bool dead_share::check()
  {
    size_t group = static_cast<size_t>(tn_);
    if (policy_ == DECOMP_EC_SEQ)
      {
        // The group built last runs first, tn_ threads at a time.
        size_t count = chk_.size();
        while (count > 0)
          {
            size_t from = count > group ? count - group : 0;
            run(from, count);
            if (stop_.load())
              break;
            count = from;
          }
      }
    else if (policy_ == DECOMP_EC && chk_.size() > group)
      {
        // More parts than threads: one checker of each part, the parts
        // without a thread searched once the first round is over.
        for (size_t from = 0; from < chk_.size() && !stop_.load();
             from += group)
          run(from, std::min(chk_.size(), from + group));
      }
    else
      run(0, chk_.size());
    if (out_of_memory_.load())
      {
        long long states = 0;
        for (concur_ec_stat* c: chk_)
          states += c->nb_inserted();
        throw out_of_memory("in the multi-threaded check", states);
      }
    bool res = false;
    for (concur_ec_stat* c: chk_)
      res |= c->has_counterexample();
    return res;
  }

  void dead_share::dump_threads()
  {
    std::cout << std::endl << "THREADS DUMP : " << std::endl;
    if (chk_.empty())
      {
        std::cout << std::endl;
        max_diff_ = 0;
        return;
      }
    int64_t mn = chk_[0]->get_elapsed_time();
    int64_t mx = mn;
    for (size_t k = 0; k < chk_.size(); ++k)
      {
        int64_t t = chk_[k]->get_elapsed_time();
        mn = std::min(mn, t);
        mx = std::max(mx, t);
        std::cout << "      @thread : " << k << "\n"
                  << chk_[k]->csv() << "\n"
                  << std::endl;
      }
    std::cout << std::endl;
    max_diff_ = mx - mn;
  }

  std::string dead_share::csv()
  {
    std::string res;
    if (policy_ >= FULL_TARJAN && policy_ <= DECOMP_TACAS13_TUC13)
      res = std::string(policy_names[policy_]) + "\n";
    else
      std::cout << "Error undefined thread policy" << std::endl;
    return res + "\nThread number: " + std::to_string(tn_)
           + ",  \nMax_diff: " + std::to_string(max_diff_);
  }
}

// The fast route of a run: the property automaton becomes a fast automaton
// (cubes over numbered propositions, sets of numbered acceptance marks),
// one timed product copy is built per checking thread over it, and one of
// five emptiness checks runs on the copies.  Every copy owns its generator
// (model, evaluator, state buffer and pool) and its shuffling; the fast
// property automaton and the two dictionaries are shared read-only.
#ifndef TMC_SRC_FAST_ROUTE_HH
#define TMC_SRC_FAST_ROUTE_HH

#include <memory>
#include <string>
#include <vector>

#include "omega/fasttgba/acc_dict.hh"
#include "omega/fasttgba/ap_dict.hh"
#include "omega/fasttgba/fasttgba.hh"
#include "omega/fasttgbaalgos/ec/dead_share.hh"
#include "omega/tgba/tgba.hh"
#include "timed/fastta_product.hh"
#include "timed/ftgba_gen.hh"

namespace XYZ
{
  // The fast copy of the property automaton, owned by the caller.  Reads
  // the model once with a model-only generator, which registers in
  // `accs` one mark per process with a Büchi location (before the
  // property's marks) and, after the conversion, writes into `aps` the
  // model text of every proposition and marks the clock constraints.
  // Failures: what reading the model throws (std::runtime_error); a
  // proposition that reads a clock other than as a constraint ends the
  // run with status 1.
  omega::fasttgba* tgba2fasttgba(const omega::tgba* automaton,
                                 std::string model_file, omega::ap_dict& aps,
                                 omega::acc_dict& accs);

  // How many product copies a run with `thread_count` checking threads
  // builds: one per thread, and never fewer than four.
  int product_copies(int thread_count);

  // The sharing policy of the multi-threaded check for "-DS" 0 to 3 (any
  // other value gives the default, MIXED_EC).
  omega::dead_share::DeadSharePolicy share_policy(int ds_policy);

  // The product copies of one run.  Copy i has its own generator, which
  // has read the model, and its own shuffling seeded with i; copy 0 alone
  // takes its local_bounds from the extrapolation mode.
  class product_copies_set
  {
  public:
    // Builds `count` copies over `property`.  Failures: what reading the
    // model throws.
    product_copies_set(const omega::fasttgba* property,
                       const std::string& model_file, int count,
                       int extrapolation_mode);
    ~product_copies_set();
    product_copies_set(const product_copies_set&) = delete;
    product_copies_set& operator=(const product_copies_set&) = delete;

    // The products, in copy order; they live as long as this set.
    const std::vector<const omega::fasttgba*>& automata() const
    {
      return automata_;
    }
    // The generator of copy `i` (0 <= i < count, unchecked); it lives as
    // long as this set.
    rovozo::ftgba_Gen& generator(int i) { return *generators_[size_t(i)]; }

  private:
    std::vector<std::unique_ptr<rovozo::ftgba_Gen>> generators_;
    std::vector<std::unique_ptr<fastta_Product>> products_;
    std::vector<const omega::fasttgba*> automata_;
  };

  // Runs check `check` (1 to 5) on the copies and prints on standard
  // output its report: for check 1 "\n\n  tn = " and the thread count before
  // the check and the per-thread dump after it, for checks 2 to 5 the check's
  // statistics text; a line end precedes every check.  True when an
  // accepting run exists.  Check 1 needs at least `thread_count` copies;
  // a thread count below 1, or above the copies, throws
  // std::invalid_argument, and so does a check outside 1 to 5.  The
  // copies stay the caller's; cost: the check's search of the product.
  bool run_fast_check(const std::vector<const omega::fasttgba*>& copies,
                      int check, int thread_count, int ds_policy);

  // The whole route for a universal or existential property: conversion,
  // copies, the check and the verdict block.  True when an accepting run
  // exists.  `property` stays the caller's; everything the route builds is
  // released before it returns.  Failures: check 1 with fewer than one
  // thread throws std::invalid_argument before anything is built; then
  // those of tgba2fasttgba, product_copies_set and run_fast_check.
  bool fast_route(const omega::tgba* property, const std::string& model_file,
                  int check, int thread_count, int ds_policy,
                  bool is_universal);
}

#endif

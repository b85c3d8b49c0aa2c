// The fast route: conversion of the property, product copies, the five
// checks with their reports, and the verdict.
#include "src/fast_route.hh"

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "omega/fasttgbaalgos/ec/dijkstracheck.hh"
#include "omega/fasttgbaalgos/ec/opt_dijkstra_scc.hh"
#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"
#include "omega/fasttgbaalgos/ec/unioncheck.hh"
#include "omega/fasttgbaalgos/tgba2fasttgba.hh"
#include "src/entry.hh"
#include "src/options/options.hh"
#include "timed/ta_gen.hh"

namespace XYZ
{
  omega::fasttgba* tgba2fasttgba(const omega::tgba* automaton,
                                 std::string model_file, omega::ap_dict& aps,
                                 omega::acc_dict& accs)
  {
    rovozo::TAGen model;
    model.read(model_file);
    model.set_acc_dict(&accs);
    std::unique_ptr<omega::fasttgba> fast(
      omega::tgba_2_fasttgba(automaton, aps, accs));
    model.set_ap_dict(&aps);
    return fast.release();
  }

  int product_copies(int thread_count)
  {
    // With 1 to 4 threads this gives 4 copies, and with 8 threads it gives 8, so check 1 never has
    // fewer copies than threads.
    return std::max(4, thread_count);
  }

  omega::dead_share::DeadSharePolicy share_policy(int ds_policy)
  {
    // The value 2 is not listed: like any value outside 0, 1 and 3, it falls to the default.
    switch (ds_policy)
      {
      case 0:
        return omega::dead_share::FULL_TARJAN_EC;
      case 1:
        return omega::dead_share::FULL_DIJKSTRA_EC;
      case 3:
        return omega::dead_share::DECOMP_EC;
      default:
        return omega::dead_share::MIXED_EC;
      }
  }

  product_copies_set::product_copies_set(const omega::fasttgba* property,
                                         const std::string& model_file,
                                         int count, int extrapolation_mode)
  {
    for (int i = 0; i < count; ++i)
      {
        generators_.push_back(std::make_unique<rovozo::ftgba_Gen>(property));
        rovozo::ftgba_Gen& g = *generators_.back();
        g.read(model_file);
        // Every copy extrapolates in the run's mode; copy 0 alone takes
        // its bounds from it, the others keep separate lower and upper
        // bounds.
        g.evaluator().clocks.extrapolation_mode = extrapolation_mode;
        // Only modes 2 and 3 turn local bounds on for copy 0. In mode 0 or 1 it is set to false,
        // and the other copies never touch the flag.
        if (i == 0)
          g.evaluator().local_bounds = extrapolation_mode > 1;
        // The product keeps a reference to the generator. That reference stays valid as
        // generators_ grows, because the vector moves only the unique_ptr and not the generator it
        // points to.
        products_.push_back(std::make_unique<fastta_Product>(g, unsigned(i)));
        // automata_ holds borrowed pointers in the same order as products_, which is the form the
        // checks take.
        automata_.push_back(products_.back().get());
      }
  }

  product_copies_set::~product_copies_set()
  {
    // A product refers to its generator: products go first.
    products_.clear();
    generators_.clear();
  }

  namespace
  {
    // Checks 2 to 5: one sequential check on copy 0 and its statistics.
    template <class Check> bool run_sequential(Check& c)
    {
      // The line end is written before the search starts. The statistics come only after check()
      // returns, because running out of memory exits inside the catch.
      std::cout << std::endl;
      bool found = false;
      try
        {
          found = c.check();
        }
      catch (const std::bad_alloc& e)
        {
          end_out_of_memory(e, "in the search of the state space");
        }
      std::cout << c.extra_info_csv();
      return found;
    }
  }

  bool run_fast_check(const std::vector<const omega::fasttgba*>& copies,
                      int check, int thread_count, int ds_policy)
  {
    // Every check below stores the address of the instanciator, so it is declared first and
    // outlives each check in this function.
    omega::simple_instanciator instanciator(copies);
    switch (check)
      {
      case 1:
        {
          // This repeats the limit because the vector comes from the caller. With 4 copies and 5
          // threads, the call throws before anything starts.
          if (thread_count < 1 || size_t(thread_count) > copies.size())
            throw std::invalid_argument(
              "The multi-threaded check needs between 1 and "
              + std::to_string(copies.size()) + " threads, not "
              + std::to_string(thread_count) + ".");
          std::cout << "\n\n  tn = " << thread_count;
          omega::dead_share c(&instanciator, thread_count,
                              share_policy(ds_policy), "");
          std::cout << std::endl;
          bool found = false;
          try
            {
              found = c.check();
            }
          catch (const std::bad_alloc& e)
            {
              // Reported by the check itself, with the states it stored.
              end_out_of_memory(e, "in the multi-threaded check");
            }
          // The per-thread dump is printed only when the check returns; a memory failure exits
          // before this line.
          c.dump_threads();
          return found;
        }
      case 2:
        {
          omega::opt_dijkstra_ec c(&instanciator, "", false, 0);
          return run_sequential(c);
        }
      case 3:
        {
          omega::opt_tarjan_ec c(&instanciator, "-cs", false, 0);
          return run_sequential(c);
        }
      case 4:
        {
          omega::unioncheck c(&instanciator, "");
          return run_sequential(c);
        }
      case 5:
        {
          omega::dijkstracheck c(&instanciator, "");
          return run_sequential(c);
        }
      default:
        throw std::invalid_argument("There is no fast check "
                                    + std::to_string(check) + ".");
      }
  }

  bool fast_route(const omega::tgba* property, const std::string& model_file,
                  int check, int thread_count, int ds_policy, bool is_universal)
  {
    // Refused before anything is built.
    if (check == 1 && thread_count < 1)
      throw std::invalid_argument("The multi-threaded check needs at least "
                                  "one thread.");
    // The dictionaries are declared before the fast automaton, so they are destroyed after it, and
    // it can use them for as long as it lives.
    auto aps = std::make_unique<omega::ap_dict>();
    auto accs = std::make_unique<omega::acc_dict>();
    std::unique_ptr<omega::fasttgba> fast(
      tgba2fasttgba(property, model_file, *aps, *accs));
    bool found;
    {
      // The copies are built over the fast automaton, so this inner block destroys them before
      // fast goes. They are all released before the verdict is printed.
      product_copies_set copies(fast.get(), model_file,
                                product_copies(thread_count), extrapolation);
      found = run_fast_check(copies.automata(), check, thread_count, ds_policy);
    }
    // Whether found means success depends on is_universal. For a universal property, true reports
    // a counter-example and the property is false; for an existential one, true reports an
    // accepting path and the property holds.
    print_verdict(std::cout, found, is_universal);
    std::cout << '\n';
    return found;
  }
}

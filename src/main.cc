// The tmc program: reads the command line, the property and the model, and
// runs one of the two routes (the default Couvreur check on the BDD-labelled
// product, or a fast check on product copies) up to the verdict.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "omega/ltlast/constant.hh"
#include "omega/ltlast/tbinop.hh"
#include "omega/misc/destroy_handle.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "src/binding.hh"
#include "src/counter_example.hh"
#include "src/entry.hh"
#include "src/fast_route.hh"
#include "src/optimization.hh"
#include "src/options/options.hh"
#include "src/property.hh"
#include "src/writers.hh"
#include "timed/divergence.hh"
#include "timed/evaluator.hh"
#include "timed/tgba_gen.hh"
#include "timed/tgba_product.hh"

namespace
{
  // Memory that runs out before the stages start, in the initialisers of
  // the process-wide tables (formulas, clocks, zones, ...) or while the
  // command line is read, ends the run with the one line of memory
  // running out, through the handler that operator new calls before it
  // throws: an exception thrown there could end in terminate, and even
  // its own memory may be missing.  main removes the handler before the
  // stages, which report memory running out themselves.
  void start_up_out_of_memory()
  {
    std::set_new_handler(nullptr);
    XYZ::end_out_of_memory(std::bad_alloc(), "at start-up");
  }

  struct start_up_memory_guard
  {
    start_up_memory_guard() { std::set_new_handler(start_up_out_of_memory); }
  };

  // Made before every other object of the program with a dynamic
  // initialiser.
  __attribute__((init_priority(101))) start_up_memory_guard memory_guard;

  // Ends the run after a failure that has been reported.  Nothing is
  // released on the way: what the stages own stays reachable from their
  // frames until the process is gone.
  [[noreturn]] void fail(const std::string& message, int status = 1)
  {
    if (!message.empty())
      std::cerr << message << std::endl;
    std::exit(status);
  }

  std::string unwritable(const char* name)
  {
    return "Could not write " + dir_str + name;
  }

  // The model file named by `name`, after checking that it can be opened;
  // also sets dir_str, the prefix of every output file.  An empty name
  // ends the run with status 1 and no message, one that cannot be opened
  // with status 1 and a message.
  std::string open_model_file(const char* name)
  {
    std::string model_file = name;
    if (model_file.empty())
      std::exit(1);
    if (std::FILE* f = std::fopen(model_file.c_str(), "r"))
      std::fclose(f);
    else
      fail("file " + model_file + " does not exist");
    dir_str = XYZ::directory_of(model_file);
    return model_file;
  }

  // Reads the options after the two file names and sets the process-wide
  // ones; an option whose number cannot be read ends the run with status 1.
  XYZ::option_values read_command_line(const std::vector<std::string>& args)
  {
    XYZ::option_values opts
      = XYZ::read_options(args, std::thread::hardware_concurrency());
    if (!opts.error.empty())
      fail(opts.error);
    XYZ::apply_options(opts);
    return opts;
  }

  // The property automaton of `f` over `dict`, owned by the caller, or
  // one of the automata without the progress clock (see
  // omega::progress_mode), with the acceptance conditions of its pending
  // lower-bounded untils when asked.  A formula the translation refuses
  // ends the run with status 1.
  std::unique_ptr<XYZ::formula_automaton>
  translate(const omega::ltl::formula* f, omega::bdd_dict* dict,
            omega::progress_mode progress = omega::progress_mode::clock,
            bdd* progress_acceptance = nullptr)
  {
    try
      {
        return std::unique_ptr<XYZ::formula_automaton>(
          omega::mtl_to_tgba_fm(f, dict, false, true, true, false, nullptr, 1,
                                nullptr, false, progress,
                                progress_acceptance));
      }
    catch (const std::bad_alloc&)
      {
        throw;
      }
    catch (const std::exception& e)
      {
        fail(std::string("\nThe property cannot be translated: ") + e.what());
      }
  }

  // What the run is doing, for the report of memory running out; the
  // searches report it themselves, with the states they stored.
  const char* stage = "while reading the property";

  // A generator of the product of the model and `property`, in the run's
  // extrapolation mode (of the model alone with `model_alone`, see
  // tgba_Gen); never deleted by design, like the products.
  rovozo::tgba_Gen& product_generator(XYZ::formula_automaton* property,
                                      const std::string& model_file,
                                      bool model_alone = false)
  {
    rovozo::tgba_Gen* generator
      = XYZ::kept_until_exit(new rovozo::tgba_Gen(property, model_alone));
    generator->read(model_file);
    generator->evaluator().local_bounds = extrapolation > 1;
    generator->evaluator().clocks.extrapolation_mode = extrapolation;
    return *generator;
  }

  // -s: writes the reachable state space of the model alone, the same
  // whatever the property: the generator reads the automaton of the
  // property true, over a dictionary of its own, so that neither the
  // property's clocks nor its atoms reach the model.  A file that cannot
  // be written, this one or the property graph (`dot_failure`, "" when it
  // was written), ends the run with status 1, the state space's failure
  // reported after the graph's.
  void write_state_space(const std::string& model_file,
                         const std::string& dot_failure)
  {
    // Like the products, never deleted: the design keeps the automata a
    // run explores until the process ends.
    omega::bdd_dict* dict = XYZ::kept_until_exit(new omega::bdd_dict);
    XYZ::formula_automaton* trivial = XYZ::kept_until_exit(
      translate(omega::ltl::constant::true_instance(), dict).release());
    rovozo::tgba_Gen& generator = product_generator(trivial, model_file, true);
    stage = "in the search of the state space";
    XYZ::tgba_nta* model = XYZ::kept_until_exit(new XYZ::tgba_nta(generator));
    bool written = XYZ::print_reachability_graph(model);
    if (!dot_failure.empty())
      std::cerr << dot_failure << std::endl;
    if (!written)
      fail(unwritable(XYZ::state_space_file_name));
    if (!dot_failure.empty())
      std::exit(1);
  }

  // Couvreur's check on the product of the model in `model_file` and
  // `property`, and its result: null when there is no accepting run.  The
  // generator and the product are never deleted by design: they stay until
  // the process ends.  A check specification that cannot be read ends the
  // run with status 2, memory running out with status 1.
  struct default_search
  {
    XYZ::tgba_prod_Tgba* product;
    std::unique_ptr<omega::emptiness_check> check;
    // Null also when the check found an accepting run without building
    // it (see `found`).
    std::unique_ptr<omega::emptiness_check_result> result;
    // Whether the product has an accepting run.
    bool found = false;
  };

  default_search search_product(XYZ::formula_automaton* property,
                                const std::string& model_file)
  {
    rovozo::tgba_Gen& generator = product_generator(property, model_file);
    stage = "in the search of the state space";
    default_search s;
    s.product = XYZ::kept_until_exit(new XYZ::tgba_prod_Tgba(generator));
    const char* error_position = nullptr;
    omega::emptiness_check_instantiator* instantiator = XYZ::kept_until_exit(
      omega::emptiness_check_instantiator::construct("Cou99", &error_position));
    if (!instantiator)
      fail(std::string("Failed to parse argument of -e near `")
             + (error_position ? error_position : "") + "'",
           2);
    s.check.reset(instantiator->instantiate(s.product));
    try
      {
        s.result.reset(s.check->check());
      }
    catch (const std::bad_alloc& e)
      {
        // The states it reports as visited.
        auto cou = dynamic_cast<const omega::couvreur99_check*>(s.check.get());
        XYZ::end_out_of_memory(e, "in the search of the state space",
                               cou && cou->result() ? cou->result()->states()
                                                    : -1);
      }
    s.found = s.result != nullptr;
    return s;
  }

  // A property with a lower-bounded until needs time to diverge while such
  // an until stays pending for ever, which the progress clock checks at
  // the price of a product often many times larger.  The automata without
  // it settle most runs on smaller products:
  // - the relaxed one accepts a superset of the runs: when its product has
  //   no accepting run, neither has the property's;
  // - the never-pending one accepts a subset (no such until stays pending
  //   for ever): when its product has an accepting run, so has the
  //   property's;
  // - otherwise every accepting run of the property lets time diverge
  //   (one where time converges discharges the progress clock finitely
  //   often, so is one of the never-pending automaton), and is accepted by
  //   the never-pending automaton once the acceptance conditions of the
  //   pending untils (`progress`) are waived: when no accepting cycle of
  //   that kind can let time diverge, the property's product has no
  //   accepting run.
  // The last two are told by one search of the never-pending product.
  // Answers the automaton that settled the verdict, with the search that
  // settled it in `search` (Couvreur's check again on the never-pending
  // product when it has an accepting run and `need_run`, for the run to
  // write), or null when only the property's own product can tell.
  XYZ::formula_automaton* settle_without_clock(XYZ::formula_automaton* relaxed,
                                               XYZ::formula_automaton* never,
                                               const bdd& progress,
                                               const std::string& model_file,
                                               bool need_run,
                                               default_search& search)
  {
    search = search_product(relaxed, model_file);
    if (!search.result)
      return relaxed;
    // The result goes before the check it came from.
    search.result.reset();
    search.check.reset();
    rovozo::tgba_Gen& generator = product_generator(never, model_file);
    generator.mark_clocks(true);
    XYZ::tgba_prod_Tgba* product
      = XYZ::kept_until_exit(new XYZ::tgba_prod_Tgba(generator));
    std::unique_ptr<XYZ::divergence_check> check(new XYZ::divergence_check(
      *product, product->property_conditions(progress)));
    const XYZ::divergence_check::outcome outcome = check->run();
    if (outcome == XYZ::divergence_check::may_diverge)
      return nullptr;
    if (outcome == XYZ::divergence_check::accepting && need_run)
      {
        // Couvreur's check finds the run to write.
        check.reset();
        search = search_product(never, model_file);
        return never;
      }
    search.product = product;
    search.check = std::move(check);
    search.found = outcome == XYZ::divergence_check::accepting;
    return never;
  }

  // The default route's report of a search: its statistics, the verdict
  // and, with -c, the counter-example file.  A file that cannot be
  // written, this one or the property graph (`dot_failure`), ends the run
  // with status 1 once the verdict is printed.
  void report_default(default_search& s, const XYZ::run_settings& run,
                      const std::string& dot_failure)
  {
    std::cout << "\n\n";
    s.check->print_stats(std::cout);
    XYZ::print_verdict(std::cout, s.found, run.is_universal);
    if (s.result && printCycle
        && !XYZ::print_cycle(s.product, s.check.get(), s.result.get()))
      {
        if (!dot_failure.empty())
          std::cerr << dot_failure << std::endl;
        std::exit(1);
      }
    std::cout << '\n';
    if (!dot_failure.empty())
      fail(dot_failure);
  }

  // Everything after the command line: the property, its automaton, and
  // the route the options chose.  Failures are thrown (the generator's
  // reading of the model) or end the run where they are met.
  void run(const std::string& model_file, const char* property_file,
           XYZ::option_values& opts)
  {
    omega::destroy_handle<omega::ltl::formula> f(XYZ::optimization(XYZ::parser(
      property_file, opts.run.property_index, opts.run.is_universal)));

    stage = "while translating the property";
    // Never deleted by design: the automata of the run register with it.
    omega::bdd_dict* dict = XYZ::kept_until_exit(new omega::bdd_dict);
    const int clocks_before = omega::ltl::tbinop::numOfClocks();
    std::unique_ptr<XYZ::formula_automaton> property = translate(f.get(), dict);
    // The automata without the progress clock, when the property has one
    // (see settle_without_clock).
    std::unique_ptr<XYZ::formula_automaton> relaxed, never;
    bdd progress = bddfalse;
    if (omega::made_progress_clock(clocks_before))
      {
        relaxed = translate(f.get(), dict, omega::progress_mode::relaxed);
        never = translate(f.get(), dict, omega::progress_mode::never,
                          &progress);
      }
    stage = "while reading the model";

    // Written before the route; a failure is reported once the route has
    // given its verdict.
    std::string dot_failure;
    if (printBuchiAutomaton && !XYZ::print_dot_graph(property.get()))
      dot_failure = unwritable(XYZ::dot_file_name);

    if (!tgba_based)
      {
        // A verdict settled without the progress clock is reported with
        // the search that settled it: the fast check would only search
        // again.
        if (relaxed)
          {
            XYZ::set_bdd_dict(model_file, dict);
            default_search s;
            if (settle_without_clock(relaxed.get(), never.get(), progress,
                                     model_file, false, s))
              {
                report_default(s, opts.run, dot_failure);
                return;
              }
          }
        XYZ::fast_route(property.get(), model_file, checkAlgo,
                        opts.run.thread_count, opts.run.ds_policy,
                        opts.run.is_universal);
        if (!dot_failure.empty())
          fail(dot_failure);
        return;
      }

    XYZ::set_bdd_dict(model_file, dict);
    if (printStateSpace)
      {
        write_state_space(model_file, dot_failure);
        return;
      }
    if (relaxed)
      {
        default_search s;
        if (settle_without_clock(relaxed.get(), never.get(), progress,
                                 model_file, printCycle, s))
          {
            report_default(s, opts.run, dot_failure);
            return;
          }
      }
    default_search s = search_product(property.get(), model_file);
    report_default(s, opts.run, dot_failure);
  }
}

int main(int argc, char** argv)
{
  XYZ::cpu_time_report timer(std::cout);

  if (argc < 3)
    XYZ::syntax(argv[0]);
  const std::string model_file = open_model_file(argv[1]);
  const std::vector<std::string> args(argv + 3, argv + argc);
  XYZ::option_values opts = read_command_line(args);
  std::set_new_handler(nullptr);

  // Later stages report their failures by throwing (the generator's
  // reading of the model, the translation); every one ends the run with
  // its message on the error stream and status 1.  Error states met by
  // the search end it with their own status inside the generator.
  try
    {
      run(model_file, argv[2], opts);
    }
  catch (const rovozo::EvalError& e)
    {
      // An evaluation that fails while the model is loaded (a select
      // range, a clock bound) rather than in a state of the search.
      fail(std::string("Error when processing the model: ") + e.what());
    }
  catch (const std::bad_alloc& e)
    {
      XYZ::end_out_of_memory(e, stage);
    }
  catch (const std::exception& e)
    {
      fail(e.what());
    }
  return 0;
}

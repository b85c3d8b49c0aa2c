#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "omega/tgba/bdddict.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "src/binding.hh"
#include "src/counter_example.hh"
#include "src/entry.hh"
#include "src/fast_route.hh"
#include "src/optimization.hh"
#include "src/options/options.hh"
#include "src/property.hh"
#include "src/writers.hh"
#include "timed/evaluator.hh"
#include "timed/tgba_gen.hh"
#include "timed/tgba_product.hh"

namespace
{
  // Ends the run after a failure that has been reported.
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
}

int main(int argc, char** argv)
{
  XYZ::cpu_time_report timer(std::cout);

  if (argc < 3)
    XYZ::syntax(argv[0]);

  std::string model_file = argv[1];
  if (model_file.empty())
    std::exit(1);
  if (std::FILE* f = std::fopen(model_file.c_str(), "r"))
    std::fclose(f);
  else
    fail("file " + model_file + " does not exist");
  dir_str = XYZ::directory_of(model_file);

  std::vector<std::string> args(argv + 3, argv + argc);
  XYZ::option_values opts =
    XYZ::read_options(args, std::thread::hardware_concurrency());
  if (!opts.error.empty())
    fail(opts.error);
  XYZ::apply_options(opts);

  // Later stages report their failures by throwing (the generator's
  // reading of the model, the translation); every one ends the run with
  // its message on the error stream and status 1.  Error states met by
  // the search end it with their own status inside the generator.
  try
    {
      omega::ltl::formula* f =
        XYZ::parser(argv[2], opts.run.property_index, opts.run.is_universal);
      f = XYZ::optimization(f);

      omega::bdd_dict* dict = XYZ::kept_until_exit(new omega::bdd_dict);
      XYZ::formula_automaton* property = nullptr;
      try
        {
          property = omega::mtl_to_tgba_fm(f, dict, false, true, true, false,
                                           nullptr, 1, nullptr, false);
        }
      catch (const std::exception& e)
        {
          fail(std::string("\nThe property cannot be translated: ")
               + e.what());
        }

      // Written before the route; a failure is reported once the route
      // has given its verdict.
      std::string dot_failure;
      if (printBuchiAutomaton && !XYZ::print_dot_graph(property))
        dot_failure = unwritable(XYZ::dot_file_name);

      if (!tgba_based)
        {
          XYZ::fast_route(property, model_file, checkAlgo,
                          opts.run.thread_count, opts.run.ds_policy,
                          opts.run.is_universal);
          if (!dot_failure.empty())
            fail(dot_failure);
          f->destroy();
          delete property;
          return 0;
        }

      XYZ::set_bdd_dict(model_file, dict);
      {
        rovozo::tgba_Gen generator(property);
        generator.read(model_file);
        generator.evaluator().local_bounds = extrapolation > 1;

        if (printStateSpace)
          {
            XYZ::tgba_nta* model =
              XYZ::kept_until_exit(new XYZ::tgba_nta(generator));
            bool written = XYZ::print_reachability_graph(model);
            if (!dot_failure.empty())
              std::cerr << dot_failure << std::endl;
            if (!written)
              fail(unwritable(XYZ::state_space_file_name));
            if (!dot_failure.empty())
              std::exit(1);
            return 0;
          }

        XYZ::tgba_prod_Tgba* product =
          XYZ::kept_until_exit(new XYZ::tgba_prod_Tgba(generator));
        const char* error_position = nullptr;
        omega::emptiness_check_instantiator* instantiator =
          XYZ::kept_until_exit(omega::emptiness_check_instantiator::construct(
            "Cou99", &error_position));
        if (!instantiator)
          fail(std::string("Failed to parse argument of -e near `")
                 + (error_position ? error_position : "") + "'", 2);

        omega::emptiness_check* check = instantiator->instantiate(product);
        omega::emptiness_check_result* result = check->check();
        std::cout << "\n\n";
        check->print_stats(std::cout);
        XYZ::print_verdict(std::cout, result != nullptr,
                           opts.run.is_universal);
        if (result && printCycle
            && !XYZ::print_cycle(product, check, result))
          {
            if (!dot_failure.empty())
              std::cerr << dot_failure << std::endl;
            std::exit(1);
          }
        std::cout << '\n';
        if (!dot_failure.empty())
          fail(dot_failure);

        delete check;
        delete result;
      }
      f->destroy();
      delete property;
    }
  catch (const rovozo::EvalError& e)
    {
      // An evaluation that fails while the model is loaded (a select
      // range, a clock bound) rather than in a state of the search.
      fail(std::string("Error when processing the model: ") + e.what());
    }
  catch (const std::exception& e)
    {
      fail(e.what());
    }
  return 0;
}

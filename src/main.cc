#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "src/entry.hh"
#include "src/optimization.hh"
#include "src/options/options.hh"
#include "src/property.hh"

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
    {
      std::cerr << "file " << model_file << " does not exist" << std::endl;
      std::exit(1);
    }
  dir_str = XYZ::directory_of(model_file);

  std::vector<std::string> args(argv + 3, argv + argc);
  XYZ::option_values opts =
    XYZ::read_options(args, std::thread::hardware_concurrency());
  if (!opts.error.empty())
    {
      std::cerr << opts.error << std::endl;
      std::exit(1);
    }
  XYZ::apply_options(opts);

  omega::ltl::formula* f = XYZ::parser(argv[2], opts.run.property_index,
                                       opts.run.is_universal);
  f = XYZ::optimization(f);
  f->destroy();

  std::cerr << "tmc: checking is not built yet" << std::endl;
  std::exit(1);
}

// Points the output files of the run at a directory while it lives.
#ifndef TESTS_SRC_OUTPUT_DIR_HH
#define TESTS_SRC_OUTPUT_DIR_HH

#include <string>

#include "src/options/options.hh"
#include "tests/support/temp_dir.hh"

namespace test
{
  using tmc_test::temp_dir;

  class output_dir
  {
  public:
    explicit output_dir(const std::string& dir)
      : saved_(dir_str)
    {
      dir_str = dir;
    }
    ~output_dir() { dir_str = saved_; }

    output_dir(const output_dir&) = delete;
    output_dir& operator=(const output_dir&) = delete;

  private:
    std::string saved_;
  };
}

#endif

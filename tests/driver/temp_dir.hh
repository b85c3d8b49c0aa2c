// A fresh directory for the files a test writes, removed with its content
// when the test ends.
#ifndef TESTS_DRIVER_TEMP_DIR_HH
#define TESTS_DRIVER_TEMP_DIR_HH

#include <cstdlib>
#include <filesystem>
#include <string>

#include "src/options/options.hh"

namespace test
{
  class temp_dir
  {
  public:
    temp_dir()
    {
      std::string pattern =
        (std::filesystem::temp_directory_path() / "tmc-driver-XXXXXX")
          .string();
      if (char* p = mkdtemp(&pattern[0]))
        path_ = std::string(p) + "/";
    }

    ~temp_dir()
    {
      std::error_code ec;
      if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
    }

    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    // The directory with its final '/'.
    const std::string& path() const
    {
      return path_;
    }

  private:
    std::string path_;
  };

  // Points the output files of the run at a directory while it lives.
  class output_dir
  {
  public:
    explicit output_dir(const std::string& dir)
      : saved_(dir_str)
    {
      dir_str = dir;
    }
    ~output_dir()
    {
      dir_str = saved_;
    }

  private:
    std::string saved_;
  };
}

#endif

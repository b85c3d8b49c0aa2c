// A fresh directory for the files a test writes, removed with its content
// when the test ends.
#ifndef TMC_TESTS_SUPPORT_TEMP_DIR_HH
#define TMC_TESTS_SUPPORT_TEMP_DIR_HH

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tmc_test
{
  class temp_dir
  {
  public:
    temp_dir()
    {
      std::string pattern
        = (std::filesystem::temp_directory_path() / "tmc-test-XXXXXX").string();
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

    // The directory with its final '/'; empty when it could not be made.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
  };
}

#endif

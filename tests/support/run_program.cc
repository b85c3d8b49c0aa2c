// Runs a program and captures its output streams and exit status.
#include "tests/support/run_program.hh"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tmc_test
{
  namespace
  {
    std::string slurp_fd(int fd)
    {
      std::string s;
      char buf[4096];
      ssize_t n;
      while ((n = read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<std::size_t>(n));
      return s;
    }

    // Waits for the child; past `time_limit` seconds (when positive) kills
    // it.  Polls rather than blocks so that no signal handler or extra
    // thread is needed (the caller may run threads of its own); the pause
    // grows from a millisecond, so short runs are not slowed.  True when
    // the child was killed at the limit.
    bool wait_child(pid_t pid, int& wstatus, double time_limit)
    {
      if (time_limit <= 0)
        {
          while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR)
            continue;
          return false;
        }
      using clock = std::chrono::steady_clock;
      const clock::time_point deadline
        = clock::now()
          + std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(time_limit));
      std::chrono::milliseconds pause(1);
      for (;;)
        {
          pid_t done = waitpid(pid, &wstatus, WNOHANG);
          if (done == pid || (done < 0 && errno != EINTR))
            return false;
          if (clock::now() >= deadline)
            break;
          std::this_thread::sleep_for(pause);
          pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
      kill(pid, SIGKILL);
      while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR)
        continue;
      return true;
    }
  }

  program_result run_program(const std::vector<std::string>& argv,
                             const std::string& cwd, double time_limit)
  {
    // Output goes to temporary files so that large outputs on both streams
    // cannot block the child.
    char out_name[] = "/tmp/tmc-test-out-XXXXXX";
    char err_name[] = "/tmp/tmc-test-err-XXXXXX";
    int out_fd = mkstemp(out_name);
    int err_fd = mkstemp(err_name);
    if (out_fd < 0 || err_fd < 0)
      throw std::runtime_error("cannot create temporary files");
    // The child may only call async-signal-safe functions before exec
    // (the caller may run threads): everything it needs is made here.
    std::vector<char*> args;
    for (const std::string& a: argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0)
      throw std::runtime_error("fork failed");
    if (pid == 0)
      {
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        int null_fd = open("/dev/null", O_RDONLY);
        if (null_fd >= 0)
          dup2(null_fd, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
          _exit(127);
        execv(args[0], args.data());
        _exit(127);
      }
    int wstatus = 0;
    program_result r;
    r.timed_out = wait_child(pid, wstatus, time_limit);
    lseek(out_fd, 0, SEEK_SET);
    lseek(err_fd, 0, SEEK_SET);
    r.out = slurp_fd(out_fd);
    r.err = slurp_fd(err_fd);
    close(out_fd);
    close(err_fd);
    unlink(out_name);
    unlink(err_name);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return r;
  }

  std::string tmc_path()
  {
    return std::string(TMC_BINARY_DIR) + "/tmc";
  }

  std::string read_file(const std::string& path)
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
}

// Tests of threads started with a chosen stack size, and of the size that
// follows the process's stack limit.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <system_error>
#include <utility>
#include <vector>

#include "omega/misc/sized_thread.hh"

namespace
{
  // The size of the calling thread's stack, 0 when it cannot be read.
  std::size_t own_stack()
  {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
      return 0;
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) != 0)
      size = 0;
    pthread_attr_destroy(&attr);
    return size;
  }

  // The thread runs on a stack of at least the size asked for, also where
  // it is far above the library's default for threads; the function has
  // run once join() returns, and a moved thread is joined through its new
  // owner.
  TEST(SizedThread, RunsOnTheStackAskedFor)
  {
    for (std::size_t bytes: {std::size_t(PTHREAD_STACK_MIN),
                             std::size_t(1) << 20, std::size_t(96) << 20})
      {
        SCOPED_TRACE(bytes);
        std::size_t seen = 0;
        std::vector<omega::sized_thread> threads;
        threads.emplace_back([&seen] { seen = own_stack(); }, bytes);
        omega::sized_thread moved = std::move(threads.back());
        EXPECT_FALSE(threads.back().joinable());
        EXPECT_TRUE(moved.joinable());
        moved.join();
        EXPECT_FALSE(moved.joinable());
        EXPECT_GE(seen, bytes);
      }
  }

  // A thread that cannot start throws with the system's reason and the
  // size asked for, and runs nothing.
  TEST(SizedThread, RefusedStartThrows)
  {
    std::atomic<int> ran(0);
    const std::size_t too_small = std::size_t(PTHREAD_STACK_MIN) - 1;
    try
      {
        omega::sized_thread t([&ran] { ++ran; }, too_small);
        ADD_FAILURE() << "a stack below the least one started";
      }
    catch (const std::system_error& e)
      {
        EXPECT_EQ(e.code().value(), EINVAL);
        EXPECT_EQ(std::string(e.what()).rfind(
                    "cannot start a thread with a stack of "
                      + std::to_string(too_small / 1024) + " KiB: ",
                    0),
                  0u)
          << e.what();
      }
    EXPECT_EQ(ran.load(), 0);
  }

  // The soft stack limit while it is set to `soft`, put back after.
  class stack_limit
  {
  public:
    explicit stack_limit(rlim_t soft)
    {
      ok_ = getrlimit(RLIMIT_STACK, &saved_) == 0;
      struct rlimit changed = saved_;
      changed.rlim_cur = soft;
      ok_ = ok_ && (soft <= saved_.rlim_max || saved_.rlim_max == RLIM_INFINITY)
            && setrlimit(RLIMIT_STACK, &changed) == 0;
    }
    ~stack_limit()
    {
      if (ok_)
        setrlimit(RLIMIT_STACK, &saved_);
    }
    stack_limit(const stack_limit&) = delete;
    stack_limit& operator=(const stack_limit&) = delete;
    bool ok() const { return ok_; }

  private:
    struct rlimit saved_;
    bool ok_;
  };

  // A finite soft limit is the threads' stack, below or above the usual
  // 8 MiB; unlimited gives the named size.  None is below the stack the
  // test already uses, which could then not grow.
  TEST(SizedThread, StackFollowsTheSoftLimit)
  {
    struct
    {
      rlim_t soft;
      std::size_t bytes;
    } cases[] = {
      {rlim_t(512) << 10, std::size_t(512) << 10},
      {rlim_t(8) << 20, std::size_t(8) << 20},
      {rlim_t(100) << 20, std::size_t(100) << 20},
      {RLIM_INFINITY, omega::unlimited_thread_stack},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.soft);
        stack_limit limit(c.soft);
        if (!limit.ok())
          continue; // the hard limit is below it
        EXPECT_EQ(omega::thread_stack_bytes(), c.bytes);
      }
  }
}

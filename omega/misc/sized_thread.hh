// Threads started with a stack of a size chosen by the caller.  A thread
// that std::thread starts gets the C library's default stack, which
// follows `ulimit -s` when it is finite but falls to a small fixed size
// when it is unlimited; the multi-threaded check evaluates the model's
// nested calls on its threads' stacks, so it starts them here, with at
// least the stack that `ulimit -s` gives the process.
#ifndef OMEGA_MISC_SIZED_THREAD_HH
#define OMEGA_MISC_SIZED_THREAD_HH

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace omega
{
  // The stack a thread gets when `ulimit -s` is unlimited: 64 MiB, eight
  // times the usual default of 8 MiB.  A stack is address space reserved
  // when its thread starts; its pages are used only as deep as the
  // thread's calls go.
  constexpr std::size_t unlimited_thread_stack = std::size_t(64) << 20;

  // The stack, in bytes, for the threads of a check: the soft stack limit
  // of the process when it is finite, unlimited_thread_stack when it is
  // unlimited or cannot be read; never less than the least stack a thread
  // may have.
  std::size_t thread_stack_bytes();

  // One thread running a function, with the stack size it was started
  // with.  Like std::thread it is moved, not copied, and joined once; an
  // exception that escapes the function ends the program, so the function
  // catches what it throws.
  class sized_thread
  {
  public:
    // Starts `body` on a new thread with a stack of `stack_bytes` bytes
    // (rounded up to whole pages by the C library).  Throws
    // std::system_error with the system's reason when the thread cannot
    // start (EAGAIN when its stack or a thread is refused, EINVAL for a
    // size below the least stack), its text naming the size asked for;
    // std::bad_alloc when `body` cannot be copied.  Nothing runs then.
    sized_thread(std::function<void()> body, std::size_t stack_bytes);
    sized_thread(sized_thread&& other) noexcept;
    sized_thread& operator=(sized_thread&&) = delete;
    sized_thread(const sized_thread&) = delete;
    sized_thread& operator=(const sized_thread&) = delete;
    // Joins the thread if it was not joined: leaving a thread that still
    // reads its caller's objects would be worse than waiting for it.
    ~sized_thread();

    // Waits until the function has returned; nothing once joined.
    void join();
    bool joinable() const { return running_; }

  private:
    pthread_t id_;
    bool running_;
  };
}

#endif

// Threads started with an explicit stack size, through pthread attributes.
#include "omega/misc/sized_thread.hh"

#include <sys/resource.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <system_error>

extern "C"
{
  // The start routine of every thread: runs the function it is handed and
  // releases it.  An exception escaping the function ends the program, as
  // it does from a std::thread.
  static void* run_body(void* arg) noexcept
  {
    std::unique_ptr<std::function<void()>> body(
      static_cast<std::function<void()>*>(arg));
    (*body)();
    return nullptr;
  }
}

namespace omega
{
  namespace
  {
    // The attributes of one start, released on every path.
    class thread_attributes
    {
    public:
      thread_attributes() { ok_ = pthread_attr_init(&attr_) == 0; }
      ~thread_attributes()
      {
        if (ok_)
          pthread_attr_destroy(&attr_);
      }
      thread_attributes(const thread_attributes&) = delete;
      thread_attributes& operator=(const thread_attributes&) = delete;

      bool ok() const { return ok_; }
      pthread_attr_t* get() { return &attr_; }

    private:
      pthread_attr_t attr_;
      bool ok_;
    };

    [[noreturn]] void refuse(int error, std::size_t stack_bytes)
    {
      throw std::system_error(error, std::generic_category(),
                              "cannot start a thread with a stack of "
                                + std::to_string(stack_bytes / 1024) + " KiB");
    }
  }

  std::size_t thread_stack_bytes()
  {
    std::size_t bytes = unlimited_thread_stack;
    struct rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      bytes = limit.rlim_cur;
    return bytes < std::size_t(PTHREAD_STACK_MIN)
             ? std::size_t(PTHREAD_STACK_MIN)
             : bytes;
  }

  sized_thread::sized_thread(std::function<void()> body,
                             std::size_t stack_bytes)
    : running_(false)
  {
    thread_attributes attr;
    if (!attr.ok())
      refuse(ENOMEM, stack_bytes);
    int error = pthread_attr_setstacksize(attr.get(), stack_bytes);
    if (error != 0)
      refuse(error, stack_bytes);
    // Owned by the thread once it starts, by this frame until then.
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    error = pthread_create(&id_, attr.get(), run_body, owned.get());
    if (error != 0)
      refuse(error, stack_bytes);
    owned.release();
    running_ = true;
  }

  sized_thread::sized_thread(sized_thread&& other) noexcept
    : id_(other.id_),
      running_(other.running_)
  {
    other.running_ = false;
  }

  sized_thread::~sized_thread()
  {
    if (running_)
      join();
  }

  void sized_thread::join()
  {
    if (!running_)
      return;
    pthread_join(id_, nullptr);
    running_ = false;
  }
}

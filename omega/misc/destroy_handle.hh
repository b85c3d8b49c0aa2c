// An owning handle for objects released by their own destroy() member
// rather than by delete: formulas (which drop one reference), automaton
// states handed out by automata and iterators, product states.
#ifndef OMEGA_MISC_DESTROY_HANDLE_HH
#define OMEGA_MISC_DESTROY_HANDLE_HH

#include <memory>

namespace omega
{
  struct destroy_deleter
  {
    template <class T> void operator()(T* p) const { p->destroy(); }
  };

  // Calls destroy() once on what it holds when it goes, as unique_ptr does
  // with delete; release() hands the object (and the duty) back.
  template <class T> using destroy_handle = std::unique_ptr<T, destroy_deleter>;

  template <class T> destroy_handle<T> own_destroyed(T* p)
  {
    return destroy_handle<T>(p);
  }
}

#endif

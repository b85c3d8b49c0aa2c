// Nesting depth of formulas, and the guard that keeps the recursive formula
// passes within the stack.
#ifndef OMEGA_LTLVISIT_DEPTH_HH
#define OMEGA_LTLVISIT_DEPTH_HH

#include <stdexcept>

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// The deepest operator nesting that the rewriting passes accept.  Far
    /// beyond any property written by hand or generated, and well within
    /// the stack even when unabbreviation triples the depth.
    const int max_rewrite_depth = 500;

    /// Thrown by a pass that is given a formula nested deeper than
    /// `max_rewrite_depth`; the pass has then built and kept nothing.
    class formula_too_deep : public std::runtime_error
    {
    public:
      explicit formula_too_deep(int depth);
      /// The depth of the refused formula.
      int depth() const { return depth_; }

    private:
      int depth_;
    };

    /// The nesting depth of `f`: 1 for an atom or a constant, one more than
    /// its deepest operand for an operator.  Computed without recursion.
    int formula_depth(const formula* f);

    namespace detail
    {
      /// Put on the stack by each entry of a recursive pass.  The outermost
      /// guard of a thread measures the formula (or both formulas) and throws
      /// `formula_too_deep` when it is too deep; the guards of the nested
      /// calls only count, so the check costs one walk per outer call.
      ///
      /// Nested calls can be given formulas the pass built itself, somewhat
      /// deeper than the original; the limit leaves room for that.
      class depth_guard
      {
      public:
        explicit depth_guard(const formula* f, const formula* g = nullptr);
        ~depth_guard();
        depth_guard(const depth_guard&) = delete;
        depth_guard& operator=(const depth_guard&) = delete;
      };
    }
  }
}

#endif

/*
 * Measures how deeply formulas nest and keeps the recursive passes within a limit. `formula_depth`
 * walks a formula with an explicit stack, gets each node's operands through `operands_visitor`,
 * and measures each shared subformula once. `depth_guard` counts the live guards of the thread in
 * `active_guards`. Only the outermost guard measures, and it throws `formula_too_deep` before the
 * pass does any work; nested guards only count.
 */
#include "omega/ltlvisit/depth.hh"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/automatop.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    // The message gives both numbers: for a depth of 600 it reads "formula nested too deeply (600
    // levels, at most 500 are accepted)".
    formula_too_deep::formula_too_deep(int depth)
      : std::runtime_error("formula nested too deeply (" + std::to_string(depth)
                           + " levels, at most "
                           + std::to_string(max_rewrite_depth)
                           + " are accepted)"),
        depth_(depth)
    {
    }

    namespace
    {
      // Lists the operands of the visited node.
      class operands_visitor : public const_visitor
      {
      public:
        std::vector<const formula*> ops;

        void visit(const atomic_prop*) override {}
        void visit(const constant*) override {}
        void visit(const atomic_clock_constraint*) override {}
        void visit(const clock_reset*) override {}

        void visit(const unop* node) override { ops.push_back(node->child()); }
        void visit(const timed_next* node) override
        {
          ops.push_back(node->child());
        }
        void visit(const binop* node) override
        {
          ops.push_back(node->first());
          ops.push_back(node->second());
        }
        void visit(const tbinop* node) override
        {
          ops.push_back(node->first());
          ops.push_back(node->second());
        }
        void visit(const multop* node) override
        {
          for (unsigned i = 0; i < node->size(); ++i)
            ops.push_back(node->nth(i));
        }
        void visit(const automatop* node) override
        {
          for (unsigned i = 0; i < node->size(); ++i)
            ops.push_back(node->nth(i));
        }
      };

      // The number of guards alive on this thread; zero means the next guard is the outermost one.
      thread_local int active_guards = 0;
    }

    int formula_depth(const formula* f)
    {
      // Depth-first with an explicit stack; shared subformulas are
      // measured once.
      std::unordered_map<const formula*, int> depth;
      struct frame
      {
        const formula* node;
        std::vector<const formula*> ops;
        std::size_t next;
      };
      std::vector<frame> stack;
      auto push = [&stack](const formula* node) {
        operands_visitor ov;
        node->accept(ov);
        stack.push_back(frame{node, std::move(ov.ops), 0});
      };
      push(f);
      while (!stack.empty())
        {
          frame& top = stack.back();
          if (top.next < top.ops.size())
            {
              const formula* op = top.ops[top.next++];
              if (depth.find(op) == depth.end())
                push(op); // invalidates `top`
              continue;
            }
          // A leaf has no operands and gets 1. For a U (b & c), b and c get 1, the And gets 2 and
          // the U gets 3.
          int d = 0;
          for (const formula* op: top.ops)
            d = std::max(d, depth[op]);
          depth[top.node] = d + 1;
          stack.pop_back();
        }
      return depth[f];
    }

    namespace detail
    {
      depth_guard::depth_guard(const formula* f, const formula* g)
      {
        if (active_guards == 0)
          {
            int d = formula_depth(f);
            if (g)
              d = std::max(d, formula_depth(g));
            if (d > max_rewrite_depth)
              throw formula_too_deep(d);
          }
        // The count goes up only after the check. When the constructor throws, no destructor runs,
        // so counting first would leave the count above zero and turn off every later check on
        // this thread.
        ++active_guards;
      }

      depth_guard::~depth_guard()
      {
        --active_guards;
      }
    }
  }
}

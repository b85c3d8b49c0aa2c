/*
 * Writes a formula as a Graphviz digraph, using one `dotty_visitor` per node. All the visitors of
 * a call share the stream and a `node_map` from formula to node number. A subformula met again
 * gets only a new edge from its current parent, and its label and operands are written once.
 * Leaves are drawn as boxes and operators as plain nodes.
 */
#include "omega/ltlvisit/dotty.hh"

#include <ostream>
#include <string>
#include <unordered_map>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/automatop.hh"
#include "omega/ltlast/visitor.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      typedef std::unordered_map<const formula*, int> node_map;

      // "U[<=", "R[>", "SU[<" ... for the sixteen timed types.
      std::string timed_prefix(tbinop::type op)
      {
        // Timed types come in groups of four, one family per group. So op / 4 picks the family,
        // and `tbinop_comparison` adds the comparison.
        static const char* const family[] = {"U[", "R[", "SU[", "SR["};
        return std::string(family[op / 4]) + tbinop_comparison(op);
      }

      std::string timed_bound(const tbinop* tb)
      {
        // A constant of -1 has no bound to write, so nothing follows the comparison.
        if (tb->tconst() == -1)
          return "";
        return tb->strtconst() + "]";
      }

      class dotty_visitor : public const_visitor
      {
      public:
        dotty_visitor(std::ostream& os, node_map& nodes, int parent = -1)
          : os_(os),
            parent_(parent),
            nodes_(nodes)
        {
        }

        void visit(const atomic_prop* ap) override { leaf(ap, ap->name()); }

        void visit(const constant* c) override { leaf(c, c->val_name()); }

        void visit(const atomic_clock_constraint* cc) override
        {
          leaf(cc, cc->str_for_cc());
        }

        void visit(const clock_reset* cr) override { leaf(cr, cr->name()); }

        void visit(const unop* uo) override
        {
          int n;
          if (inner(uo, uo->op_name(), n))
            recurse(uo->child(), n);
        }

        void visit(const binop* bo) override
        {
          int n;
          if (inner(bo, bo->op_name(), n))
            {
              recurse(bo->first(), n);
              recurse(bo->second(), n);
            }
        }

        void visit(const multop* mo) override
        {
          int n;
          if (inner(mo, mo->op_name(), n))
            for (unsigned i = 0; i < mo->size(); ++i)
              recurse(mo->nth(i), n);
        }

        void visit(const tbinop* tb) override
        {
          int n;
          if (inner(tb, timed_prefix(tb->op()) + timed_bound(tb), n))
            {
              recurse(tb->first(), n);
              recurse(tb->second(), n);
            }
        }

        void visit(const timed_next* tn) override
        {
          // A timed_next is drawn as a single node labelled after its timed operator. That
          // operator's operands become the node's children, and the tbinop gets no node of its
          // own.
          const tbinop* tb = dynamic_cast<const tbinop*>(tn->child());
          if (!tb)
            {
              // Not built by anything, but drawn sensibly all the same.
              int n;
              if (inner(tn, "timed_next", n))
                recurse(tn->child(), n);
              return;
            }
          int n;
          // With clock 2, for example, the label is the family and comparison, then "(-x2)+", then
          // the bound.
          std::string label = timed_prefix(tb->op()) + "(-x"
                              + std::to_string(tb->generateClock()) + ")+"
                              + timed_bound(tb);
          if (inner(tn, label, n))
            {
              recurse(tb->first(), n);
              recurse(tb->second(), n);
            }
        }

        void visit(const automatop*) override
        {
          OMEGA_ASSERT(!"graph of an automaton operator");
        }

      private:
        std::ostream& os_;
        int parent_;
        node_map& nodes_;

        // Numbers the node and draws the edge from the parent; true when
        // the node is new.
        bool enter(const formula* f, int& n)
        {
          // The size is read before inserting, so new nodes are numbered 0, 1, 2 in the order met.
          // For a node already in the map, emplace inserts nothing and the stored number is
          // returned.
          auto ins = nodes_.emplace(f, static_cast<int>(nodes_.size()));
          n = ins.first->second;
          // The edge is written even for a known node, so each parent of a shared subformula gets
          // its own edge. The root visitor has parent -1 and draws none.
          if (parent_ != -1)
            os_ << "  " << parent_ << " -> " << n << ";" << std::endl;
          return ins.second;
        }

        void leaf(const formula* f, const std::string& label)
        {
          int n;
          if (enter(f, n))
            os_ << "  " << n << " [label=\"" << label << "\", shape=box];"
                << std::endl;
        }

        bool inner(const formula* f, const std::string& label, int& n)
        {
          if (!enter(f, n))
            return false;
          os_ << "  " << n << " [label=\"" << label << "\"];" << std::endl;
          return true;
        }

        void recurse(const formula* f, int parent)
        {
          // A new visitor carries `n` as the parent for the child's edge and shares the stream and
          // the map.
          dotty_visitor v(os_, nodes_, parent);
          f->accept(v);
        }
      };
    }

    std::ostream& dotty(std::ostream& os, const formula* f)
    {
      // The visitors recurse once per nesting level, so the depth is checked before anything is
      // written.
      detail::depth_guard guard(f);
      node_map nodes;
      os << "digraph G {" << std::endl;
      dotty_visitor v(os, nodes);
      f->accept(v);
      os << "}" << std::endl;
      return os;
    }
  }
}

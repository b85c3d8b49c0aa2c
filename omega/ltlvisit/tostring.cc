/*
 * Prints formulas as text through two visitors. to_string_visitor writes the infix syntax, and
 * to_spin_string_visitor overrides its unary, binary, separator and bracket hooks to print <>, [],
 * V, || and &&, and to spell out Xor, Implies and Equiv with and, or and not. Parentheses follow
 * one rule kept in outermost_: the first operator node visited is left bare and nested binary,
 * n-ary, timed and automaton operators are wrapped, while unary operators and atoms are wrapped
 * only when parenthesize_all is set. The public functions build a fresh visitor for each formula;
 * the string forms print into an ostringstream.
 */
#include "omega/ltlvisit/tostring.hh"

#include <ostream>
#include <sstream>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      // ASCII ranges only, so the result does not depend on the locale.
      bool is_letter(char c)
      {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      }

      bool is_digit(char c)
      {
        return c >= '0' && c <= '9';
      }

      // Only s is folded to lowercase, so word must be lowercase: "TRUE" matches "true", while
      // "tru" fails when i reaches its size and "trues" fails the final length check.
      bool equals_ignoring_case(const std::string& s, const char* word)
      {
        std::string::size_type i = 0;
        for (; word[i]; ++i)
          {
            if (i >= s.size())
              return false;
            char c = s[i];
            if (c >= 'A' && c <= 'Z')
              c = c - 'A' + 'a';
            if (c != word[i])
              return false;
          }
        return i == s.size();
      }

      // Whether a proposition name reads back as a proposition without
      // quotes: not an operator letter first, not a constant's name.
      bool is_plain_proposition_word(const std::string& s)
      {
        // Empty names and names starting with F, G or X get quoted, since for instance Fa would
        // otherwise read as an operator letter followed by a.
        if (s.empty() || s[0] == 'F' || s[0] == 'G' || s[0] == 'X')
          return false;
        if (!is_letter(s[0]) && s[0] != '_')
          return false;
        if (equals_ignoring_case(s, "true") || equals_ignoring_case(s, "false"))
          return false;
        for (std::string::size_type i = 1; i < s.size(); ++i)
          {
            char c = s[i];
            // After the first character, digits, underscores and square brackets are allowed, so
            // a[0] prints bare while a.b is quoted.
            if (!is_letter(c) && !is_digit(c) && c != '_' && c != '['
                && c != ']')
              return false;
          }
        return true;
      }

      bool is_constant(const formula* f)
      {
        return dynamic_cast<const constant*>(f) != nullptr;
      }

      // The bracket opening of a timed operator's family: "U[", "R[",
      // "SU[" or "SR[".
      const char* timed_family(tbinop::type op)
      {
        // The family is the operator value divided by 4, wrapped to the four entries: a value of 9
        // gives 9 / 4 = 2, so "SU[".
        static const char* const fam[4] = {"U[", "R[", "SU[", "SR["};
        return fam[(static_cast<unsigned>(op) / 4) % 4];
      }

      class to_string_visitor : public const_visitor
      {
      public:
        // outermost_ starts true, so the first operator node this visitor meets prints without
        // parentheses; one visitor serves one formula.
        to_string_visitor(std::ostream& os, bool parenthesize_all)
          : os_(os),
            outermost_(true),
            parenthesize_all_(parenthesize_all)
        {
        }

        void visit(const atomic_prop* ap) override
        {
          open_atom();
          print_word(ap->name());
          close_atom();
        }

        void visit(const constant* c) override
        {
          open_atom();
          os_ << c->val_name();
          close_atom();
        }

        // Clock constraints and resets are never wrapped, even with parenthesize_all.
        void visit(const atomic_clock_constraint* cc) override
        {
          print_word(cc->str_for_cc());
        }

        void visit(const clock_reset* cr) override
        {
          os_ << "reset(";
          print_word(cr->name());
          os_ << ")";
        }

        // enter() runs even when the unop is outermost, so a nested binop is still wrapped: G
        // applied to a U b prints G(a U b).
        void visit(const unop* uo) override
        {
          bool wrap = enter() && parenthesize_all_;
          if (wrap)
            os_ << "(";
          print_unop(uo);
          if (wrap)
            os_ << ")";
        }

        void visit(const binop* bo) override
        {
          bool wrap = enter();
          open(wrap);
          print_binop(bo);
          close(wrap);
        }

        // Operands are joined by the separator hook, so the spin variant changes only the symbol.
        void visit(const multop* mo) override
        {
          bool wrap = enter();
          open(wrap);
          const char* sep = multop_separator(mo->op());
          unsigned n = mo->size();
          for (unsigned i = 0; i < n; ++i)
            {
              if (i)
                os_ << sep;
              mo->nth(i)->accept(*this);
            }
          close(wrap);
        }

        void visit(const tbinop* tb) override
        {
          bool wrap = enter();
          open(wrap);
          tb->first()->accept(*this);
          print_bracket(tb);
          tb->second()->accept(*this);
          close(wrap);
        }

        // A pending timed operator prints like a tbinop, but its bracket also holds "-" and the
        // clock that generateClock picks, looked up in clock_names and clock_local.
        void visit(const timed_next* tn) override
        {
          const tbinop* tb = dynamic_cast<const tbinop*>(tn->child());
          if (!tb)
            {
              // Only timed operators are ever pending; print anything
              // else as itself.
              tn->child()->accept(*this);
              return;
            }
          bool wrap = enter();
          open(wrap);
          tb->first()->accept(*this);
          int c = tb->generateClock();
          os_ << timed_family(tb->op()) << tb->tstr_const() << "-"
              << tbinop::clock_names[c] << tbinop::clock_local[c] << "]";
          tb->second()->accept(*this);
          close(wrap);
        }

        // Automaton operators print as the automaton's name followed by comma-separated arguments.
        void visit(const automatop* ao) override
        {
          bool wrap = enter();
          open(wrap);
          os_ << ao->get_nfa()->get_name() << "(";
          unsigned n = ao->size();
          for (unsigned i = 0; i < n; ++i)
            {
              if (i)
                os_ << ",";
              ao->nth(i)->accept(*this);
            }
          os_ << ")";
          close(wrap);
        }

      protected:
        // Called by every operator node: whether it is the outermost one.
        bool enter()
        {
          // The first call returns false and every later call true, so only the outermost operator
          // goes unwrapped.
          bool top = outermost_;
          outermost_ = false;
          return !top;
        }

        void open(bool wrap)
        {
          if (wrap)
            os_ << "(";
        }

        void close(bool wrap)
        {
          if (wrap)
            os_ << ")";
        }

        void open_atom()
        {
          if (parenthesize_all_)
            os_ << "(";
        }

        void close_atom()
        {
          if (parenthesize_all_)
            os_ << ")";
        }

        void print_word(const std::string& s)
        {
          if (is_plain_proposition_word(s))
            os_ << s;
          else
            os_ << '"' << s << '"';
        }

        // The operand of X, F or G; a constant is put in parentheses unless
        // it brings its own.
        void print_temporal_operand(const formula* f, bool constants_wrapped)
        {
          // A constant operand gets its own parentheses when asked, unless parenthesize_all
          // already wraps it as an atom; either way X of a constant c prints X(c).
          bool wrap = constants_wrapped && !parenthesize_all_ && is_constant(f);
          open(wrap);
          f->accept(*this);
          close(wrap);
        }

        virtual void print_unop(const unop* uo)
        {
          switch (uo->op())
            {
            // Not and Finish print their child themselves and return; X, F and G fall through to
            // the shared operand printing.
            case unop::Not:
              os_ << "!";
              uo->child()->accept(*this);
              return;
            case unop::X:
              os_ << "X";
              break;
            case unop::F:
              os_ << "F";
              break;
            case unop::G:
              os_ << "G";
              break;
            case unop::Finish:
              os_ << "finish(";
              uo->child()->accept(*this);
              os_ << ")";
              return;
            }
          print_temporal_operand(uo->child(), true);
        }

        virtual void print_binop(const binop* bo)
        {
          // Indexed by the operator value, so the table follows the order of binop::type.
          static const char* const ops[7]
            = {" ^ ", " => ", " <=> ", " U ", " R ", " W ", " M "};
          bo->first()->accept(*this);
          os_ << ops[bo->op()];
          bo->second()->accept(*this);
        }

        virtual const char* multop_separator(multop::type op)
        {
          return op == multop::Or ? " | " : " & ";
        }

        virtual void print_bracket(const tbinop* tb)
        {
          os_ << timed_family(tb->op()) << tb->tstr_const() << "]";
        }

        std::ostream& os_;
        bool outermost_;
        bool parenthesize_all_;
      };

      class to_spin_string_visitor : public to_string_visitor
      {
      public:
        using to_string_visitor::to_string_visitor;

      protected:
        // X keeps wrapping a constant operand, while <> and [] print it bare; Not and Finish use
        // the base printing.
        void print_unop(const unop* uo) override
        {
          switch (uo->op())
            {
            case unop::X:
              os_ << "X";
              print_temporal_operand(uo->child(), true);
              return;
            case unop::F:
              os_ << "<>";
              print_temporal_operand(uo->child(), false);
              return;
            case unop::G:
              os_ << "[]";
              print_temporal_operand(uo->child(), false);
              return;
            case unop::Not:
            case unop::Finish:
              break;
            }
          to_string_visitor::print_unop(uo);
        }

        void print_binop(const binop* bo) override
        {
          const formula* f = bo->first();
          const formula* g = bo->second();
          switch (bo->op())
            {
            // Xor is written as a disjunction of two conjunctions, printing each operand twice.
            case binop::Xor:
              os_ << "(!";
              f->accept(*this);
              os_ << " && ";
              g->accept(*this);
              os_ << ") || (";
              f->accept(*this);
              os_ << " && !";
              g->accept(*this);
              os_ << ")";
              return;
            // Printed as !f || g; a binary or n-ary f is wrapped because it is nested, while an
            // atom is not.
            case binop::Implies:
              os_ << "!";
              f->accept(*this);
              os_ << " || ";
              g->accept(*this);
              return;
            // Equiv prints each operand twice, as (f && g) || (!f && !g).
            case binop::Equiv:
              os_ << "(";
              f->accept(*this);
              os_ << " && ";
              g->accept(*this);
              os_ << ") || (!";
              f->accept(*this);
              os_ << " && !";
              g->accept(*this);
              os_ << ")";
              return;
            case binop::U:
            case binop::R:
            case binop::W:
            case binop::M:
              break;
            }
          // The first three entries are never used, since Xor, Implies and Equiv return above; R
          // prints as V.
          static const char* const ops[7]
            = {"", "", "", " U ", " V ", " W ", " M "};
          f->accept(*this);
          os_ << ops[bo->op()];
          g->accept(*this);
        }

        const char* multop_separator(multop::type op) override
        {
          return op == multop::Or ? " || " : " && ";
        }

        // The bracket shows the comparison from tbinop_comparison and the strtconst text instead
        // of tstr_const.
        void print_bracket(const tbinop* tb) override
        {
          os_ << timed_family(tb->op()) << tbinop_comparison(tb->op())
              << tb->strtconst() << "]";
        }
      };
    }

    // A fresh visitor per call, so outermost_ starts over for each formula.
    std::ostream& to_string(const formula* f, std::ostream& os,
                            bool parenthesize_all)
    {
      to_string_visitor v(os, parenthesize_all);
      f->accept(v);
      return os;
    }

    std::string to_string(const formula* f, bool parenthesize_all)
    {
      std::ostringstream os;
      to_string(f, os, parenthesize_all);
      return os.str();
    }

    std::ostream& to_spin_string(const formula* f, std::ostream& os,
                                 bool parenthesize_all)
    {
      to_spin_string_visitor v(os, parenthesize_all);
      f->accept(v);
      return os;
    }

    std::string to_spin_string(const formula* f, bool parenthesize_all)
    {
      std::ostringstream os;
      to_spin_string(f, os, parenthesize_all);
      return os.str();
    }
  }
}

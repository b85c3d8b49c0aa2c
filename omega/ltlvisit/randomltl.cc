/*
 * Builds random formulas from a table of operator rows, each holding a name, the least size it
 * needs, a weight and a builder. The rows are ordered by least size: three leaves, then four unary
 * operators, then the binary and n-ary ones. generate(n) draws only among the rows that fit n. The
 * chosen builder spends one node on its operator and calls generate again for its operands.
 * Weights are changed by parse_options, and update_sums must then recompute the three totals that
 * generate scales its draw by.
 */
#include "omega/ltlvisit/randomltl.hh"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <ostream>
#include <strings.h>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/misc/invariant.hh"
#include "omega/misc/random.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      // Any of these characters separates tokens, so "F=0, and:2" splits into F, 0, and, 2.
      const char* const separators = "=\t, :;";

      // Picks the proposition at a random position in the set. With an empty set, this row's
      // weight is zero, so it is never chosen.
      formula* ap_builder(const random_ltl* rl, int n)
      {
        OMEGA_ASSERT(n == 1);
        const atomic_proposition_set* s = rl->ap();
        auto i = s->begin();
        std::advance(i, mrand(static_cast<int>(s->size())));
        return (*i)->clone();
      }

      formula* true_builder(const random_ltl*, int n)
      {
        OMEGA_ASSERT(n == 1);
        return constant::true_instance();
      }

      formula* false_builder(const random_ltl*, int n)
      {
        OMEGA_ASSERT(n == 1);
        return constant::false_instance();
      }

      template <unop::type Op>
      formula* unop_builder(const random_ltl* rl, int n)
      {
        // The operator takes one node and leaves n-1 to the operand.
        OMEGA_ASSERT(n >= 2);
        return unop::instance(Op, rl->generate(n - 1));
      }

      // Binary and n-ary operators alike (`multop`s are always built
      // from two operands here).
      template <typename Node, typename Node::type Op>
      formula* binary_builder(const random_ltl* rl, int n)
      {
        OMEGA_ASSERT(n >= 3);
        // The left operand gets l nodes and the right one n-l-1, with one node left for the
        // operator. For example, n=5 and l=2 give a right operand of 2 nodes, and both operands
        // keep at least one node.
        int l = rrand(1, n - 2);
        // The right operand is drawn first.
        formula* right = rl->generate(n - l - 1);
        formula* left = rl->generate(l);
        return Node::instance(Op, left, right);
      }
    }

    void random_ltl::op_proba::setup(const char* k, int m, builder b)
    {
      key = k;
      min_n = m;
      weight = 1.0;
      maker = b;
    }

    random_ltl::random_ltl(const atomic_proposition_set* ap)
      : ap_(ap)
    {
      proba_ = new op_proba[proba_size];
      proba_[0].setup("ap", 1, ap_builder);
      // Giving the ap row the set's size as its weight gives each proposition, on its own, the
      // same chance as true or as false, which each weigh 1.
      proba_[0].weight = static_cast<double>(ap->size());
      proba_[1].setup("false", 1, false_builder);
      proba_[2].setup("true", 1, true_builder);
      // generate relies on this mark and on the four unary rows that follow it, so adding or
      // moving rows means updating proba_2_, proba_size and the +4 in generate.
      proba_2_ = proba_ + 3;
      proba_[3].setup("not", 2, unop_builder<unop::Not>);
      proba_[4].setup("F", 2, unop_builder<unop::F>);
      proba_[5].setup("G", 2, unop_builder<unop::G>);
      proba_[6].setup("X", 2, unop_builder<unop::X>);
      proba_[7].setup("equiv", 3, binary_builder<binop, binop::Equiv>);
      proba_[8].setup("implies", 3, binary_builder<binop, binop::Implies>);
      proba_[9].setup("xor", 3, binary_builder<binop, binop::Xor>);
      proba_[10].setup("R", 3, binary_builder<binop, binop::R>);
      proba_[11].setup("U", 3, binary_builder<binop, binop::U>);
      proba_[12].setup("W", 3, binary_builder<binop, binop::W>);
      proba_[13].setup("M", 3, binary_builder<binop, binop::M>);
      proba_[14].setup("and", 3, binary_builder<multop, multop::And>);
      proba_[15].setup("or", 3, binary_builder<multop, multop::Or>);
      // The default weights are all positive, so this cannot fail.
      bool ok = update_sums();
      OMEGA_ASSERT(ok);
      (void)ok;
    }

    random_ltl::~random_ltl()
    {
      delete[] proba_;
    }

    // t1 sums the leaves, t2 the unary rows, and t3 the larger ones. Refusing a zero total
    // guarantees that generate always finds a row: n=1 needs t1, n=2 needs t2, and n>=3 needs
    // t2+t3.
    bool random_ltl::update_sums()
    {
      double t1 = 0.0, t2 = 0.0, t3 = 0.0;
      for (int i = 0; i < proba_size; ++i)
        {
          OMEGA_ASSERT(proba_[i].min_n >= 1);
          if (proba_[i].min_n == 1)
            t1 += proba_[i].weight;
          else if (proba_[i].min_n == 2)
            t2 += proba_[i].weight;
          else
            t3 += proba_[i].weight;
        }
      if (t1 == 0.0 || t2 == 0.0 || t2 + t3 == 0.0)
        return false;
      total_1_ = t1;
      total_2_ = t2;
      total_2_and_more_ = t2 + t3;
      return true;
    }

    formula* random_ltl::generate(int n) const
    {
      OMEGA_ASSERT(n > 0);
      const op_proba* p;
      const op_proba* end;
      double total;
      if (n == 1)
        {
          p = proba_;
          end = proba_2_;
          total = total_1_;
        }
      else
        {
          p = proba_2_;
          // A size of 2 allows only the four unary rows. A size of 3 or more allows unary and
          // larger rows alike, since a unary operator still leaves at least 2 nodes to its
          // operand.
          end = n == 2 ? proba_2_ + 4 : proba_ + proba_size;
          total = n == 2 ? total_2_ : total_2_and_more_;
        }
      double r = drand() * total;
      // The first row of weight above zero whose running sum reaches r.
      // Rounding can leave the last running sum a hair below r: the last
      // weighted row of the class takes it then.
      const op_proba* chosen = nullptr;
      double sum = 0.0;
      // For example, with weights 2, 0 and 1 and r=2.5, the first row brings the sum to 2, the
      // second is skipped, and the third brings it to 3, which is at least 2.5, so the third row
      // is chosen.
      for (; p != end; ++p)
        {
          if (p->weight <= 0.0)
            continue;
          chosen = p;
          sum += p->weight;
          if (r <= sum)
            break;
        }
      OMEGA_ASSERT(chosen);
      if (n == 1)
        OMEGA_ASSERT(chosen->min_n == 1);
      else if (n == 2)
        OMEGA_ASSERT(chosen->min_n == 2);
      else
        OMEGA_ASSERT(chosen->min_n >= 2);
      return chosen->maker(this, n);
    }

    char* random_ltl::parse_options(char* options)
    {
      // Kept so that a refused text can put back every weight, even the ones already overwritten
      // by earlier good pairs.
      std::vector<double> saved;
      for (int i = 0; i < proba_size; ++i)
        saved.push_back(proba_[i].weight);
      char* bad = read_weights(options);
      if (!bad && !update_sums())
        bad = options + std::strspn(options, separators);
      if (bad)
        // The text is refused as a whole: the weights stay as they were.
        for (int i = 0; i < proba_size; ++i)
          proba_[i].weight = saved[i];
      return bad;
    }

    char* random_ltl::read_weights(char* options)
    {
      // Tokens alternate: a name, then its value.
      char* name = std::strtok(options, separators);
      while (name)
        {
          char* value = std::strtok(nullptr, separators);
          // A trailing name with no value is refused at the name.
          if (!value)
            return name;
          char* endptr;
          double w = std::strtod(value, &endptr);
          // A weight is a finite number, not negative.
          if (*endptr || endptr == value || !std::isfinite(w) || w < 0.0)
            return value;
          op_proba* row = nullptr;
          for (int i = 0; i < proba_size && !row; ++i)
            {
              const char* key = proba_[i].key;
              // Only keys that start in lower case match in any case: "AND" finds "and", but "f"
              // does not find "F".
              bool lower = key[0] >= 'a' && key[0] <= 'z';
              if (lower ? !strcasecmp(key, name) : !std::strcmp(key, name))
                row = proba_ + i;
            }
          if (!row)
            return name;
          // The weight is written at once; if a later pair fails, parse_options restores the saved
          // weights.
          row->weight = w;
          name = std::strtok(nullptr, separators);
        }
      return nullptr;
    }

    std::ostream& random_ltl::dump_priorities(std::ostream& os) const
    {
      for (int i = 0; i < proba_size; ++i)
        os << proba_[i].key << '\t' << proba_[i].weight << '\n';
      return os;
    }
  }
}

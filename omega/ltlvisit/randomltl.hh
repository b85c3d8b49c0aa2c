// Random formulas, for testing.
#ifndef OMEGA_LTLVISIT_RANDOMLTL_HH
#define OMEGA_LTLVISIT_RANDOMLTL_HH

#include <iosfwd>

#include "omega/ltlvisit/apcollect.hh"

namespace omega
{
  namespace ltl
  {
    /// Generates random untimed formulas of a given length over a set of
    /// atomic propositions.  Each node's operator is drawn with a weight
    /// that can be changed by name; random numbers come from rand().
    class random_ltl
    {
    public:
      /// One operator of the table.
      struct op_proba
      {
        const char* key;
        /// The shortest formula the operator makes: 1 for leaves, 2 for
        /// unary operators, 3 for binary and n-ary ones.
        int min_n;
        double weight;
        typedef formula* (*builder)(const random_ltl* rl, int n);
        builder maker;

        void setup(const char* key, int min_n, builder maker);
      };

      /// `ap` is not copied: it must outlive the generator.
      explicit random_ltl(const atomic_proposition_set* ap);
      ~random_ltl();
      random_ltl(const random_ltl&) = delete;
      random_ltl& operator=(const random_ltl&) = delete;

      /// A new formula of `n` nodes (n >= 1), counted before sharing, with
      /// one reference for the caller.
      formula* generate(int n) const;

      /// Changes weights from a text of name/value pairs, such as
      /// "F=0, and:2".  Names of lower-case operators match without regard
      /// to case; a weight is a finite number, not negative.  Returns null
      /// on success.  Otherwise the text is refused as a whole (no weight
      /// changes) and the result points, inside `options`, to the offending
      /// token; `options` is cut into tokens in place.  A text that would
      /// leave no leaf, no unary operator, or no operator at all for some
      /// length is refused at its first token.
      char* parse_options(char* options);

      /// Lists the operators and their weights, one a line.
      std::ostream& dump_priorities(std::ostream& os) const;

      /// The propositions drawn from.
      const atomic_proposition_set* ap() const { return ap_; }

    private:
      static const int proba_size = 16;

      op_proba* proba_;
      double total_1_;
      op_proba* proba_2_;
      double total_2_;
      double total_2_and_more_;
      const atomic_proposition_set* ap_;

      // Recomputes the three totals; false, and nothing changed, when one
      // of them would be zero.
      bool update_sums();
      // Sets the weights named in `options`; null, or the bad token.
      char* read_weights(char* options);
    };
  }
}

#endif

// Language containment between untimed formulas, and the formula reduction
// built on it.
//
// The checker translates each formula it is asked about once (the untimed
// tableau translation) and decides a question by running Couvreur's
// emptiness check on the product of two translations; every verdict is
// kept for both formulas of the pair.  Formulas are only read: no
// operation takes over a reference of its caller.
//
// These sources live beside the other formula passes but are built into
// the automaton-algorithms library, the one that sees both the passes and
// the translation; so is the reduction loop that calls `reduce_tau03`.
#ifndef OMEGA_LTLVISIT_CONTAIN_HH
#define OMEGA_LTLVISIT_CONTAIN_HH

#include <map>
#include <string>
#include <unordered_map>

#include "omega/ltlast/formula.hh"

namespace omega
{
  class bdd_dict;
  class tgba;

  namespace ltl
  {
    /// Answers containment, equivalence and disjointness of the languages
    /// of untimed formulas.
    ///
    /// A formula with a timed until or release, a timed next-step, a clock
    /// atom, an automaton operator or a Finish operator has no untimed
    /// translation: a query on one throws std::invalid_argument naming the
    /// construct, and leaves the checker as it was.  `translatable` tells
    /// beforehand.  A null formula throws std::invalid_argument too.
    ///
    /// Single-threaded; every translation registers its variables in
    /// `dict`, which must outlive the checker.
    class language_containment_checker
    {
    public:
      /// The four switches are handed unchanged to `ltl_to_tgba_fm`.
      language_containment_checker(bdd_dict* dict, bool split_assignments,
                                   bool merge_equivalent_states,
                                   bool join_same_label, bool fair_loop_approx);
      /// Deletes every translation and releases every formula kept.
      ~language_containment_checker();

      language_containment_checker(const language_containment_checker&)
        = delete;
      language_containment_checker&
      operator=(const language_containment_checker&)
        = delete;

      /// Every word that satisfies `l` satisfies `g`.
      bool contained(const formula* l, const formula* g);
      /// Every word that falsifies `l` satisfies `g` (`l | g` is valid).
      bool neg_contained(const formula* l, const formula* g);
      /// No word satisfies both `l` and `g`.
      bool contained_neg(const formula* l, const formula* g);
      /// `l` and `g` have the same words; a single containment query when
      /// `l` is not contained in `g`.
      bool equal(const formula* l, const formula* g);

      /// Whether the untimed translation accepts `f`; when it does, `f` is
      /// translated now (once, as for a query).  Never throws for a formula
      /// it refuses.
      bool translatable(const formula* f);

      /// The number of products built and checked so far: one per pair of
      /// formulas whose verdict was not known yet.
      unsigned products_checked() const { return products_checked_; }

    private:
      struct record_
      {
        const tgba* automaton;
        // Verdicts already known: true when the two languages are
        // disjoint.  Kept in both records of a pair.
        std::map<const record_*, bool> disjoint_with;
      };

      // The record of `f`, translating it on first request; null when the
      // translation refuses `f`, with the reason in `why`.
      record_* find_or_translate_(const formula* f, std::string& why);
      // The record of `f`; throws std::invalid_argument when refused.
      record_* register_formula_(const formula* f);
      // The record of Not `f`.
      record_* register_negation_(const formula* f);
      // Whether no word is in the languages of both records.
      bool incompatible_(record_* l, record_* g);

      bdd_dict* dict_;
      bool split_assignments_;
      bool merge_equivalent_states_;
      bool join_same_label_;
      bool fair_loop_approx_;
      // Each key holds one reference.  Records never move once inserted.
      std::unordered_map<const formula*, record_, formula_ptr_hash> records_;
      // Formulas the translation refused, with its reason; each key holds
      // one reference.
      std::unordered_map<const formula*, std::string, formula_ptr_hash>
        refused_;
      unsigned products_checked_ = 0;
    };

    /// `f` simplified with language-containment tests between its
    /// subformulas (a disjunct implied by another is dropped, an until
    /// whose left side implies its right side becomes its right side, and
    /// so on); with `stronger`, an until or weak until is compared as a
    /// whole with its right side, and a next-step with its operand.  The
    /// result is equivalent to `f` and carries one reference for the
    /// caller; `f` stays the caller's.
    ///
    /// The tests use a checker and a BDD dictionary of their own, freed
    /// before the call returns.  Wherever a test would need a formula the
    /// untimed translation refuses (a timed operator, a clock atom, an
    /// automaton operator or a Finish below the compared operands), that
    /// test is taken to fail: the node is kept, its operands still reduced.
    /// Throws `formula_too_deep` as the other passes do, and
    /// std::invalid_argument for a null `f`.
    formula* reduce_tau03(const formula* f, bool stronger = false);
  }
}

#endif

// The synchronous product of two symbolic automata, itself symbolic.
#include "omega/tgba/tgbabddconcreteproduct.hh"

#include "omega/misc/invariant.hh"

namespace omega
{
  namespace
  {
    // Registers no variable: the product's variables stay owned by the
    // operands.
    class tgba_bdd_product_factory : public tgba_bdd_factory
    {
    public:
      tgba_bdd_product_factory(const tgba_bdd_concrete* left,
                               const tgba_bdd_concrete* right)
        : dict_(left->get_dict()),
          left_(left),
          right_(right),
          data_(left_->get_core_data(), right_->get_core_data()),
          init_(left_->get_init_bdd() & right_->get_init_bdd())
      {
        // Both operands must share a dictionary so that their variable numbers mean the same
        // things.
        OMEGA_ASSERT(dict_ == right->get_dict());
      }

      const tgba_bdd_core_data& get_core_data() const override { return data_; }

      // The product's initial set: every pair of an initial left state and an initial right state.
      bdd get_init_state() const { return init_; }

    private:
      bdd_dict* dict_;
      const tgba_bdd_concrete* left_;
      const tgba_bdd_concrete* right_;
      tgba_bdd_core_data data_;
      bdd init_;
    };
  }

  tgba_bdd_concrete* product(const tgba_bdd_concrete* left,
                             const tgba_bdd_concrete* right)
  {
    // The automaton copies the core data in its constructor, so this factory may end with the
    // call; it owns no variables, so the product registers none of its own.
    tgba_bdd_product_factory p(left, right);
    return new tgba_bdd_concrete(p, p.get_init_state());
  }
}

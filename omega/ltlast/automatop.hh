// Automaton operators: a small automaton applied to formulas.
#ifndef OMEGA_LTLAST_AUTOMATOP_HH
#define OMEGA_LTLAST_AUTOMATOP_HH

#include <iosfwd>
#include <map>
#include <utility>
#include <vector>

#include "omega/ltlast/nfa.hh"
#include "omega/ltlast/refformula.hh"

namespace omega
{
  namespace ltl
  {
    /// The automaton `nfa` applied to a list of operands, possibly negated.
    class automatop : public ref_formula
    {
    public:
      typedef std::vector<formula*> vec;

      /// `nfa` must not be empty.  `v` is heap-allocated; this call owns
      /// it and the references in it from now on.  Operands keep their
      /// order.
      static automatop* instance(nfa::ptr nfa, vec* v, bool negated);

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      unsigned size() const;
      const formula* nth(unsigned n) const;
      formula* nth(unsigned n);
      nfa::ptr get_nfa() const;
      bool is_negated() const;

      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

    protected:
      typedef std::pair<std::pair<nfa::ptr, bool>, vec*> triplet;
      /// Order of table keys: automaton, negation, then operands.
      struct tripletcmp
      {
        bool operator()(const triplet& p1, const triplet& p2) const;
      };
      typedef std::map<triplet, automatop*, tripletcmp> map;
      static map instances;

      automatop(nfa::ptr nfa, vec* v, bool negated);
      ~automatop() override;

    private:
      nfa::ptr nfa_;
      vec* children_;
      bool negated_;
    };
  }
}

#endif

// The numbering of the property's atoms for fast automata.
#ifndef OMEGA_FASTTGBA_AP_DICT_HH
#define OMEGA_FASTTGBA_AP_DICT_HH

#include <cstddef>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "omega/ltlast/formula.hh"

namespace omega
{
  class fasttgba;

  // Numbers the atoms (atomic propositions, clock constraints, clock
  // resets) over which the cubes of fast automata are written: 0, 1, 2,
  // ... in the order of first registration, one numbering for the whole
  // run whatever automaton registers.  Each atom also has a kind:
  //   0 any other formula, 1 atomic proposition, 2 atomic proposition
  //   that the model reads as a clock constraint, 4 clock constraint,
  //   5 clock reset.
  // Registration gives the kind of the formula (0, 1, 4 or 5); the
  // model-only generator later sets kind 2 where it applies.
  //
  // The dictionary keeps one reference on every registered formula.
  // Registrations happen during the single-threaded set-up; afterwards any
  // number of threads may read the dictionary.
  class ap_dict
  {
  public:
    ap_dict();
    virtual ~ap_dict();

    ap_dict(const ap_dict&) = delete;
    ap_dict& operator=(const ap_dict&) = delete;

    // The index of `f`, registering it first if it is new.  `aut` is not
    // recorded.
    virtual int register_ap_for_aut(const ltl::formula* f, const fasttgba* aut);
    // The proposition with index i, without a new reference.
    virtual const ltl::formula* get(int i);
    // The kind of proposition i.
    virtual int get_type(int i);
    void set_type(int i, int kind);

    size_t size() const;
    bool empty() const;

    // The listing of indices, propositions and kinds.
    void print(std::ostream& os);

    // Entry i: the text of the model expression proposition i stands for.
    // Filled by the model-only generator, in index order.
    std::vector<std::string> exprs_;

  private:
    int next_;
    std::map<const ltl::formula*, int> aps_;
    std::map<int, const ltl::formula*> apsback_;
    std::vector<int> types_;
  };
}

#endif

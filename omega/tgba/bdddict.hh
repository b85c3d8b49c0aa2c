// The dictionary of BDD variables shared by every automaton of a run.
#ifndef OMEGA_TGBA_BDDDICT_HH
#define OMEGA_TGBA_BDDDICT_HH

#include <bdd.h>
#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include "omega/ltlast/formula.hh"
#include "omega/misc/bddalloc.hh"

namespace omega
{
  // Maps formulas to BDD variables, for every automaton of a run.
  //
  // A variable stands for one of:
  // - a proposition-kind formula: an atomic proposition, a clock
  //   constraint, a clock reset, or any subformula read as an atom;
  // - a state formula, as two consecutive variables Now and Next;
  // - an acceptance condition, named by a formula;
  // - nothing (anonymous), handed out per owner.
  //
  // Every registration is made for an owner, an opaque address (usually
  // that of the automaton).  A variable lives while it has owners; every
  // owner calls unregister_all_my_variables() with its address in its
  // destructor.  The dictionary's own destructor checks that nothing is
  // left registered.
  //
  // The dictionary keeps a reference to every formula it maps.
  class bdd_dict : public bdd_allocator
  {
  public:
    bdd_dict();
    ~bdd_dict() override;

    // What the property translation, the driver and the timed generator
    // share about the property's atoms.
    //
    // Conjunction of the proposition variables of the timed translation.
    bdd var_set;
    // Conjunction of the clock-constraint variables of the translation.
    bdd cc_var_set;
    // Conjunction of the variables of propositions that the model reads
    // as clock constraints.
    bdd atom_cc_set;
    // Names of the property clocks used in clock constraints.
    std::set<std::string> set_of_clocks;
    // Variable -> text of the model expression its atom stands for.
    std::map<int, std::string> var_expr_map;

    typedef std::map<const ltl::formula*, int> fv_map;
    typedef std::map<int, const ltl::formula*> vf_map;

    fv_map now_map;         // state formula -> Now variable
    vf_map now_formula_map; // Now variable -> state formula
    fv_map var_map;         // proposition-kind formula -> variable
    vf_map var_formula_map; // variable -> proposition-kind formula
    fv_map acc_map;         // acceptance formula -> variable
    vf_map acc_formula_map; // variable -> acceptance formula
    // Acceptance variable -> how many clones were made of it.
    std::map<int, int> acc_clone_count;

    // Renames every Next variable to its Now variable, and back.
    bddPair* rename_next_as_now;
    bddPair* rename_now_as_next;

    typedef std::set<const void*> ref_set;
    typedef std::map<int, ref_set> vr_map;
    // The owners of every allocated variable; a state pair is listed
    // under its Now variable.
    vr_map var_refs;

    // The proposition-kind variable of `f`, for `for_me`.  The three names
    // are one operation.
    int register_proposition(const ltl::formula* f, const void* for_me);
    int register_clock_constraint(const ltl::formula* f, const void* for_me);
    int register_clock_reset(const ltl::formula* f, const void* for_me);

    bool is_registered_proposition(const ltl::formula* f,
                                   const void* by_me) const;
    bool is_registered_clock_constraint(const ltl::formula* f,
                                        const void* by_me) const;
    bool is_registered_clock_reset(const ltl::formula* f,
                                   const void* by_me) const;

    // Makes `for_me` an owner of every variable of `f`; each must be a
    // registered proposition-kind variable.
    void register_propositions(const bdd& f, const void* for_me);
    void register_clock_constraints(const bdd& f, const void* for_me);
    void register_clock_resets(const bdd& f, const void* for_me);

    // The Now variable of state formula `f`; Next is the number after it.
    int register_state(const ltl::formula* f, const void* for_me);
    bool is_registered_state(const ltl::formula* f, const void* by_me) const;

    int register_acceptance_variable(const ltl::formula* f, const void* for_me);
    bool is_registered_acceptance_variable(const ltl::formula* f,
                                           const void* by_me) const;
    // Makes `for_me` an owner of every variable of `f`; each must be an
    // acceptance variable.
    void register_acceptance_variables(const bdd& f, const void* for_me);

    // A new acceptance variable for a fresh copy of acceptance variable
    // `var`: the proposition named after var's condition, "$" and the
    // number of the copy (p$1, p$2, ...).
    int register_clone_acc(int var, const void* for_me);

    // The formula of acceptance variable `var`, with one reference for the
    // caller.
    ltl::formula* oneacc_to_formula(int var) const;
    // The formula of the positive variable of an acceptance minterm, with
    // one reference for the caller.
    ltl::formula* oneacc_to_formula(bdd oneacc) const;

    // The first of n consecutive anonymous variables for `for_me`.  An
    // anonymous variable is free at once for every other owner.
    int register_anonymous_variables(int n, const void* for_me);

    // Makes `for_me` an owner of everything `from_other` owns, and gives
    // it a copy of from_other's anonymous list.
    void register_all_variables_of(const void* from_other, const void* for_me);

    // Drops `me` from the owners of `var`, freeing the variable when it
    // was the last one.
    void unregister_variable(int var, const void* me);
    void unregister_variable(vr_map::iterator cur, const void* me);

    // Drops `me` from every variable and forgets its anonymous list.
    void unregister_all_my_variables(const void* me);

    // Listing of everything registered, for debugging.
    std::ostream& dump(std::ostream& os) const;
    // The shared atom sets and the formula tables, for debugging.
    std::ostream& print(std::ostream& os) const;

    // Stops the process, after a listing on the error stream, when any
    // variable is still registered.
    void assert_emptiness() const;

    // The anonymous variables free for one owner.  Running out, it takes
    // new variables from the dictionary and declares them free for every
    // other owner.
    class anon_free_list : public ::omega::free_list
    {
    public:
      explicit anon_free_list(bdd_dict* d = nullptr);

    protected:
      int extend(int n) override;

    private:
      bdd_dict* dict_;
    };

  private:
    int register_formula(fv_map& fm, vf_map& vm, const ltl::formula* f,
                         const void* for_me, int count);
    bool is_registered(const fv_map& fm, const ltl::formula* f,
                       const void* by_me) const;
    void register_variables_of(const bdd& f, const vf_map& vm,
                               const void* for_me);

    typedef std::map<const void*, anon_free_list> free_anonymous_list_of_type;
    free_anonymous_list_of_type anon_free_lists;

    bdd_dict(const bdd_dict&) = delete;
    bdd_dict& operator=(const bdd_dict&) = delete;
  };
}

#endif

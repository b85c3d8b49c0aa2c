// The dictionary of BDD variables shared by every automaton of a run.
#include "omega/tgba/bdddict.hh"

#include <iostream>
#include <sstream>

#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/formula2bdd.hh"

namespace omega
{
  // The three sets start as bddtrue, the empty conjunction. The two pairs hold the now/next
  // renamings that register_state fills in.
  bdd_dict::bdd_dict()
    : var_set(bddtrue),
      cc_var_set(bddtrue),
      atom_cc_set(bddtrue),
      rename_next_as_now(bdd_newpair()),
      rename_now_as_next(bdd_newpair())
  {
    // The entry keyed by null holds the anonymous variables that are free for every owner; a new
    // owner starts from a copy of it.
    anon_free_lists.emplace(nullptr, anon_free_list(this));
  }

  bdd_dict::~bdd_dict()
  {
    // Reports, and fails an assertion on, any formula or owner that is still registered.
    assert_emptiness();
    bdd_freepair(rename_next_as_now);
    bdd_freepair(rename_now_as_next);
    unregister_all_my_variables(this);
  }

  // A formula already known keeps its variable and only gains for_me as an owner. A new formula is
  // cloned, so the maps own their copy, and gets count consecutive variables. Registering p for A
  // and then for B gives both the same number, owned by {A, B}.
  int bdd_dict::register_formula(fv_map& fm, vf_map& vm, const ltl::formula* f,
                                 const void* for_me, int count)
  {
    int num;
    auto i = fm.find(f);
    if (i != fm.end())
      {
        num = i->second;
      }
    else
      {
        f = f->clone();
        num = allocate_variables(count);
        fm[f] = num;
        vm[num] = f;
      }
    // The owners form a set, so registering twice for the same owner counts once.
    var_refs[num].insert(for_me);
    return num;
  }

  bool bdd_dict::is_registered(const fv_map& fm, const ltl::formula* f,
                               const void* by_me) const
  {
    // True only when f has a variable and by_me is one of its owners.
    auto i = fm.find(f);
    if (i == fm.end())
      return false;
    auto r = var_refs.find(i->second);
    return r != var_refs.end() && r->second.count(by_me) != 0;
  }

  int bdd_dict::register_proposition(const ltl::formula* f, const void* for_me)
  {
    return register_formula(var_map, var_formula_map, f, for_me, 1);
  }

  // Clock constraints and resets share the tables of propositions.
  int bdd_dict::register_clock_constraint(const ltl::formula* f,
                                          const void* for_me)
  {
    return register_proposition(f, for_me);
  }

  int bdd_dict::register_clock_reset(const ltl::formula* f, const void* for_me)
  {
    return register_proposition(f, for_me);
  }

  bool bdd_dict::is_registered_proposition(const ltl::formula* f,
                                           const void* by_me) const
  {
    return is_registered(var_map, f, by_me);
  }

  bool bdd_dict::is_registered_clock_constraint(const ltl::formula* f,
                                                const void* by_me) const
  {
    return is_registered_proposition(f, by_me);
  }

  bool bdd_dict::is_registered_clock_reset(const ltl::formula* f,
                                           const void* by_me) const
  {
    return is_registered_proposition(f, by_me);
  }

  void bdd_dict::register_variables_of(const bdd& f, const vf_map& vm,
                                       const void* for_me)
  {
    // Every variable of f occurs in its support; walking the support
    // instead of every path of f costs one step per variable.
    bdd s = bdd_support(f);
    // bdd_support is a conjunction of positive variables, so following the high branch steps from
    // each variable to the next until true.
    while (s != bddtrue && s != bddfalse)
      {
        int v = bdd_var(s);
        // Every variable of f must already be in vm.
        OMEGA_ASSERT(vm.find(v) != vm.end());
        var_refs[v].insert(for_me);
        s = bdd_high(s);
      }
  }

  void bdd_dict::register_propositions(const bdd& f, const void* for_me)
  {
    register_variables_of(f, var_formula_map, for_me);
  }

  void bdd_dict::register_clock_constraints(const bdd& f, const void* for_me)
  {
    register_variables_of(f, var_formula_map, for_me);
  }

  void bdd_dict::register_clock_resets(const bdd& f, const void* for_me)
  {
    register_variables_of(f, var_formula_map, for_me);
  }

  // A state takes two variables: num for its value now and num + 1 for its next value.
  int bdd_dict::register_state(const ltl::formula* f, const void* for_me)
  {
    // Checked before register_formula, which would add f to now_map.
    bool known = now_map.find(f) != now_map.end();
    int num = register_formula(now_map, now_formula_map, f, for_me, 2);
    if (!known)
      {
        // Done only on first registration. With num = 4, renaming next as now maps 5 to 4, and
        // renaming now as next maps 4 to 5.
        bdd_setpair(rename_next_as_now, num + 1, num);
        bdd_setpair(rename_now_as_next, num, num + 1);
      }
    return num;
  }

  bool bdd_dict::is_registered_state(const ltl::formula* f,
                                     const void* by_me) const
  {
    return is_registered(now_map, f, by_me);
  }

  int bdd_dict::register_acceptance_variable(const ltl::formula* f,
                                             const void* for_me)
  {
    return register_formula(acc_map, acc_formula_map, f, for_me, 1);
  }

  bool bdd_dict::is_registered_acceptance_variable(const ltl::formula* f,
                                                   const void* by_me) const
  {
    return is_registered(acc_map, f, by_me);
  }

  void bdd_dict::register_acceptance_variables(const bdd& f, const void* for_me)
  {
    register_variables_of(f, acc_formula_map, for_me);
  }

  int bdd_dict::register_clone_acc(int var, const void* for_me)
  {
    auto i = acc_formula_map.find(var);
    OMEGA_ASSERT(i != acc_formula_map.end());
    // Clones of one variable are numbered from 1: the first clone of p is p$1, the second p$2.
    int n = ++acc_clone_count[var];
    // Named after the condition: a proposition by its bare name (the
    // clone of p$1 is p$1$1, not "p$1"$1), anything else by its text.
    std::ostringstream name;
    auto ap = dynamic_cast<const ltl::atomic_prop*>(i->second);
    if (ap)
      name << ap->name();
    else
      ltl::to_string(i->second, name, false);
    name << '$' << n;
    ltl::formula* clone = ltl::atomic_prop::instance(
      name.str(), ltl::default_environment::instance());
    int res = register_acceptance_variable(clone, for_me);
    // register_formula keeps its own clone of a new formula, so the one made here is released.
    clone->destroy();
    return res;
  }

  ltl::formula* bdd_dict::oneacc_to_formula(int var) const
  {
    auto i = acc_formula_map.find(var);
    OMEGA_ASSERT(i != acc_formula_map.end());
    // The caller gets its own clone, to destroy.
    return i->second->clone();
  }

  // Finds the first variable that occurs positively: for !a & b & !c it skips a, whose high branch
  // is false, and returns the formula of b.
  ltl::formula* bdd_dict::oneacc_to_formula(bdd oneacc) const
  {
    OMEGA_ASSERT(oneacc != bddfalse);
    while (oneacc != bddtrue && bdd_high(oneacc) == bddfalse)
      {
        oneacc = bdd_low(oneacc);
        OMEGA_ASSERT(oneacc != bddfalse);
      }
    // A minterm has a positive variable: its node is reached before true.
    OMEGA_ASSERT(oneacc != bddtrue);
    return oneacc_to_formula(bdd_var(oneacc));
  }

  int bdd_dict::register_anonymous_variables(int n, const void* for_me)
  {
    // Each owner has its own free list of anonymous variables.
    auto i = anon_free_lists.find(for_me);
    if (i == anon_free_lists.end())
      {
        // Start from what is free for everybody.
        anon_free_list copy = anon_free_lists.find(nullptr)->second;
        i = anon_free_lists.emplace(for_me, copy).first;
      }
    // register_n gives the first of n consecutive variables; each of them is then owned by for_me.
    int res = i->second.register_n(n);
    for (int v = res + n - 1; v >= res; --v)
      var_refs[v].insert(for_me);
    return res;
  }

  void bdd_dict::register_all_variables_of(const void* from_other,
                                           const void* for_me)
  {
    // for_me becomes an owner of every variable that from_other owns, formula and anonymous alike.
    for (auto& r: var_refs)
      if (r.second.count(from_other))
        r.second.insert(for_me);
    auto i = anon_free_lists.find(from_other);
    if (i != anon_free_lists.end())
      {
        anon_free_list copy = i->second;
        // emplace does not replace an existing entry, so for_me's old list is erased first; for_me
        // then starts from a copy of from_other's list.
        anon_free_lists.erase(for_me);
        anon_free_lists.emplace(for_me, copy);
      }
  }

  void bdd_dict::unregister_variable(int var, const void* me)
  {
    auto cur = var_refs.find(var);
    OMEGA_ASSERT(cur != var_refs.end());
    unregister_variable(cur, me);
  }

  void bdd_dict::unregister_variable(vr_map::iterator cur, const void* me)
  {
    ref_set& owners = cur->second;
    auto o = owners.find(me);
    // An owner that does not hold the variable changes nothing.
    if (o == owners.end())
      return;
    owners.erase(o);

    int var = cur->first;
    auto vi = var_formula_map.find(var);
    auto ni = now_formula_map.find(var);
    auto ai = acc_formula_map.find(var);
    // All three inverse maps are searched; a variable found in none of them is anonymous.
    bool anonymous = vi == var_formula_map.end() && ni == now_formula_map.end()
                     && ai == acc_formula_map.end();
    if (anonymous)
      {
        // Free again for `me`, whoever else still uses it.
        auto l = anon_free_lists.find(me);
        if (l == anon_free_lists.end())
          l = anon_free_lists.emplace(me, anon_free_list(this)).first;
        l->second.release_n(var, 1);
      }
    // The variable and its formula live on while any owner remains.
    if (!owners.empty())
      return;

    // A state frees two variables; every other kind frees one.
    int count = 1;
    const ltl::formula* f = nullptr;
    if (vi != var_formula_map.end())
      {
        f = vi->second;
        var_map.erase(f);
        var_formula_map.erase(vi);
      }
    else if (ni != now_formula_map.end())
      {
        f = ni->second;
        now_map.erase(f);
        now_formula_map.erase(ni);
        // Pairing each variable with itself undoes the renaming that register_state set.
        bdd_setpair(rename_next_as_now, var + 1, var + 1);
        bdd_setpair(rename_now_as_next, var, var);
        count = 2;
      }
    else if (ai != acc_formula_map.end())
      {
        f = ai->second;
        acc_map.erase(f);
        acc_formula_map.erase(ai);
      }
    else
      {
        // Nobody uses it any more: it is no one's to hand out.
        for (auto& l: anon_free_lists)
          l.second.remove(var, 1);
      }
    // The numbers go back to the dictionary, the stored clone is destroyed, and the owner entry
    // goes last.
    release_variables(var, count);
    if (f)
      f->destroy();
    var_refs.erase(cur);
  }

  void bdd_dict::unregister_all_my_variables(const void* me)
  {
    for (auto i = var_refs.begin(); i != var_refs.end();)
      {
        // The iterator is advanced before the call, which may erase the entry it points to.
        auto cur = i++;
        unregister_variable(cur, me);
      }
    // me's free list is dropped once all its variables are released.
    anon_free_lists.erase(me);
  }

  namespace
  {
    std::ostream& formula_text(std::ostream& os, const ltl::formula* f)
    {
      return ltl::to_string(f, os, false);
    }
  }

  std::ostream& bdd_dict::dump(std::ostream& os) const
  {
    // The number of owners of a variable, or 0 when it has none.
    auto owners = [this](int v) {
      auto r = var_refs.find(v);
      return r == var_refs.end() ? 0 : r->second.size();
    };
    os << "Atomic Propositions:\n";
    for (auto& i: var_map)
      formula_text(os << "  " << i.second << " (x" << owners(i.second) << "): ",
                   i.first)
        << '\n';
    os << "States:\n";
    for (auto& i: now_map)
      {
        auto n = owners(i.second);
        formula_text(os << "  " << i.second << " (x" << n << "): Now[", i.first)
          << "]\n";
        // The next variable of a state is its number plus one.
        formula_text(os << "  " << i.second + 1 << " (x" << n << "): Next[",
                     i.first)
          << "]\n";
      }
    os << "Acceptance Conditions:\n";
    for (auto& i: acc_map)
      formula_text(os << "  " << i.second << " (x" << owners(i.second)
                      << "): Acc[",
                   i.first)
        << "]\n";
    os << "Ref counts:\n";
    for (auto& r: var_refs)
      {
        os << "  " << r.first << " :";
        for (auto o: r.second)
          os << ' ' << o;
        os << '\n';
      }
    os << "Anonymous lists:\n";
    for (auto& l: anon_free_lists)
      {
        os << "  [" << l.first << "] ";
        l.second.dump_free_list(os) << '\n';
      }
    os << "Free list:\n";
    return dump_free_list(os) << '\n';
  }

  std::ostream& bdd_dict::print(std::ostream& os) const
  {
    auto print_set = [&](const char* title, const bdd& b) {
      // bddtrue is the empty set and prints nothing.
      if (b == bddtrue)
        return;
      // The formula from bdd_to_formula is destroyed once printed.
      const ltl::formula* f = bdd_to_formula(b, this);
      formula_text(os << title, f);
      f->destroy();
    };
    print_set("\n\nvar_set is : ", var_set);
    print_set("\ncc_var_set is : ", cc_var_set);
    print_set("\natom_cc_set is : ", atom_cc_set);
    if (!set_of_clocks.empty())
      {
        os << "\nthe set_of_clocks is : ";
        const char* sep = "";
        for (auto& c: set_of_clocks)
          {
            os << sep << c;
            sep = ",  ";
          }
      }
    auto print_map = [&](const char* title, const vf_map& m) {
      if (m.empty())
        return;
      os << title << '\n';
      for (auto& i: m)
        formula_text(os << "    " << i.first << " ---> ", i.second) << '\n';
    };
    print_map("\nthe var_formula_map is: ", var_formula_map);
    print_map("\nthe acc_formula_map is: ", acc_formula_map);
    return os << '\n';
  }

  void bdd_dict::assert_emptiness() const
  {
    if (!var_map.empty() || !now_map.empty() || !acc_map.empty())
      {
        std::cerr << "some maps are not empty" << std::endl;
        // The whole state is printed before the assertion fails.
        dump(std::cerr);
        OMEGA_ASSERT(!"some maps are not empty");
      }
    // The inverse maps and the owner table are checked too, and every failure is printed before
    // one assertion.
    bool fail = false;
    if (!var_formula_map.empty())
      {
        std::cerr << "var_map is empty but var_formula_map is not\n";
        fail = true;
      }
    if (!now_formula_map.empty())
      {
        std::cerr << "now_map is empty but now_formula_map is not\n";
        fail = true;
      }
    if (!acc_formula_map.empty())
      {
        std::cerr << "acc_map is empty but acc_formula_map is not\n";
        fail = true;
      }
    if (!var_refs.empty())
      {
        std::cerr << "maps are empty but var_refs is not\n";
        for (auto& r: var_refs)
          std::cerr << ' ' << r.first << ':' << r.second.size();
        std::cerr << '\n';
        fail = true;
      }
    if (fail)
      {
        dump(std::cerr);
        OMEGA_ASSERT(!"the dictionary is not empty");
      }
  }

  bdd_dict::anon_free_list::anon_free_list(bdd_dict* d)
    : dict_(d)
  {
  }

  int bdd_dict::anon_free_list::extend(int n)
  {
    OMEGA_ASSERT(dict_ != nullptr);
    // The fresh variables are returned to this list and added as free to every other list, the
    // shared null one included: if allocate_variables(3) returns 10, the others get 10, 11 and 12.
    int b = dict_->allocate_variables(n);
    for (auto& l: dict_->anon_free_lists)
      if (&l.second != this)
        l.second.insert(b, n);
    return b;
  }
}

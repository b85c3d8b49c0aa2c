// Tests of the dictionary of BDD variables and of its owners.
#include <gtest/gtest.h>

#include <sstream>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgba/bdddict.hh"
#include "tests/omega/tgba/bdd/formulas.hh"

namespace
{
  using namespace omega;
  using bdd_test::ap;
  using bdd_test::held;

  // Reads the reference count through a static_cast, so it only suits formulas whose dynamic type
  // derives from ltl::ref_formula, such as the atomic propositions that ap builds.
  unsigned refs(const ltl::formula* f)
  {
    return static_cast<const ltl::ref_formula*>(f)->ref_count_();
  }

  // Nothing of any kind is registered.
  void expect_empty(const bdd_dict& d)
  {
    // Checks the three formula-to-number maps, their three reverse maps and var_refs. The renaming
    // pairs and the clone counters are not checked, so tests that care about them check them
    // directly.
    EXPECT_TRUE(d.var_map.empty());
    EXPECT_TRUE(d.var_formula_map.empty());
    EXPECT_TRUE(d.now_map.empty());
    EXPECT_TRUE(d.now_formula_map.empty());
    EXPECT_TRUE(d.acc_map.empty());
    EXPECT_TRUE(d.acc_formula_map.empty());
    EXPECT_TRUE(d.var_refs.empty());
  }

  // The test expects the dictionary to hold one reference per table entry, not one per owner, and
  // var_refs to count each distinct owner once.
  TEST(BddDict, PropositionsAreSharedBetweenOwners)
  {
    bdd_dict d;
    int a_owner, b_owner;
    held a(ap("a"));
    // Taken after held already holds its own reference, so every later delta counts only the
    // dictionary's references.
    unsigned base = refs(a);

    int v = d.register_proposition(a, &a_owner);
    EXPECT_EQ(refs(a), base + 1); // the dictionary's reference
    // A second registration by the same owner gives the same number and adds no owner: the owner
    // set stays at one.
    EXPECT_EQ(d.register_proposition(a, &a_owner), v);
    EXPECT_EQ(d.var_refs[v].size(), 1u);
    // One table under three names.
    EXPECT_EQ(d.register_clock_reset(a, &b_owner), v);
    // b_owner joins through two other entry points but is counted once, so two owners in all and
    // still one dictionary reference.
    EXPECT_EQ(d.register_clock_constraint(a, &b_owner), v);
    EXPECT_EQ(d.var_refs[v].size(), 2u);
    EXPECT_EQ(refs(a), base + 1);
    EXPECT_TRUE(d.is_registered_proposition(a, &a_owner));
    EXPECT_TRUE(d.is_registered_clock_constraint(a, &b_owner));
    // The is_registered queries check both kind and owner. &d never registered anything, and the
    // state and acceptance tables are separate, so all three are false though the formula has a
    // variable.
    EXPECT_FALSE(d.is_registered_clock_reset(a, &d));
    EXPECT_FALSE(d.is_registered_state(a, &a_owner));
    EXPECT_FALSE(d.is_registered_acceptance_variable(a, &a_owner));
    EXPECT_EQ(d.var_formula_map[v], a.get());

    // Still there while b_owner holds it.
    d.unregister_all_my_variables(&a_owner);
    // Only a_owner's membership goes; b_owner keeps the entry and the formula reference alive.
    EXPECT_FALSE(d.is_registered_proposition(a, &a_owner));
    EXPECT_TRUE(d.is_registered_proposition(a, &b_owner));
    EXPECT_EQ(refs(a), base + 1);
    // Removing the last owner releases the dictionary's reference and erases every map entry for
    // v.
    d.unregister_variable(v, &b_owner);
    EXPECT_EQ(refs(a), base);
    expect_empty(d);

    // The freed number serves the next formula.
    held b(ap("b"));
    // The number given back when v was emptied is handed out again, now standing for a different
    // formula.
    EXPECT_EQ(d.register_proposition(b, &a_owner), v);
    d.unregister_all_my_variables(&a_owner);
    expect_empty(d);
  }

  // Unregistering an owner that holds nothing, or a variable the owner is not in, must leave other
  // owners' entries untouched.
  TEST(BddDict, UnregisteringAnOwnerThatHoldsNothing)
  {
    bdd_dict d;
    int owner, other;
    held a(ap("a"));
    int v = d.register_proposition(a, &other);
    d.unregister_all_my_variables(&owner);
    d.unregister_variable(v, &owner);
    EXPECT_TRUE(d.is_registered_proposition(a, &other));
    d.unregister_all_my_variables(&other);
    expect_empty(d);
  }

  // A state takes two numbers: now for Now and now + 1 for Next. Only now is keyed in var_refs and
  // now_formula_map.
  TEST(BddDict, StatesTakeTwoVariablesAndRenamingPairs)
  {
    bdd_dict d;
    int owner;
    held s(ap("s"));
    int now = d.register_state(s, &owner);
    EXPECT_EQ(d.register_state(s, &owner), now);
    EXPECT_TRUE(d.is_registered_state(s, &owner));
    EXPECT_FALSE(d.is_registered_proposition(s, &owner));
    EXPECT_EQ(d.now_formula_map[now], s.get());
    EXPECT_EQ(d.var_refs.count(now + 1), 0u); // Next has no entry
    bdd nowv = bdd_ithvar(now);
    bdd next = bdd_ithvar(now + 1);
    // The two renaming pairs swap now and now + 1 in either direction.
    EXPECT_EQ(bdd_replace(next, d.rename_next_as_now), nowv);
    EXPECT_EQ(bdd_replace(nowv, d.rename_now_as_next), next);

    // Both numbers go back, and the pairs forget them.
    d.unregister_all_my_variables(&owner);
    expect_empty(d);
    // After unregistering, both replacements leave the literal unchanged, so the pair for this
    // state is gone from each renaming.
    EXPECT_EQ(bdd_replace(next, d.rename_next_as_now), next);
    EXPECT_EQ(bdd_replace(nowv, d.rename_now_as_next), nowv);
    held p(ap("p"));
    held q(ap("q"));
    // The two numbers the state freed are reused by the next two propositions, in an order the
    // test leaves open.
    int pv = d.register_proposition(p, &owner);
    int qv = d.register_proposition(q, &owner);
    EXPECT_EQ(std::min(pv, qv), now);
    EXPECT_EQ(std::max(pv, qv), now + 1);
    d.unregister_all_my_variables(&owner);
  }

  // register_propositions and register_acceptance_variables take a BDD and add the owner to every
  // variable in its support. They register no new formulas.
  TEST(BddDict, OwnersOfTheVariablesOfABdd)
  {
    bdd_dict d;
    int maker, user;
    held a(ap("a"));
    held b(ap("b"));
    held acc(ap("acc"));
    int av = d.register_proposition(a, &maker);
    int bv = d.register_proposition(b, &maker);
    int cv = d.register_acceptance_variable(acc, &maker);
    d.register_propositions(bdd_ithvar(av) | bdd_nithvar(bv), &user);
    EXPECT_TRUE(d.is_registered_proposition(a, &user));
    EXPECT_TRUE(d.is_registered_proposition(b, &user));
    // bddtrue has an empty support, so no owner is added anywhere.
    d.register_propositions(bddtrue, &user); // no variable: nothing
    d.register_acceptance_variables(bdd_ithvar(cv), &user);
    EXPECT_TRUE(d.is_registered_acceptance_variable(acc, &user));
    d.unregister_all_my_variables(&maker);
    // maker's release leaves a and b in var_map because user still holds them. acc is counted in
    // acc_map, not here.
    EXPECT_EQ(d.var_map.size(), 2u);
    d.unregister_all_my_variables(&user);
    expect_empty(d);
  }

  // A BDD with an acceptance variable in its support, given as propositions, stops on an
  // assertion.
  TEST(BddDictDeath, BddOfTheWrongKind)
  {
    EXPECT_DEATH(
      {
        bdd_dict d;
        int owner;
        held acc(ap("acc"));
        int cv = d.register_acceptance_variable(acc, &owner);
        d.register_propositions(bdd_ithvar(cv), &owner);
      },
      "Assertion");
  }

  // The name of the proposition behind acceptance variable `v`.
  std::string acc_name(const bdd_dict& d, int v)
  {
    // The returned formula belongs to the caller, hence the destroy below.
    ltl::formula* f = d.oneacc_to_formula(v);
    auto ap = dynamic_cast<const ltl::atomic_prop*>(f);
    // Clones of a condition that is not itself an atomic proposition still read back as atomic
    // propositions, named by the condition's text.
    std::string res = ap ? ap->name() : "(not a proposition)";
    f->destroy();
    return res;
  }

  // Each clone is named after the variable it was cloned from, plus "$" and that variable's
  // running count. A clone of a clone nests the suffix: c11 is the first clone of c1, so "p$1$1".
  TEST(BddDict, AcceptanceClonesAreNamedAfterTheirOrigin)
  {
    bdd_dict d;
    int owner;
    held p(ap("p"));
    int pv = d.register_acceptance_variable(p, &owner);
    int c1 = d.register_clone_acc(pv, &owner);
    int c2 = d.register_clone_acc(pv, &owner);
    int c11 = d.register_clone_acc(c1, &owner);
    struct
    {
      int var;
      const char* name;
    } cases[] = {{pv, "p"}, {c1, "p$1"}, {c2, "p$2"}, {c11, "p$1$1"}};
    for (auto& c: cases)
      EXPECT_EQ(acc_name(d, c.var), c.name);
    EXPECT_NE(c1, c2);
    // Only direct clones are counted for pv: c1 and c2. c11 counts toward c1.
    EXPECT_EQ(d.acc_clone_count[pv], 2);

    // The first positive variable of a minterm.
    bdd minterm = bdd_nithvar(pv) & bdd_ithvar(c1) & bdd_nithvar(c2);
    // In this minterm pv is negative, c1 is the first positive literal, and c2 is negative. The
    // result is the very formula stored for c1.
    ltl::formula* f = d.oneacc_to_formula(minterm);
    EXPECT_EQ(f, d.acc_formula_map[c1]);
    f->destroy();
    d.unregister_all_my_variables(&owner);
    expect_empty(d);
    // Clone numbers are not reused.
    pv = d.register_acceptance_variable(p, &owner);
    // The count of clones of p survives the dictionary becoming empty: after $1 and $2, the next
    // clone of p is $3.
    EXPECT_EQ(acc_name(d, d.register_clone_acc(pv, &owner)), "p$3");
    // A condition that is not a proposition is named by its text.
    held fa(ltl::unop::instance(ltl::unop::F, ap("a")));
    // F a has no plain name, so its clone is named by to_string of F a followed by "$1".
    int fv = d.register_acceptance_variable(fa, &owner);
    EXPECT_EQ(acc_name(d, d.register_clone_acc(fv, &owner)),
              ltl::to_string(fa) + "$1");
    d.unregister_all_my_variables(&owner);
  }

  // oneacc_to_formula asserts that it gets an acceptance variable. bddfalse has no positive
  // literal at all and also stops.
  TEST(BddDictDeath, OneAccOfANonAcceptanceVariable)
  {
    EXPECT_DEATH(
      {
        bdd_dict d;
        int owner;
        held a(ap("a"));
        int v = d.register_proposition(a, &owner);
        d.oneacc_to_formula(v);
      },
      "Assertion");
    EXPECT_DEATH(
      {
        bdd_dict d;
        d.oneacc_to_formula(bddfalse);
      },
      "Assertion");
  }

  // Anonymous variables are allotted per owner. A request avoids numbers the owner already holds,
  // but may reuse numbers held only by other owners.
  TEST(BddDict, AnonymousVariablesAreFreeForOtherOwners)
  {
    bdd_dict d;
    int a_owner, b_owner, c_owner;
    int before = bdd_varnum();
    int a1 = d.register_anonymous_variables(1, &a_owner);
    EXPECT_EQ(d.var_refs[a1].size(), 1u);
    // b gets the same number, without a new BDD variable.
    int varnum = bdd_varnum();
    // b gets a1 again and bdd_varnum does not grow, since a1 is not b's.
    EXPECT_EQ(d.register_anonymous_variables(1, &b_owner), a1);
    EXPECT_EQ(bdd_varnum(), varnum);
    EXPECT_EQ(d.var_refs[a1].size(), 2u);
    // a's next one is new to a, and free for b.
    int a2 = d.register_anonymous_variables(2, &a_owner);
    EXPECT_NE(a2, a1);
    EXPECT_NE(a2 + 1, a1);
    // b holds only a1, so a's block a2..a2+1 is free for it and is given again.
    EXPECT_EQ(d.register_anonymous_variables(2, &b_owner), a2);
    EXPECT_GE(bdd_varnum(), before);

    // Taking over a's variables, c shares a's view of what is free.
    d.register_all_variables_of(&a_owner, &c_owner);
    EXPECT_EQ(d.var_refs[a1].count(&c_owner), 1u);
    EXPECT_EQ(d.var_refs[a2 + 1].count(&c_owner), 1u);

    d.unregister_all_my_variables(&a_owner);
    d.unregister_all_my_variables(&b_owner);
    // a1, a2 and a2 + 1 are still keyed, each held by c.
    EXPECT_EQ(d.var_refs.size(), 3u); // c still holds them
    d.unregister_all_my_variables(&c_owner);
    expect_empty(d);
  }

  // A number an owner gives back returns to that owner's free numbers even while another owner
  // keeps it registered, so the next one-variable request gets v + 1.
  TEST(BddDict, GivenBackAnonymousVariablesServeTheirOwnerAgain)
  {
    bdd_dict d;
    int owner, other;
    int v = d.register_anonymous_variables(3, &owner);
    d.register_all_variables_of(&owner, &other);
    d.unregister_variable(v + 1, &owner);
    EXPECT_EQ(d.var_refs.count(v + 1), 1u); // other still holds it
    EXPECT_EQ(d.register_anonymous_variables(1, &owner), v + 1);
    d.unregister_all_my_variables(&owner);
    d.unregister_all_my_variables(&other);
    expect_empty(d);
  }

  TEST(BddDict, FreshDictionaryTexts)
  {
    bdd_dict d;
    std::ostringstream p;
    d.print(p);
    // With nothing registered, print writes a lone newline.
    EXPECT_EQ(p.str(), "\n");

    std::ostringstream want;
    // A fresh dictionary already shows one anonymous list, printed with a null pointer as its key.
    want << "Atomic Propositions:\nStates:\nAcceptance Conditions:\n"
         << "Ref counts:\nAnonymous lists:\n  ["
         << static_cast<const void*>(nullptr) << "] \nFree list:\n";
    std::string dump;
    {
      std::ostringstream os;
      d.dump(os);
      dump = os.str();
    }
    // Only the prefix is compared: the free list text that follows depends on the allocator's
    // state.
    ASSERT_EQ(dump.substr(0, want.str().size()), want.str());
    // The allocator's free list ends the text.
    EXPECT_EQ(dump.back(), '\n');
  }

  // dump lists each number with its owner count as (xN) and a kind-specific name: Now[..] and
  // Next[..] for states, Acc[..] for acceptance conditions.
  TEST(BddDict, Texts)
  {
    bdd_dict d;
    int owner, other;
    held a(ap("a"));
    held s(ap("s"));
    held acc(ap("acc"));
    int av = d.register_proposition(a, &owner);
    d.register_proposition(a, &other);
    int sv = d.register_state(s, &owner);
    int cv = d.register_acceptance_variable(acc, &owner);
    // var_set and set_of_clocks are public fields that print shows. Here var_set is the literal of
    // a, printed by name.
    d.var_set = bdd_ithvar(av);
    d.set_of_clocks = {"x", "y"};

    std::ostringstream dump;
    d.dump(dump);
    std::ostringstream lines;
    // a was registered by owner and other, hence (x2). The Next entry of the state is listed at sv
    // + 1.
    lines << "Atomic Propositions:\n  " << av << " (x2): a\nStates:\n  " << sv
          << " (x1): Now[s]\n  " << sv + 1 << " (x1): Next[s]\n"
          << "Acceptance Conditions:\n  " << cv << " (x1): Acc[acc]\n"
          << "Ref counts:\n";
    EXPECT_EQ(dump.str().substr(0, lines.str().size()), lines.str());

    std::ostringstream print;
    d.print(print);
    std::ostringstream want;
    // print gives var_set by names, the clocks joined by ",  ", then each proposition and
    // acceptance number with its formula.
    want << "\n\nvar_set is : a\nthe set_of_clocks is : x,  y"
         << "\nthe var_formula_map is: \n    " << av << " ---> a\n"
         << "\nthe acc_formula_map is: \n    " << cv << " ---> acc\n\n";
    EXPECT_EQ(print.str(), want.str());

    // var_set is put back to bddtrue before the owners release their variables.
    d.var_set = bddtrue;
    d.unregister_all_my_variables(&owner);
    d.unregister_all_my_variables(&other);
  }

  // Destroying a dictionary that still has entries stops the process. The message tells apart
  // leftovers in the formula maps from anonymous variables, which appear only in var_refs.
  TEST(BddDictDeath, LeftoverVariablesStopTheProcess)
  {
    struct
    {
      const char* what;
      void (*leave)(bdd_dict& d, const void* owner);
      const char* message;
    } cases[] = {
      {"a proposition",
       [](bdd_dict& d, const void* o) {
         held a(ap("a"));
         d.register_proposition(a, o);
       },
       "some maps are not empty"},
      {"a state",
       [](bdd_dict& d, const void* o) {
         held s(ap("s"));
         d.register_state(s, o);
       },
       "some maps are not empty"},
      {"an anonymous variable",
       [](bdd_dict& d, const void* o) { d.register_anonymous_variables(1, o); },
       "maps are empty but var_refs is not"},
    };
    // Each case runs as its own death test. The streamed c.what names the failing case.
    for (auto& c: cases)
      EXPECT_DEATH(
        {
          static int owner;
          bdd_dict d;
          c.leave(d, &owner);
        },
        c.message)
        << c.what;
  }
}

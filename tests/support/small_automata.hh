// Small automata for the tests of the transformations and the
// complementations, and checks of whether an automaton accepts an
// ultimately periodic word.
#ifndef TESTS_SUPPORT_SMALL_AUTOMATA_HH
#define TESTS_SUPPORT_SMALL_AUTOMATA_HH

#include <bdd.h>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "omega/misc/destroy_handle.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace test
{
  // A state released by destroy() when the handle goes.
  typedef omega::destroy_handle<omega::state> state_handle;
  inline state_handle own(omega::state* s)
  {
    return state_handle(s);
  }

  // Whether `owner` owns the variable of proposition `name`.
  bool registered(const omega::bdd_dict& dict, const char* name,
                  const void* owner);

  // An explicit automaton with string labels, its propositions and
  // acceptance conditions registered in the dictionary.
  class builder
  {
  public:
    explicit builder(omega::bdd_dict& dict)
      : aut(new omega::tgba_explicit_string(&dict))
    {
    }

    // The variable of proposition `name`, registered for the automaton.
    bdd p(const char* name);
    // Declares acceptance conditions named `names`, in that order; call
    // before adding transitions.
    void acc_conds(const std::vector<std::string>& names);
    // The acceptance condition `name`, declared earlier.
    bdd acc(const std::string& name);
    // Appends a transition; the states are created when absent, the first
    // one becoming initial.
    omega::tgba_explicit_string::transition* edge(const std::string& src,
                                                  const std::string& dst,
                                                  bdd cond = bddtrue,
                                                  bdd acc = bddfalse);
    // A state with no transition.
    void state(const std::string& name);

    std::unique_ptr<omega::tgba_explicit_string> aut;
  };

  // One transition of a random automaton: destination, condition as two
  // bits (for propositions a, b: 0 = !a&!b ... 3 = a&b, 4 = true,
  // 5 = a, 6 = !b) and acceptance marks as bits.
  struct rnd_edge
  {
    int dst;
    int cond;
    unsigned marks;
  };

  struct rnd_graph
  {
    int conds;
    std::vector<std::vector<rnd_edge>> edges;
  };

  // Without `acceptance`, the automaton has no acceptance condition.
  rnd_graph random_graph_desc(std::mt19937& gen, int max_states = 6,
                              bool acceptance = true);

  // The automaton of `g` over propositions a and b, states named "q0",
  // "q1", ..., conditions named `prefix` followed by 0, 1, 2.
  std::unique_ptr<omega::tgba_explicit_string>
  build_random(omega::bdd_dict& dict, const rnd_graph& g,
               const std::string& prefix = "c");

  // An ultimately periodic word over a and b: each letter a valuation
  // (bit 0 = a, bit 1 = b).
  struct lasso_word
  {
    std::vector<int> prefix;
    std::vector<int> cycle;
  };

  lasso_word random_word(std::mt19937& gen);

  // Whether `aut` has an accepting run on `w` (Couvreur's check on the
  // product with the word's automaton).
  bool accepts(const omega::tgba* aut, const lasso_word& w);

  // Expects every automaton of `others` to accept exactly the words that
  // `ref` accepts, on `words` random words; `round` names the case.
  void expect_same_words(std::mt19937& gen, const omega::tgba* ref,
                         std::initializer_list<const omega::tgba*> others,
                         int round, int words = 4);

  // Whether `aut` has an accepting run at all.
  bool nonempty(const omega::tgba* aut);

  // The transitions of the state `s` of `aut`, each as the destination's
  // text, the condition and the acceptance conditions.
  struct seen_edge
  {
    std::string dst;
    bdd cond;
    bdd acc;
    bool operator==(const seen_edge& o) const
    {
      return dst == o.dst && cond == o.cond && acc == o.acc;
    }
  };
  std::vector<seen_edge> edges_of(const omega::tgba* aut,
                                  const omega::state* s);
  std::vector<seen_edge> init_edges(const omega::tgba* aut);

  // Counts reachable states and transitions.
  std::pair<unsigned, unsigned> count(const omega::tgba* aut);
}

// Small automata over the propositions a and b for the tests of the
// complementations, and an acceptance check of ultimately periodic words
// that uses nothing but the automaton interface.
namespace ab_automata
{
  // The dictionary of the tests: it keeps the variables of a and b for
  // itself (see letters_bdd) and gives them back before it dies.
  class dict : public omega::bdd_dict
  {
  public:
    ~dict() override { unregister_all_my_variables(this); }
  };

  // A letter: bit 0 is a, bit 1 is b.
  typedef int letter;

  // One transition: the letters it reads (bit l set: letter l) and its
  // acceptance conditions (bit i: condition "c<i>").
  struct tr
  {
    int src;
    int dst;
    unsigned letters;
    unsigned acc;
  };

  struct desc
  {
    int states;
    int conds;
    std::vector<tr> edges;
  };

  // The automaton of `d`: states labelled 1 .. states (0 of the table is
  // label 1, the initial state), propositions a and b, conditions c0, ...
  std::unique_ptr<omega::tgba_explicit_number> build(omega::bdd_dict& dict,
                                                     const desc& d);

  // The condition of a letter set over a and b, whose variables the
  // dictionary keeps for itself.
  bdd letters_bdd(omega::bdd_dict& dict, unsigned letters);

  // A random automaton: each state reads each letter towards at most one
  // destination when `deterministic`, else towards up to two.  With
  // `weak`, acceptance is decided per SCC: all the transitions inside an
  // SCC carry the only condition, or none does.
  desc random_desc(std::mt19937& gen, int max_states, int conds,
                   bool deterministic, bool weak = false);

  struct lasso
  {
    std::vector<letter> prefix;
    std::vector<letter> cycle; // never empty
  };

  lasso random_lasso(std::mt19937& gen);

  // Whether some run of `aut` on `w` is accepting: the reachable part of
  // the product of `aut` with the word is explored, and an SCC of the
  // word's cycle whose transitions carry every acceptance condition is
  // looked for.
  bool accepts(const omega::tgba* aut, omega::bdd_dict& dict, const lasso& w);

  // Whether `aut` accepts some word (Couvreur's check).
  bool nonempty(const omega::tgba* aut);
}

#endif

// The timed generator of the default route: one parsed network of timed
// automata, the evaluator prepared for it, and the successor computation of
// its zone graph, alone or in synchronous product with the BDD-labelled
// property automaton.
//
// read() loads the model: it adds one global clock "_x"N per property
// clock, expands process instances and select bindings into plain records,
// binds the property's atoms (the texts of the dictionary's var_expr_map)
// to model expressions, indexes the property automaton's edges per state,
// computes the property-dependent clock bounds and registers one acceptance
// variable per process with a Büchi location.
//
// All requests work on one state at a time: the evaluator is bound to the
// buffer being worked on, so calls must not interleave.
#ifndef TIMED_TGBA_GEN_HH
#define TIMED_TGBA_GEN_HH

#include <bdd.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nta/system.hh"
#include "omega/misc/fixpool.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "src/edges/edge_index.hh"
#include "timed/evaluator.hh"
#include "timed/timed_core.hh"
#include "timed/tgba_state.hh"

namespace rovozo
{
  typedef omega::explicit_conf<
    omega::tgba_explicit<omega::state_explicit_formula>,
    omega::state_explicit_formula>
    property_automaton;

  // The successor lists that the generator fills for the automata's
  // iterators.  The list holds the single reference of every state.
  struct tgba_callback_context
  {
    std::vector<XYZ::tgba_State*> states;
    uint32_t clocks;
    uint32_t stateSize;
    omega::fixed_size_pool* pool;
  };

  struct tgba_callback_context_product
  {
    std::vector<std::pair<XYZ::tgba_State*, const XYZ::edge_tgba*>> states;
    // With the generator's clock marks on, one entry per state: see
    // tgba_Gen::mark_clocks.
    std::vector<uint64_t> clockMarks;
    uint32_t clocks;
    uint32_t stateSize;
    omega::fixed_size_pool* pool;
  };

  // Append a pooled copy of the successor buffer (with its property edge)
  // to the context's list; `ctx` is the matching context.
  void tgba_transition_callback(void* ctx, char* buf);
  void tgba_transition_callback_product(
    void* ctx, std::pair<char*, const XYZ::edge_tgba*> succ);

  class tgba_Gen : public timed_core
  {
  public:
    // The property automaton is not owned and must outlive the generator.
    // The model gets one global clock per property clock numbered in the
    // process, unless `model_alone`: then it gets none, and the property
    // must have no clock atom (the model's own state space is listed over
    // a trivial automaton, the same whatever property the run checks).
    explicit tgba_Gen(property_automaton* property, bool model_alone = false);
    ~tgba_Gen() override;
    tgba_Gen(const tgba_Gen&) = delete;
    tgba_Gen& operator=(const tgba_Gen&) = delete;

    // Loads the model file (see the file comment).  Failures: a file that
    // cannot be opened or a model with errors (std::runtime_error), an
    // error while declarations are processed (std::runtime_error), a model
    // whose state does not fit the state layout (std::runtime_error); an
    // EvalError of a select range or of the clock bounds passes out.  An
    // atom text that does not parse ends the run with status 1.
    void read(std::string file);

    property_automaton* getProperty() const { return property; }
    omega::bdd_dict* getDict() const { return dict; }
    bdd getModelAcc() const { return allModelAcc; }
    bdd getNegModelAcc() const { return negModelAcc; }
    const std::vector<std::vector<XYZ::edge_tgba>>& getPropEdges() const
    {
      return propEdges;
    }

    // Successor generation.  Appends every successor of `state` (caller
    // owned, getStateSize() bytes) to ctx->states, the model's alone or
    // the product's with its property edge, in the order of the enabled
    // transitions, their zone pieces and the property edges; the list
    // owns the states.  An error state or an evaluation error met while
    // expanding a product state ends the run with its code (status
    // 200-205); the model alone gets an error successor instead.  Cost:
    // per enabled transition and zone piece, one successor computation
    // (invariants, delay, extrapolation: O(dim^2) each) per property edge.
    void get_successors(char* state, tgba_callback_context* ctx);
    void get_successors_product(char* state,
                                tgba_callback_context_product* ctx);
    // With marks on, get_successors_product also gives each successor
    // the clocks (bit k for clock k, the model's and the property's,
    // below 64) that the step assigns or that have no upper bound both in
    // the zone it leaves from (the source's, under the step's guards and
    // the property's clock atoms) and in the zone it reaches before
    // extrapolation.  These zones hold the valuations of every run that
    // takes the step, and the search meets finitely many of them: a clock
    // that grows for ever ends up in ones without an upper bound.  Off by
    // default.
    void mark_clocks(bool on) { markUnbounded = on; }
    // The valuation of the plain propositions in the state (null: the
    // state last bound), evaluated on a copy of it; an evaluation error
    // ends the run with its code.
    bdd current_condition(char* state);
    // The model's acceptance conditions in the state; ends the process
    // with the code of an error state.
    bdd accept_condition(char* state);

    // The state as the counter-example file shows it.
    std::string printState(char* state);

    // Steps of read: the model expressions of the atoms, the property's
    // edges per state, the property-dependent clock bounds and the model's
    // acceptance variables.
    void bdd2modelexprs();
    void processPropertyTgba();
    void computeLocLU_tgba();
    void set_model_acc();

  private:
    // One cube of a property edge's condition under one valuation: the
    // literals to check (compiled, as process -1) and the resets to run.
    struct Cube
    {
      std::vector<Evaluator::code_t> checks;
      std::vector<Evaluator::code_t> resets;
    };
    struct CubeKey
    {
      const XYZ::edge_tgba* edge;
      int valuation;
      bool operator==(const CubeKey& o) const
      {
        return edge == o.edge && valuation == o.valuation;
      }
    };
    struct CubeKeyHash
    {
      size_t operator()(const CubeKey& k) const;
    };
    struct CubeList
    {
      bdd valuation; // keeps the key's BDD alive
      std::vector<Cube> cubes;
    };

  public:
    property_automaton* property;
    omega::bdd_dict* dict;
    std::map<int, NTA::expression_t> atomExprs;
    std::map<int, NTA::expression_t> negAtomExprs;
    std::vector<bdd> modelAcc;
    bdd allModelAcc;
    bdd negModelAcc;
    std::vector<std::vector<XYZ::edge_tgba>> propEdges;

  private:
    bool condOnZone; // a plain proposition reads a clock
    std::vector<Atom> plainAtoms;
    std::vector<bdd> accMinterm;
    bdd propClockSet; // var_set & cc_var_set
    std::unordered_map<CubeKey, CubeList, CubeKeyHash> cubeCache;
    std::unordered_map<uint64_t, bdd> condCache;
    std::vector<uint64_t> condBits;
    // The valuation of the state whose product successors were computed
    // last, kept for the one current_condition that follows (it points
    // into condCache or at wideCondition).
    const char* lastSource;
    const bdd* lastCondition;
    // The valuation last made when there are too many plain propositions
    // to cache valuations by their bits.
    bdd wideCondition;

    void compilePrepared() override;
    const CubeList& cubesFor(const XYZ::edge_tgba* k, const bdd& m);
    // The property's text that BDD variable `var` stands for, as written.
    std::string placeOf(int var) const;
    // The plain valuation of the state (cached by its bits); an evaluation
    // error ends the run with its code.  The reference stays valid until
    // the next call or the next read.
    const bdd& valuation(char* state);
  };
}

#endif

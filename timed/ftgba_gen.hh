// The timed generator of the fast route: the zone graph of the network of
// timed automata in synchronous product with the fast property automaton,
// whose transitions carry a cube over the proposition dictionary and a mark
// set over the acceptance-mark dictionary.
//
// read() loads the model with one global clock "_x"N per property clock,
// binds every atom of the proposition dictionary to the model expression
// whose text the model-only generator wrote for it, and computes the clock
// bounds of every property state.  The property automaton and both
// dictionaries are only read, never changed, so several generators (one
// per checking thread) can share them; each generator owns its model,
// evaluator and tables and serves one request at a time.
//
// The property-state slot of a buffer holds the fast automaton's state
// number minus one.
#ifndef TIMED_FTGBA_GEN_HH
#define TIMED_FTGBA_GEN_HH

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/misc/fixpool.hh"
#include "timed/ftgba_state.hh"
#include "timed/timed_core.hh"

namespace rovozo
{
  // The successor lists that the generator fills for the fast automata's
  // iterators.  The list holds the single reference of every state; the
  // transitions belong to the property automaton.
  struct callback_context
  {
    std::vector<XYZ::ftgba_State*> states;
    uint32_t clocks;
    uint32_t stateSize;
    omega::fixed_size_pool* pool;
  };

  struct callback_context_product
  {
    std::vector<std::pair<XYZ::ftgba_State*, const omega::transition*>> states;
    uint32_t clocks;
    uint32_t stateSize;
    omega::fixed_size_pool* pool;
  };

  // Append a pooled copy of the successor buffer (with its property
  // transition) to the context's list; `ctx` is the matching context.
  void ta_transition_callback(void* ctx, char* buf);
  void ta_transition_callback_product(
    void* ctx, std::pair<char*, const omega::transition*> succ);

  class ftgba_Gen : public timed_core
  {
  public:
    // A property guard: one model expression, empty for true.
    struct PropGuard
    {
      NTA::expression_t guard;
    };
    // (positive, atom name) literals; atom names to model texts.
    typedef std::vector<std::pair<bool, std::string>> Literals;
    typedef std::map<std::string, std::string> NameMap;

    // `a` must be a fast explicit automaton to be loaded: any other (or
    // none) leaves the generator without property and dictionary, and
    // read refuses it.
    explicit ftgba_Gen(const omega::fasttgba* a);
    ~ftgba_Gen() override;
    ftgba_Gen(const ftgba_Gen&) = delete;
    ftgba_Gen& operator=(const ftgba_Gen&) = delete;

    // Loads the model file (see the file comment).  Failures: a generator
    // without property, a file that cannot be opened, a model with
    // errors, an error while declarations are processed, a model or
    // property that does not fit the state layout, an atom without model
    // text, a process with a Büchi location but no registered mark
    // (std::runtime_error); an atom text that does not parse ends the run
    // with status 1.
    void read(std::string file);

    const omega::fasttgbaexplicit* getProperty() const { return property; }
    omega::ap_dict* getDict() const { return dict; }
    omega::acc_dict* getAcc() const;

    // Successor generation.  Appends every successor of `state` (caller
    // owned, getStateSize() bytes) to ctx->states, the model's alone or
    // the product's with its property transition, in the order of the
    // enabled transitions, their zone pieces and the property
    // transitions; the list owns the states.  An error state or an
    // evaluation error met while expanding a product state ends the run
    // with its code (status 200-205); the model alone gets an error
    // successor instead.  Cost: per enabled transition and zone piece, one
    // successor computation (O(dim^2) zone work) per matching property
    // transition.
    void get_successors(char* state, callback_context* ctx);
    void get_successors_product(char* state, callback_context_product* ctx);
    // The valuation of the plain propositions (kinds 0 and 1) in the state
    // (null: the state last bound), evaluated on a copy of it; the other
    // atoms stay free.  An evaluation error ends the run with its code.
    omega::cube current_condition(char* state);
    // The marks of the processes in Büchi locations; ends the process with
    // the code of an error state.
    omega::markset acceptance_marksInModel(char* state);

    // Steps of read.
    void atom2modelexprs();
    void computeLocLU_tgba();

    // Property guards.  buildPropGuard conjoins the literals' model
    // expressions (a text that is no expression of a supported type
    // throws std::runtime_error); evalPropGuard reads the guard on a copy
    // of `state` (an evaluation error throws std::runtime_error) and
    // leaves the evaluator bound to `state`.
    PropGuard buildPropGuard(const Literals& literals, const NameMap& names);
    bool evalPropGuard(char* state, const PropGuard& guard);
    // The guard below one time unit of the auxiliary clock, and from one
    // time unit on; needs addAuxClock.
    std::pair<NTA::expression_t, NTA::expression_t>
    addAuxToGuard(const PropGuard& guard);

    const omega::fasttgbaexplicit* property;
    omega::ap_dict* dict;
    std::vector<NTA::expression_t> atomExprs;
    std::vector<NTA::expression_t> negAtomExprs;

  private:
    // One property transition as the product step reads it: the plain
    // literals it requires (bit masks over the plain atoms), the compiled
    // clock checks and resets, and its destination slot.
    struct Step
    {
      const omega::transition* t;
      bool live; // the cube is consistent
      std::vector<uint64_t> requireTrue;
      std::vector<uint64_t> requireFalse;
      std::vector<Evaluator::code_t> checks;
      std::vector<Evaluator::code_t> resets;
      uint16_t dst;
    };

    void compilePrepared() override;
    // The plain valuation of the state into valBits; errors end the run.
    void valuation(char* state);
    bool matches(const Step& step) const;

    std::vector<std::vector<Step>> steps; // by state number - 1
    std::vector<Atom> plainAtoms;         // in atom order
    std::vector<int32_t> procMark;        // -1: no Büchi location
    bool condOnZone;                      // a plain atom reads a clock
    std::vector<uint64_t> valBits;
    // The state whose product successors were computed last, whose
    // valuation valBits still holds for the current_condition that follows.
    const char* lastSource;
  };

  // Conjoins e into acc (acc empty: acc becomes e).
  void addConj(NTA::expression_t& acc, const NTA::expression_t& e);
  // A comparison over clocks: a guard type that is not integral.
  bool isClockExpr(const NTA::expression_t& e);
  // A constraint on a clock difference.
  bool isDiffExpr(const NTA::expression_t& e);
}

#endif

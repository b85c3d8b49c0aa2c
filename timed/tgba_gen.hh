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
#include "timed/tgba_state.hh"

namespace rovozo
{
  typedef omega::explicit_conf<
    omega::tgba_explicit<omega::state_explicit_formula>,
    omega::state_explicit_formula> property_automaton;

  // A priority vector: [channel or internal priority, priorities of the
  // participating processes from highest to lowest].
  class PrioVal : public std::vector<int32_t>
  {
  public:
    // One element, the smallest integer, when `declared`; empty otherwise.
    explicit PrioVal(bool declared);
    // Sorts the elements after the first in descending order.
    void finalize();
    // Raises `max` to this vector: compared over their common length, a
    // greater vector replaces max, an equal prefix cuts max to it.
    void updateMax(PrioVal& max) const;
  };

  // One enabled transition of the network: the starting edge (internal or
  // sending) first, then the receiving edges.
  template <class Edge>
  struct EnabledInfo
  {
    PrioVal prio;
    std::vector<Edge> edges;
    bool valid;

    EnabledInfo(Edge first, int32_t a, int32_t b)
      : prio(false), edges(1, first), valid(true)
    {
      prio.push_back(a);
      prio.push_back(b);
    }
  };

  // State-sized blocks in one contiguous array; the last block is the
  // scratch block.  Blocks are addressed by index, since appending may
  // move the array.
  class BlockList
  {
  public:
    explicit BlockList(uint32_t blockSize = 0) { reset(blockSize); }
    // One zeroed block.
    void reset(uint32_t blockSize);
    uint32_t blockSize() const { return size_; }
    size_t count() const { return bytes_.size() / (size_ ? size_ : 1); }
    char* block(size_t j) { return bytes_.data() + j * size_; }
    char* scratch() { return bytes_.data() + bytes_.size() - size_; }
    // Keeps the scratch block; the new scratch block is a copy of it.
    void append();
    // Drops the last kept block (the scratch block moves down).
    void drop();

  private:
    uint32_t size_;
    std::vector<char> bytes_;
  };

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
    uint32_t clocks;
    uint32_t stateSize;
    omega::fixed_size_pool* pool;
  };

  void tgba_transition_callback(void* ctx, char* buf);
  void tgba_transition_callback_product(
    void* ctx, std::pair<char*, const XYZ::edge_tgba*> succ);

  class tgba_Gen
  {
  public:
    // One edge of one process with all select variables fixed.
    struct EdgeInfo
    {
      NTA::expression_t guard;
      NTA::expression_t assign;
      NTA::expression_t syncExpr;
      int32_t sync;     // -1 none, 0 receive, 1 send
      int32_t dst;      // target location number
      int32_t procId;
      // Compiled forms (Evaluator::no_code: evaluate the expression).
      Evaluator::code_t guardCode;
      Evaluator::code_t assignCode;
      Evaluator::code_t syncCode;

      EdgeInfo();
      // A copy of `from` with the symbol replaced in the three expressions.
      static EdgeInfo assignSubst(const EdgeInfo& from,
                                  const NTA::symbol_t& symbol,
                                  const NTA::expression_t& value);
    };

    // One location of one process.
    struct StateInfo
    {
      bool urgent;
      bool committed;
      bool buchi;
      NTA::expression_t inv;
      std::vector<EdgeInfo> edges;
      std::string name;
      Evaluator::code_t invCode;
      bool sends;   // some edge leaving it sends

      StateInfo();
    };

    typedef EnabledInfo<const EdgeInfo*> Enabled;

    explicit tgba_Gen(property_automaton* property);
    ~tgba_Gen();
    tgba_Gen(const tgba_Gen&) = delete;
    tgba_Gen& operator=(const tgba_Gen&) = delete;

    // Loads the model file (see the file comment).  Failures: a file that
    // cannot be opened or a model with errors (std::runtime_error), an
    // error while declarations are processed (std::runtime_error), a model
    // whose state does not fit the state layout (std::runtime_error); an
    // EvalError of a select range or of the clock bounds passes out.  An
    // atom text that does not parse ends the run with status 1.
    void read(std::string file);

    // The evaluator (replaced by every read); the driver sets its
    // local_bounds after read.
    Evaluator& evaluator() { return *ev; }
    NTA::TimedAutomataSystem& model() { return *sys; }

    // Layout.
    uint32_t getStateSize() const { return stateSize; }
    uint32_t getOffVar() const { return offVar; }
    uint32_t getProcCount() const { return procCount; }
    uint32_t clockCount() const { return ev->clocks.dim - 1; }
    property_automaton* getProperty() const { return property; }
    omega::bdd_dict* getDict() const { return dict; }
    bdd getModelAcc() const { return allModelAcc; }
    bdd getNegModelAcc() const { return negModelAcc; }
    const std::vector<std::vector<XYZ::edge_tgba>>& getPropEdges() const
    {
      return propEdges;
    }
    const std::vector<std::vector<StateInfo>>& getStateInfos() const
    {
      return stateInfos;
    }

    // Successor generation.
    void initial(char* buf);
    void get_successors(char* state, tgba_callback_context* ctx);
    void get_successors_product(char* state, tgba_callback_context_product* ctx);
    void listEnabled(char* state, BlockList& blocks,
                     std::vector<Enabled>& enabled, bool& urgent);
    bool isUrgent(char* state);
    bool evalInv();
    // The valuation of the plain propositions in the state (null: the
    // state last bound), evaluated on a copy of it; an evaluation error
    // ends the run with its code.
    bdd current_condition(char* state);
    // The model's acceptance conditions in the state; ends the process
    // with the code of an error state.
    bdd accept_condition(char* state);
    void makeErrState(char* buf, int32_t code);
    uint16_t getError(const char* state) const;
    bool isErrState(const char* state) const;
    uint16_t getPropState(const char* state) const;

    // Printers.
    std::string showNode(char* state);
    std::string printState(char* state);
    std::string printLoction(char* state);
    std::string printVars();
    std::string showEdge(const EdgeInfo* e);
    std::string showEdge1(const EdgeInfo* e);

    // Expansion steps of read.
    void processInstance(const NTA::instance_t& instance,
                         std::vector<NTA::instance_t>& out);
    void processEdge(int32_t process, const NTA::edge_t& edge,
                     std::vector<EdgeInfo>& out);
    void bdd2modelexprs();
    void processPropertyTgba();
    void computeLocLU_tgba();
    void set_model_acc();

    // Auxiliary clock and single expressions.
    void addAuxClock();
    void resetAuxClock();
    NTA::expression_t parseExpr(const char* text, bool newSyntax);
    int32_t runExpr(int32_t process, const NTA::expression_t& e, char* state);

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
      bdd valuation;   // keeps the key's BDD alive
      std::vector<Cube> cubes;
    };
    struct Atom
    {
      int var;
      Evaluator::code_t code;
    };

    std::unique_ptr<Evaluator> ev;
    std::unique_ptr<NTA::TimedAutomataSystem> sys;

  public:
    uint32_t offVar;
    uint32_t stateSize;
    uint32_t procCount;
    std::vector<std::vector<StateInfo>> stateInfos;
    std::vector<std::pair<int32_t, int32_t>> procInfo;
    char* curState;
    NTA::expression_t auxReset;
    int32_t propClockCount;
    property_automaton* property;
    omega::bdd_dict* dict;
    std::map<int, NTA::expression_t> atomExprs;
    std::map<int, NTA::expression_t> negAtomExprs;
    std::vector<bdd> modelAcc;
    bdd allModelAcc;
    bdd negModelAcc;
    std::vector<std::vector<XYZ::edge_tgba>> propEdges;

  private:
    layout_t layout;
    bool declared;            // the model declares priorities
    bool anyUrgentChannel;
    bool condOnZone;          // a plain proposition reads a clock
    std::vector<Atom> plainAtoms;
    std::vector<bdd> accMinterm;
    bdd propClockSet;         // var_set & cc_var_set
    std::unordered_map<CubeKey, CubeList, CubeKeyHash> cubeCache;
    std::unordered_map<uint64_t, bdd> condCache;
    // The valuation of the state whose product successors were computed
    // last, kept for the one current_condition that follows.
    const char* lastSource;
    bdd lastCondition;
    std::vector<Evaluator::code_t> cutCodes;   // inequality, negation
    // Scratch of the requests, kept between them.
    BlockList blocks;
    BlockList urgencyBlocks;
    std::vector<Enabled> enabled;
    std::vector<Enabled> urgencyEnabled;
    std::vector<char> work;
    std::vector<char> condBuf;
    std::vector<char> cutStack;
    std::vector<uint8_t> cutChoice;
    std::vector<std::vector<const EdgeInfo*>> receivers;
    std::vector<int32_t> touchedChannels;
    std::vector<char> committed;

    void bind(char* state);
    bool runBool(int32_t process, Evaluator::code_t code,
                 const NTA::expression_t& e);
    void runUpdate(int32_t process, Evaluator::code_t code,
                   const NTA::expression_t& e);
    int32_t channelOf(const EdgeInfo& e);
    Evaluator::code_t tryCompile(int32_t process, const NTA::expression_t& e);
    const CubeList& cubesFor(const XYZ::edge_tgba* k, const bdd& m);
    bdd valuation(char* state);
    // Cut enumeration of `buf`; each leaf is handed to `leaf`.
    template <class Leaf> void enumerateCuts(char* buf, Leaf leaf);
    template <class Leaf> void cutLevel(size_t depth, Leaf& leaf);
    // Applies urgency, invariants, delay and cuts or extrapolation to the
    // bound buffer after its transition; false when the invariants fail.
    template <class Leaf> bool finishSuccessor(char* buf, Leaf leaf);
    template <class Piece> void priorityPasses(char* state, Piece piece,
                                               bool product);
    // The enabled transitions of a successor request into blocks and
    // enabled; an escaping evaluation error ends the run (product) or
    // becomes the scratch block's error (model only).
    void listAll(char* state, bool product);
    // Moves the processes of the entry to their targets and runs their
    // updates on the bound buffer.
    void applyTransition(char* buf, const Enabled& entry);
    void compilePrepared();
    std::string errorText(const char* state) const;
    std::string locationList(const char* state) const;
  };
}

#endif

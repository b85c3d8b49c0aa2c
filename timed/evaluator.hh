// The evaluator of a network of timed automata: the layout of the model's
// declarations in the timed state buffer and in non-state storage, the
// evaluation of expressions, updates and model functions on a bound buffer,
// the clock bounds of every location and the extrapolation of zones.
//
// The timed state buffer of a network of P processes with S state slots and
// D = clocks + 1 is laid out as follows (byte offsets; machine byte order):
//   0 .. 2P-1        16-bit location number of process i at 2i
//   2P               16-bit property-automaton state
//   2P+2             16-bit error code (0, or an EvalError code)
//   2P+4 .. V-1      zero padding, V = (2P + 7) & ~3
//   V .. V+4S-1      32-bit state slots (variables, flattened)
//   V+4S ..          D x D raw bounds of the zone, row-major
// layout_t computes these numbers.
//
// Expressions are compiled once per (expression, process) into a flat code
// in which every variable is already resolved to its storage; evaluation
// walks that code on the bound buffer without looking names up and without
// allocating.
#ifndef TIMED_EVALUATOR_HH
#define TIMED_EVALUATOR_HH

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nta/expression.hh"
#include "nta/statement.hh"
#include "nta/system.hh"
#include "timed/bound_graph.hh"
#include "timed/clocks.hh"

namespace rovozo
{
  // The result of an evaluation: a value, or a reference to storage (for a
  // clock, channel or process: a null base and its number in index).
  struct EvalValue
  {
    bool isReference;
    int32_t value;
    int32_t* base;
    int32_t index;
    int32_t count;

    EvalValue()
      : isReference(false),
        value(0),
        base(nullptr),
        index(0),
        count(0)
    {
    }
    static EvalValue of(int32_t v)
    {
      EvalValue e;
      e.value = v;
      return e;
    }
    int32_t get() const
    {
      return isReference ? (base != nullptr ? base[index] : index) : value;
    }
  };

  // An error found while evaluating the model on a state; the generators
  // turn it into an error state that carries the code.
  class EvalError : public std::exception
  {
  public:
    explicit EvalError(int32_t code)
      : code(code)
    {
    }
    ~EvalError() override {}
    const char* what() const noexcept override;
    int32_t getCode() const { return code; }
    // The text of a code ("Unknown error" for codes without one).
    static const char* text(int32_t code);

    int32_t code;
  };

  enum eval_error_code : int32_t
  {
    err_divide_by_zero = 200,
    err_index_out_of_bounds = 201,
    err_out_of_range = 202,
    err_invalid_shift = 203,
    err_negative_clock = 204,
    err_invariant = 205,
    err_time_deadlock = 206
  };

  [[noreturn]] void emitError(int32_t code);

  // The location area of a bound buffer: P location numbers, then the
  // property state and the error code.
  struct Locations
  {
    uint16_t* p;
    Locations()
      : p(nullptr)
    {
    }
    explicit Locations(uint16_t* p)
      : p(p)
    {
    }
    uint16_t& operator[](size_t i) const { return p[i]; }
  };

  // Private to the clock bounds (timed/evaluator_flow.hh).
  struct FlowSource;
  struct CopyGroup;

  // The byte layout of a state buffer.
  struct layout_t
  {
    uint32_t processes; // P
    uint32_t offVar;    // V: byte offset of the state slots
    uint32_t slots;     // S
    uint32_t dim;       // D
    uint32_t offZone;   // V + 4S
    uint32_t stateSize; // V + 4(S + D*D)

    // Throws ModelError when a location number or the process count does
    // not fit the 16-bit slots.
    static layout_t make(uint32_t processes, uint32_t slots, uint32_t dim);
  };

  class Evaluator
  {
  public:
    struct VarData
    {
      int32_t kind; // 0 clock, 1 scalar, 2 channel, 3 array/record, 4 process
      int32_t storage; // 2 state slot, 0 constant, 1 meta/local (in values)
      int32_t offset;
      int32_t count;
      int32_t min;
      int32_t max;
    };

    struct FuncData
    {
      NTA::function_t* function;
    };

    struct NamedInstance
    {
      NTA::instance_t instance;
      std::string name;
    };

    // A diagonal constraint that splits zones before they are
    // extrapolated: x_i - x_j < bound (strict) or <= bound, and its
    // negation x_j - x_i <= -bound or < -bound.  The model expressions are
    // those the model writes (empty for a cut that no expression writes as
    // it stands: one made for each value of a variable, or carried back
    // through a copy); `process` is the scope they are read in.
    //
    // `reads` says which way round the model may read it: bit 1 the
    // inequality (a valuation that satisfies it must stay one that does),
    // bit 2 its negation.
    struct Cut
    {
      NTA::expression_t inequality;
      NTA::expression_t negation;
      int32_t process;
      int32_t i = -1, j = -1;
      int32_t bound = 0;
      bool strict = false;
      uint8_t reads = 3;
    };

    // (upper, lower) constants of one clock.
    typedef std::pair<int32_t, int32_t> Bound;
    typedef std::vector<Bound> Bounds;
    typedef std::pair<NTA::symbol_t, int32_t> Key;

    // A compiled expression.
    typedef int32_t code_t;
    enum : code_t
    {
      no_code = -1
    };

    Clocks clocks;
    // Every variable by symbol and process (-1: global).  The map's order
    // follows symbol addresses, which change with allocation; varOrder
    // holds the keys in the order they were declared, the order in which
    // variables are printed.  Written through setVar only.
    std::map<Key, VarData> vars;
    std::vector<Key> varOrder;
    std::map<Key, FuncData> funcs;
    int32_t* data;
    bool local_bounds;
    std::vector<int32_t> initialValues;
    std::vector<int32_t> values;
    // The declared range of every state slot (one per entry of
    // initialValues) and of every entry of values: each field of a record
    // and each element of an array has the range of its own type.
    struct SlotRange
    {
      int32_t min;
      int32_t max;
    };
    std::vector<SlotRange> slotRanges;
    std::vector<SlotRange> valueRanges;
    std::vector<NamedInstance> instances;
    std::vector<NTA::symbol_t> clockSymbols;
    // Every channel number, global or a process's own: a channel declared
    // in a template gets numbers of its own in each process (it is keyed
    // by symbol and process in vars, like the template's variables).
    std::vector<NTA::symbol_t> channels;
    // Per channel number: whether the channel is urgent, broadcast, and
    // its priority.  The three grow with channels, so that every channel
    // number has an entry in each; a process's own channel keeps the
    // default channel priority, which no priority declaration can change.
    std::vector<bool> urgentChannels;
    std::vector<bool> broadcastChannels;
    std::vector<int32_t> channelPriority;
    // The default channel priority (that of internal moves), read from the
    // system by processDeclGlobals.
    int32_t defaultChannelPriority = 0;
    // Whether the model declares channel or process priorities: a lower
    // priority edge then fires only where the guards of the higher ones
    // fail, so every guard is read both ways round.
    bool priorities = false;
    Locations locations;
    std::vector<std::map<int32_t, Bounds>> locClockLimits;
    Bounds clockLimits;
    std::vector<Bounds> propClockLimits;
    std::vector<Cut> cuts;

    Evaluator();
    Evaluator(const Evaluator&) = delete;
    Evaluator& operator=(const Evaluator&) = delete;
    ~Evaluator();

    // Declarations.
    // Enters or replaces the variable of `key`; a new key goes to the end
    // of varOrder.  O(log n) for n variables.
    void setVar(const Key& key, const VarData& data);
    // Lay the declarations out: the global ones of `system` (functions,
    // then variables, then the channel priorities), the processes and
    // their own declarations, one declaration (`local`: kept outside the
    // state, as meta variables are), one function.  Throw ModelError for a
    // declaration the state cannot hold and EvalError for an initialiser
    // that cannot be evaluated.  O(v) for v values declared.
    void processDeclGlobals(NTA::TimedAutomataSystem& system);
    void processDecl(const std::vector<NTA::instance_t>& processes);
    void processSingleDecl(NTA::symbol_t symbol, NTA::expression_t init,
                           int32_t process, bool local);
    void processFunctionDecl(NTA::function_t& function, int32_t process);
    // Appends the flattened values of an initialiser to list, which holds
    // the values of one variable from its first on; a missing value takes
    // the default of its slot's range in ranges.
    void parseArrayValue(NTA::expression_t init, NTA::type_t type,
                         std::vector<int32_t>& list, int32_t process,
                         const std::vector<SlotRange>& ranges);
    // Appends the range of every scalar of a value of the type, in the
    // order of its flattened layout.
    void appendRanges(int32_t process, NTA::type_t type,
                      std::vector<SlotRange>& out);
    // The range of a scalar of the type: [0, 1] for a boolean, every
    // 32-bit value for a constant, else its declared range.
    SlotRange scalarRange(int32_t process, NTA::type_t type);
    // The range of the scalar value at p, a slot of the bound buffer or an
    // entry of values; null for any other storage.
    const SlotRange* rangeAt(const int32_t* p) const;
    // Raises EvalError 202 after the inRange line when value is outside
    // range.
    void checkRange(const SlotRange& range, int32_t process,
                    const NTA::symbol_t& symbol, int32_t value);
    int32_t getElementCount(int32_t process, NTA::type_t type);
    int32_t getRecordElementIndex(int32_t process, NTA::type_t recordType,
                                  int32_t field);
    static NTA::type_t getBasicType(NTA::type_t type);
    // The declared range of an integer type (throws EvalError when its
    // bounds cannot be evaluated).
    std::pair<int32_t, int32_t> evalRange(int32_t process, NTA::type_t type);
    // The variable of a symbol in the process's scope, else the global
    // one; null when there is none.  The expression form looks through
    // indexing and fields to the variable.  Owned by vars; O(log n).
    VarData* getVarData(int32_t process, const NTA::symbol_t& symbol);
    VarData* getVarData(int32_t process, NTA::expression_t expr);
    FuncData* getFuncData(int32_t process, const NTA::symbol_t& symbol);
    // Where a variable's first value is: in the bound buffer for a state
    // slot, in values otherwise (null for an unknown symbol).
    int32_t* getValue(const VarData& var);
    int32_t* getValue(int32_t process, const NTA::symbol_t& symbol);
    bool inRange(int32_t process, const NTA::symbol_t& symbol, int32_t value);
    // "Process.name" for a process's own variable, the name otherwise.
    std::string getVarName(int32_t process, const NTA::symbol_t& symbol) const;
    // The priority of every channel declared so far: the default one,
    // then those of the system's channel priority declarations, whose
    // channel expressions are read in the global scope (ModelError for one
    // that names no channel).  O(channels + declared entries).
    void computeChannelPriorities(NTA::TimedAutomataSystem& system);
    // The kind of channel number `channel` (std::out_of_range for a
    // number that is not a channel).
    bool isChanUrgent(int32_t channel) const;
    bool isChanBcast(int32_t channel) const;
    int32_t clockCount() const
    {
      return static_cast<int32_t>(clockSymbols.size());
    }
    int32_t slotCount() const
    {
      return static_cast<int32_t>(initialValues.size());
    }
    // The variables in declaration order, "name=value; " each, constants
    // and non-state ones marked; O(values).
    std::string printVars();

    // Binds a state buffer: slots at byte V, locations at byte 0; the zone
    // follows the slots.
    void setData(int32_t* slots, Locations locs);
    // Binds a whole buffer laid out by `layout`.
    void bind(char* state, const layout_t& layout);

    // Evaluation of model expressions in the scope of a process (-1 for
    // the global scope) on the bound buffer: a value, an update, the
    // number of the clock, channel or process an expression names.  Each
    // compiles e first (cached) and throws EvalError (codes 200-205) for
    // an error of the model on this state.
    EvalValue eval(int32_t process, const NTA::expression_t& e);
    void evalCmd(int32_t process, const NTA::expression_t& e);
    int32_t resolveId(int32_t process, const NTA::expression_t& e);
    // Compiles once per (expression, process); run and runCmd evaluate the
    // compiled form on the bound buffer, in time linear in the code run,
    // without allocating, and throw EvalError.  An empty expression
    // compiles to the constant 1.  compile throws EvalError or ModelError
    // for an expression it cannot compile.
    code_t compile(int32_t process, const NTA::expression_t& e);
    EvalValue run(code_t c) { return evalNode(c); }
    void runCmd(code_t c) { evalNode(c); }
    // run(c).get() without the reference it may make: the integer value
    // of a condition.
    int32_t runInt(code_t c) { return intNode(c); }
    // Whether running the code changes nothing but the zone (no variable,
    // no message) and so may be run again with the same effect.
    bool isPure(code_t c) const;
    // The conjuncts of a compiled guard in order, split into those that
    // read no clock and may be run on the source state before the others
    // (same value, same error, whatever the others do) and the rest.
    // Both stay empty for no_code.
    void splitGuard(code_t c, std::vector<code_t>& early,
                    std::vector<code_t>& rest) const;
    // Evaluates at load time: state variables read their initial values.
    EvalValue evalStatic(int32_t process, const NTA::expression_t& e);

    // Clock bounds and extrapolation.
    // Raises `bounds` (clockLimits) to the constants e compares clocks
    // with.
    void setClockLimits(int32_t process, NTA::expression_t e, Bounds& bounds);
    void setClockLimits(int32_t process, NTA::expression_t e);
    // The range of values e may take, found without a state ([1, 1] for
    // an empty expression).
    std::pair<int32_t, int32_t> getRange(int32_t process, NTA::expression_t e);
    // Adds the inequality and its negation to cuts (both sides of == and
    // !=), once for each pair of clocks and each value of its constant
    // that it may compare; false when it is no inequality of two clocks or
    // adds nothing new.  O(pairs · values · log cuts).
    bool addCut(NTA::expression_t inequality, int32_t process,
                std::vector<Cut>& cuts);
    // The text of a cut, or of its negation.
    std::string cutText(const Cut& cut, bool negated) const;
    // The negated inequality, or an empty expression.
    static NTA::expression_t negIneq(NTA::expression_t e);
    // Marks in `resets` the clocks the edge's update sets, where known
    // before exploration.
    void collectResets(int32_t process, NTA::template_t* templ,
                       const NTA::edge_t& edge, std::vector<bool>& resets);
    // After the declarations: sizes the zone view and the bounds, and
    // computes the bounds of every location (computeLocClockLimits).
    void finalize();
    void computeLocClockLimits();
    // Closes clockLimits and every row of propClockLimits under the copies
    // the network's updates make, so that a constant a clock is compared
    // with reaches every clock whose value can flow into it.  Call it once
    // the generators have added their bounds, before the bounds are
    // cached; O(r * C * copies) for r rows and C clocks.
    void closeBounds();
    // Cuts whose constants need more than `limit` in magnitude and that
    // no expression of the model writes (they come from copies with large
    // offsets) are dropped, and their clocks are left out of
    // extrapolation instead (their largest bound); call it before
    // closeBounds.  O(cuts).
    void fitCuts(int32_t limit);
    // Installs in clocks.lu the bounds of the bound state's locations and
    // property state (or the global ones without local_bounds); O(P + b)
    // for P processes and b bounded clocks, O(P) when cached.
    void computeLocalBounds();
    // Once the bounds no longer change, computeLocalBounds may remember
    // what it installed for recent location vectors and property states;
    // on clears what it remembered, off (the default) stops it.
    void cacheLocalBounds(bool on);
    // The largest finite constant of clockLimits, of the locations'
    // bounds and of propClockLimits (0 when none is finite): no bound that
    // computeLocalBounds installs passes it; O(size of the tables).
    int32_t largestBound() const;
    // The cuts that split the zones of the bound state: those of the
    // locations of its processes and those of every state, as indices of
    // `cuts` in increasing order (out is cleared first).  O(P · cuts / 64
    // + listed), no allocation once out has grown.
    void activeCuts(std::vector<uint32_t>& out);
    // computeLocalBounds, then the zone view's extrapolation; the first
    // one after the zone view's resize with the bounds cached (final)
    // tells it the largest bound and whether cuts split zones
    // (Clocks::vouchBounds).
    void extrapolate();
    void print_LU_bundeds(std::ostream& out);
    // An empty bound vector (one pair of no-bound values per clock).
    Bounds noBounds() const;

  private:
    struct Node;
    struct AssignInfo;
    struct Alias;
    struct FuncCode;
    struct CallSite;
    struct Stmt;
    struct CExpr;
    struct CompileScope;
    struct Copy;

    std::vector<Node> nodes;
    std::vector<AssignInfo> assignInfos;
    std::vector<Alias> aliases;
    std::vector<FuncCode> funcCodes;
    std::map<std::pair<const NTA::function_t*, int32_t>, int32_t> funcIndex;
    // Functions whose bodies are to be compiled, and bodies compiled whose
    // calls are not checked yet; the function whose body is being
    // compiled (-1: none).
    std::vector<int32_t> pendingBodies;
    std::vector<int32_t> uncheckedBodies;
    int32_t compilingFunction = -1;
    std::vector<CallSite> callSites;
    std::vector<Stmt> stmts;
    std::vector<std::vector<int32_t>> procTables;
    std::vector<Copy> copies;
    // Compiled expressions by node and process; the entries keep their
    // expressions alive, so that a node address is never reused meanwhile.
    struct CacheEntry
    {
      NTA::expression_t expr;
      int32_t process;
      code_t code;
    };
    std::unordered_map<uint64_t, std::vector<CacheEntry>> cache;
    CompileScope* scope;
    int32_t returnState;
    EvalValue returnValue;
    // Per process, per location number: the bound vector (flat view of
    // locClockLimits); scratch bounds of computeLocalBounds.
    // Only the clocks that a location bounds at all are kept: per process
    // and location number, the range [first, second) of locBounds.
    struct LocBound
    {
      uint32_t clock;
      Bound bound;
    };
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> locBoundTable;
    std::vector<LocBound> locBounds;
    Bounds scratchBounds;
    // Direct-mapped: per entry, a key of the P locations, the property
    // state and local_bounds + 1 (0: empty), and the installed bounds.
    bool boundsCacheOn;
    std::vector<uint16_t> boundsKeys;
    std::vector<int32_t> boundsValues;
    // The stages of computeLocalBounds.  cachedBounds finds the entry of
    // the bound locations (key and value point at it) and installs its
    // bounds when it holds them (true); mergeLocationBounds raises the
    // global bounds to those of the locations and the property state into
    // scratchBounds; installBounds puts them in clocks.lu, as local_bounds
    // says.
    bool cachedBounds(uint16_t*& key, int32_t*& value);
    void mergeLocationBounds();
    void installBounds();

    // The stages of processSingleDecl, one per kind of declaration, each
    // for the symbol and process of `key`.  Storage: 2 state slot, 1 meta
    // or local, 0 constant.  They throw what processSingleDecl throws.
    void declareReference(const Key& key, const NTA::expression_t& init);
    void declareChannel(const Key& key, int32_t storage);
    void declareClock(const Key& key, int32_t storage);
    void declareAggregate(const Key& key, const NTA::expression_t& init,
                          int32_t storage);
    void declareScalar(const Key& key, const NTA::expression_t& init,
                       int32_t storage);
    // The stages of processDecl: process number i with its parameters,
    // functions and variables (throws as processDecl); its printed name,
    // "name[arguments]" for a member of a process set, whose member count
    // (at most 65535) goes to `members`.
    void declareProcess(int32_t i, const NTA::instance_t& inst);
    std::string instanceName(const NTA::instance_t& inst, int32_t& members);

    // Compilation.
    CExpr compileExpr(int32_t process, const NTA::expression_t& e);
    int32_t asInt(const CExpr& c, const NTA::expression_t& e);
    int32_t addNode(const Node& n);
    int32_t constNode(int32_t v);
    int32_t intOp(int32_t kind, int32_t a, int32_t b);
    CExpr compileBinary(int32_t process, const NTA::expression_t& e);
    CExpr compileConstraint(int32_t process, const NTA::expression_t& e);
    CExpr compileAssign(int32_t process, const NTA::expression_t& e);
    // compileExpr of an expression whose value is dropped: an update, an
    // expression statement, a for loop's initialisation or step, and in
    // them the operands of a comma and the branches of a conditional.
    // Only there may a clock be assigned: the value of a clock copy is a
    // clock's, not a number, so compileBinary throws ModelError for any
    // clock assignment (a copy or a set alike) met elsewhere.
    CExpr compileEffect(int32_t process, const NTA::expression_t& e);
    // The conditional e, with its branches compiled by compileEffect when
    // its value is `dropped`, else by compileExpr.
    CExpr compileChoice(int32_t process, const NTA::expression_t& e,
                        bool dropped);
    CExpr compileIdentifier(int32_t process, const NTA::expression_t& e);
    CExpr compileDot(int32_t process, const NTA::expression_t& e);
    CExpr compileCall(int32_t process, const NTA::expression_t& e);
    // The code of a function in a process: made on its first call with
    // its parameters, its body left pending (compileBodies).  Throws
    // ModelError for a function without a body.
    int32_t compileFunction(NTA::function_t* fn, int32_t process);
    // The parameters of function code f: a copy in local storage each,
    // or an alias of the function's scope for one passed by reference (a
    // clock or channel passed by value throws ModelError).
    void compileParams(NTA::function_t* fn, int32_t process, int32_t f);
    // Compiles the pending bodies one after the other (a call in a body
    // only adds its callee to the list), then checks the calls of the new
    // bodies (checkCalls).  O(size of the bodies) with no stack per
    // nested call.
    void compileBodies();
    // Throws ModelError for a function that calls itself, directly or
    // not, among the bodies compiled since the last check; marks CHECKED
    // every function whose calls are all compiled.  O(calls of the new
    // bodies).
    void checkCalls();
    // After a compilation failed: the functions not checked are made
    // again by the next call of them that is compiled.
    void forgetUnfinishedFunctions();
    int32_t compileStatement(int32_t process, NTA::Statement* s,
                             NTA::function_t* fn, uint32_t skip);
    int32_t compileLocalInit(int32_t process, const NTA::symbol_t& symbol,
                             const NTA::expression_t& init);
    int32_t assignInfo(int32_t process, const NTA::expression_t& target);
    bool isStaticallyKnown(int32_t process, const NTA::expression_t& e);

    // Analyses of compiled code.
    bool readsZone(int32_t n) const;
    bool cannotRaise(int32_t n) const;
    void conjuncts(int32_t n, std::vector<code_t>& out) const;

    // Evaluation.
    EvalValue evalNode(int32_t n);
    // The value of a node, without building a reference for plain reads.
    int32_t intNode(int32_t n);
    // intNode with constants and variables read in place.
    int32_t operand(int32_t n);
    int32_t binop(int32_t kind, int32_t a, int32_t b);
    void store(int32_t info, const EvalValue& target, int32_t v);
    EvalValue call(int32_t site);
    // Evaluates the arguments of a call site and binds them to the
    // parameters of its function; the body to run.
    int32_t bindArguments(int32_t site);
    // Runs a statement: 0 when it ends normally, 1 after a return (the
    // value in returnValue), 2 for a statement that cannot run.
    int32_t execStmt(int32_t s);
    int32_t execBlock(const Stmt& st);
    int32_t execLoop(const Stmt& st);
    void initLocal(int32_t init);
    int32_t clockOf(int32_t n);

    // Bounds.
    // What a reference parameter of a called function names: for each
    // clock or array it may be (a candidate), its clocks element by
    // element, `elements` a candidate: ids[c * elements + e] is element e
    // of candidate c, -1 where there is no clock.  Inside a function's
    // summary the ids are those of the summary (timed/evaluator_flow.hh).
    struct RefBinding
    {
      int32_t elements = 1;
      std::vector<int32_t> ids;
    };
    typedef std::map<NTA::symbol_t, RefBinding> ClockRefs;
    // The clocks that the clock term e may name, from the scope of
    // `process`, with the reference parameters of a called function bound
    // as `refs` says: one clock when its subscripts are known before
    // exploration (the answer is then true), every element of its array
    // when they are not, every clock when no array is seen.  For a term
    // of an array type, the first clock of each array it may be.
    bool clockCandidates(int32_t process, const NTA::expression_t& e,
                         std::vector<int32_t>& out,
                         const ClockRefs* refs = nullptr);
    // The clocks e names through a reference parameter of `refs`, its
    // subscripts selecting elements of the arrays the parameter may be
    // (false when e names none); what elementOffsets finds: the binding
    // of that parameter, and in `offsets` the elements e may select in
    // each of its candidates.  Both throw what evaluating a size or
    // subscript throws.
    bool refElements(int32_t process, const NTA::expression_t& e,
                     const ClockRefs& refs, std::vector<int32_t>& out);
    const RefBinding* elementOffsets(int32_t process,
                                     const NTA::expression_t& e,
                                     const ClockRefs& refs,
                                     std::vector<int32_t>& offsets);
    // The binding of a reference parameter of `elements` clocks to the
    // argument `arg`, read in the caller's scope (`refs` its own
    // parameters).
    void refArgument(int32_t process, const NTA::expression_t& arg,
                     const ClockRefs& refs, int32_t elements, RefBinding& out);
    void raiseBound(Bounds& bounds, int32_t clock, bool upper, int32_t c);
    // One comparison of clocks: its constant raises `bounds`; a diagonal
    // constraint becomes cuts and raises both clocks in clockLimits.
    void clockConstraint(int32_t process, const NTA::expression_t& e,
                         Bounds& bounds, uint8_t reads);
    struct EdgeFlow;
    struct UpdateEffect;
    struct Summaries;
    // The function bodies summarised so far, while computeLocClockLimits
    // runs (null otherwise).
    Summaries* summaries = nullptr;
    // Every copy that the network's updates make, as one graph over the
    // clocks: what clockLimits and the property states' rows are closed
    // under (closeBounds).
    BoundGraph copyGraph;
    uint32_t copyGraphClocks = 0; // its first nodes: clocks 0 .. this - 1
    // The cuts already listed, by pair of clocks (the smaller first) and
    // raw bound of that order: a cut and its negation are one entry.  The
    // pairs whose difference no cut keeps (too many values, or no end to
    // the closure under copies): their clocks are left out of
    // extrapolation.
    std::map<std::tuple<int32_t, int32_t, int64_t>, size_t> cutIndex;
    std::map<std::pair<int32_t, int32_t>, int32_t> cutsOfPair;
    std::set<std::pair<int32_t, int32_t>> exactPairs;
    // Where the diagonal constraint being read stands: the process and
    // location whose zones it must split (location -1: every zone), and
    // which way round it is read (the `reads` of Cut).  Set around the
    // reading of each guard and invariant.
    struct DiagonalSite
    {
      int32_t process = -1;
      int32_t location = -1;
      uint8_t reads = 3;
    };
    DiagonalSite diagonalSite;
    // The cuts read where they stand, before their closure: (process,
    // location, cut), location -1 for every zone.
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> cutSeeds;
    // The cuts of each location as a bit set over `cuts` of cutWords words:
    // per process and location number, the first word in locCutWords
    // (no_cut_set: none); globalCutWords for the cuts of every state;
    // scratchCutWords for activeCuts.
    static constexpr uint32_t no_cut_set = 0xffffffffu;
    std::vector<std::vector<uint32_t>> locCutTable;
    std::vector<uint64_t> locCutWords, globalCutWords, scratchCutWords;
    size_t cutWords = 0;
    // Whether closeCuts has run: a diagonal read after it splits every
    // zone.
    bool cutsClosed = false;
    struct CutClosure;
    // Keeps the cuts that `keep` marks, in their order, with the tables
    // of where they split zones renumbered.
    void keepCuts(const std::vector<uint8_t>& keep);
    // The values every state slot may hold before exploration: its initial
    // value and the constants the model assigns it (sorted); a slot marked
    // in slotAnyValue may also be given values not known before
    // exploration, of which only its declared range is known.
    std::vector<std::vector<int32_t>> slotValues;
    std::vector<uint8_t> slotAnyValue;
    void computeSlotValues();
    void slotWrites(int32_t process, const NTA::expression_t& e);
    void statementWrites(int32_t process, NTA::Statement* s);
    // The slots of the variable `target` names may take `value` (null:
    // any value).
    void markWritten(int32_t process, const NTA::expression_t& target,
                     const int32_t* value);
    // The values of the integer parts of a diagonal constraint, summed
    // with their signs, over every combination of the values the slots
    // they read may hold: false when a part reads anything else or the
    // values are too many.  `out` is sorted.
    bool diagonalValues(
      int32_t process,
      const std::vector<std::pair<NTA::expression_t, int>>& parts,
      std::vector<int32_t>& out);
    // setClockLimits, the constraints read the way `reads` says.
    void limitsOf(int32_t process, const NTA::expression_t& e, Bounds& bounds,
                  uint8_t reads);
    // The stages of computeLocClockLimits: the constants of each
    // location's invariant and outgoing guards; the flow of every edge of
    // a process (what its update does to clocks); the cuts closed under
    // the flows; the bounds of a process's locations solved over its flows
    // and the other processes' copies; the graph of all copies; the flat
    // view by location number.
    void seedLocClockLimits(int32_t process);
    void appendEdgeFlows(int32_t process, std::vector<EdgeFlow>& flows);
    void closeCuts(const std::vector<EdgeFlow>& flows);
    void solveLocations(int32_t process, const std::vector<const EdgeFlow*>& own,
                        const std::vector<const CopyGroup*>& others);
    void buildCopyGraph(const std::vector<const CopyGroup*>& groups);
    void buildLocBoundTable();
    // Cut recording: the index of a cut, listed the first time with its
    // `reads` (merged into those it has; `grown` tells whether they grew),
    // -1 for a cut of a clock with itself or of a pair left out of
    // extrapolation, which it is when it passes the caps of cuts.  A new
    // cut raises both clocks in clockLimits to |c|.  A pair left out.
    int32_t internCut(const Cut& cut, bool* grown = nullptr);
    void leaveExact(int32_t i, int32_t j);
    // A diagonal constraint of the model, `pos - neg kind c` for every c
    // in `values` (all: too many values, the pair is left exact), as cuts
    // over every pair of clocks the terms may name, read where
    // diagonalSite says.
    void recordDiagonal(int32_t process, const NTA::expression_t& e,
                        const NTA::expression_t& pos,
                        const NTA::expression_t& neg,
                        const std::vector<int32_t>& values, bool all);
    // The effect of an update on the clocks, in the order it runs: `top`
    // for the assignments of an edge's own update list (not inside a
    // function or a condition), the only ones whose clock is surely
    // written; `inBody` inside a function body, whose clocks are read
    // through `refs`.  A call applies the summary of the function for the
    // clocks its arguments name; where that summary is not computed yet
    // the call is left out and the summary's number goes to the pending
    // list of `summaries` (see summarise).  (The type checker keeps clock
    // comparisons out of functions.)
    void updateEffect(int32_t process, const NTA::expression_t& e,
                      const ClockRefs& refs, bool top, bool inBody,
                      UpdateEffect& fx);
    void callEffect(int32_t process, const NTA::expression_t& call,
                    const ClockRefs& refs, bool inBody, UpdateEffect& fx);
    void statementEffect(int32_t process, NTA::Statement* s,
                         const ClockRefs& refs, UpdateEffect& fx);
    // The effect of an edge's update, its calls' summaries computed first.
    void edgeEffect(int32_t process, const NTA::expression_t& update,
                    UpdateEffect& fx);
    // Computes the summaries of `summaries` numbered in `roots`, and
    // first every summary they apply, callees before callers, without
    // recursion: O(s) walks of a function body for s summaries.  Throws
    // ModelError for a function that calls itself.
    void summarise(std::vector<uint32_t>& roots);
    // One walk of the body of summary `n`: done unless it left out a call.
    void summariseOnce(uint32_t n);
    void clockAssignEffect(int32_t process, const NTA::expression_t& e,
                           const ClockRefs* refs, bool top, UpdateEffect& fx);
    // The clocks a clock-valued expression reads, each with the offsets
    // [lo, hi] added to it so far, and in `constant` the largest magnitude
    // of an integer it may be instead; `refs` null outside functions, as
    // for clockCandidates.
    void copySources(int32_t process, const NTA::expression_t& e,
                     const ClockRefs* refs, int32_t lo, int32_t hi,
                     std::vector<FlowSource>& sources,
                     int32_t& constant);
    // getRange, or every value where the range cannot be found without a
    // state (inside functions).
    std::pair<int32_t, int32_t> rangeOrAll(int32_t process,
                                           const NTA::expression_t& e);
    // The range of an element or a field (e a subscript or a selection
    // of a record): over the slots it may address, the declared range of
    // each and the value it starts with, which declarations do not check
    // (a constant's slot: its value alone).  Every value where the slots
    // are not found before exploration.  O(slots it may address).
    std::pair<int32_t, int32_t> elementRange(int32_t process,
                                             const NTA::expression_t& e);
    // What slot k of `storage` (2: the state slots; 0 or 1: values) may
    // hold before exploration: its declared range joined with its initial
    // value (a constant's slot: its value alone, unless every call sets
    // it).  k must be a slot of that storage.  O(1).
    std::pair<int32_t, int32_t> slotRange(int32_t storage, size_t k) const;
    // The range of a scalar identifier: its declared range, joined, for a
    // reference, with what every slot it may name holds (getRange).
    std::pair<int32_t, int32_t> identifierRange(int32_t process,
                                                const NTA::expression_t& e);
    // The range of P.v, a variable, parameter or location of a process
    // read through the process: the union over the processes the
    // selection may name of v's range inside each (a location test:
    // [0, 1]).  Every value where no process has the member.
    std::pair<int32_t, int32_t> memberRange(int32_t process,
                                            const NTA::expression_t& e);
    // The processes that `s`, a process expression of `process`'s scope,
    // may name: its one process where known before exploration, else
    // every process instantiated from its symbol.
    std::vector<int32_t> processesNamed(int32_t process,
                                        const NTA::expression_t& s);
    // The values that slots hold before exploration outside their declared
    // ranges (initial values of elements and fields, which declarations
    // do not check), as one range; empty (lo > hi) when there are none.
    // A function's reference parameter may name any such slot.  Set by
    // finalize.
    std::pair<int32_t, int32_t> strayValues{1, 0};
    void computeStrayValues();
    // The slots that e, an integer array or record or a part of one, may
    // address in `var`'s storage, as evaluation addresses them: the first
    // of each candidate part in `starts` (offsets in the state slots or
    // in values, as var's storage says), `width` slots each.  False for a
    // variable of no such storage (a function's reference parameter), a
    // member of a process that the selection does not name alone, a
    // subscript that selects no element, or too many candidates.  Throws what evaluating a size or a subscript
    // before exploration throws.
    bool elementSlots(int32_t process, const NTA::expression_t& e,
                      const VarData*& var, std::vector<int32_t>& starts,
                      int32_t& width);
    // elementSlots, where `owner` also receives the scope in which var is
    // declared (another process's, for a member read through a process),
    // in which the sizes and fields of its type are evaluated.
    bool elementSlots(int32_t process, const NTA::expression_t& e,
                      const VarData*& var, std::vector<int32_t>& starts,
                      int32_t& width, int32_t& owner);
    // Per entry of values: 1 where every call of a function sets it
    // afresh (its parameters and locals, constants among them), so that
    // what it holds between calls says nothing of what it will hold.
    std::vector<uint8_t> callSetValues;
    void markCallSet(int32_t offset, int32_t count);
  };

  std::ostream& operator<<(std::ostream& out, Evaluator& evaluator);
}

#endif

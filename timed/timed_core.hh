// What every timed generator shares: one parsed network of timed automata,
// the evaluator prepared for it, the expanded location and edge tables, the
// state layout, and the successor computation of the network's zone graph
// (enabled transitions, priorities, zone pieces, invariants, delay, cuts,
// extrapolation, error states).  The generators of the two product kinds
// and the model-only generator add their property side on top of it.
//
// All requests work on one state at a time: the evaluator is bound to the
// buffer being worked on, so calls must not interleave.
#ifndef TIMED_TIMED_CORE_HH
#define TIMED_TIMED_CORE_HH

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nta/system.hh"
#include "timed/evaluator.hh"

namespace dbm
{
  class fed_t;
}

namespace rovozo
{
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
    // Whether some element is below max's at the same position, over
    // their common length.
    bool anyBelow(const PrioVal& max) const
    {
      for (size_t i = 0; i < size() && i < max.size(); ++i)
        if ((*this)[i] < max[i])
          return true;
      return false;
    }
  };

  // One enabled transition of the network: the starting edge (internal or
  // sending) first, then the receiving edges.
  template <class Edge> struct EnabledInfo
  {
    PrioVal prio;
    std::vector<Edge> edges;
    bool valid;

    EnabledInfo(Edge first, int32_t a, int32_t b)
      : prio(false),
        valid(true)
    {
      // Room for the usual transitions (a synchronisation of two) at once.
      prio.reserve(3);
      reset(first, a, b);
    }

    // The entry as the constructor makes it, in the storage it has.
    void reset(Edge first, int32_t a, int32_t b)
    {
      prio.clear();
      prio.push_back(a);
      prio.push_back(b);
      edges.clear();
      edges.push_back(first);
      valid = true;
    }
  };

  // The entries of one listing, kept from one listing to the next:
  // clearing keeps every entry with the capacity of its vectors, so that a
  // listing allocates only when it lists more entries, or longer ones,
  // than every listing before it.  Adding an entry may move the others.
  template <class Edge> class EnabledList
  {
  public:
    typedef EnabledInfo<Edge> Entry;

    size_t size() const { return size_; }
    Entry& operator[](size_t j) { return entries_[j]; }
    const Entry& operator[](size_t j) const { return entries_[j]; }
    Entry* begin() { return entries_.data(); }
    Entry* end() { return entries_.data() + size_; }
    Entry& back() { return entries_[size_ - 1]; }
    void clear() { size_ = 0; }
    // A new last entry, equal to EnabledInfo(first, a, b).
    Entry& add(Edge first, int32_t a, int32_t b)
    {
      if (size_ == entries_.size())
        entries_.emplace_back(first, a, b);
      else
        entries_[size_].reset(first, a, b);
      return entries_[size_++];
    }

  private:
    std::vector<Entry> entries_;
    size_t size_ = 0;
  };

  // State-sized blocks in one contiguous array; the last block is the
  // scratch block.  Blocks are addressed by index, since appending may
  // move the array.  The array keeps its storage from one reset to the
  // next.
  class BlockList
  {
  public:
    explicit BlockList(uint32_t blockSize = 0) { reset(blockSize); }
    // One zeroed block.
    void reset(uint32_t blockSize);
    uint32_t blockSize() const { return size_; }
    size_t count() const { return size_ != 0 ? count_ : 0; }
    char* block(size_t j) { return bytes_.data() + j * size_; }
    char* scratch() { return block(count_ - 1); }
    // Keeps the scratch block; the new scratch block is a copy of it.
    void append();
    // Keeps the scratch block; the new scratch block holds anything, for
    // a caller that writes it whole before reading it.
    void keep();
    // Drops the last kept block (the scratch block moves down).
    void drop();

  private:
    uint32_t size_;
    size_t count_; // the kept blocks and the scratch block
    std::vector<char> bytes_;
  };

  // Expanding an error state, or meeting an evaluation error while a state
  // is expanded, ends the run with the error's code.
  [[noreturn]] void endRun(int32_t code);

  class timed_core
  {
  public:
    // One edge of one process with all select variables fixed.
    struct EdgeInfo
    {
      NTA::expression_t guard;
      NTA::expression_t assign;
      NTA::expression_t syncExpr;
      int32_t sync; // -1 none, 0 receive, 1 send
      int32_t dst;  // target location number
      int32_t procId;
      // Compiled forms (Evaluator::no_code: evaluate the expression).
      Evaluator::code_t guardCode;
      Evaluator::code_t assignCode;
      Evaluator::code_t syncCode;
      // The guard's conjuncts that are read on the source state before it
      // is copied, and the others (both empty: run guardCode); whether
      // the whole guard changes nothing but the zone.
      std::vector<Evaluator::code_t> guardEarly;
      std::vector<Evaluator::code_t> guardRest;
      bool guardPure;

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
      bool sends; // some edge leaving it sends

      StateInfo();
    };

    typedef EnabledInfo<const EdgeInfo*> Enabled;
    typedef EnabledList<const EdgeInfo*> EnabledEntries;

    timed_core(const timed_core&) = delete;
    timed_core& operator=(const timed_core&) = delete;

    // The evaluator (replaced by every read); the driver sets its
    // local_bounds and its zone view's extrapolation_mode after read.
    Evaluator& evaluator() { return *ev; }
    NTA::TimedAutomataSystem& model() { return *sys; }

    // Layout.
    uint32_t getStateSize() const { return stateSize; }
    uint32_t getOffVar() const { return offVar; }
    uint32_t getProcCount() const { return procCount; }
    uint32_t clockCount() const { return ev->clocks.dim - 1; }
    const std::vector<std::vector<StateInfo>>& getStateInfos() const
    {
      return stateInfos;
    }

    // Successor generation.  `buf` and `state` are caller-owned buffers of
    // getStateSize() bytes; the evaluator is left bound to them.
    //
    // Writes the initial state into buf: initial locations and values,
    // the zone after the invariants and, unless the state is urgent, the
    // delay, then extrapolated (or split by the cuts).  An evaluation error
    // or a failing invariant makes buf an error state instead; nothing is
    // thrown for them.
    void initial(char* buf);
    // The enabled transitions of `state`, appended to `enabled` with one
    // block each in `blocks` (the source state with the starting edge's
    // guard, and for a synchronisation the receiver's, applied to its
    // zone; the block may be empty).  `urgent`: an urgent or committed
    // location, or an enabled synchronisation on an urgent channel.
    // Evaluation errors do not escape: each becomes an entry whose block
    // is an error state.  O(e + s*r) guard runs for e edges, s senders and
    // r receivers (a broadcast: one entry per choice of receivers).
    void listEnabled(char* state, BlockList& blocks, EnabledEntries& enabled,
                     bool& urgent);
    // Whether time may not pass in `state`: an urgent or committed
    // location, or an enabled synchronisation on an urgent channel (found
    // by listing the transitions, only when some edge sends on one).
    bool isUrgent(char* state);
    // The invariants of the bound state's locations applied to its zone;
    // false when one fails or empties the zone.  Throws EvalError.
    bool evalInv();
    // The invariants on the bound state before and after a delay: each is
    // run once, and the clock constraints it made are applied again after
    // the delay.  False when they fail before it.
    bool evalInvAndDelay();
    // Makes buf an error state with `code` (the whole buffer zeroed first,
    // but for a time deadlock, which keeps the state); buf becomes the
    // current state.
    void makeErrState(char* buf, int32_t code);
    // The error code of a state (0: none), whether it is an error state
    // (a time deadlock is not), and its property slot.
    uint16_t getError(const char* state) const;
    bool isErrState(const char* state) const;
    uint16_t getPropState(const char* state) const;

    // Printers: a state as the state files show it (locations, variables,
    // zone), its location list, the current state's locations and
    // variables, an edge in two forms.  An error state prints as its
    // error's text.
    std::string showNode(char* state);
    std::string printLoction(char* state);
    std::string printVars();
    std::string showEdge(const EdgeInfo* e);
    std::string showEdge1(const EdgeInfo* e);

    // Expansion steps of read.  processInstance appends one instance per
    // value of its unbound parameters; processEdge one edge per value of
    // its select variables.  An empty parameter range or more than 65535
    // processes throws std::runtime_error.
    void processInstance(const NTA::instance_t& instance,
                         std::vector<NTA::instance_t>& out);
    void processEdge(int32_t process, const NTA::edge_t& edge,
                     std::vector<EdgeInfo>& out);

    // Auxiliary clock and single expressions.  addAuxClock declares the
    // global clock "_aux", re-lays the state out and compiles again;
    // resetAuxClock sets it to 0 on the bound state.  parseExpr parses a
    // model expression (errors are recorded in the model); runExpr binds
    // `state` and evaluates e there (throws EvalError).
    void addAuxClock();
    void resetAuxClock();
    NTA::expression_t parseExpr(const char* text, bool newSyntax);
    int32_t runExpr(int32_t process, const NTA::expression_t& e, char* state);

  protected:
    // `name` is the class name that showEdge prints; `propertySlot` tells
    // whether the location lists show the property state.
    timed_core(const char* name, bool propertySlot);
    virtual ~timed_core();

    // An atom of the property read on states: its number, its compiled
    // form and its expression.
    struct Atom
    {
      int32_t id;
      Evaluator::code_t code;
      NTA::expression_t expr;
    };

    // The destination and the reset clocks of one property transition, for
    // the propagation of the property clock bounds.
    struct BoundEdge
    {
      int32_t dst;
      std::vector<bool> resets;
    };

    // Loading: a fresh model and evaluator, the model file read (errors:
    // std::runtime_error), the global declarations, `propClocks` clocks
    // "_x"N, the expanded processes and their location and edge tables.
    void loadModel(const std::string& file, int32_t propClocks);
    // The stages of loadModel: the declarations (an EvalError becomes
    // std::runtime_error) with the expanded processes into `processes`,
    // then the location and edge table of each process.
    void declareModel(int32_t propClocks,
                      std::vector<NTA::instance_t>& processes);
    void addLocationTable(int32_t process, const NTA::instance_t& instance);
    // The layout numbers; rejects more than 65535 property states and
    // state buffers of 65536 bytes or more.
    void finishLayout(size_t propertyStates);
    // Compiles the model's expressions and sizes the scratch buffers.
    // Generators with a property compile their part after it.
    virtual void compilePrepared();
    // The text of a proposition parsed as a model expression; a text that
    // records an error or a warning ends the run with status 1.
    NTA::expression_t parseAtomText(const std::string& text);
    // The atom's expression compiled as process -1 when it can be.
    Atom makeAtom(int32_t id, const NTA::expression_t& e);
    // A clock check of the property compiled as process -1, `place` being
    // the property's text it stands for as written (see written_place).
    Evaluator::code_t compileCheck(const NTA::expression_t& e,
                                   const std::string& place);
    // Throws `err`, met while running check `c`, with the place of the
    // check added when it has one.
    [[noreturn]] void faultInCheck(const ModelError& err,
                                   Evaluator::code_t c) const;
    // Evaluates the atoms on a scratch copy of the state, never on the
    // state itself; bit i of `bits` tells whether atom i holds.  With
    // `onZone` the copy is refreshed after each atom, since an atom over a
    // clock constrains the zone it is read on.  The binding is restored.
    // An EvalError passes out.
    void evalAtoms(char* state, const std::vector<Atom>& atoms, bool onZone,
                   std::vector<uint64_t>& bits);
    // Whether some atom reads a clock.
    static bool readsClock(const std::vector<Atom>& atoms);
    // Raises the property clock bounds of each property state to those of
    // its successors, over the clocks a transition does not reset, until
    // nothing changes.
    void propagatePropBounds(const std::vector<std::vector<BoundEdge>>& edges);

    // Points the evaluator at `state` (not owned); O(1).
    void bind(char* state);
    // Runs the compiled form when there is one, the expression otherwise;
    // an empty guard holds.  Throws EvalError.
    bool runBool(int32_t process, Evaluator::code_t code,
                 const NTA::expression_t& e);
    void runUpdate(int32_t process, Evaluator::code_t code,
                   const NTA::expression_t& e);
    // The channel number of e's synchronisation on the bound state; -1
    // when it is not a channel of the model.  Throws EvalError when the
    // channel expression cannot be evaluated.
    int32_t channelIndex(const EdgeInfo& e);
    // channelIndex, but an unknown channel throws EvalError
    // (err_index_out_of_bounds) as well: the result is a valid channel.
    int32_t channelOf(const EdgeInfo& e);
    // Whether e sends on an urgent channel of the bound state (false when
    // its channel is unknown or cannot be evaluated).
    bool sendsOnUrgentChannel(const EdgeInfo& e);
    // The early conjuncts of e's guard on the bound source state.  Throws
    // EvalError, as restGuard.
    bool earlyGuard(const EdgeInfo& e);
    // e's guard on the bound copy, its early conjuncts known to hold; a
    // clock conjunct constrains the copy's zone.
    bool restGuard(const EdgeInfo& e);
    // The compiled form of e, or Evaluator::no_code when e is empty or
    // cannot be compiled (the error is met again where e is evaluated).
    Evaluator::code_t tryCompile(int32_t process, const NTA::expression_t& e);

    // Cut enumeration of the bound `buf` by the cuts of its locations;
    // each leaf is handed to `leaf`.
    template <class Leaf> void enumerateCuts(char* buf, Leaf leaf);
    // Cut liveCuts[depth] and those after it on the zone in `buf` (a
    // block of cutStack at most `depth` deep).
    template <class Leaf> void cutLevel(size_t depth, char* buf, Leaf& leaf);
    // Whether zones are split by cuts: there are some, and zones are
    // extrapolated (exact zones need none).
    bool splitsByCuts() const;
    // Constrains the bound zone by cut i of the evaluator, or by its
    // negation; false when the zone is empty.  cutSide tells where the
    // bound zone lies against cut i (Clocks::side).  Both throw
    // ModelError, with the cut's text, for a constant the zone cannot
    // hold.
    bool applyCut(size_t i, bool negated);
    int cutSide(size_t i);
    // Applies urgency, invariants, delay and cuts or extrapolation to the
    // bound buffer after its transition; false when the invariants fail.
    template <class Leaf> bool finishSuccessor(char* buf, Leaf leaf);
    // Priority passes: piece(j, buf) is called with each zone piece of
    // entry j's enabled zone (buf holds block j with that zone) and
    // answers false to finish the entry; visit(j) sees every valid entry a
    // pass reaches.  In a product an error block ends the run.
    template <class Piece, class Visit>
    void priorityPasses(char* state, Piece piece, bool product, Visit visit);
    template <class Piece>
    void priorityPasses(char* state, Piece piece, bool product);
    // The stages of a priority pass: every entry on its whole block when
    // the model declares no priorities; the zone pieces of entry j on what
    // the pass leaves of the source zone (taken out of `remaining`).
    template <class Piece, class Visit>
    void unprioritisedPass(Piece& piece, bool product, Visit& visit);
    template <class Piece>
    void firePieces(size_t j, const dbm::fed_t& passZone, dbm::fed_t& remaining,
                    Piece& piece);
    // Throws ModelError unless the zone (or every zone of the federation)
    // is within the operand range of the federation operations
    // (dbm_fedSafeBound); O(dim^2) per zone.
    void checkFedRange(const raw_t* zone) const;
    void checkFedRange(const dbm::fed_t& fed) const;
    // The enabled transitions of a successor request into blocks and
    // enabled; an escaping evaluation error ends the run (product) or
    // becomes the scratch block's error (model only).
    void listAll(char* state, bool product);
    // The start of a product request: an error state ends the run with
    // its code; otherwise the enabled transitions are listed.  False when
    // the state has no successors.
    bool startProductRequest(char* state);
    // Moves the processes of the entry to their targets and runs their
    // updates on the bound buffer.
    void applyTransition(char* buf, const Enabled& entry);
    // Every successor of the network alone, handed to leaf(buffer).
    template <class Leaf, class Visit>
    void modelSuccessors(char* state, Leaf leaf, Visit visit);
    // One product step from a zone piece of entry j: the clock checks,
    // then the resets, then the model transition, the property slot set to
    // `propDst`, and the finishing steps; each successor buffer goes to
    // leaf.  Answers false when an evaluation error made the work buffer
    // an error state (handed to leaf): the entry is finished.
    template <class Leaf>
    bool productStep(const char* piece, size_t j,
                     const std::vector<Evaluator::code_t>& checks,
                     const std::vector<Evaluator::code_t>& resets,
                     uint16_t propDst, Leaf leaf);

    // One listEnabled request: the state, where its entries go, its
    // urgency so far and the number of committed processes.
    struct Listing
    {
      char* state;
      BlockList& blocks;
      EnabledEntries& enabled;
      bool& urgent;
      uint32_t committedCount;
    };
    // The stages of listEnabled.  fileReceivers marks the committed
    // processes (their count is the result), raises `urgent` for urgent
    // locations and files every receiving edge of the state under its
    // channel; fileReceiver files one (an edge whose channel is unknown or
    // cannot be evaluated is dropped: no sender can meet it).
    uint32_t fileReceivers(const char* state, bool& urgent);
    void fileReceiver(const EdgeInfo& e);
    // The entries of one starting edge (internal or sending), each with
    // its block; an evaluation error becomes one entry whose block is an
    // error state.  The guard has been run on the scratch block.
    void listStartingEdge(Listing& l, const EdgeInfo& e);
    void listInternal(Listing& l, const EdgeInfo& e, int32_t procPrio);
    // Sender e on channel c with each receiver of another process whose
    // guard holds; O(r) guard runs for r receivers.  Throws EvalError.
    void listBinary(Listing& l, const EdgeInfo& e, int32_t c, int32_t procPrio);
    // The receivers of c whose guard holds, grouped by process (other than
    // e's); false when committed processes forbid the broadcast.
    bool broadcastGroups(const Listing& l, const EdgeInfo& e, int32_t c,
                         std::vector<std::vector<const EdgeInfo*>>& groups);
    // Sender e with one receiver of every group: one entry per choice, the
    // product of the group sizes.  Throws EvalError.
    void listBroadcast(Listing& l, const EdgeInfo& e, int32_t c,
                       int32_t procPrio);

    std::string errorText(const char* state) const;
    std::string locationList(const char* state) const;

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

  protected:
    layout_t layout;
    // When set, productStep keeps in unboundedMarks the clocks without an
    // upper bound (see Clocks::unbounded) both in the zone the step leaves
    // from, once the guards and the property's clock atoms are applied,
    // and in the zone it reaches, before extrapolation.
    bool markUnbounded = false;
    uint64_t unboundedMarks = 0;
    bool declared; // the model declares priorities
    bool anyUrgentChannel;
    // The place of each check that compileCheck compiled.
    std::unordered_map<Evaluator::code_t, std::string> checkPlaces;
    // Scratch of the requests, kept between them.
    BlockList blocks;
    BlockList urgencyBlocks;
    EnabledEntries enabled;
    EnabledEntries urgencyEnabled;
    std::vector<char> work;
    std::vector<char> condBuf;
    std::vector<char> cutStack;
    std::vector<uint8_t> cutChoice;
    std::vector<uint32_t> liveCuts;
    std::vector<std::vector<const EdgeInfo*>> receivers;
    std::vector<int32_t> touchedChannels;
    std::vector<char> committed;
    // What each location is, as bits loc_*, at locFlags[locBase[process] +
    // location]: read where only these are needed, once per process.
    enum : uint8_t
    {
      loc_urgent = 1,
      loc_committed = 2,
      loc_sends = 4,
      loc_receives = 8
    };
    std::vector<uint32_t> locBase;
    std::vector<uint8_t> locFlags;
    void locationFlags();
    // Every invariant may be run once and its constraints applied again.
    bool invReplay;
    std::vector<Clocks::Constraint> invConstraints;

  private:
    const char* className_;
    bool propertySlot_;
  };
}

#endif

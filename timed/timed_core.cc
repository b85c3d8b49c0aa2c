// The shared part of the timed generators: priorities, blocks and edge
// records, loading the model, expanding processes and edges, the layout,
// the enabled transitions, urgency, invariants, the initial state, the
// evaluation of property atoms and the printers.
#include "timed/timed_core.hh"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "nta/modelreader.hh"
#include "timed/model_file.hh"
#include "timed/pooled_state.hh"
#include "timed/timed_core_impl.hh"

namespace rovozo
{
  using NTA::expression_t;
  using NTA::symbol_t;
  using NTA::type_t;
  namespace C = NTA::Constants;

  // Ends the whole process with `code` as its exit status. std::_Exit runs no atexit handlers and
  // no static destructors, and it does not flush the standard streams, which is why both streams
  // are flushed by hand first.
  void endRun(int32_t code)
  {
    // Checking threads may meet error states at the same time: the first
    // ends the process, without running destructors that the other
    // threads' data may still need; the others wait for the end.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    // test_and_set returns false only to the first caller. Every later caller sleeps in one-second
    // steps until the first caller's _Exit ends the process, so no second exit code can win.
    if (ending.test_and_set())
      for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    // These flushes are the only chance for buffered output to be written, because _Exit skips the
    // library's own flush at exit.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(code);
  }

  // Priorities, blocks and edge records.

  PrioVal::PrioVal(bool declared)
  {
    // With a priority declaration, the vector starts with the smallest int32 as its first entry.
    // Without one it stays empty.
    if (declared)
      push_back(std::numeric_limits<int32_t>::min());
  }

  // Sorts every entry after the first in descending order and leaves the first entry in place. For
  // example, {min, 3, 7, 5} becomes {min, 7, 5, 3}.
  void PrioVal::finalize()
  {
    // With two entries or fewer there is at most one entry after the first, so there is nothing to
    // sort.
    if (size() > 2)
      std::sort(begin() + 1, end(), std::greater<int32_t>());
  }

  // Compares this with `max` entry by entry over their common length, in lexicographic order. If
  // this is smaller at the first difference, `max` is left unchanged. If it is larger, `max`
  // becomes a full copy of this. If they agree over the whole common prefix, `max` is cut to that
  // prefix. For example, this={min,5} and max={min,5,3} give max={min,5}, while this={min,7} gives
  // max={min,7}.
  void PrioVal::updateMax(PrioVal& max) const
  {
    const size_t n = std::min(size(), max.size());
    for (size_t i = 0; i < n; ++i)
      {
        if ((*this)[i] < max[i])
          return;
        if ((*this)[i] > max[i])
          {
            max = *this;
            return;
          }
      }
    // This is reached only on a tie over the common prefix: the longer one's tail is dropped.
    max.resize(n);
  }

  // The blocks lie end to end in bytes_, and the last one is always the scratch block. count_
  // counts the kept blocks plus that scratch block. Reset leaves only a zeroed scratch block.
  // bytes_ never shrinks, so its memory is reused by later listings.
  void BlockList::reset(uint32_t blockSize)
  {
    size_ = blockSize;
    count_ = 1;
    if (bytes_.size() < blockSize)
      bytes_.resize(blockSize);
    // A zero block size leaves nothing to clear.
    if (blockSize != 0)
      std::memset(bytes_.data(), 0, blockSize);
  }

  // Keeps the current scratch block as an entry and starts the new scratch block as a copy of it.
  // After keep(), block(count_ - 2) is the block that was just kept, and the scratch block is the
  // one after it.
  void BlockList::append()
  {
    keep();
    std::memcpy(scratch(), block(count_ - 2), size_);
  }

  void BlockList::keep()
  {
    // Room is made for one more block past the current ones, so the new scratch block fits. For
    // example, size_ 40 with count_ 3 needs 160 bytes. Growth at least doubles the vector, and a
    // resize can move every block, so pointers into earlier blocks become stale.
    const size_t need = (count_ + 1) * size_;
    if (bytes_.size() < need)
      bytes_.resize(std::max(need, 2 * bytes_.size()));
    ++count_;
  }

  // Gives the last kept block back as the scratch block. When only the scratch block is left, it
  // stays.
  void BlockList::drop()
  {
    if (count_ > 1)
      --count_;
  }

  // sync -1 marks an edge with no synchronisation; processEdge sets 1 for a send and 0 for any
  // other kind. no_code makes the guard, assignment and synchronisation run through the
  // interpreter until compilePrepared compiles them.
  timed_core::EdgeInfo::EdgeInfo()
    : sync(-1),
      dst(0),
      procId(0),
      guardCode(Evaluator::no_code),
      assignCode(Evaluator::no_code),
      syncCode(Evaluator::no_code),
      guardPure(false)
  {
  }

  // Copies `from`, replacing `symbol` by `value` in its guard, assignment and synchronisation
  // expression; empty expressions stay empty. The compiled codes, split guards and guardPure are
  // left at their defaults, to be set by compilePrepared.
  timed_core::EdgeInfo timed_core::EdgeInfo::assignSubst(
    const EdgeInfo& from, const symbol_t& symbol, const expression_t& value)
  {
    EdgeInfo e;
    if (!from.guard.empty())
      e.guard = from.guard.subst(symbol, value);
    if (!from.assign.empty())
      e.assign = from.assign.subst(symbol, value);
    if (!from.syncExpr.empty())
      e.syncExpr = from.syncExpr.subst(symbol, value);
    e.sync = from.sync;
    e.dst = from.dst;
    e.procId = from.procId;
    return e;
  }

  timed_core::StateInfo::StateInfo()
    : urgent(false),
      committed(false),
      buchi(false),
      invCode(Evaluator::no_code),
      sends(false)
  {
  }

  namespace
  {
    int32_t locationNumber(const NTA::state_t& s)
    {
      // Location numbers are stored as uint16 slots of the state. Any number outside 0..65535 is
      // refused here rather than silently cut.
      if (s.locNr < 0 || s.locNr > 0xFFFF)
        throw std::runtime_error("The location " + s.uid.getName()
                                 + " has a number that does not fit the "
                                   "state layout");
      return s.locNr;
    }
  }

  // Construction and loading.

  timed_core::timed_core(const char* name, bool propertySlot)
    : ev(new Evaluator()),
      sys(new NTA::TimedAutomataSystem()),
      offVar(0),
      stateSize(0),
      procCount(0),
      curState(nullptr),
      propClockCount(0),
      layout(),
      declared(false),
      anyUrgentChannel(false),
      invReplay(false),
      className_(name),
      propertySlot_(propertySlot)
  {
  }

  timed_core::~timed_core()
  {
    // The evaluator holds copies of the model's instances.
    ev.reset();
    sys.reset();
  }

  // Clears every table and builds a new system and evaluator, so a second call starts from
  // nothing. The order is: read the file, reject models with errors, declare the globals, the
  // property clocks and the expanded instances, and then build one location table per expanded
  // process. compilePrepared sizes its buffers by stateSize, which stays 0 until finishLayout or
  // addAuxClock sets it.
  void timed_core::loadModel(const std::string& file, int32_t propClocks)
  {
    stateInfos.clear();
    procInfo.clear();
    checkPlaces.clear();
    auxReset = expression_t();
    curState = nullptr;
    // The evaluator is dropped before the system is replaced, in the same order as the destructor.
    ev.reset();
    sys.reset(new NTA::TimedAutomataSystem());
    ev.reset(new Evaluator());

    if (!read_model_file(file, *sys))
      throw std::runtime_error("Error opening " + file + ": "
                               + std::strerror(errno));
    if (sys->hasErrors())
      {
        std::cerr << "Errors in the input file:" << std::endl;
        throw std::runtime_error("Error reading input model.");
      }

    std::vector<NTA::instance_t> processes;
    declareModel(propClocks, processes);
    // Index p becomes the process's id and the position of its location slot in each state.
    for (size_t p = 0; p < processes.size(); ++p)
      addLocationTable(int32_t(p), processes[p]);
    procCount = uint32_t(processes.size());
  }

  // Declares the model's globals, then `propClocks` extra global clocks named _x0, _x1, and so on
  // (none when it is 0 or less), then the expanded instances. Any evaluation error on the way is
  // turned into a runtime_error with a prefix.
  void timed_core::declareModel(int32_t propClocks,
                                std::vector<NTA::instance_t>& processes)
  {
    try
      {
        ev->processDeclGlobals(*sys);
        for (int32_t i = 0; i < propClocks; ++i)
          {
            symbol_t s = sys->getGlobals().frame.addSymbol(
              "_x" + std::to_string(i), type_t::createPrimitive(C::CLOCK));
            ev->processSingleDecl(s, expression_t(), -1, false);
          }
        for (NTA::instance_t& inst: sys->getProcesses())
          processInstance(inst, processes);
        ev->processDecl(processes);
      }
    catch (const EvalError& e)
      {
        throw std::runtime_error(
          std::string("Error when processing declarations: ") + e.what());
      }
  }

  void timed_core::addLocationTable(int32_t process,
                                    const NTA::instance_t& instance)
  {
    const NTA::template_t& t = *instance.templ;
    const NTA::state_t* init
      = static_cast<const NTA::state_t*>(t.init.getData());
    // Each procInfo entry pairs the process priority with its initial location number. A template
    // without an initial location starts at location 0.
    procInfo.emplace_back(sys->getProcPriority(instance.uid.getName().c_str()),
                          init != nullptr ? locationNumber(*init) : 0);
    // The table is indexed directly by location number and has maxLoc + 1 entries. Numbers that no
    // location uses keep a default StateInfo, and a template with no locations gets an empty
    // table.
    int32_t maxLoc = -1;
    for (const NTA::state_t& s: t.states)
      maxLoc = std::max(maxLoc, locationNumber(s));
    stateInfos.emplace_back(size_t(maxLoc + 1));
    std::vector<StateInfo>& infos = stateInfos.back();
    for (const NTA::state_t& s: t.states)
      {
        StateInfo& si = infos[size_t(s.locNr)];
        type_t type = s.uid.getType();
        si.urgent = type.is(C::URGENT);
        si.committed = type.is(C::COMMITTED);
        // A location is Büchi when either the location itself or its type says so.
        si.buchi = s.isBuchi || type.is(C::BUCHI);
        si.inv = s.invariant;
        si.name = s.uid.getName();
      }
    // Edges are filed under their source location, with one record per value combination of their
    // select variables.
    for (const NTA::edge_t& e: t.edges)
      processEdge(process, e, infos[size_t(e.src->locNr)].edges);
  }

  void timed_core::finishLayout(size_t propertyStates)
  {
    // The property state is stored in a uint16 slot right after the process locations, so it must
    // fit 16 bits.
    if (propertyStates > 0xFFFF)
      throw std::runtime_error(
        "The property automaton has " + std::to_string(propertyStates)
        + " states; at most 65535 fit the state layout.");
    try
      {
        // Any layout failure is turned into a runtime_error like the other load errors.
        layout = layout_t::make(procCount, uint32_t(ev->slotCount()),
                                ev->clocks.dim);
      }
    catch (const ModelError& e)
      {
        throw std::runtime_error(e.what());
      }
    // A stored state's size must not pass XYZ::max_state_size; the message gives that limit as
    // 65535 bytes.
    if (layout.stateSize > XYZ::max_state_size)
      throw std::runtime_error("The state of the model takes "
                               + std::to_string(layout.stateSize)
                               + " bytes; at most 65535 fit a stored state.");
    offVar = layout.offVar;
    stateSize = layout.stateSize;
  }

  // Replaces an instance with unbound parameters by one instance per combination of parameter
  // values. b counts this instance's copies at the end of `out`. For each parameter, those b
  // copies are replaced by values*b copies, grouped by value. For example, p in 0..1 and then q in
  // 0..2 give p0q0, p1q0, p0q1, p1q1, p0q2, p1q2.
  void timed_core::processInstance(const NTA::instance_t& instance,
                                   std::vector<NTA::instance_t>& out)
  {
    out.push_back(instance);
    size_t b = 1;
    for (size_t k = 0; k < instance.unbound; ++k)
      {
        symbol_t param = instance.parameters[uint32_t(k)];
        std::pair<int32_t, int32_t> range = ev->evalRange(-1, param.getType());
        if (range.second < range.first)
          throw std::runtime_error("The parameter " + param.getName() + " of "
                                   + instance.uid.getName()
                                   + " has an empty range.");
        // The range size is computed in 64 bits, so a range such as the whole int32 range cannot
        // overflow.
        const uint64_t values
          = uint64_t(int64_t(range.second) - range.first + 1);
        // Checks the size of `out` after the expansion: the other processes (out.size() - b) plus
        // values*b new copies. Both terms fit easily in 64 bits, because values is at most 2^32
        // and b stays at most 65535.
        if (values * b + out.size() - b > 0xFFFF)
          throw std::runtime_error("The parameters of " + instance.uid.getName()
                                   + " give more processes than fit the "
                                     "state layout (65535).");
        // The copies are taken before the erase, because erase invalidates the range they come
        // from.
        std::vector<NTA::instance_t> last(out.end() - long(b), out.end());
        out.erase(out.end() - long(b), out.end());
        for (int64_t v = range.first; v <= range.second; ++v)
          for (const NTA::instance_t& copy: last)
            {
              out.push_back(copy);
              out.back().mapping[param]
                = expression_t::createConstant(int32_t(v));
            }
        b *= size_t(values);
      }
  }

  // Expands one edge as processInstance expands instances. Each select symbol is replaced by every
  // value of its range in the guard, the assignment and the synchronisation expression. For
  // example, selects i in 0..1 and j in 0..1 give four edge records.
  void timed_core::processEdge(int32_t process, const NTA::edge_t& edge,
                               std::vector<EdgeInfo>& out)
  {
    EdgeInfo info;
    info.guard = edge.guard;
    info.assign = edge.assign;
    if (!edge.sync.empty())
      {
        // The channel expression is the synchronisation's first sub-expression.
        info.sync = edge.sync.getSync() == C::SYNC_SEND ? 1 : 0;
        info.syncExpr = edge.sync[0];
      }
    info.dst = locationNumber(*edge.dst);
    info.procId = process;
    const size_t start = out.size();
    out.push_back(info);
    size_t b = 1;
    for (uint32_t k = 0; k < edge.select.getSize(); ++k)
      {
        symbol_t sym = edge.select[k];
        std::pair<int32_t, int32_t> range
          = ev->evalRange(process, sym.getType());
        // Drops the last b records, the ones just copied into `last`.
        std::vector<EdgeInfo> last(out.end() - long(b), out.end());
        out.resize(out.size() - b);
        for (int64_t v = range.first; v <= range.second; ++v)
          {
            expression_t value = expression_t::createConstant(int32_t(v));
            for (const EdgeInfo& copy: last)
              out.push_back(EdgeInfo::assignSubst(copy, sym, value));
          }
        // An empty select range pushes no copies and makes b 0, so the edge gets no records at
        // all. Any later select then copies an empty tail.
        b *= size_t(
          std::max<int64_t>(0, int64_t(range.second) - range.first + 1));
      }
    (void)start;
  }

  // When this returns no_code, runBool, runUpdate and channelIndex fall back to interpreting the
  // expression itself.
  Evaluator::code_t timed_core::tryCompile(int32_t process,
                                           const expression_t& e)
  {
    if (e.empty())
      return Evaluator::no_code;
    try
      {
        return ev->compile(process, e);
      }
    catch (const EvalError&)
      {
        // Raised again where the expression is evaluated.
        return Evaluator::no_code;
      }
  }

  // Compiles every edge and invariant, builds the per-location flags and sizes the working
  // buffers. It must run after the layout is known, because every buffer is sized by stateSize. It
  // is also rerun by addAuxClock after the layout grows.
  void timed_core::compilePrepared()
  {
    for (auto& infos: stateInfos)
      for (StateInfo& si: infos)
        {
          // `sends` is recomputed from scratch, so a second run does not keep flags from the
          // first.
          si.sends = false;
          for (EdgeInfo& e: si.edges)
            {
              e.guardCode = tryCompile(e.procId, e.guard);
              e.assignCode = tryCompile(e.procId, e.assign);
              e.syncCode = tryCompile(e.procId, e.syncExpr);
              // Splits the guard into guardEarly, the conjuncts that read no clock and can be
              // checked on the source state before any copy is made, and guardRest.
              ev->splitGuard(e.guardCode, e.guardEarly, e.guardRest);
              e.guardPure = e.guard.empty() || ev->isPure(e.guardCode);
              si.sends = si.sends || e.sync == 1;
            }
        }
    // locationFlags reads each location's `sends`, so it must come after the edge loop.
    locationFlags();
    invReplay = true;
    for (size_t p = 0; p < stateInfos.size(); ++p)
      for (StateInfo& si: stateInfos[p])
        {
          si.invCode = tryCompile(int32_t(p), si.inv);
          // Replay stays on only if every non-empty invariant compiles to pure code. A single
          // impure invariant turns it off for the whole model.
          invReplay = invReplay && (si.inv.empty() || ev->isPure(si.invCode));
        }

    declared = sys->hasPriorityDeclaration();
    anyUrgentChannel = false;
    for (size_t c = 0; c < ev->channels.size(); ++c)
      anyUrgentChannel = anyUrgentChannel || ev->isChanUrgent(int32_t(c));

    // Cuts of the closure under copies whose constants no zone can hold
    // give way to leaving their clocks unextrapolated.
    ev->fitCuts(clock_constant_limit(ev->clocks.dim));

    blocks.reset(stateSize);
    urgencyBlocks.reset(stateSize);
    work.assign(stateSize, 0);
    condBuf.assign(stateSize, 0);
    // One state-sized area per cut level plus one, so that enumerating cuts can keep each level's
    // state. For example, 48-byte states and 3 cuts take 192 bytes.
    cutStack.assign(size_t(stateSize) * (ev->cuts.size() + 1), 0);
    cutChoice.assign(ev->cuts.size(), 0);
    receivers.assign(ev->channels.size(), std::vector<const EdgeInfo*>());
    touchedChannels.clear();
    committed.assign(procCount, 0);
    // The bounds are final now (a generator's property bounds come
    // before this): close them under the model's clock copies.
    ev->closeBounds();
    ev->cacheLocalBounds(true);
  }

  // Property atoms.

  expression_t timed_core::parseAtomText(const std::string& text)
  {
    // Errors and warnings are counted before parsing. Any new error or warning, or an empty
    // result, echoes the text and ends the run with status 1.
    const size_t errors = sys->getErrors().size();
    const size_t warnings = sys->getWarnings().size();
    expression_t e = parseExpression(text.c_str(), sys.get(), true);
    if (sys->getErrors().size() != errors
        || sys->getWarnings().size() != warnings || e.empty())
      {
        std::cout << text << std::endl;
        std::cerr << "\nThe property has syntax errors!\n";
        endRun(1);
      }
    return e;
  }

  timed_core::Atom timed_core::makeAtom(int32_t id, const expression_t& e)
  {
    // Atoms are compiled in global scope (process -1). When compiling fails, evalAtoms interprets
    // the expression instead.
    return Atom{id, tryCompile(-1, e), e};
  }

  // True as soon as any atom may read a clock symbol; an empty atom list gives false.
  bool timed_core::readsClock(const std::vector<Atom>& atoms)
  {
    for (const Atom& a: atoms)
      {
        NTA::expression_t e = a.expr;
        std::set<symbol_t> reads;
        e.collectPossibleReads(reads);
        for (const symbol_t& s: reads)
          if (s.getType().is(C::CLOCK))
            return true;
      }
    return false;
  }

  // Sets bit i % 64 of bits[i / 64] when atom i holds; for example, 70 atoms take 2 words, and
  // atom 65 sets bit 1 of bits[1]. The atoms are evaluated on a copy in condBuf, so `state` itself
  // is never changed. With `onZone`, the copy is restored after each atom, so a zone changed by
  // one atom's evaluation does not affect the next.
  void timed_core::evalAtoms(char* state, const std::vector<Atom>& atoms,
                             bool onZone, std::vector<uint64_t>& bits)
  {
    bits.assign((atoms.size() + 63) / 64, 0);
    std::memcpy(condBuf.data(), state, stateSize);
    char* const saved = curState;
    // Binds the evaluator directly rather than through bind(), so curState keeps the state bound
    // before. The last step rebinds to that state, or leaves the evaluator on condBuf when no
    // state was bound.
    ev->bind(condBuf.data(), layout);
    for (size_t i = 0; i < atoms.size(); ++i)
      {
        const Atom& a = atoms[i];
        const bool holds = a.code != Evaluator::no_code
                             ? ev->runInt(a.code) != 0
                             : ev->eval(-1, a.expr).get() != 0;
        if (onZone)
          std::memcpy(condBuf.data(), state, stateSize);
        if (holds)
          bits[i / 64] |= uint64_t(1) << (i % 64);
      }
    if (saved != nullptr)
      bind(saved);
  }

  namespace
  {
    // Raises src to dst over the clocks not in `resets`; true when
    // something changed.
    bool raiseBounds(Evaluator::Bounds& src, const Evaluator::Bounds& dst,
                     const std::vector<bool>& resets)
    {
      bool changed = false;
      // Each bound pair has a lower bound (first) and an upper bound (second), and each is raised
      // to dst's when dst's is larger. Only clocks present in both are considered, and clocks
      // reset on the edge are skipped.
      const size_t C = std::min(src.size(), dst.size());
      for (size_t c = 0; c < C; ++c)
        {
          if (c < resets.size() && resets[c])
            continue;
          if (dst[c].first > src[c].first)
            {
              src[c].first = dst[c].first;
              changed = true;
            }
          if (dst[c].second > src[c].second)
            {
              src[c].second = dst[c].second;
              changed = true;
            }
        }
      return changed;
    }
  }

  // Repeats passes until a fixed point. Each property state's clock limits are raised to those of
  // the states its edges lead to, except for clocks the edge resets. This ends because bounds only
  // grow and none passes the largest starting value. For example, s0 -> s1 with bound 3 on x in s0
  // and 5 in s1 makes s0's bound 5, unless the edge resets x. Edges to a missing state are
  // ignored.
  void timed_core::propagatePropBounds(
    const std::vector<std::vector<BoundEdge>>& edges)
  {
    std::vector<Evaluator::Bounds>& limits = ev->propClockLimits;
    const size_t S = std::min(edges.size(), limits.size());
    bool changed = true;
    while (changed)
      {
        changed = false;
        for (size_t s = 0; s < S; ++s)
          for (const BoundEdge& k: edges[s])
            if (k.dst >= 0 && size_t(k.dst) < S
                && raiseBounds(limits[s], limits[size_t(k.dst)], k.resets))
              changed = true;
      }
  }

  // Printers.

  std::string timed_core::errorText(const char* state) const
  {
    return std::string("Error:") + EvalError::text(getError(state));
  }

  // A state starts with procCount uint16 location numbers, followed by the property state slot
  // when propertySlot_ is set. A number outside a process's table leaves an empty name between the
  // commas.
  std::string timed_core::locationList(const char* state) const
  {
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    std::string out;
    for (uint32_t i = 0; i < procCount; ++i)
      {
        if (i > 0)
          out += ",";
        const auto& infos = stateInfos[i];
        if (locs[i] < infos.size())
          out += infos[locs[i]].name;
      }
    if (propertySlot_)
      out += "," + std::to_string(locs[procCount]);
    return out;
  }

  std::string timed_core::showNode(char* state)
  {
    if (isErrState(state))
      return errorText(state);
    std::ostringstream out;
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    for (uint32_t i = 0; i < procCount; ++i)
      {
        out << ev->instances[i].name << " = ";
        if (locs[i] < stateInfos[i].size())
          out << stateInfos[i][locs[i]].name;
        out << "; ";
      }
    // This binds the evaluator and curState to `state`, which stays bound after the call.
    bind(state);
    out << *ev;
    return out.str();
  }

  std::string timed_core::printLoction(char* state)
  {
    if (isErrState(state))
      return errorText(state);
    return "  Loc: [" + locationList(state) + "]  ";
  }

  std::string timed_core::printVars()
  {
    if (curState == nullptr)
      return std::string();
    // Prints the state last bound, or nothing when no state has been bound.
    return "\nLoc: [" + locationList(curState) + "]\n" + ev->printVars();
  }

  std::string timed_core::showEdge(const EdgeInfo* e)
  {
    std::ostringstream out;
    out << "\n*****" << className_ << "::showEdge: "
        << "\n  guard:  " << e->guard.toString(false) << " "
        << "\n  sync:  " << e->syncExpr.toString(false) << " "
        << "\n  assign: " << e->assign.toString(false) << " "
        << "\n*****End of showEdge\n";
    return out.str();
  }

  std::string timed_core::showEdge1(const EdgeInfo* e)
  {
    std::ostringstream out;
    const auto& infos = stateInfos[size_t(e->procId)];
    out << "\n edge: (";
    if (curState != nullptr)
      {
        // The source location is read from the currently bound state, not from the edge.
        uint16_t loc = reinterpret_cast<const uint16_t*>(curState)[e->procId];
        if (loc < infos.size())
          out << infos[loc].name;
      }
    out << ", " << e->guard.toString(false) << ", "
        << e->syncExpr.toString(false) << ", " << e->assign.toString(false)
        << ", ";
    if (size_t(e->dst) < infos.size())
      out << infos[size_t(e->dst)].name;
    out << ")";
    return out.str();
  }

  // Operations kept for experiments with an auxiliary clock.

  void timed_core::addAuxClock()
  {
    // Adds a global clock _aux and grows the clock tables, with unbounded limits for the new
    // clock. It then rebuilds the layout, builds the update _aux = 0 and reruns compilePrepared,
    // which resizes every buffer to the new stateSize.
    symbol_t s = sys->getGlobals().frame.addSymbol(
      "_aux", type_t::createPrimitive(C::CLOCK));
    ev->processSingleDecl(s, expression_t(), -1, false);
    const size_t C = ev->clockSymbols.size();
    ev->clocks.resize(uint32_t(C));
    ev->clockLimits.resize(C, ev->noBounds().front());
    for (Evaluator::Bounds& b: ev->propClockLimits)
      b.resize(C, ev->noBounds().front());
    layout
      = layout_t::make(procCount, uint32_t(ev->slotCount()), ev->clocks.dim);
    stateSize = layout.stateSize;
    auxReset = expression_t::createBinary(
      C::ASSIGN, expression_t::createIdentifier(s),
      expression_t::createConstant(0), NTA::position_t(),
      type_t::createPrimitive(C::CLOCK));
    compilePrepared();
  }

  void timed_core::resetAuxClock()
  {
    // Does nothing until addAuxClock has built the reset.
    if (!auxReset.empty())
      ev->evalCmd(-1, auxReset);
  }

  expression_t timed_core::parseExpr(const char* text, bool newSyntax)
  {
    return parseExpression(text, sys.get(), newSyntax);
  }

  int32_t timed_core::runExpr(int32_t process, const expression_t& e,
                              char* state)
  {
    bind(state);
    return ev->eval(process, e).get();
  }

  // Small helpers.

  void timed_core::bind(char* state)
  {
    // Keeps curState and the evaluator's state in step. Code that binds the evaluator alone, as
    // evalAtoms does, leaves curState on the earlier state.
    curState = state;
    ev->bind(state, layout);
  }

  void timed_core::checkFedRange(const raw_t* zone) const
  {
    const cindex_t dim = ev->clocks.dim;
    // dbm_fedSafeBound depends on the dimension, which counts the reference clock; hence dim - 1
    // clocks in the message.
    if (dbm_range(zone, dim) > dbm_fedSafeBound(dim))
      throw ModelError(
        "A zone of the priority passes holds a clock bound beyond "
        + std::to_string(dbm_fedSafeBound(dim))
        + " in magnitude, too large for its subtractions to stay exact with "
        + std::to_string(dim - 1) + " clocks; no verdict");
  }

  void timed_core::checkFedRange(const dbm::fed_t& fed) const
  {
    for (auto it = fed.begin(); it != fed.end(); ++it)
      checkFedRange((*it)());
  }

  namespace
  {
    // A fault of the model met while running e, with e's text added so
    // that the user finds the guard, invariant or update it is in.
    [[noreturn]] void faultIn(const ModelError& err, const NTA::expression_t& e)
    {
      // Without expression text, the error is thrown again without a location.
      if (e.empty())
        throw err;
      throw ModelError(std::string(err.what()) + ", in \"" + e.toString()
                       + "\"");
    }
  }

  // Remembers `place` under the compiled code so that faultInCheck can name it in a later error.
  // An empty place records nothing.
  Evaluator::code_t timed_core::compileCheck(const NTA::expression_t& e,
                                             const std::string& place)
  {
    const Evaluator::code_t c = ev->compile(-1, e);
    if (!place.empty())
      checkPlaces.emplace(c, place);
    return c;
  }

  void timed_core::faultInCheck(const ModelError& err,
                                Evaluator::code_t c) const
  {
    auto it = checkPlaces.find(c);
    if (it == checkPlaces.end())
      throw err;
    throw ModelError(std::string(err.what()) + ", in \"" + it->second + "\"");
  }

  // Compiled code comes first. With no code and an empty expression the result is true, as for an
  // edge or location without a guard. Otherwise the expression is interpreted, and a model fault
  // gets the expression text added.
  bool timed_core::runBool(int32_t process, Evaluator::code_t code,
                           const NTA::expression_t& e)
  {
    try
      {
        if (code != Evaluator::no_code)
          return ev->runInt(code) != 0;
        if (e.empty())
          return true;
        return ev->eval(process, e).get() != 0;
      }
    catch (const ModelError& err)
      {
        faultIn(err, e);
      }
  }

  bool timed_core::applyCut(size_t i, bool negated)
  {
    const Evaluator::Cut& c = ev->cuts[i];
    try
      {
        // A cut stands for x_i - x_j < bound (or <= bound when not strict); indices are shifted by
        // 1 past the reference clock. Its negation is x_j - x_i <= -bound (or < when the cut is
        // not strict). For example, x1 - x2 < 3 negates to x2 - x1 <= -3. The bound is negated in
        // 64 bits.
        return negated ? ev->clocks.constrainIndices(uint32_t(c.j) + 1,
                                                     uint32_t(c.i) + 1,
                                                     -int64_t(c.bound), !c.strict)
                       : ev->clocks.constrainIndices(uint32_t(c.i) + 1,
                                                     uint32_t(c.j) + 1, c.bound,
                                                     c.strict);
      }
    catch (const ModelError& err)
      {
        throw ModelError(std::string(err.what()) + ", in \""
                         + ev->cutText(c, negated) + "\"");
      }
  }

  int timed_core::cutSide(size_t i)
  {
    const Evaluator::Cut& c = ev->cuts[i];
    try
      {
        // Uses the same index shift as applyCut. A fault is reported with the cut's text.
        return ev->clocks.side(uint32_t(c.i) + 1, uint32_t(c.j) + 1, c.bound,
                               c.strict);
      }
    catch (const ModelError& err)
      {
        throw ModelError(std::string(err.what()) + ", in \""
                         + ev->cutText(c, false) + "\"");
      }
  }

  void timed_core::runUpdate(int32_t process, Evaluator::code_t code,
                             const NTA::expression_t& e)
  {
    try
      {
        // Compiled code comes first. An empty expression with no code is an edge without an update
        // and does nothing.
        if (code != Evaluator::no_code)
          ev->runCmd(code);
        else if (!e.empty())
          ev->evalCmd(process, e);
      }
    catch (const ModelError& err)
      {
        faultIn(err, e);
      }
  }

  // Errors are not wrapped with the guard's text here; they reach the caller as they are, and
  // listStartingEdge turns an evaluation error into an error state.
  bool timed_core::earlyGuard(const EdgeInfo& e)
  {
    // The conjuncts run first read no clock: no clock bound to refuse.
    for (Evaluator::code_t c: e.guardEarly)
      if (ev->runInt(c) == 0)
        return false;
    return true;
  }

  // When the guard has an early part, only the remaining conjuncts run here, so the caller must
  // already have passed earlyGuard on the same discrete values. Without an early part, the whole
  // guard runs through runBool.
  bool timed_core::restGuard(const EdgeInfo& e)
  {
    if (e.guardEarly.empty())
      return runBool(e.procId, e.guardCode, e.guard);
    try
      {
        for (Evaluator::code_t c: e.guardRest)
          if (ev->runInt(c) == 0)
            return false;
        return true;
      }
    catch (const ModelError& err)
      {
        faultIn(err, e.guard);
      }
  }

  int32_t timed_core::channelIndex(const EdgeInfo& e)
  {
    int32_t c = e.syncCode != Evaluator::no_code
                  ? ev->run(e.syncCode).index
                  : ev->resolveId(e.procId, e.syncExpr);
    // Negative channels and channels past the receiver table both give -1.
    return c < 0 || size_t(c) >= receivers.size() ? -1 : c;
  }

  int32_t timed_core::channelOf(const EdgeInfo& e)
  {
    const int32_t c = channelIndex(e);
    // An out-of-range channel is reported as err_index_out_of_bounds.
    if (c < 0)
      emitError(err_index_out_of_bounds);
    return c;
  }

  uint16_t timed_core::getError(const char* state) const
  {
    uint16_t code;
    // The error code follows the locations and the property slot. For example, with 3 processes it
    // is at byte 8. memcpy reads it whatever the buffer's alignment.
    std::memcpy(&code, state + 2 * (procCount + 1), sizeof code);
    return code;
  }

  uint16_t timed_core::getPropState(const char* state) const
  {
    uint16_t s;
    std::memcpy(&s, state + 2 * procCount, sizeof s);
    return s;
  }

  bool timed_core::isErrState(const char* state) const
  {
    uint16_t code = getError(state);
    // A time-deadlock code marks a state that is still valid, so it does not count as an error
    // state.
    return code != 0 && code != err_time_deadlock;
  }

  void timed_core::makeErrState(char* buf, int32_t code)
  {
    // A time-deadlock mark keeps the state's contents; every other code zeroes the state, leaving
    // only the code.
    if (code != err_time_deadlock)
      std::memset(buf, 0, stateSize);
    uint16_t c = static_cast<uint16_t>(code);
    std::memcpy(buf + 2 * (procCount + 1), &c, sizeof c);
    // Only curState is moved here; the evaluator is not rebound.
    curState = buf;
  }

  // Runs each process's invariant in process order and stops at the first that fails or leaves an
  // empty zone. Processes whose location has no invariant are skipped.
  bool timed_core::evalInv()
  {
    Locations locs = ev->locations;
    for (uint32_t i = 0; i < procCount; ++i)
      {
        const StateInfo& si = stateInfos[i][locs[i]];
        if (si.inv.empty())
          continue;
        if (!runBool(int32_t(i), si.invCode, si.inv) || ev->clocks.isEmpty())
          return false;
      }
    return true;
  }

  // Checks the invariants, lets time pass, and applies the invariants again to the delayed zone.
  // Without replay, the second run's result is ignored. With replay, the first run records each
  // clock constraint it makes, and those constraints are applied directly after the delay.
  bool timed_core::evalInvAndDelay()
  {
    if (!invReplay)
      {
        if (!evalInv())
          return false;
        ev->clocks.up();
        evalInv();
        return true;
      }
    // The second run would make the same constraints in the same order:
    // the discrete values are the same, and the zone after the delay
    // still holds the one they all left non-empty.
    invConstraints.clear();
    ev->clocks.record = &invConstraints;
    bool holds;
    try
      {
        holds = evalInv();
      }
    catch (...)
      {
        // The recording pointer is cleared on every path, so the clocks never keep pointing at
        // invConstraints once this returns or throws.
        ev->clocks.record = nullptr;
        throw;
      }
    ev->clocks.record = nullptr;
    if (!holds)
      return false;
    ev->clocks.up();
    for (const Clocks::Constraint& k: invConstraints)
      ev->clocks.constrainIndices(k.i, k.j, k.c, k.strict);
    return true;
  }

  // Builds one flat flag table for all processes; locBase[p] is the index of process p's location
  // 0. For example, with 3 and 2 locations, locBase is {0,3}, and process 1's location 1 is entry
  // 4.
  void timed_core::locationFlags()
  {
    locBase.clear();
    locFlags.clear();
    for (const std::vector<StateInfo>& infos: stateInfos)
      {
        locBase.push_back(uint32_t(locFlags.size()));
        for (const StateInfo& si: infos)
          {
            uint8_t f = 0;
            f |= si.urgent ? loc_urgent : 0;
            f |= si.committed ? loc_committed : 0;
            f |= si.sends ? loc_sends : 0;
            for (const EdgeInfo& e: si.edges)
              f |= e.sync == 0 ? loc_receives : 0;
            locFlags.push_back(f);
          }
      }
  }

  // Cheap checks come first. An urgent or committed location makes the state urgent. With no
  // urgent channel in the model, or no location that sends, it is not urgent. The full listing
  // runs only when some edge sends on an urgent channel, and it runs into urgencyBlocks so that
  // the main blocks are left as they are.
  bool timed_core::isUrgent(char* state)
  {
    bind(state);
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    uint8_t any = 0;
    for (uint32_t i = 0; i < procCount; ++i)
      any |= locFlags[locBase[i] + locs[i]];
    if ((any & (loc_urgent | loc_committed)) != 0)
      return true;
    if (!anyUrgentChannel || (any & loc_sends) == 0)
      return false;
    bool candidate = false;
    for (uint32_t i = 0; i < procCount && !candidate; ++i)
      for (const EdgeInfo& e: stateInfos[i][locs[i]].edges)
        if (sendsOnUrgentChannel(e))
          {
            candidate = true;
            break;
          }
    if (!candidate)
      return false;
    // Urgent when some synchronisation on an urgent channel is enabled;
    // listEnabled lets no evaluation error escape.
    bool urgent = false;
    urgencyBlocks.reset(stateSize);
    urgencyEnabled.clear();
    listEnabled(state, urgencyBlocks, urgencyEnabled, urgent);
    // The listing leaves the evaluator on its own blocks, so the state is bound again.
    bind(state);
    return urgent;
  }

  bool timed_core::sendsOnUrgentChannel(const EdgeInfo& e)
  {
    if (e.sync != 1)
      return false;
    try
      {
        const int32_t c = channelIndex(e);
        return c >= 0 && ev->isChanUrgent(c);
      }
    catch (const EvalError&)
      {
        // Not a candidate: the same error is met, and becomes an error
        // state, when the edge's successors are listed.
        return false;
      }
  }

  // Enabled transitions.

  void timed_core::listEnabled(char* state, BlockList& blocks,
                               EnabledEntries& enabled, bool& urgent)
  {
    // First files every enabled receiver by channel, then starts a listing from each edge that
    // does not receive (internal edges and sends). Any committed process makes the state urgent.
    bind(state);
    urgent = false;
    Listing l{state, blocks, enabled, urgent, fileReceivers(state, urgent)};
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    for (uint32_t i = 0; i < procCount; ++i)
      for (const EdgeInfo& e: stateInfos[i][locs[i]].edges)
        if (e.sync != 0)
          listStartingEdge(l, e);
    urgent = urgent || l.committedCount > 0;
    // Appending may have moved the blocks: leave the evaluator on the
    // state itself.
    bind(state);
  }

  uint32_t timed_core::fileReceivers(const char* state, bool& urgent)
  {
    // Only the channels filled last time are cleared, rather than the whole table.
    for (int32_t c: touchedChannels)
      receivers[size_t(c)].clear();
    touchedChannels.clear();
    std::fill(committed.begin(), committed.end(), 0);
    uint32_t committedCount = 0;
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    // Receivers are filed in process order, so on each channel a process's receivers lie next to
    // each other; broadcastGroups relies on this to group them.
    for (uint32_t i = 0; i < procCount; ++i)
      {
        const uint8_t f = locFlags[locBase[i] + locs[i]];
        urgent = urgent || (f & loc_urgent) != 0;
        if ((f & loc_committed) != 0)
          {
            committed[i] = 1;
            ++committedCount;
          }
        if ((f & loc_receives) == 0)
          continue;
        for (const EdgeInfo& e: stateInfos[i][locs[i]].edges)
          if (e.sync == 0)
            fileReceiver(e);
      }
    return committedCount;
  }

  void timed_core::fileReceiver(const EdgeInfo& e)
  {
    int32_t c;
    try
      {
        c = channelIndex(e);
      }
    catch (const EvalError&)
      {
        // A receiver whose channel cannot be evaluated on this state
        // listens on no channel: no sender can meet it, and the state's
        // successors do not depend on it.  Dropped, as an out-of-range
        // channel is below.
        return;
      }
    if (c < 0)
      return;
    if (receivers[size_t(c)].empty())
      touchedChannels.push_back(c);
    receivers[size_t(c)].push_back(&e);
  }

  // Checks the clock-free part of the guard on the source state without copying. It then copies
  // the state into the scratch block, runs the rest of the guard there (which may narrow the
  // zone), and dispatches on the kind of edge.
  void timed_core::listStartingEdge(Listing& l, const EdgeInfo& e)
  {
    const int32_t procPrio = procInfo[size_t(e.procId)].first;
    try
      {
        // No copy for an edge whose discrete part does not hold.
        if (!e.guardEarly.empty())
          {
            bind(l.state);
            if (!earlyGuard(e))
              return;
          }
        char* scratch = l.blocks.scratch();
        std::memcpy(scratch, l.state, stateSize);
        bind(scratch);
        if (!restGuard(e))
          return;
        if (e.sync != 1)
          {
            listInternal(l, e, procPrio);
            return;
          }
        const int32_t c = channelOf(e);
        if (ev->isChanBcast(c))
          listBroadcast(l, e, c, procPrio);
        else
          listBinary(l, e, c, procPrio);
      }
    catch (const EvalError& err)
      {
        // The edge's evaluation error is a successor of its own: an error
        // state in the scratch block, which becomes the entry's block.
        l.enabled.add(&e, sys->getTauPriority(), procPrio);
        // makeErrState zeroes the scratch block before writing the code, so whatever the failed
        // evaluation left there does not remain.
        makeErrState(l.blocks.scratch(), err.getCode());
        l.blocks.keep();
      }
  }

  void timed_core::listInternal(Listing& l, const EdgeInfo& e, int32_t procPrio)
  {
    // While any process is committed, only the internal edges of committed processes are taken.
    if (l.committedCount > 0 && !committed[size_t(e.procId)])
      return;
    l.enabled.add(&e, sys->getTauPriority(), procPrio);
    l.blocks.keep();
  }

  // Pairs the sender with each receiver of another process on a fresh copy of the source. The
  // sender's rest guard is run again only to narrow the zone again, and its result is ignored. A
  // pair is refused while any process is committed, unless the sender or the receiver is
  // committed. A refused pair leaves the scratch block to be overwritten.
  void timed_core::listBinary(Listing& l, const EdgeInfo& e, int32_t c,
                              int32_t procPrio)
  {
    const int32_t chanPrio = ev->channelPriority[size_t(c)];
    for (const EdgeInfo* r: receivers[size_t(c)])
      {
        if (r->procId == e.procId)
          continue;
        // The sender's guard, run again first, changes nothing the
        // receiver's discrete part reads.
        if (e.guardPure && !r->guardEarly.empty())
          {
            bind(l.state);
            if (!earlyGuard(*r))
              continue;
          }
        char* scratch = l.blocks.scratch();
        std::memcpy(scratch, l.state, stateSize);
        bind(scratch);
        restGuard(e);
        // With a pure sender guard, the receiver's early part was checked on the source state
        // above, so only its rest runs here. Otherwise the receiver's whole guard runs on the
        // copy.
        if (!(e.guardPure ? restGuard(*r)
                          : runBool(r->procId, r->guardCode, r->guard)))
          continue;
        if (l.committedCount > 0 && !committed[size_t(e.procId)]
            && !committed[size_t(r->procId)])
          continue;
        if (!l.urgent)
          l.urgent = ev->isChanUrgent(c);
        Enabled& en = l.enabled.add(&e, chanPrio, procPrio);
        en.edges.push_back(r);
        en.prio.push_back(procInfo[size_t(r->procId)].first);
        l.blocks.keep();
      }
  }

  // Groups the enabled receivers by process; each group keeps the receivers' filing order. Their
  // guards run on the state bound at the time, which is the scratch copy with the sender's guard
  // applied. The result allows the broadcast when no process is committed, or when the sender or
  // some receiving process is committed.
  bool
  timed_core::broadcastGroups(const Listing& l, const EdgeInfo& e, int32_t c,
                              std::vector<std::vector<const EdgeInfo*>>& groups)
  {
    bool may = l.committedCount == 0 || committed[size_t(e.procId)];
    for (const EdgeInfo* r: receivers[size_t(c)])
      {
        if (r->procId == e.procId
            || !runBool(r->procId, r->guardCode, r->guard))
          continue;
        if (groups.empty() || groups.back().front()->procId != r->procId)
          {
            groups.emplace_back();
            if (l.committedCount > 0 && committed[size_t(r->procId)])
              may = true;
          }
        groups.back().push_back(r);
      }
    return may;
  }

  void timed_core::listBroadcast(Listing& l, const EdgeInfo& e, int32_t c,
                                 int32_t procPrio)
  {
    const int32_t chanPrio = ev->channelPriority[size_t(c)];
    // Enabled receivers grouped by process.
    std::vector<std::vector<const EdgeInfo*>> groups;
    if (!broadcastGroups(l, e, c, groups))
      return;
    // One entry per choice of a receiver in every group, the first group's
    // choice changing fastest.
    std::vector<size_t> pick(groups.size(), 0);
    // With no receiving groups, the loop makes one entry with the sender alone. For example,
    // groups of sizes 2 and 3 give 6 entries, with picks (0,0), (1,0), (0,1), (1,1), (0,2) and
    // (1,2).
    for (;;)
      {
        Enabled& en = l.enabled.add(&e, chanPrio, procPrio);
        for (size_t g = 0; g < groups.size(); ++g)
          {
            const EdgeInfo* r = groups[g][pick[g]];
            en.edges.push_back(r);
            en.prio.push_back(procInfo[size_t(r->procId)].first);
          }
        if (!l.urgent)
          l.urgent = ev->isChanUrgent(c);
        // The next choice's block is this same source.
        l.blocks.append();
        size_t g = 0;
        while (g < groups.size() && ++pick[g] == groups[g].size())
          pick[g++] = 0;
        if (g == groups.size())
          break;
      }
    // append can move the blocks, so the evaluator is bound again to the current scratch block.
    bind(l.blocks.scratch());
  }

  // Initial state.

  void timed_core::initial(char* buf)
  {
    // Builds the initial state: zeroed bytes, each process's initial location, property state 0,
    // the initial variable values (4 bytes each at offVar) and the initial zone. It then applies
    // the invariants and a delay unless the state is urgent, and finally either extrapolates or
    // splits by cuts.
    std::memset(buf, 0, stateSize);
    bind(buf);
    uint16_t* locs = reinterpret_cast<uint16_t*>(buf);
    for (uint32_t i = 0; i < procCount; ++i)
      locs[i] = static_cast<uint16_t>(procInfo[i].second);
    locs[procCount] = 0;
    if (!ev->initialValues.empty())
      std::memcpy(buf + offVar, ev->initialValues.data(),
                  4 * ev->initialValues.size());
    ev->clocks.initial();
    bool error = false;
    try
      {
        // isUrgent binds the state again and may run a listing, so the state is bound again before
        // the invariants run.
        const bool urgent = isUrgent(buf);
        bind(buf);
        if (!evalInv())
          {
            // The initial state itself breaks an invariant, so the whole initial state becomes an
            // error state.
            makeErrState(buf, err_invariant);
            return;
          }
        if (!urgent)
          {
            ev->clocks.up();
            evalInv();
          }
      }
    catch (const EvalError& e)
      {
        makeErrState(buf, e.getCode());
        error = true;
      }
    if (error)
      return;
    try
      {
        bind(buf);
        if (!splitsByCuts())
          {
            ev->extrapolate();
            return;
          }
        bool any = false;
        std::vector<char> result(stateSize);
        // Each leaf overwrites `result`, so the last leaf produced becomes the initial state. If
        // there are no leaves at all, the result is an invariant error.
        enumerateCuts(buf, [&](char* leafBuf) {
          std::memcpy(result.data(), leafBuf, stateSize);
          any = true;
        });
        if (any)
          std::memcpy(buf, result.data(), stateSize);
        else
          makeErrState(buf, err_invariant);
      }
    catch (const EvalError& e)
      {
        makeErrState(buf, e.getCode());
      }
    bind(buf);
  }

  // Lists the enabled transitions into the main blocks. An evaluation error that escapes the
  // listing ends the run in product mode. Otherwise it becomes an error state in the scratch
  // block.
  void timed_core::listAll(char* state, bool product)
  {
    blocks.reset(stateSize);
    enabled.clear();
    bool urgent = false;
    try
      {
        listEnabled(state, blocks, enabled, urgent);
      }
    catch (const EvalError& e)
      {
        if (product)
          endRun(e.getCode());
        makeErrState(blocks.scratch(), e.getCode());
      }
  }

  // An error state ends the run with its own code. A time-deadlocked state gets no successors and
  // returns false. Any other state is listed and returns true.
  bool timed_core::startProductRequest(char* state)
  {
    const uint16_t code = getError(state);
    if (code != 0)
      {
        if (code != err_time_deadlock)
          endRun(code);
        return false;
      }
    listAll(state, true);
    return true;
  }

  // Sets the location and runs the update of each edge in the entry, in order: first the starting
  // edge, then the receivers in the order they were added. Each update sees the effects of the
  // ones before it.
  void timed_core::applyTransition(char* buf, const Enabled& entry)
  {
    uint16_t* locs = reinterpret_cast<uint16_t*>(buf);
    for (const EdgeInfo* e: entry.edges)
      {
        locs[e->procId] = static_cast<uint16_t>(e->dst);
        runUpdate(e->procId, e->assignCode, e->assign);
      }
  }
}

// The successor machinery of the timed generators that their successor
// loops instantiate: cut enumeration, the finishing steps of a successor,
// the priority passes, the model-only loop and one product step.
#ifndef TIMED_TIMED_CORE_IMPL_HH
#define TIMED_TIMED_CORE_IMPL_HH

#include <cstring>

#include "dbm/fed.hh"
#include "timed/timed_core.hh"

namespace rovozo
{
  // Cuts.

  template <class Leaf>
  void timed_core::cutLevel(size_t depth, char* buf, Leaf& leaf)
  {
    const size_t n = liveCuts.size();
    bind(buf);
    if (depth == n)
      {
        ev->extrapolate();
        for (size_t d = 0; d < n; ++d)
          applyCut(liveCuts[d], cutChoice[d] != 0);
        leaf(buf);
        return;
      }
    // A zone on one side of the cut goes on as it is; one that the cut
    // splits goes on as two pieces, the inequality's first.
    const int side = cutSide(liveCuts[depth]);
    if (side != 2)
      {
        cutChoice[depth] = uint8_t(side);
        cutLevel(depth + 1, buf, leaf);
        return;
      }
    char* next = cutStack.data() + (depth + 1) * stateSize;
    for (uint8_t alt = 0; alt < 2; ++alt)
      {
        std::memcpy(next, buf, stateSize);
        bind(next);
        if (applyCut(liveCuts[depth], alt != 0) && !ev->clocks.isEmpty())
          {
            cutChoice[depth] = alt;
            cutLevel(depth + 1, next, leaf);
          }
      }
  }

  template <class Leaf> void timed_core::enumerateCuts(char* buf, Leaf leaf)
  {
    // The cuts of the state's locations; the buffer is bound.
    ev->activeCuts(liveCuts);
    if (liveCuts.empty())
      {
        ev->extrapolate();
        leaf(buf);
        return;
      }
    std::memcpy(cutStack.data(), buf, stateSize);
    cutLevel(0, cutStack.data(), leaf);
  }

  inline bool timed_core::splitsByCuts() const
  {
    return !ev->cuts.empty() && ev->clocks.extrapolates();
  }

  template <class Leaf> bool timed_core::finishSuccessor(char* buf, Leaf leaf)
  {
    const bool urgentTarget = isUrgent(buf);
    bind(buf);
    if (!(urgentTarget ? evalInv() : evalInvAndDelay()))
      return false;
    if (markUnbounded)
      unboundedMarks &= ev->clocks.unbounded();
    if (!splitsByCuts())
      {
        ev->extrapolate();
        leaf(buf);
      }
    else
      enumerateCuts(buf, leaf);
    return true;
  }

  // Priority passes shared by both loops: piece(j, buf) is called with
  // each zone piece of entry j's enabled zone (buf holds block j with that
  // zone) and answers false to finish the entry; errorBlock(j) is called
  // for an entry whose block is an error state.

  template <class Piece>
  void timed_core::priorityPasses(char* state, Piece piece, bool product)
  {
    priorityPasses(state, piece, product, [](size_t) {});
  }

  template <class Piece, class Visit>
  void timed_core::priorityPasses(char* state, Piece piece, bool product,
                                  Visit visit)
  {
    if (!declared)
      {
        unprioritisedPass(piece, product, visit);
        return;
      }
    // The federations below build zones that no bound of the zone view
    // covers.
    ev->clocks.barBound();
    PrioVal maxPrio(true);
    PrioVal prevMax(false);
    for (Enabled& en: enabled)
      {
        en.prio.finalize();
        en.prio.updateMax(maxPrio);
      }
    const cindex_t dim = ev->clocks.dim;
    const size_t zoneOffset = stateSize - 4 * size_t(dim) * dim;
    const raw_t* source = reinterpret_cast<const raw_t*>(state + zoneOffset);
    dbm::fed_t remaining(source, dim);
    dbm::fed_t passZone = remaining;
    // Each pass fires the entries of the highest priorities left on what
    // the passes before left of the source zone.
    for (;;)
      {
        prevMax = maxPrio;
        maxPrio = PrioVal(true);
        size_t skipped = 0;
        for (size_t j = 0; j < enabled.size(); ++j)
          {
            Enabled& en = enabled[j];
            if (!en.valid)
              continue;
            visit(j);
            char* block = blocks.block(j);
            if (isErrState(block))
              {
                if (product)
                  endRun(getError(block));
                en.valid = false;
                piece(j, block);
                continue;
              }
            if (en.prio.anyBelow(prevMax))
              {
                ++skipped;
                en.prio.updateMax(maxPrio);
                continue;
              }
            firePieces(j, passZone, remaining, piece);
          }
        if (skipped == 0 || remaining.isEmpty())
          break;
        passZone = remaining;
      }
  }

  template <class Piece, class Visit>
  void timed_core::unprioritisedPass(Piece& piece, bool product, Visit& visit)
  {
    // Every entry fires on the whole of its block's zone, which the guards
    // already cut out of the source zone.
    for (size_t j = 0; j < enabled.size(); ++j)
      {
        visit(j);
        char* block = blocks.block(j);
        if (product && isErrState(block))
          endRun(getError(block));
        piece(j, block);
      }
  }

  template <class Piece>
  void timed_core::firePieces(size_t j, const dbm::fed_t& passZone,
                              dbm::fed_t& remaining, Piece& piece)
  {
    const cindex_t dim = ev->clocks.dim;
    const size_t zoneOffset = stateSize - 4 * size_t(dim) * dim;
    const char* block = blocks.block(j);
    const raw_t* blockZone = reinterpret_cast<const raw_t*>(block + zoneOffset);
    checkFedRange(passZone);
    checkFedRange(blockZone);
    dbm::fed_t en_zone = passZone;
    en_zone &= blockZone;
    if (en_zone.isEmpty())
      return;
    checkFedRange(en_zone);
    checkFedRange(remaining);
    remaining -= en_zone;
    enabled[j].valid = false;
    for (auto it = en_zone.begin(); it != en_zone.end(); ++it)
      {
        char* scratch = blocks.scratch();
        std::memcpy(scratch, blocks.block(j), zoneOffset);
        std::memcpy(scratch + zoneOffset, (*it)(), 4 * size_t(dim) * dim);
        if (!piece(j, scratch))
          break;
      }
  }

  template <class Leaf, class Visit>
  void timed_core::modelSuccessors(char* state, Leaf leaf, Visit visit)
  {
    if (getError(state) != 0)
      return;
    listAll(state, false);
    char* const buf = work.data();
    priorityPasses(
      state,
      [&](size_t j, char* piece) -> bool {
        std::memcpy(buf, piece, stateSize);
        if (isErrState(buf))
          {
            leaf(buf, j);
            return false;
          }
        try
          {
            bind(buf);
            applyTransition(buf, enabled[j]);
            finishSuccessor(buf, [&](char* b) { leaf(b, j); });
          }
        catch (const EvalError& e)
          {
            makeErrState(buf, e.getCode());
            leaf(buf, j);
            return false;
          }
        return true;
      },
      false, visit);
  }

  template <class Leaf>
  bool timed_core::productStep(const char* piece, size_t j,
                               const std::vector<Evaluator::code_t>& checks,
                               const std::vector<Evaluator::code_t>& resets,
                               uint16_t propDst, Leaf leaf)
  {
    char* const buf = work.data();
    std::memcpy(buf, piece, stateSize);
    Evaluator::code_t running = Evaluator::no_code; // the check being run
    try
      {
        bind(buf);
        for (Evaluator::code_t c: checks)
          {
            running = c;
            if (ev->runInt(c) == 0 || ev->clocks.isEmpty())
              return true;
          }
        running = Evaluator::no_code;
        if (markUnbounded)
          unboundedMarks = ev->clocks.unbounded();
        for (Evaluator::code_t c: resets)
          ev->runCmd(c);
        if (ev->clocks.isEmpty())
          return true;
        applyTransition(buf, enabled[j]);
        reinterpret_cast<uint16_t*>(buf)[procCount] = propDst;
        finishSuccessor(buf, leaf);
      }
    catch (const EvalError& e)
      {
        makeErrState(buf, e.getCode());
        leaf(buf);
        return false;
      }
    catch (const ModelError& err)
      {
        if (running == Evaluator::no_code)
          throw;
        faultInCheck(err, running);
      }
    return true;
  }
}

#endif

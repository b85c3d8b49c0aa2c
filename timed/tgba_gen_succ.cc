// Successor generation of the generator for BDD-labelled products: the
// initial state, the enabled transitions of the network (synchronisation,
// committed and urgent locations, urgent channels, priorities), the model
// successors and the product successors with the property edges, the
// valuation of the plain propositions and the model's acceptance.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "dbm/fed.hh"
#include "omega/misc/bddext.hh"
#include "omega/misc/minato.hh"
#include "timed/tgba_gen.hh"

namespace rovozo
{
  namespace
  {
    // Expanding an error state, or meeting an evaluation error while a
    // state is expanded, ends the run with the error's code.
    [[noreturn]] void endRun(int32_t code)
    {
      std::cout.flush();
      std::cerr.flush();
      std::exit(code);
    }
  }

  // Callbacks.

  void tgba_transition_callback(void* ctx, char* buf)
  {
    tgba_callback_context* c = static_cast<tgba_callback_context*>(ctx);
    c->states.push_back(
      XYZ::tgba_State::make(*c->pool, c->clocks, c->stateSize, buf));
  }

  void tgba_transition_callback_product(
    void* ctx, std::pair<char*, const XYZ::edge_tgba*> succ)
  {
    tgba_callback_context_product* c =
      static_cast<tgba_callback_context_product*>(ctx);
    c->states.emplace_back(
      XYZ::tgba_State::make(*c->pool, c->clocks, c->stateSize, succ.first),
      succ.second);
  }

  // Small helpers.

  void tgba_Gen::bind(char* state)
  {
    curState = state;
    ev->bind(state, layout);
  }

  bool tgba_Gen::runBool(int32_t process, Evaluator::code_t code,
                         const NTA::expression_t& e)
  {
    if (code != Evaluator::no_code)
      return ev->run(code).get() != 0;
    if (e.empty())
      return true;
    return ev->eval(process, e).get() != 0;
  }

  void tgba_Gen::runUpdate(int32_t process, Evaluator::code_t code,
                           const NTA::expression_t& e)
  {
    if (code != Evaluator::no_code)
      ev->runCmd(code);
    else if (!e.empty())
      ev->evalCmd(process, e);
  }

  int32_t tgba_Gen::channelOf(const EdgeInfo& e)
  {
    int32_t c = e.syncCode != Evaluator::no_code
      ? ev->run(e.syncCode).index
      : ev->resolveId(e.procId, e.syncExpr);
    if (c < 0 || size_t(c) >= receivers.size())
      emitError(err_index_out_of_bounds);
    return c;
  }

  uint16_t tgba_Gen::getError(const char* state) const
  {
    uint16_t code;
    std::memcpy(&code, state + 2 * (procCount + 1), sizeof code);
    return code;
  }

  uint16_t tgba_Gen::getPropState(const char* state) const
  {
    uint16_t s;
    std::memcpy(&s, state + 2 * procCount, sizeof s);
    return s;
  }

  bool tgba_Gen::isErrState(const char* state) const
  {
    uint16_t code = getError(state);
    return code != 0 && code != err_time_deadlock;
  }

  void tgba_Gen::makeErrState(char* buf, int32_t code)
  {
    if (code != err_time_deadlock)
      std::memset(buf, 0, stateSize);
    uint16_t c = static_cast<uint16_t>(code);
    std::memcpy(buf + 2 * (procCount + 1), &c, sizeof c);
    curState = buf;
  }

  bool tgba_Gen::evalInv()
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

  bool tgba_Gen::isUrgent(char* state)
  {
    bind(state);
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    bool sends = false;
    for (uint32_t i = 0; i < procCount; ++i)
      {
        const StateInfo& si = stateInfos[i][locs[i]];
        if (si.urgent || si.committed)
          return true;
        sends = sends || si.sends;
      }
    if (!anyUrgentChannel || !sends)
      return false;
    bool candidate = false;
    for (uint32_t i = 0; i < procCount && !candidate; ++i)
      for (const EdgeInfo& e : stateInfos[i][locs[i]].edges)
        {
          if (e.sync != 1)
            continue;
          try
            {
              if (ev->isChanUrgent(channelOf(e)))
                {
                  candidate = true;
                  break;
                }
            }
          catch (const EvalError&)
            {
            }
        }
    if (!candidate)
      return false;
    bool urgent = false;
    urgencyBlocks.reset(stateSize);
    urgencyEnabled.clear();
    try
      {
        listEnabled(state, urgencyBlocks, urgencyEnabled, urgent);
      }
    catch (const EvalError&)
      {
      }
    bind(state);
    return urgent;
  }

  // Enabled transitions.

  void tgba_Gen::listEnabled(char* state, BlockList& blocks,
                             std::vector<Enabled>& enabled, bool& urgent)
  {
    bind(state);
    urgent = false;
    for (int32_t c : touchedChannels)
      receivers[size_t(c)].clear();
    touchedChannels.clear();
    uint32_t committedCount = 0;
    std::fill(committed.begin(), committed.end(), 0);
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);

    // Starting edges are read straight from the location tables; the
    // receivers are filed under their channels.
    for (uint32_t i = 0; i < procCount; ++i)
      {
        const StateInfo& si = stateInfos[i][locs[i]];
        urgent = urgent || si.urgent;
        if (si.committed)
          {
            committed[i] = 1;
            ++committedCount;
          }
        for (const EdgeInfo& e : si.edges)
          {
            if (e.sync != 0)
              continue;
            try
              {
                const int32_t c = channelOf(e);
                if (receivers[size_t(c)].empty())
                  touchedChannels.push_back(c);
                receivers[size_t(c)].push_back(&e);
              }
            catch (const EvalError&)
              {
              }
          }
      }
    const int32_t tau = sys->getTauPriority();

    for (uint32_t i = 0; i < procCount; ++i)
      for (const EdgeInfo& e : stateInfos[i][locs[i]].edges)
        {
          if (e.sync == 0)
            continue;
          const int32_t procPrio = procInfo[size_t(e.procId)].first;
          try
            {
              char* scratch = blocks.scratch();
              std::memcpy(scratch, state, stateSize);
              bind(scratch);
              if (!runBool(e.procId, e.guardCode, e.guard))
                continue;
              if (e.sync == 1)
                {
                  const int32_t c = channelOf(e);
                  const int32_t chanPrio = ev->channelPriority[size_t(c)];
                  const std::vector<const EdgeInfo*>& recv = receivers[size_t(c)];
                  if (ev->isChanBcast(c))
                    {
                      bool may = committedCount == 0 || committed[size_t(e.procId)];
                      // Enabled receivers grouped by process.
                      std::vector<std::vector<const EdgeInfo*>> groups;
                      for (const EdgeInfo* r : recv)
                        {
                          if (r->procId == e.procId)
                            continue;
                          if (!runBool(r->procId, r->guardCode, r->guard))
                            continue;
                          if (groups.empty()
                              || groups.back().front()->procId != r->procId)
                            {
                              groups.emplace_back();
                              if (committedCount > 0 && committed[size_t(r->procId)])
                                may = true;
                            }
                          groups.back().push_back(r);
                        }
                      if (!may)
                        continue;
                      std::vector<size_t> pick(groups.size(), 0);
                      for (;;)
                        {
                          enabled.emplace_back(&e, chanPrio, procPrio);
                          Enabled& en = enabled.back();
                          for (size_t g = 0; g < groups.size(); ++g)
                            {
                              const EdgeInfo* r = groups[g][pick[g]];
                              en.edges.push_back(r);
                              en.prio.push_back(procInfo[size_t(r->procId)].first);
                            }
                          if (!urgent)
                            urgent = ev->isChanUrgent(c);
                          blocks.append();
                          size_t g = 0;
                          while (g < groups.size() && ++pick[g] == groups[g].size())
                            pick[g++] = 0;
                          if (g == groups.size())
                            break;
                        }
                      bind(blocks.scratch());
                    }
                  else
                    {
                      for (const EdgeInfo* r : recv)
                        {
                          if (r->procId == e.procId)
                            continue;
                          scratch = blocks.scratch();
                          std::memcpy(scratch, state, stateSize);
                          bind(scratch);
                          runBool(e.procId, e.guardCode, e.guard);
                          if (!runBool(r->procId, r->guardCode, r->guard))
                            continue;
                          if (committedCount > 0 && !committed[size_t(e.procId)]
                              && !committed[size_t(r->procId)])
                            continue;
                          if (!urgent)
                            urgent = ev->isChanUrgent(c);
                          enabled.emplace_back(&e, chanPrio, procPrio);
                          enabled.back().edges.push_back(r);
                          enabled.back().prio.push_back(
                            procInfo[size_t(r->procId)].first);
                          blocks.append();
                        }
                    }
                }
              else
                {
                  if (committedCount > 0 && !committed[size_t(e.procId)])
                    continue;
                  enabled.emplace_back(&e, tau, procPrio);
                  blocks.append();
                }
            }
          catch (const EvalError& err)
            {
              enabled.emplace_back(&e, tau, procPrio);
              makeErrState(blocks.scratch(), err.getCode());
              blocks.append();
            }
        }
    urgent = urgent || committedCount > 0;
    // Appending may have moved the blocks: leave the evaluator on the
    // state itself.
    bind(state);
  }

  // Valuation of the plain propositions and model acceptance.

  bdd tgba_Gen::valuation(char* state)
  {
    // A proposition over a clock constrains the zone it is evaluated on:
    // evaluate on a copy, never on the state itself.
    std::memcpy(condBuf.data(), state, stateSize);
    char* const saved = curState;
    ev->bind(condBuf.data(), layout);
    uint64_t key = 0;
    const bool small = plainAtoms.size() <= 64;
    bdd result = bddtrue;
    for (size_t i = 0; i < plainAtoms.size(); ++i)
      {
        const Atom& a = plainAtoms[i];
        const bool holds = a.code != Evaluator::no_code
          ? ev->run(a.code).get() != 0
          : ev->eval(-1, atomExprs[a.var]).get() != 0;
        if (condOnZone)
          std::memcpy(condBuf.data(), state, stateSize);
        if (!small)
          result &= holds ? bdd_ithvar(a.var) : bdd_nithvar(a.var);
        else if (holds)
          key |= uint64_t(1) << i;
      }
    if (saved != nullptr)
      bind(saved);
    if (!small)
      return result;
    auto it = condCache.find(key);
    if (it != condCache.end())
      return it->second;
    for (size_t i = 0; i < plainAtoms.size(); ++i)
      result &= (key >> i) & 1 ? bdd_ithvar(plainAtoms[i].var)
                               : bdd_nithvar(plainAtoms[i].var);
    condCache.emplace(key, result);
    return result;
  }

  bdd tgba_Gen::current_condition(char* state)
  {
    if (state == nullptr)
      state = curState;
    if (state == nullptr)
      return bddtrue;
    if (state == lastSource)
      {
        // Asked right after the successors of this very state.
        lastSource = nullptr;
        return lastCondition;
      }
    try
      {
        return valuation(state);
      }
    catch (const EvalError& e)
      {
        // The state cannot be labelled: it is being expanded, so the run
        // ends as for an error met while computing its successors.
        endRun(e.getCode());
      }
  }

  bdd tgba_Gen::accept_condition(char* state)
  {
    const uint16_t code = getError(state);
    if (code != 0)
      endRun(code);
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    bdd acc = bddfalse;
    for (uint32_t i = 0; i < procCount; ++i)
      if (stateInfos[i][locs[i]].buchi)
        acc |= accMinterm[i];
    return acc;
  }

  // Cuts.

  template <class Leaf>
  void tgba_Gen::cutLevel(size_t depth, Leaf& leaf)
  {
    char* buf = cutStack.data() + depth * stateSize;
    const size_t n = ev->cuts.size();
    if (depth == n)
      {
        bind(buf);
        ev->extrapolate();
        for (size_t i = 0; i < n; ++i)
          runBool(ev->cuts[i].process, cutCodes[2 * i + cutChoice[i]],
                  cutChoice[i] ? ev->cuts[i].negation : ev->cuts[i].inequality);
        leaf(buf);
        return;
      }
    char* next = buf + stateSize;
    for (uint8_t alt = 0; alt < 2; ++alt)
      {
        std::memcpy(next, buf, stateSize);
        bind(next);
        const Evaluator::Cut& cut = ev->cuts[depth];
        if (runBool(cut.process, cutCodes[2 * depth + alt],
                    alt ? cut.negation : cut.inequality)
            && !ev->clocks.isEmpty())
          {
            cutChoice[depth] = alt;
            cutLevel(depth + 1, leaf);
          }
      }
  }

  template <class Leaf>
  void tgba_Gen::enumerateCuts(char* buf, Leaf leaf)
  {
    std::memcpy(cutStack.data(), buf, stateSize);
    cutLevel(0, leaf);
  }

  template <class Leaf>
  bool tgba_Gen::finishSuccessor(char* buf, Leaf leaf)
  {
    const bool urgentTarget = isUrgent(buf);
    bind(buf);
    if (!evalInv())
      return false;
    if (!urgentTarget)
      {
        ev->clocks.up();
        evalInv();
      }
    if (ev->cuts.empty())
      {
        ev->extrapolate();
        leaf(buf);
      }
    else
      enumerateCuts(buf, leaf);
    return true;
  }

  // Initial state.

  void tgba_Gen::initial(char* buf)
  {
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
        const bool urgent = isUrgent(buf);
        bind(buf);
        if (!evalInv())
          {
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
        if (ev->cuts.empty())
          {
            ev->extrapolate();
            return;
          }
        bool any = false;
        std::vector<char> result(stateSize);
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

  // Priority passes shared by both loops: piece(j, buf) is called with
  // each zone piece of entry j's enabled zone (buf holds block j with that
  // zone) and answers false to finish the entry; errorBlock(j) is called
  // for an entry whose block is an error state.

  template <class Piece>
  void tgba_Gen::priorityPasses(char* state, Piece piece, bool product)
  {
    const cindex_t dim = ev->clocks.dim;
    const size_t zoneOffset = stateSize - 4 * size_t(dim) * dim;
    if (!declared)
      {
        // No priorities: every entry fires on the whole of its block's
        // zone, which the guards already cut out of the source zone.
        for (size_t j = 0; j < enabled.size(); ++j)
          {
            char* block = blocks.block(j);
            if (isErrState(block))
              {
                if (product)
                  endRun(getError(block));
                piece(j, block);
                continue;
              }
            piece(j, block);
          }
        return;
      }

    PrioVal maxPrio(true);
    PrioVal prevMax(false);
    for (Enabled& en : enabled)
      {
        en.prio.finalize();
        en.prio.updateMax(maxPrio);
      }
    const raw_t* source = reinterpret_cast<const raw_t*>(state + zoneOffset);
    dbm::fed_t remaining(source, dim);
    dbm::fed_t passZone = remaining;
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
            char* block = blocks.block(j);
            if (isErrState(block))
              {
                if (product)
                  endRun(getError(block));
                en.valid = false;
                piece(j, block);
                continue;
              }
            bool lower = false;
            for (size_t i = 0; i < prevMax.size() && i < en.prio.size(); ++i)
              if (en.prio[i] < prevMax[i])
                {
                  lower = true;
                  break;
                }
            if (lower)
              {
                ++skipped;
                en.prio.updateMax(maxPrio);
                continue;
              }
            dbm::fed_t en_zone = passZone;
            en_zone &= reinterpret_cast<const raw_t*>(block + zoneOffset);
            if (en_zone.isEmpty())
              continue;
            remaining -= en_zone;
            en.valid = false;
            for (auto it = en_zone.begin(); it != en_zone.end(); ++it)
              {
                char* scratch = blocks.scratch();
                std::memcpy(scratch, block, zoneOffset);
                std::memcpy(scratch + zoneOffset, (*it)(),
                            4 * size_t(dim) * dim);
                if (!piece(j, scratch))
                  break;
              }
          }
        if (skipped == 0 || remaining.isEmpty())
          break;
        passZone = remaining;
      }
  }

  void tgba_Gen::listAll(char* state, bool product)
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

  void tgba_Gen::applyTransition(char* buf, const Enabled& entry)
  {
    uint16_t* locs = reinterpret_cast<uint16_t*>(buf);
    for (const EdgeInfo* e : entry.edges)
      {
        locs[e->procId] = static_cast<uint16_t>(e->dst);
        runUpdate(e->procId, e->assignCode, e->assign);
      }
  }

  // Model-only successors.

  void tgba_Gen::get_successors(char* state, tgba_callback_context* ctx)
  {
    if (getError(state) != 0)
      return;
    listAll(state, false);
    auto leaf = [ctx](char* b) { tgba_transition_callback(ctx, b); };
    char* const buf = work.data();
    priorityPasses(state, [&](size_t j, char* piece) -> bool {
      std::memcpy(buf, piece, stateSize);
      if (isErrState(buf))
        {
          leaf(buf);
          return false;
        }
      try
        {
          bind(buf);
          applyTransition(buf, enabled[j]);
          finishSuccessor(buf, leaf);
        }
      catch (const EvalError& e)
        {
          makeErrState(buf, e.getCode());
          leaf(buf);
          return false;
        }
      return true;
    }, false);
  }

  // Product successors.

  const tgba_Gen::CubeList& tgba_Gen::cubesFor(const XYZ::edge_tgba* k,
                                               const bdd& m)
  {
    CubeKey key{k, m.id()};
    auto it = cubeCache.find(key);
    if (it != cubeCache.end())
      return it->second;
    CubeList& list = cubeCache[key];
    list.valuation = m;
    const bdd r = m & k->condition;
    if (r == bddfalse)
      return list;
    omega::minato_isop isop(bdd_simplify(r, m));
    for (bdd cube = isop.next(); cube != bddfalse; cube = isop.next())
      {
        Cube c;
        for (bdd lits = bdd_existcomp(cube, propClockSet);
             lits != bddtrue && lits != bddfalse;)
          {
            const int v = bdd_var(lits);
            const bool positive = bdd_low(lits) == bddfalse;
            auto pos = atomExprs.find(v);
            if (positive)
              {
                if (pos != atomExprs.end())
                  c.checks.push_back(ev->compile(-1, pos->second));
                lits = bdd_high(lits);
                continue;
              }
            auto neg = negAtomExprs.find(v);
            if (neg != negAtomExprs.end())
              c.checks.push_back(ev->compile(-1, neg->second));
            else if (pos != atomExprs.end())
              {
                // A negated plain proposition: its value must be 0.
                NTA::expression_t notE = NTA::expression_t::createUnary(
                  NTA::Constants::NOT, pos->second, pos->second.getPosition(),
                  pos->second.getType());
                c.checks.push_back(ev->compile(-1, notE));
              }
            lits = bdd_low(lits);
          }
        for (bdd rs = bdd_exist(cube, propClockSet);
             rs != bddtrue && rs != bddfalse; rs = bdd_high(rs))
          {
            auto it2 = atomExprs.find(bdd_var(rs));
            if (it2 != atomExprs.end())
              c.resets.push_back(ev->compile(-1, it2->second));
          }
        list.cubes.push_back(std::move(c));
      }
    return list;
  }

  void tgba_Gen::get_successors_product(char* state,
                                        tgba_callback_context_product* ctx)
  {
    lastSource = nullptr;
    const uint16_t code = getError(state);
    if (code != 0)
      {
        if (code != err_time_deadlock)
          endRun(code);
        return;
      }
    listAll(state, true);
    const std::vector<XYZ::edge_tgba>& edges = propEdges[getPropState(state)];
    if (edges.empty())
      return;
    char* const buf = work.data();
    bdd m = bddfalse;
    if (!condOnZone)
      {
        try
          {
            m = valuation(state);
          }
        catch (const EvalError& e)
          {
            endRun(e.getCode());
          }
        lastSource = state;
        lastCondition = m;
      }
    priorityPasses(state, [&](size_t j, char* piece) -> bool {
      if (condOnZone)
        {
          try
            {
              m = valuation(piece);
            }
          catch (const EvalError& e)
            {
              endRun(e.getCode());
            }
        }
      for (const XYZ::edge_tgba& k : edges)
        {
          const CubeList& cubes = cubesFor(&k, m);
          for (const Cube& cube : cubes.cubes)
            {
              std::memcpy(buf, piece, stateSize);
              bool finishEntry = false;
              try
                {
                  bind(buf);
                  bool ok = true;
                  for (Evaluator::code_t c : cube.checks)
                    if (ev->run(c).get() == 0 || ev->clocks.isEmpty())
                      {
                        ok = false;
                        break;
                      }
                  if (!ok)
                    continue;
                  for (Evaluator::code_t c : cube.resets)
                    ev->runCmd(c);
                  if (ev->clocks.isEmpty())
                    continue;
                  applyTransition(buf, enabled[j]);
                  reinterpret_cast<uint16_t*>(buf)[procCount] =
                    static_cast<uint16_t>(k.destination);
                  finishSuccessor(buf, [&](char* b) {
                    tgba_transition_callback_product(ctx, {b, &k});
                  });
                }
              catch (const EvalError& e)
                {
                  makeErrState(buf, e.getCode());
                  tgba_transition_callback_product(ctx, {buf, &k});
                  finishEntry = true;
                }
              if (finishEntry)
                return false;
            }
        }
      return true;
    }, true);
  }
}

// Successor generation of the generator for BDD-labelled products: the
// model successors and the product successors with the property edges, the
// valuation of the plain propositions and the model's acceptance.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "dbm/fed.hh"
#include "omega/misc/bddext.hh"
#include "omega/misc/minato.hh"
#include "timed/propositions.hh"
#include "timed/tgba_gen.hh"
#include "timed/timed_core_impl.hh"

namespace rovozo
{
  // Callbacks.

  void tgba_transition_callback(void* ctx, char* buf)
  {
    tgba_callback_context* c = static_cast<tgba_callback_context*>(ctx);
    c->states.push_back(
      XYZ::tgba_State::make(*c->pool, c->clocks, c->stateSize, buf));
  }

  void
  tgba_transition_callback_product(void* ctx,
                                   std::pair<char*, const XYZ::edge_tgba*> succ)
  {
    tgba_callback_context_product* c
      = static_cast<tgba_callback_context_product*>(ctx);
    c->states.emplace_back(
      XYZ::tgba_State::make(*c->pool, c->clocks, c->stateSize, succ.first),
      succ.second);
  }

  // Valuation of the plain propositions and model acceptance.

  const bdd& tgba_Gen::valuation(char* state)
  {
    try
      {
        // One bit per plain atom is written into condBits, in plainAtoms order.
        evalAtoms(state, plainAtoms, condOnZone, condBits);
      }
    catch (const EvalError& e)
      {
        // The state cannot be labelled: it is being expanded, so the run
        // ends as for an error met while computing its successors.
        endRun(e.getCode());
      }
    bdd result = bddtrue;
    // Past 64 atoms the bits do not fit one key. The valuation is rebuilt on each call, and the
    // returned reference is overwritten by the next wide call.
    if (plainAtoms.size() > 64)
      {
        for (size_t i = 0; i < plainAtoms.size(); ++i)
          result &= (condBits[i / 64] >> (i % 64)) & 1
                      ? bdd_ithvar(plainAtoms[i].id)
                      : bdd_nithvar(plainAtoms[i].id);
        wideCondition = result;
        return wideCondition;
      }
    // With no plain atoms the key is 0 and the loop adds nothing, giving bddtrue. With atoms p
    // (var 4) and q (var 7) and key 0b10, the result is !p & q.
    const uint64_t key = condBits.empty() ? 0 : condBits[0];
    auto it = condCache.find(key);
    if (it != condCache.end())
      return it->second;
    for (size_t i = 0; i < plainAtoms.size(); ++i)
      result &= (key >> i) & 1 ? bdd_ithvar(plainAtoms[i].id)
                               : bdd_nithvar(plainAtoms[i].id);
    // The map never moves its elements: the reference outlives rehashing.
    return condCache.emplace(key, result).first->second;
  }

  bdd tgba_Gen::current_condition(char* state)
  {
    if (state == nullptr)
      state = curState;
    if (state == nullptr)
      return bddtrue;
    // Addresses are compared, so this matches only the very buffer whose successors were just
    // listed. Clearing lastSource makes any later call evaluate afresh.
    if (state == lastSource)
      {
        // Asked right after the successors of this very state.
        lastSource = nullptr;
        return *lastCondition;
      }
    // Another state: the kept valuation may be overwritten now.
    lastSource = nullptr;
    return valuation(state);
  }

  bdd tgba_Gen::accept_condition(char* state)
  {
    const uint16_t code = getError(state);
    if (code != 0)
      endRun(code);
    // The state begins with one 16-bit location index per process.
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    bdd acc = bddfalse;
    for (uint32_t i = 0; i < procCount; ++i)
      if (stateInfos[i][locs[i]].buchi)
        acc |= accMinterm[i];
    return acc;
  }

  // Model-only successors.

  void tgba_Gen::get_successors(char* state, tgba_callback_context* ctx)
  {
    // Model successors take no property edge, so the second callback does nothing.
    modelSuccessors(
      state, [ctx](char* b, size_t) { tgba_transition_callback(ctx, b); },
      [](size_t) {});
  }

  // Product successors.

  std::string tgba_Gen::placeOf(int var) const
  {
    auto it = dict->var_formula_map.find(var);
    // A variable with no recorded formula gets an empty place text.
    return it == dict->var_formula_map.end() ? std::string()
                                             : written_place(it->second);
  }

  const tgba_Gen::CubeList& tgba_Gen::cubesFor(const XYZ::edge_tgba* k,
                                               const bdd& m)
  {
    // The key uses the BDD's id. The entry keeps the BDD itself, so the id cannot pass to another
    // BDD while the entry lives.
    CubeKey key{k, m.id()};
    auto it = cubeCache.find(key);
    if (it != cubeCache.end())
      return it->second;
    CubeList& list = cubeCache[key];
    list.valuation = m;
    const bdd r = m & k->condition;
    // An edge disabled under this valuation is cached as an empty list, so later requests skip it
    // at once.
    if (r == bddfalse)
      return list;
    // Simplifying under m removes the literals m already fixes. The cover then holds mostly the
    // clock atoms still to be checked and the reset atoms.
    omega::minato_isop isop(bdd_simplify(r, m));
    for (bdd cube = isop.next(); cube != bddfalse; cube = isop.next())
      {
        Cube c;
        // Only clock-constraint literals remain. A false low child marks a positive literal,
        // followed through high; otherwise the literal is negative and is followed through low.
        for (bdd lits = bdd_existcomp(cube, propClockSet);
             lits != bddtrue && lits != bddfalse;)
          {
            const int v = bdd_var(lits);
            const bool positive = bdd_low(lits) == bddfalse;
            auto pos = atomExprs.find(v);
            if (positive)
              {
                if (pos != atomExprs.end())
                  c.checks.push_back(compileCheck(pos->second, placeOf(v)));
                lits = bdd_high(lits);
                continue;
              }
            auto neg = negAtomExprs.find(v);
            if (neg != negAtomExprs.end())
              c.checks.push_back(compileCheck(neg->second, placeOf(v)));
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
        // The other variables of the cube are the reset atoms, read as a positive cube.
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
    // Cleared first, so a request that stops early leaves no stale valuation for
    // current_condition.
    lastSource = nullptr;
    if (!startProductRequest(state))
      return;
    const std::vector<XYZ::edge_tgba>& edges = propEdges[getPropState(state)];
    if (edges.empty())
      return;
    // The valuation of the source or of the zone piece at hand; it lives
    // in condCache (or wideCondition), which no reference counting touches.
    const bdd* m = nullptr;
    // Without clock-reading plain atoms, one valuation serves every zone piece and is kept for the
    // current_condition that follows.
    if (!condOnZone)
      {
        m = &valuation(state);
        lastSource = state;
        lastCondition = m;
      }
    priorityPasses(
      state,
      [&](size_t j, char* piece) -> bool {
        if (condOnZone)
          m = &valuation(piece);
        for (const XYZ::edge_tgba& k: edges)
          {
            const CubeList& cubes = cubesFor(&k, *m);
            for (const Cube& cube: cubes.cubes)
              {
                // Reset per cube, so the clock marks record only this step's assignments.
                ev->clocks.assigned = 0;
                // A failed step stops the whole pass: the lambda returns false at once.
                if (!productStep(
                      piece, j, cube.checks, cube.resets,
                      static_cast<uint16_t>(k.destination), [&](char* b) {
                        tgba_transition_callback_product(ctx, {b, &k});
                        if (markUnbounded)
                          ctx->clockMarks.push_back(ev->clocks.assigned
                                                    | unboundedMarks);
                      }))
                  return false;
              }
          }
        return true;
      },
      true);
  }
}

// The generator for fast products: loading, binding the dictionary's atoms,
// the clock bounds of the property states, the product step table, the
// product and model-only successors, valuations, model marks and property
// guards.
#include "timed/ftgba_gen.hh"

#include <cstring>
#include <iostream>
#include <stdexcept>

#include "nta/modelreader.hh"
#include "omega/ltlast/tbinop.hh"
#include "timed/propositions.hh"
#include "timed/timed_core_impl.hh"

namespace rovozo
{
  using NTA::expression_t;
  using NTA::type_t;
  namespace C = NTA::Constants;

  namespace
  {
    // Kinds 2 and 4 are the ones this file treats as clock atoms: they get complemented
    // comparisons, clock limits and compiled zone checks.
    bool isClockAtom(int kind)
    {
      return kind == 2 || kind == 4;
    }
    // Kinds 0 and 1 are the atoms evaluated into the bit set valBits.
    bool isPlainAtom(int kind)
    {
      return kind == 0 || kind == 1;
    }

    // The complementary comparison of a clock atom; empty for any other
    // expression.
    expression_t complement(const expression_t& e)
    {
      C::kind_t k;
      // Each comparison maps to its opposite of the other strictness: x < 3 becomes x >= 3, and x
      // <= 3 becomes x > 3; any other kind, equality included, gives an empty expression.
      switch (e.getKind())
        {
        case C::LT:
          k = C::GE;
          break;
        case C::LE:
          k = C::GT;
          break;
        case C::GE:
          k = C::LT;
          break;
        case C::GT:
          k = C::LE;
          break;
        default:
          return expression_t();
        }
      return expression_t::createBinary(k, e[0], e[1], NTA::position_t(),
                                        type_t());
    }
  }

  // Callbacks.

  void ta_transition_callback(void* ctx, char* buf)
  {
    callback_context* c = static_cast<callback_context*>(ctx);
    // Appends a pooled copy of the successor buffer to the list.
    c->states.push_back(
      XYZ::ftgba_State::make(*c->pool, c->clocks, c->stateSize, buf));
  }

  void ta_transition_callback_product(
    void* ctx, std::pair<char*, const omega::transition*> succ)
  {
    callback_context_product* c = static_cast<callback_context_product*>(ctx);
    // The entry pairs the pooled state with the property transition taken, whose marks
    // current_acceptance_marks reads later.
    c->states.emplace_back(
      XYZ::ftgba_State::make(*c->pool, c->clocks, c->stateSize, succ.first),
      succ.second);
  }

  // Construction and loading.

  ftgba_Gen::ftgba_Gen(const omega::fasttgba* a)
    : timed_core("ftgba_Gen", true),
      property(dynamic_cast<const omega::fasttgbaexplicit*>(a)),
      dict(nullptr),
      condOnZone(false),
      lastSource(nullptr)
  {
    // Without an explicit fast property automaton, dict stays null and read refuses to load a
    // model.
    if (property != nullptr)
      {
        propClockCount = omega::ltl::tbinop::numOfClocks();
        dict = property->get_dict();
      }
  }

  ftgba_Gen::~ftgba_Gen() {}

  omega::acc_dict* ftgba_Gen::getAcc() const
  {
    return property != nullptr ? property->get_acc() : nullptr;
  }

  void ftgba_Gen::read(std::string file)
  {
    if (property == nullptr || dict == nullptr)
      throw std::runtime_error("A generator without a fast property "
                               "automaton cannot read a model.");
    // Everything derived from an earlier model is cleared, so reading again starts afresh, and no
    // cached valuation points to an old state.
    atomExprs.clear();
    negAtomExprs.clear();
    steps.clear();
    plainAtoms.clear();
    procMark.clear();
    lastSource = nullptr;
    loadModel(file, propClockCount);
    atom2modelexprs();
    finishLayout(property->getNum_of_states());

    // The marks of the processes with Büchi locations, registered by the
    // model-only generator.
    const omega::acc_dict* acc = property->get_acc();
    // procMark gets one entry per process: -1 when none of its locations is Büchi, and otherwise
    // its mark index, which must lie in the dictionary. A mark of 2 passes with 3 marks and throws
    // with 2 marks.
    for (uint32_t p = 0; p < procCount; ++p)
      {
        bool buchi = false;
        for (const StateInfo& si: stateInfos[p])
          buchi = buchi || si.buchi;
        if (!buchi)
          {
            procMark.push_back(-1);
            continue;
          }
        if (acc == nullptr || p >= acc->process_marks_.size()
            || acc->process_marks_[p] < 0
            || size_t(acc->process_marks_[p]) >= acc->size())
          throw std::runtime_error("The process " + ev->instances[p].name
                                   + " has a Büchi location but no "
                                     "acceptance mark.");
        procMark.push_back(acc->process_marks_[p]);
      }

    // Clock bounds and compiled steps come last, as both read atomExprs and negAtomExprs.
    computeLocLU_tgba();
    compilePrepared();
  }

  void ftgba_Gen::atom2modelexprs()
  {
    const size_t n = dict->size();
    atomExprs.resize(n);
    negAtomExprs.resize(n);
    for (size_t i = 0; i < n; ++i)
      {
        // Every proposition of the dictionary needs a model text: with 5 atoms and 4 texts, the
        // loop throws at i = 4.
        if (i >= dict->exprs_.size())
          throw std::runtime_error("The proposition " + std::to_string(i)
                                   + " has no model expression.");
        const std::string& text = dict->exprs_[i];
        atomExprs[i] = parseAtomText(text);
        // Non-clock atoms keep an empty negation; a negated clock literal is enforced as the
        // complementary comparison, so only clock atoms need one.
        negAtomExprs[i] = expression_t();
        if (isClockAtom(dict->get_type(int(i))))
          {
            negAtomExprs[i] = complement(atomExprs[i]);
            if (negAtomExprs[i].empty())
              throw std::runtime_error("The clock constraint " + text
                                       + " is not a comparison.");
          }
      }
  }

  void ftgba_Gen::computeLocLU_tgba()
  {
    ev->propClockLimits.clear();
    if (property == nullptr)
      return;
    // For each property state this gathers the clock comparisons its outgoing guards test, and for
    // each edge the clocks it resets; propagatePropBounds then spreads these bounds along the
    // edges.
    const size_t N = property->getNum_of_states();
    const size_t n = atomExprs.size();
    const size_t C = size_t(ev->clockCount());
    ev->propClockLimits.assign(N, ev->noBounds());
    std::vector<std::vector<BoundEdge>> edges(N);
    for (size_t d = 1; d <= N; ++d)
      for (const omega::transition* t: property->get_state(int(d))->successors_)
        {
          const omega::cube& c = t->condition;
          // Property states are labelled from 1: a destination label of 3 is edge target index 2.
          BoundEdge be{t->dst->label() - 1, std::vector<bool>(C, false)};
          for (size_t i = 0; i < n && i < c.size(); ++i)
            {
              const int kind = dict->get_type(int(i));
              const bool yes = c.get_true_var(i);
              const bool no = c.get_false_var(i);
              // A bound is added only when the cube fixes the clock atom one way, using the
              // comparison itself or its complement.
              if (isClockAtom(kind) && yes != no)
                ev->setClockLimits(-1, yes ? atomExprs[i] : negAtomExprs[i],
                                   ev->propClockLimits[d - 1]);
              else if (kind == 5 && yes && atomExprs[i].getSize() > 0)
                {
                  // A kind 5 atom taken as true resets the clock named by its first operand; an id
                  // outside the clock range is ignored.
                  const int32_t clock = ev->resolveId(-1, atomExprs[i][0]);
                  if (clock >= 0 && size_t(clock) < C)
                    be.resets[size_t(clock)] = true;
                }
            }
          edges[d - 1].push_back(std::move(be));
        }
    propagatePropBounds(edges);
  }

  void ftgba_Gen::compilePrepared()
  {
    timed_core::compilePrepared();
    const size_t n = atomExprs.size();
    plainAtoms.clear();
    // plainPos maps a dictionary index to its bit among the plain atoms, or -1: atom kinds [0,2,1]
    // give positions [0,-1,1].
    std::vector<int32_t> plainPos(n, -1);
    for (size_t i = 0; i < n; ++i)
      if (isPlainAtom(dict->get_type(int(i))))
        {
          plainPos[i] = int32_t(plainAtoms.size());
          plainAtoms.push_back(makeAtom(int32_t(i), atomExprs[i]));
        }
    // When a plain atom reads a clock, the valuation depends on the zone, and
    // get_successors_product recomputes it for each piece.
    condOnZone = readsClock(plainAtoms);
    // One 64-bit word per 64 plain atoms, rounded up: 65 atoms take 2 words.
    const size_t words = (plainAtoms.size() + 63) / 64;
    valBits.assign(words, 0);
    lastSource = nullptr;

    const size_t N = property->getNum_of_states();
    steps.assign(N, std::vector<Step>());
    for (size_t d = 1; d <= N; ++d)
      for (const omega::transition* t: property->get_state(int(d))->successors_)
        {
          const int dst = t->dst->label();
          if (dst < 1 || size_t(dst) > N)
            throw std::runtime_error("A transition of the property automaton "
                                     "leads to a state it does not number.");
          Step st;
          st.t = t;
          // A step whose condition is not is_valid is kept but marked dead: the loop below does
          // not compile its literals, and successor requests skip it.
          st.live = t->condition.is_valid();
          st.requireTrue.assign(words, 0);
          st.requireFalse.assign(words, 0);
          st.dst = static_cast<uint16_t>(dst - 1);
          const omega::cube& c = t->condition;
          for (size_t i = 0; i < n && i < c.size() && st.live; ++i)
            {
              const int kind = dict->get_type(int(i));
              const bool yes = c.get_true_var(i);
              const bool no = c.get_false_var(i);
              if (!yes && !no)
                continue;
              // Plain literals become required bits for matches, clock literals become compiled
              // zone checks, and kind 5 literals set to true become resets.
              if (plainPos[i] >= 0)
                {
                  const size_t b = size_t(plainPos[i]);
                  (yes ? st.requireTrue : st.requireFalse)[b / 64]
                    |= uint64_t(1) << (b % 64);
                }
              else if (isClockAtom(kind))
                st.checks.push_back(
                  compileCheck(yes ? atomExprs[i] : negAtomExprs[i],
                               written_place(dict->get(int(i)))));
              else if (kind == 5 && yes)
                st.resets.push_back(ev->compile(-1, atomExprs[i]));
            }
          steps[d - 1].push_back(std::move(st));
        }
  }

  // Valuations and marks.

  void ftgba_Gen::valuation(char* state)
  {
    try
      {
        // Writes one bit per plain atom into valBits, in the order of plainAtoms.
        evalAtoms(state, plainAtoms, condOnZone, valBits);
      }
    catch (const EvalError& e)
      {
        // The state cannot be labelled: it is being expanded, so the run
        // ends as for an error met while computing its successors.
        endRun(e.getCode());
      }
  }

  bool ftgba_Gen::matches(const Step& step) const
  {
    // A step matches when each bit it requires true is set and each bit it requires false is
    // clear: with valBits 0b101, requireTrue 0b001 and requireFalse 0b010 match, while
    // requireFalse 0b100 does not.
    for (size_t w = 0; w < valBits.size(); ++w)
      if ((step.requireTrue[w] & ~valBits[w]) != 0
          || (step.requireFalse[w] & valBits[w]) != 0)
        return false;
    return true;
  }

  omega::cube ftgba_Gen::current_condition(char* state)
  {
    omega::cube c(*dict);
    if (state == nullptr)
      state = curState;
    if (state == nullptr)
      return c;
    // The valuation that a product request cached for this same state is reused; lastSource is
    // then cleared, so a later call recomputes it.
    if (state != lastSource)
      valuation(state);
    lastSource = nullptr;
    for (size_t p = 0; p < plainAtoms.size(); ++p)
      {
        const size_t i = size_t(plainAtoms[p].id);
        // Plain atoms are set true or false from their bits; all other atoms are left unset in the
        // cube.
        if ((valBits[p / 64] >> (p % 64)) & 1)
          c.set_true_var(i);
        else
          c.set_false_var(i);
      }
    return c;
  }

  omega::markset ftgba_Gen::acceptance_marksInModel(char* state)
  {
    // Stored so that current_condition with a null state reads this state.
    curState = state;
    const uint16_t code = getError(state);
    if (code != 0)
      endRun(code);
    omega::markset marks(*property->get_acc());
    // The buffer starts with one 16-bit location index per process.
    const uint16_t* locs = reinterpret_cast<const uint16_t*>(state);
    for (uint32_t p = 0; p < procCount; ++p)
      if (procMark[p] >= 0 && stateInfos[p][locs[p]].buchi)
        marks.set_mark(procMark[p]);
    return marks;
  }

  // Successors.

  void ftgba_Gen::get_successors(char* state, callback_context* ctx)
  {
    // Each successor buffer is pooled into ctx; the second callback does nothing.
    modelSuccessors(
      state, [ctx](char* b, size_t) { ta_transition_callback(ctx, b); },
      [](size_t) {});
  }

  void ftgba_Gen::get_successors_product(char* state,
                                         callback_context_product* ctx)
  {
    // Cleared first, so a request that returns early leaves no stale cache behind.
    lastSource = nullptr;
    if (!startProductRequest(state))
      return;
    const size_t slot = getPropState(state);
    // A property state without outgoing steps has no product successors.
    if (slot >= steps.size() || steps[slot].empty())
      return;
    const std::vector<Step>& out = steps[slot];
    // Without clock reads in plain atoms, one valuation serves every piece and stays cached for
    // the current_condition call on the same state.
    if (!condOnZone)
      {
        valuation(state);
        lastSource = state;
      }
    priorityPasses(
      state,
      [&](size_t j, char* piece) -> bool {
        if (condOnZone)
          valuation(piece);
        for (const Step& st: out)
          {
            if (!st.live || !matches(st))
              continue;
            // A false from productStep stops the pass, because the lambda returns false to
            // priorityPasses.
            if (!productStep(piece, j, st.checks, st.resets, st.dst,
                             [&](char* b) {
                               ta_transition_callback_product(ctx, {b, st.t});
                             }))
              return false;
          }
        return true;
      },
      true);
  }

  // Property guards.

  void addConj(expression_t& acc, const expression_t& e)
  {
    // An empty accumulator takes e as it is; otherwise e is AND-ed on the right: a, b, c become (a
    // && b) && c.
    if (acc.empty())
      acc = e;
    else
      acc = expression_t::createBinary(C::AND, acc, e, NTA::position_t(),
                                       e.getType());
  }

  bool isClockExpr(const expression_t& e)
  {
    return !e.empty() && e.getType().isGuard() && !e.getType().isIntegral();
  }

  bool isDiffExpr(const expression_t& e)
  {
    if (e.empty() || e.getSize() < 2)
      return false;
    return e[0].getType().is(C::DIFF) || e[1].getType().is(C::DIFF);
  }

  ftgba_Gen::PropGuard ftgba_Gen::buildPropGuard(const Literals& literals,
                                                 const NameMap& names)
  {
    // Each literal pairs a polarity with a name; the name is looked up in names, and otherwise its
    // text is parsed as written.
    expression_t g;
    for (const auto& lit: literals)
      {
        auto it = names.find(lit.second);
        const std::string& text = it != names.end() ? it->second : lit.second;
        expression_t e = parseExpression(text.c_str(), sys.get(), true);
        if (e.empty())
          {
            // An empty parse with errors recorded in sys is skipped here and reported after the
            // loop, so every error of the formula appears before the throw.
            if (sys->hasErrors())
              continue;
            throw std::runtime_error("Unsupported expression type: \"" + text
                                     + "\"");
          }
        if (e.getType().is(C::BOOL))
          {
            if (!lit.first)
              e = expression_t::createUnary(C::NOT, e, NTA::position_t(),
                                            e.getType());
            addConj(g, e);
            continue;
          }
        if (!isClockExpr(e))
          throw std::runtime_error("Unsupported expression type: \""
                                   + e.toString(false) + "\"");
        const expression_t neg = Evaluator::negIneq(e);
        if (!lit.first && neg.empty())
          throw std::runtime_error("The clock constraint \"" + e.toString(false)
                                   + "\" cannot be negated.");
        // Both the comparison and its negation register clock limits, so either polarity stays
        // bounded; a difference constraint registers only its positive form.
        ev->setClockLimits(-1, e);
        if (!isDiffExpr(e))
          ev->setClockLimits(-1, neg);
        addConj(g, lit.first ? e : neg);
      }
    if (sys->hasErrors())
      {
        std::cerr << "Errors in LTL proposition:" << std::endl;
        throw std::runtime_error("Error reading LTL formula.");
      }
    return PropGuard{g};
  }

  bool ftgba_Gen::evalPropGuard(char* state, const PropGuard& guard)
  {
    bind(state);
    if (guard.guard.empty())
      return true;
    // A clock comparison constrains the zone it is read on: read it on a
    // copy, never on the state itself.
    std::memcpy(condBuf.data(), state, stateSize);
    // The evaluator is bound to the copy, so a comparison can change only condBuf.
    ev->bind(condBuf.data(), layout);
    bool holds = false;
    try
      {
        holds = ev->eval(-1, guard.guard).get() != 0;
      }
    catch (const EvalError& e)
      {
        // The evaluator is rebound to the state before the throw, so it does not stay on the copy.
        bind(state);
        throw std::runtime_error(
          std::string("Error while evaluating property: ") + e.what());
      }
    bind(state);
    return holds;
  }

  std::pair<expression_t, expression_t>
  ftgba_Gen::addAuxToGuard(const PropGuard& guard)
  {
    if (auxReset.empty() || auxReset.getSize() < 1)
      throw std::runtime_error("A guard cannot be split without the "
                               "auxiliary clock.");
    // The guard is split on the auxiliary clock a, the first operand of auxReset: first is guard
    // && a < 1, second is guard && a >= 1, and both comparisons register their limits.
    const expression_t a = auxReset[0];
    const expression_t one = expression_t::createConstant(1);
    const expression_t ge
      = expression_t::createBinary(C::GE, a, one, NTA::position_t(), type_t());
    const expression_t lt
      = expression_t::createBinary(C::LT, a, one, NTA::position_t(), type_t());
    ev->setClockLimits(-1, ge);
    ev->setClockLimits(-1, lt);
    expression_t first = guard.guard;
    addConj(first, lt);
    expression_t second = guard.guard;
    addConj(second, ge);
    return std::make_pair(first, second);
  }
}

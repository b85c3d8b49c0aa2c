// Set-up of the generator for BDD-labelled products: reading the model,
// expanding processes and edges, binding the property's atoms, indexing
// the property edges, property clock bounds, model acceptance; printers.
#include "timed/tgba_gen.hh"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "nta/modelreader.hh"
#include "omega/ltlast/formula.hh"
#include "omega/ltlast/tbinop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlparse/public.hh"
#include "omega/misc/bddext.hh"
#include "omega/misc/minato.hh"
#include "timed/model_file.hh"

namespace rovozo
{
  using NTA::expression_t;
  using NTA::symbol_t;
  using NTA::type_t;
  namespace C = NTA::Constants;

  // Priorities, blocks and edge records.

  PrioVal::PrioVal(bool declared)
  {
    if (declared)
      push_back(std::numeric_limits<int32_t>::min());
  }

  void PrioVal::finalize()
  {
    if (size() > 2)
      std::sort(begin() + 1, end(), std::greater<int32_t>());
  }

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
    max.resize(n);
  }

  void BlockList::reset(uint32_t blockSize)
  {
    size_ = blockSize;
    bytes_.assign(blockSize, 0);
  }

  void BlockList::append()
  {
    const size_t old = bytes_.size();
    bytes_.resize(old + size_);
    std::memcpy(bytes_.data() + old, bytes_.data() + old - size_, size_);
  }

  void BlockList::drop()
  {
    if (bytes_.size() > size_)
      bytes_.resize(bytes_.size() - size_);
  }

  tgba_Gen::EdgeInfo::EdgeInfo()
    : sync(-1), dst(0), procId(0), guardCode(Evaluator::no_code),
      assignCode(Evaluator::no_code), syncCode(Evaluator::no_code)
  {
  }

  tgba_Gen::EdgeInfo
  tgba_Gen::EdgeInfo::assignSubst(const EdgeInfo& from, const symbol_t& symbol,
                                  const expression_t& value)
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

  tgba_Gen::StateInfo::StateInfo()
    : urgent(false), committed(false), buchi(false),
      invCode(Evaluator::no_code), sends(false)
  {
  }

  size_t tgba_Gen::CubeKeyHash::operator()(const CubeKey& k) const
  {
    return std::hash<const void*>()(k.edge) * 31u + size_t(k.valuation);
  }

  // Construction and loading.

  tgba_Gen::tgba_Gen(property_automaton* property)
    : ev(new Evaluator()), sys(new NTA::TimedAutomataSystem()),
      offVar(0), stateSize(0), procCount(0), curState(nullptr),
      propClockCount(0), property(property), dict(nullptr),
      allModelAcc(bddfalse), negModelAcc(bddfalse), layout(),
      declared(false), anyUrgentChannel(false), condOnZone(false),
      propClockSet(bddtrue), lastSource(nullptr)
  {
    if (property != nullptr)
      {
        propClockCount = omega::ltl::tbinop::numOfClocks();
        dict = property->get_dict();
        propEdges.resize(property->num_states());
      }
  }

  tgba_Gen::~tgba_Gen()
  {
    // The evaluator holds copies of the model's instances.
    cubeCache.clear();
    ev.reset();
    sys.reset();
  }

  namespace
  {
    int32_t locationNumber(const NTA::state_t& s)
    {
      if (s.locNr < 0 || s.locNr > 0xFFFF)
        throw std::runtime_error("The location " + s.uid.getName()
                                 + " has a number that does not fit the "
                                 "state layout");
      return s.locNr;
    }
  }

  void tgba_Gen::read(std::string file)
  {
    if (property == nullptr)
      throw std::runtime_error("A generator without a property automaton "
                               "cannot read a model.");
    stateInfos.clear();
    procInfo.clear();
    atomExprs.clear();
    negAtomExprs.clear();
    cubeCache.clear();
    condCache.clear();
    plainAtoms.clear();
    cutCodes.clear();
    auxReset = expression_t();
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
    try
      {
        ev->processDeclGlobals(*sys);
        for (int32_t i = 0; i < propClockCount; ++i)
          {
            symbol_t s = sys->getGlobals().frame.addSymbol(
              "_x" + std::to_string(i), type_t::createPrimitive(C::CLOCK));
            ev->processSingleDecl(s, expression_t(), -1, false);
          }
        for (NTA::instance_t& inst : sys->getProcesses())
          processInstance(inst, processes);
        ev->processDecl(processes);
      }
    catch (const EvalError& e)
      {
        throw std::runtime_error(
          std::string("Error when processing declarations: ") + e.what());
      }

    for (size_t p = 0; p < processes.size(); ++p)
      {
        NTA::template_t* t = processes[p].templ;
        const NTA::state_t* init =
          static_cast<const NTA::state_t*>(t->init.getData());
        procInfo.emplace_back(
          sys->getProcPriority(processes[p].uid.getName().c_str()),
          init != nullptr ? locationNumber(*init) : 0);
        int32_t maxLoc = -1;
        for (const NTA::state_t& s : t->states)
          maxLoc = std::max(maxLoc, locationNumber(s));
        stateInfos.emplace_back(size_t(maxLoc + 1));
        std::vector<StateInfo>& infos = stateInfos.back();
        for (const NTA::state_t& s : t->states)
          {
            StateInfo& si = infos[size_t(s.locNr)];
            type_t type = s.uid.getType();
            si.urgent = type.is(C::URGENT);
            si.committed = type.is(C::COMMITTED);
            si.buchi = s.isBuchi || type.is(C::BUCHI);
            si.inv = s.invariant;
            si.name = s.uid.getName();
          }
        for (const NTA::edge_t& e : t->edges)
          processEdge(int32_t(p), e, infos[size_t(e.src->locNr)].edges);
      }

    bdd2modelexprs();
    processPropertyTgba();
    if (propEdges.size() > 0xFFFF)
      throw std::runtime_error(
        "The property automaton has " + std::to_string(propEdges.size())
        + " states; at most 65535 fit the state layout.");

    procCount = uint32_t(processes.size());
    try
      {
        layout = layout_t::make(procCount, uint32_t(ev->slotCount()),
                                ev->clocks.dim);
      }
    catch (const ModelError& e)
      {
        throw std::runtime_error(e.what());
      }
    if (layout.stateSize > XYZ::max_state_size)
      throw std::runtime_error(
        "The state of the model takes " + std::to_string(layout.stateSize)
        + " bytes; at most 65535 fit a stored state.");
    offVar = layout.offVar;
    stateSize = layout.stateSize;

    computeLocLU_tgba();
    set_model_acc();
    compilePrepared();
  }

  void tgba_Gen::processInstance(const NTA::instance_t& instance,
                                 std::vector<NTA::instance_t>& out)
  {
    out.push_back(instance);
    size_t b = 1;
    for (size_t k = 0; k < instance.unbound; ++k)
      {
        symbol_t param = instance.parameters[uint32_t(k)];
        std::pair<int32_t, int32_t> range =
          ev->evalRange(-1, param.getType());
        if (range.second < range.first)
          throw std::runtime_error("The parameter " + param.getName()
                                   + " of " + instance.uid.getName()
                                   + " has an empty range.");
        const uint64_t values = uint64_t(int64_t(range.second) - range.first + 1);
        if (values * b + out.size() - b > 0xFFFF)
          throw std::runtime_error("The parameters of " + instance.uid.getName()
                                   + " give more processes than fit the "
                                   "state layout (65535).");
        std::vector<NTA::instance_t> last(out.end() - long(b), out.end());
        out.erase(out.end() - long(b), out.end());
        for (int64_t v = range.first; v <= range.second; ++v)
          for (const NTA::instance_t& copy : last)
            {
              out.push_back(copy);
              out.back().mapping[param] =
                expression_t::createConstant(int32_t(v));
            }
        b *= size_t(values);
      }
  }

  void tgba_Gen::processEdge(int32_t process, const NTA::edge_t& edge,
                             std::vector<EdgeInfo>& out)
  {
    EdgeInfo info;
    info.guard = edge.guard;
    info.assign = edge.assign;
    if (!edge.sync.empty())
      {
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
        std::pair<int32_t, int32_t> range =
          ev->evalRange(process, sym.getType());
        std::vector<EdgeInfo> last(out.end() - long(b), out.end());
        out.resize(out.size() - b);
        for (int64_t v = range.first; v <= range.second; ++v)
          {
            expression_t value = expression_t::createConstant(int32_t(v));
            for (const EdgeInfo& copy : last)
              out.push_back(EdgeInfo::assignSubst(copy, sym, value));
          }
        b *= size_t(std::max<int64_t>(0, int64_t(range.second) - range.first + 1));
      }
    (void)start;
  }

  void tgba_Gen::bdd2modelexprs()
  {
    for (const auto& entry : dict->var_expr_map)
      {
        const size_t errors = sys->getErrors().size();
        const size_t warnings = sys->getWarnings().size();
        expression_t e = parseExpression(entry.second.c_str(), sys.get(), true);
        if (sys->getErrors().size() != errors
            || sys->getWarnings().size() != warnings || e.empty())
          {
            std::cout << entry.second << std::endl;
            std::cerr << "\nThe property has syntax errors!\n";
            std::cerr.flush();
            std::exit(1);
          }
        atomExprs[entry.first] = e;
        const bdd neg = bdd_nithvar(entry.first);
        if ((dict->cc_var_set & neg) == bddfalse
            || (dict->atom_cc_set & neg) == bddfalse)
          {
            expression_t n = Evaluator::negIneq(e);
            if (!n.empty())
              negAtomExprs[entry.first] = n;
          }
      }
  }

  void tgba_Gen::processPropertyTgba()
  {
    for (auto& v : propEdges)
      v.clear();
    propEdges.resize(property->num_states());
    XYZ::construct_StateSet collector(property, propEdges);
    collector.run();
  }

  namespace
  {
    // The literals of a cube: (variable, positive).
    void cubeLiterals(bdd cube, std::vector<std::pair<int, bool>>& out)
    {
      out.clear();
      while (cube != bddtrue && cube != bddfalse)
        {
          const int v = bdd_var(cube);
          if (bdd_high(cube) == bddfalse)
            {
              out.emplace_back(v, false);
              cube = bdd_low(cube);
            }
          else
            {
              out.emplace_back(v, true);
              cube = bdd_high(cube);
            }
        }
    }
  }

  void tgba_Gen::computeLocLU_tgba()
  {
    const size_t S = propEdges.size();
    ev->propClockLimits.assign(S, ev->noBounds());
    const bdd clockAtoms = dict->cc_var_set & dict->atom_cc_set;
    std::unordered_set<int> clockVars;
    for (bdd b = clockAtoms; b != bddtrue && b != bddfalse; b = bdd_high(b))
      clockVars.insert(bdd_var(b));
    std::vector<std::pair<int, bool>> lits;
    // The clock literals of every cube of the condition's own cover.  A
    // cover of the condition projected on the clock atoms would lose the
    // literals that a disjunction joins to other propositions (the
    // projection of "not c or p" is true), and with them the bounds that
    // extrapolation must keep.
    for (size_t s = 0; s < S; ++s)
      for (const XYZ::edge_tgba& k : propEdges[s])
        {
          omega::minato_isop isop(k.condition);
          for (bdd cube = isop.next(); cube != bddfalse; cube = isop.next())
            {
              cubeLiterals(cube, lits);
              for (const auto& lit : lits)
                {
                  if (clockVars.count(lit.first) == 0)
                    continue;
                  const auto& table = lit.second ? atomExprs : negAtomExprs;
                  auto it = table.find(lit.first);
                  if (it != table.end())
                    ev->setClockLimits(-1, it->second, ev->propClockLimits[s]);
                }
            }
        }

    // The clocks reset on each edge.
    const size_t C = size_t(ev->clockCount());
    std::vector<std::vector<std::vector<bool>>> resets(S);
    const bdd props = dict->var_set & dict->cc_var_set;
    for (size_t s = 0; s < S; ++s)
      for (const XYZ::edge_tgba& k : propEdges[s])
        {
          std::vector<bool> r(C, false);
          for (bdd b = bdd_exist(k.condition, props);
               b != bddtrue && b != bddfalse; b = bdd_high(b))
            {
              auto it = atomExprs.find(bdd_var(b));
              if (it == atomExprs.end() || it->second.getSize() < 1)
                continue;
              const int32_t clock = ev->resolveId(-1, it->second[0]);
              if (clock >= 0 && size_t(clock) < C)
                r[size_t(clock)] = true;
            }
          resets[s].push_back(std::move(r));
        }

    bool changed = true;
    while (changed)
      {
        changed = false;
        for (size_t s = 0; s < S; ++s)
          for (size_t e = 0; e < propEdges[s].size(); ++e)
            {
              const int t = propEdges[s][e].destination;
              if (t < 0 || size_t(t) >= S)
                continue;
              Evaluator::Bounds& src = ev->propClockLimits[s];
              const Evaluator::Bounds& dst = ev->propClockLimits[size_t(t)];
              for (size_t c = 0; c < C; ++c)
                {
                  if (resets[s][e][c])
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
            }
      }
  }

  void tgba_Gen::set_model_acc()
  {
    modelAcc.assign(procCount, bddfalse);
    allModelAcc = bddfalse;
    negModelAcc = bddtrue;
    for (uint32_t i = 0; i < procCount; ++i)
      {
        bool buchi = false;
        for (const StateInfo& si : stateInfos[i])
          buchi = buchi || si.buchi;
        if (!buchi)
          continue;
        omega::ltl::formula_syntax_errors errors;
        const std::string text = "\"" + ev->instances[i].name + "\"";
        omega::ltl::formula* f = omega::ltl::parse(text, errors);
        if (f == nullptr)
          throw std::runtime_error("The process name " + text
                                   + " cannot name an acceptance condition.");
        const int v = dict->register_acceptance_variable(f, property);
        f->destroy();
        const bdd h = bdd_ithvar(v);
        modelAcc[i] = h;
        allModelAcc = (allModelAcc & !h) | (negModelAcc & h);
        negModelAcc &= !h;
      }
    accMinterm.assign(procCount, bddfalse);
    for (uint32_t i = 0; i < procCount; ++i)
      if (modelAcc[i] != bddfalse)
        accMinterm[i] = modelAcc[i] & bdd_exist(negModelAcc, modelAcc[i]);
  }

  Evaluator::code_t tgba_Gen::tryCompile(int32_t process, const expression_t& e)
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

  void tgba_Gen::compilePrepared()
  {
    plainAtoms.clear();
    cutCodes.clear();
    cubeCache.clear();
    condCache.clear();
    lastSource = nullptr;
    for (auto& infos : stateInfos)
      for (StateInfo& si : infos)
        {
          si.sends = false;
          for (EdgeInfo& e : si.edges)
            {
              e.guardCode = tryCompile(e.procId, e.guard);
              e.assignCode = tryCompile(e.procId, e.assign);
              e.syncCode = tryCompile(e.procId, e.syncExpr);
              si.sends = si.sends || e.sync == 1;
            }
        }
    for (size_t p = 0; p < stateInfos.size(); ++p)
      for (StateInfo& si : stateInfos[p])
        si.invCode = tryCompile(int32_t(p), si.inv);

    declared = sys->hasPriorityDeclaration();
    anyUrgentChannel = false;
    for (size_t c = 0; c < ev->channels.size(); ++c)
      anyUrgentChannel = anyUrgentChannel || ev->isChanUrgent(int32_t(c));

    // The plain propositions: those of var_set that the model does not
    // read as clock constraints.
    const bdd plain = bdd_exist(dict->var_set, dict->atom_cc_set);
    condOnZone = false;
    for (const auto& entry : atomExprs)
      {
        if ((plain & bdd_nithvar(entry.first)) != bddfalse)
          continue;
        plainAtoms.push_back(Atom{entry.first, tryCompile(-1, entry.second)});
        NTA::expression_t e = entry.second;
        std::set<symbol_t> reads;
        e.collectPossibleReads(reads);
        for (const symbol_t& s : reads)
          condOnZone = condOnZone || s.getType().is(C::CLOCK);
      }
    propClockSet = dict->var_set & dict->cc_var_set;

    for (const Evaluator::Cut& c : ev->cuts)
      {
        cutCodes.push_back(tryCompile(c.process, c.inequality));
        cutCodes.push_back(tryCompile(c.process, c.negation));
      }

    blocks.reset(stateSize);
    urgencyBlocks.reset(stateSize);
    work.assign(stateSize, 0);
    condBuf.assign(stateSize, 0);
    cutStack.assign(size_t(stateSize) * (ev->cuts.size() + 1), 0);
    cutChoice.assign(ev->cuts.size(), 0);
    receivers.assign(ev->channels.size(), std::vector<const EdgeInfo*>());
    touchedChannels.clear();
    committed.assign(procCount, 0);
  }

  // Printers.

  std::string tgba_Gen::errorText(const char* state) const
  {
    return std::string("Error:") + EvalError::text(getError(state));
  }

  std::string tgba_Gen::locationList(const char* state) const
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
    if (property != nullptr)
      out += "," + std::to_string(locs[procCount]);
    return out;
  }

  std::string tgba_Gen::showNode(char* state)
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
    bind(state);
    out << *ev;
    return out.str();
  }

  std::string tgba_Gen::printState(char* state)
  {
    if (isErrState(state))
      return errorText(state);
    std::ostringstream out;
    out << "\n[" << locationList(state) << "]; ";
    bind(state);
    out << *ev;
    return out.str();
  }

  std::string tgba_Gen::printLoction(char* state)
  {
    if (isErrState(state))
      return errorText(state);
    return "  Loc: [" + locationList(state) + "]  ";
  }

  std::string tgba_Gen::printVars()
  {
    if (curState == nullptr)
      return std::string();
    return "\nLoc: [" + locationList(curState) + "]\n" + ev->printVars();
  }

  std::string tgba_Gen::showEdge(const EdgeInfo* e)
  {
    std::ostringstream out;
    out << "\n*****tgba_Gen::showEdge: "
        << "\n  guard:  " << e->guard.toString(false) << " "
        << "\n  sync:  " << e->syncExpr.toString(false) << " "
        << "\n  assign: " << e->assign.toString(false) << " "
        << "\n*****End of showEdge\n";
    return out.str();
  }

  std::string tgba_Gen::showEdge1(const EdgeInfo* e)
  {
    std::ostringstream out;
    const auto& infos = stateInfos[size_t(e->procId)];
    out << "\n edge: (";
    if (curState != nullptr)
      {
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

  void tgba_Gen::addAuxClock()
  {
    symbol_t s = sys->getGlobals().frame.addSymbol(
      "_aux", type_t::createPrimitive(C::CLOCK));
    ev->processSingleDecl(s, expression_t(), -1, false);
    const size_t C = ev->clockSymbols.size();
    ev->clocks.resize(uint32_t(C));
    ev->clockLimits.resize(C, ev->noBounds().front());
    for (Evaluator::Bounds& b : ev->propClockLimits)
      b.resize(C, ev->noBounds().front());
    layout = layout_t::make(procCount, uint32_t(ev->slotCount()),
                            ev->clocks.dim);
    stateSize = layout.stateSize;
    auxReset = expression_t::createBinary(
      C::ASSIGN, expression_t::createIdentifier(s), expression_t::createConstant(0),
      NTA::position_t(), type_t::createPrimitive(C::CLOCK));
    compilePrepared();
  }

  void tgba_Gen::resetAuxClock()
  {
    if (!auxReset.empty())
      ev->evalCmd(-1, auxReset);
  }

  expression_t tgba_Gen::parseExpr(const char* text, bool newSyntax)
  {
    return parseExpression(text, sys.get(), newSyntax);
  }

  int32_t tgba_Gen::runExpr(int32_t process, const expression_t& e, char* state)
  {
    bind(state);
    return ev->eval(process, e).get();
  }
}

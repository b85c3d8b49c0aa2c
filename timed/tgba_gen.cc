// Set-up of the generator for BDD-labelled products: reading the model,
// binding the property's atoms, indexing the property edges, property
// clock bounds, model acceptance.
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

  // Mixes the edge's address with the number of the valuation's BDD, so the same edge under two
  // valuations usually lands in different buckets.
  size_t tgba_Gen::CubeKeyHash::operator()(const CubeKey& k) const
  {
    return std::hash<const void*>()(k.edge) * 31u + size_t(k.valuation);
  }

  // Construction and loading.

  tgba_Gen::tgba_Gen(property_automaton* property, bool model_alone)
    : timed_core("tgba_Gen", property != nullptr),
      property(property),
      dict(nullptr),
      allModelAcc(bddfalse),
      negModelAcc(bddfalse),
      condOnZone(false),
      propClockSet(bddtrue),
      lastSource(nullptr),
      lastCondition(nullptr)
  {
    // Only a generator with a property sets up the clock count, the dictionary and one edge list
    // per property state; without one, read() refuses to run.
    if (property != nullptr)
      {
        // With `model_alone` the model gets no global clocks for the property, whatever clocks the
        // property's formulas use.
        propClockCount
          = model_alone ? 0 : omega::ltl::tbinop::numOfClocks();
        dict = property->get_dict();
        propEdges.resize(property->num_states());
      }
  }

  tgba_Gen::~tgba_Gen()
  {
    // The cached cube lists are dropped first, together with the valuation BDDs they keep alive.
    cubeCache.clear();
  }

  // Everything derived from an earlier model or earlier atoms is cleared before loading.
  void tgba_Gen::read(std::string file)
  {
    if (property == nullptr)
      throw std::runtime_error("A generator without a property automaton "
                               "cannot read a model.");
    atomExprs.clear();
    negAtomExprs.clear();
    cubeCache.clear();
    condCache.clear();
    plainAtoms.clear();
    loadModel(file, propClockCount);

    // The order matters: the clock bounds need the atom expressions, the property edges and the
    // final clock layout. The acceptance variables need the locations' Büchi flags from loadModel.
    // compilePrepared needs the atom expressions.
    bdd2modelexprs();
    processPropertyTgba();
    finishLayout(propEdges.size());

    computeLocLU_tgba();
    set_model_acc();
    compilePrepared();
  }

  void tgba_Gen::bdd2modelexprs()
  {
    // Each dictionary atom text becomes a model expression keyed by its BDD variable.
    for (const auto& entry: dict->var_expr_map)
      {
        expression_t e = parseAtomText(entry.second);
        atomExprs[entry.first] = e;
        const bdd neg = bdd_nithvar(entry.first);
        // A conjunction with the negative literal is false only when the variable is a positive
        // member of the set. With cc_var_set = x3 & x5, x3 passes and x4 does not. So only
        // clock-constraint atoms get a negated inequality, and none is kept when negIneq gives an
        // empty expression.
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
    // Each old list is emptied before the resize, so edges from an earlier read do not stay in
    // states that remain.
    for (auto& v: propEdges)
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
      // In a cube each node has exactly one child that is not false. A false high child means a
      // negative literal, reached through low. For the cube !a & b this yields (a,false), (b,true)
      // in variable order.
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
    // Each property state starts without bounds, and each clock literal on its outgoing edges
    // raises them.
    ev->propClockLimits.assign(S, ev->noBounds());
    const bdd clockAtoms = dict->cc_var_set & dict->atom_cc_set;
    std::unordered_set<int> clockVars;
    // clockAtoms is a positive cube, so following high branches visits each of its variables once.
    for (bdd b = clockAtoms; b != bddtrue && b != bddfalse; b = bdd_high(b))
      clockVars.insert(bdd_var(b));
    std::vector<std::pair<int, bool>> lits;
    // The clock literals of every cube of the condition's own cover.  A
    // cover of the condition projected on the clock atoms would lose the
    // literals that a disjunction joins to other propositions (the
    // projection of "not c or p" is true), and with them the bounds that
    // extrapolation must keep.
    for (size_t s = 0; s < S; ++s)
      for (const XYZ::edge_tgba& k: propEdges[s])
        {
          omega::minato_isop isop(k.condition);
          for (bdd cube = isop.next(); cube != bddfalse; cube = isop.next())
            {
              cubeLiterals(cube, lits);
              for (const auto& lit: lits)
                {
                  if (clockVars.count(lit.first) == 0)
                    continue;
                  // A positive literal bounds through the atom's expression and a negative one
                  // through its negated inequality. A literal with no entry in the matching table
                  // adds no bound.
                  const auto& table = lit.second ? atomExprs : negAtomExprs;
                  auto it = table.find(lit.first);
                  if (it != table.end())
                    ev->setClockLimits(-1, it->second, ev->propClockLimits[s]);
                }
            }
        }

    // The clocks reset on each edge.
    const size_t C = size_t(ev->clockCount());
    std::vector<std::vector<BoundEdge>> bounds(S);
    const bdd props = dict->var_set & dict->cc_var_set;
    for (size_t s = 0; s < S; ++s)
      for (const XYZ::edge_tgba& k: propEdges[s])
        {
          BoundEdge be{k.destination, std::vector<bool>(C, false)};
          // Quantifying away the proposition and clock-constraint variables leaves the remaining
          // atoms. Walking high reads its positive literals, and each of their expressions names a
          // clock through its first operand.
          for (bdd b = bdd_exist(k.condition, props);
               b != bddtrue && b != bddfalse; b = bdd_high(b))
            {
              auto it = atomExprs.find(bdd_var(b));
              if (it == atomExprs.end() || it->second.getSize() < 1)
                continue;
              const int32_t clock = ev->resolveId(-1, it->second[0]);
              // Ids outside the clock range are ignored rather than marked.
              if (clock >= 0 && size_t(clock) < C)
                be.resets[size_t(clock)] = true;
            }
          bounds[s].push_back(std::move(be));
        }
    // The per-edge destinations and resets let the bounds flow between property states.
    propagatePropBounds(bounds);
  }

  void tgba_Gen::set_model_acc()
  {
    modelAcc.assign(procCount, bddfalse);
    allModelAcc = bddfalse;
    negModelAcc = bddtrue;
    for (uint32_t i = 0; i < procCount; ++i)
      {
        bool buchi = false;
        // A process with no Büchi location gets no acceptance variable, and its modelAcc entry
        // stays false.
        for (const StateInfo& si: stateInfos[i])
          buchi = buchi || si.buchi;
        if (!buchi)
          continue;
        omega::ltl::formula_syntax_errors errors;
        // The process name, quoted, is parsed as an atomic formula. That formula is what the
        // dictionary registers as the acceptance condition.
        const std::string text = "\"" + ev->instances[i].name + "\"";
        omega::ltl::formula* f = omega::ltl::parse(text, errors);
        if (f == nullptr)
          throw std::runtime_error("The process name " + text
                                   + " cannot name an acceptance condition.");
        const int v = dict->register_acceptance_variable(f, property);
        f->destroy();
        const bdd h = bdd_ithvar(v);
        modelAcc[i] = h;
        // Each acceptance condition is its variable with all the others negated. After h1: all =
        // h1, neg = !h1. After h2: all = (h1 & !h2) | (!h1 & h2), neg = !h1 & !h2.
        allModelAcc = (allModelAcc & !h) | (negModelAcc & h);
        negModelAcc &= !h;
      }
    accMinterm.assign(procCount, bddfalse);
    for (uint32_t i = 0; i < procCount; ++i)
      if (modelAcc[i] != bddfalse)
        accMinterm[i] = modelAcc[i] & bdd_exist(negModelAcc, modelAcc[i]);
  }

  void tgba_Gen::compilePrepared()
  {
    // The kept valuations refer to caches cleared here, so lastSource is dropped too.
    timed_core::compilePrepared();
    plainAtoms.clear();
    cubeCache.clear();
    condCache.clear();
    lastSource = nullptr;
    // The plain propositions: those of var_set that the model does not
    // read as clock constraints.
    const bdd plain = bdd_exist(dict->var_set, dict->atom_cc_set);
    for (const auto& entry: atomExprs)
      {
        // An atom is plain only if its variable is a positive member of var_set and not of
        // atom_cc_set. The others are handled as clock literals of the property edges.
        if ((plain & bdd_nithvar(entry.first)) != bddfalse)
          continue;
        plainAtoms.push_back(makeAtom(entry.first, entry.second));
      }
    // When some plain atom reads a clock, valuations must be taken per zone piece instead of once
    // per state.
    condOnZone = readsClock(plainAtoms);
    propClockSet = dict->var_set & dict->cc_var_set;
  }

  // Printers.

  std::string tgba_Gen::printState(char* state)
  {
    // An error state prints its error text in place of locations and valuation.
    if (isErrState(state))
      return errorText(state);
    std::ostringstream out;
    out << "\n[" << locationList(state) << "]; ";
    // The evaluator prints the variables of the bound state, so binding comes first.
    bind(state);
    out << *ev;
    return out.str();
  }
}

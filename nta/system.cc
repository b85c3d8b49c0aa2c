// The parsed system: declarations, templates, instances and processes.
#include "nta/system.hh"

#include <iostream>

#include "nta/statement.hh"

using namespace NTA;
using namespace NTA::Constants;

// The body belongs to this record and is deleted with it; it stays null until a body is attached.
function_t::~function_t()
{
  delete body;
}

bool declarations_t::addFunction(type_t type, std::string name, function_t*& fn)
{
  // The check has to come before addSymbol, because afterwards the new symbol would itself be
  // found under that name.
  bool fresh = frame.getIndexOf(name) == -1;
  functions.emplace_back();
  fn = &functions.back();
  // The symbol's user data is the function record, so later lookups of this name lead back to it.
  fn->uid = frame.addSymbol(name, type, fn);
  return fresh;
}

state_t& template_t::addLocation(std::string name, expression_t invariant)
{
  bool duplicate = frame.getIndexOf(name) != -1;
  states.emplace_back();
  state_t& s = states.back();
  s.uid = frame.addSymbol(name, type_t::createPrimitive(LOCATION), &s);
  // locNr is the zero-based position in states: the first location gets 0, the third gets 2.
  s.locNr = static_cast<int32_t>(states.size() - 1);
  s.invariant = invariant;
  s.isBuchi = false;
  if (duplicate)
    throw TypeException(boost::format("Duplicate definition of %1%") % name);
  return s;
}

edge_t& template_t::addEdge(symbol_t src, symbol_t dst, bool control)
{
  // Edge numbers follow the last edge's nr rather than the list size: an empty list gives 0, and
  // after an edge numbered 4 the next gets 5.
  int32_t nr = edges.empty() ? 0 : edges.back().nr + 1;
  edges.emplace_back();
  edge_t& e = edges.back();
  e.nr = nr;
  e.control = control;
  // Endpoints are read from the symbols' user data, which addLocation sets to the state_t record
  // of each location.
  e.src = static_cast<state_t*>(src.getData());
  e.dst = static_cast<state_t*>(dst.getData());
  return e;
}

void template_t::addBuchi(std::string name)
{
  for (state_t& s: states)
    {
      if (s.uid.getName() == name)
        {
          s.isBuchi = true;
          return;
        }
    }
  // With no location of that name only a message goes to standard output, without a newline;
  // nothing is thrown and no flag changes.
  std::cout << "Buchi is not a state";
}

TimedAutomataSystem::TimedAutomataSystem()
{
  globals.frame = frame_t::createFrame();
  // The global frame starts with this clock, so it comes before every user declaration in visits
  // and indices.
  addVariable(&globals, type_t::createPrimitive(CLOCK), "t(0)", expression_t());
  hasPriorities = false;
  tauPriority = 0;
}

TimedAutomataSystem::~TimedAutomataSystem() {}

void TimedAutomataSystem::setChanPriority(expression_t chan, int priority)
{
  // hasPriorities only ever turns on: once any nonzero priority is set, later zero priorities
  // leave it true.
  hasPriorities |= (priority != 0);
  chanPriorities.push_back(chan_priority_t{chan, priority});
}

void TimedAutomataSystem::setDefaultChanPriority(int priority)
{
  tauPriority = priority;
  hasPriorities |= (priority != 0);
}

void TimedAutomataSystem::setProcPriority(const char* name, int priority)
{
  hasPriorities |= (priority != 0);
  // A repeated name overwrites the priority stored before.
  procPriority[name] = priority;
}

int TimedAutomataSystem::getProcPriority(const char* name) const
{
  auto it = procPriority.find(name);
  return it == procPriority.end() ? 0 : it->second;
}

template_t& TimedAutomataSystem::addTemplate(std::string name, frame_t params)
{
  templates.emplace_back();
  template_t& t = templates.back();
  t.parameters = params;
  // The template's scope is a child of the global frame and receives the parameters, so names
  // inside the template are resolved there first and then among the globals.
  t.frame = frame_t::createFrame(globals.frame);
  t.frame.add(params);
  t.templ = &t;
  t.uid = globals.frame.addSymbol(name, type_t::createInstance(params),
                                  static_cast<instance_t*>(&t));
  t.arguments = 0;
  t.unbound = params.getSize();
  return t;
}

instance_t&
TimedAutomataSystem::addInstance(std::string name, instance_t& inst,
                                 frame_t params,
                                 const std::vector<expression_t>& arguments)
{
  instances.emplace_back();
  instance_t& i = instances.back();
  // Own parameters come first and the source's follow. Because frames are shared handles, the
  // caller's params frame receives the source parameters too. The mapping starts as a copy of the
  // source's and then binds the source's leading parameters in order: for parameters a, b and
  // arguments x, y, a maps to x and b to y.
  i.uid = globals.frame.addSymbol(name, type_t::createInstance(params), &i);
  i.unbound = params.getSize();
  i.parameters = params;
  i.parameters.add(inst.parameters);
  i.mapping = inst.mapping;
  i.arguments = arguments.size();
  i.templ = inst.templ;
  uint32_t n = inst.parameters.getSize();
  // Arguments beyond the source's parameter count are ignored; with fewer, only the first
  // parameters are bound.
  for (size_t k = 0; k < arguments.size() && k < n; k++)
    i.mapping[inst.parameters[static_cast<int32_t>(k)]] = arguments[k];
  return i;
}

void TimedAutomataSystem::addProcess(instance_t& inst)
{
  // The process is a copy of the instance record; its uid is then replaced with a new global
  // symbol of the same name whose user data is the copy.
  processes.push_back(inst);
  instance_t& p = processes.back();
  type_t type;
  // A fully bound instance becomes one process typed from its template's frame; one with
  // parameters left becomes a process set typed from the instance's type.
  if (p.unbound == 0)
    type = type_t::createProcess(p.templ->frame);
  else
    type = type_t::createProcessSet(inst.uid.getType());
  p.uid = globals.frame.addSymbol(inst.uid.getName(), type, &p);
}

variable_t* TimedAutomataSystem::addVariable(std::list<variable_t>& variables,
                                             frame_t frame, type_t type,
                                             std::string name,
                                             expression_t init)
{
  // A duplicate is added first and reported afterwards.
  bool duplicate = frame.getIndexOf(name) != -1;
  variables.emplace_back();
  variable_t* v = &variables.back();
  v->uid = frame.addSymbol(name, type, v);
  v->expr = init;
  if (duplicate)
    throw TypeException(boost::format("Duplicate definition of identifier %1%")
                        % name);
  return v;
}

variable_t* TimedAutomataSystem::addVariable(declarations_t* d, type_t type,
                                             std::string name,
                                             expression_t init)
{
  return addVariable(d->variables, d->frame, type, name, init);
}

variable_t* TimedAutomataSystem::addVariableToFunction(function_t* fn,
                                                       frame_t frame,
                                                       type_t type,
                                                       std::string name,
                                                       expression_t init)
{
  return addVariable(fn->variables, frame, type, name, init);
}

void TimedAutomataSystem::addProgressMeasure(declarations_t* d,
                                             expression_t guard,
                                             expression_t measure)
{
  d->progress.push_back(progress_t{guard, measure});
}

void TimedAutomataSystem::visitFrame(SystemVisitor& visitor, frame_t frame)
{
  // Symbols are visited in the order added; typedefs are reported first, and symbols without user
  // data, such as select variables, are skipped.
  uint32_t n = frame.getSize();
  for (uint32_t i = 0; i < n; i++)
    {
      symbol_t s = frame[i];
      type_t type = s.getType();
      if (type.getKind() == TYPEDEF)
        {
          visitor.visitTypeDef(s);
          continue;
        }
      void* data = s.getData();
      if (data == nullptr)
        continue;
      // Arrays are classified by their element type, so an array of clocks is still visited as a
      // variable; kinds matching no branch are passed over.
      type_t base = type.stripArray();
      if (base.is(INT) || base.is(BOOL) || base.is(CLOCK) || base.is(CHANNEL)
          || base.is(SCALAR) || base.getKind() == RECORD)
        visitor.visitVariable(*static_cast<variable_t*>(data));
      else if (base.is(LOCATION))
        visitor.visitState(*static_cast<state_t*>(data));
      else if (base.is(FUNCTION))
        visitor.visitFunction(*static_cast<function_t*>(data));
    }
}

void TimedAutomataSystem::accept(SystemVisitor& visitor)
{
  // Visit order: system before, globals, then each template's frame and edges, with the whole
  // template skipped when visitTemplateBefore returns false, then instances and processes, and
  // last system after.
  visitor.visitSystemBefore(this);
  visitFrame(visitor, globals.frame);
  for (template_t& t: templates)
    {
      if (visitor.visitTemplateBefore(t))
        {
          visitFrame(visitor, t.frame);
          for (edge_t& e: t.edges)
            visitor.visitEdge(e);
          visitor.visitTemplateAfter(t);
        }
    }
  // Instances and processes are taken from the global frame rather than from their lists, so they
  // come interleaved in declaration order.
  uint32_t n = globals.frame.getSize();
  for (uint32_t i = 0; i < n; i++)
    {
      symbol_t s = globals.frame[i];
      void* data = s.getData();
      if (data == nullptr)
        continue;
      type_t type = s.getType().stripArray();
      // The process test comes before the instance test, so a process is never reported as an
      // instance.
      if (type.is(PROCESS) || type.is(PROCESSSET))
        visitor.visitProcess(*static_cast<instance_t*>(data));
      else if (type.is(INSTANCE))
        visitor.visitInstance(*static_cast<instance_t*>(data));
    }
  visitor.visitSystemAfter(this);
}

void TimedAutomataSystem::addPosition(unsigned position, unsigned offset,
                                      unsigned line, std::string path)
{
  positions.add(position, offset, line, std::move(path));
}

const Positions::line_t&
TimedAutomataSystem::findPosition(unsigned position) const
{
  return positions.find(position);
}

void TimedAutomataSystem::addError(position_t position, std::string msg)
{
  // Both ends of the span are looked up in the position table, and the raw position is kept beside
  // them.
  errors.push_back(NTA::error_t{positions.find(position.start),
                                positions.find(position.end), position,
                                std::move(msg)});
}

void TimedAutomataSystem::addWarning(position_t position, std::string msg)
{
  warnings.push_back(NTA::error_t{positions.find(position.start),
                                  positions.find(position.end), position,
                                  std::move(msg)});
}

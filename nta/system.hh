// The parsed system: declarations, templates with their locations and
// edges, instances, processes, priorities, errors and warnings.
//
// Records that symbols point to live in lists owned by the system, a
// template or a function, so their addresses never change once appended.
#ifndef NTA_SYSTEM_HH
#define NTA_SYSTEM_HH

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "nta/expression.hh"
#include "nta/position.hh"
#include "nta/symbols.hh"
#include "nta/type.hh"
#include "nta/typeexception.hh"

namespace NTA
{
  class BlockStatement;
  class TimedAutomataSystem;

  struct variable_t
  {
    symbol_t uid;      // user data points back to this record
    expression_t expr; // initialiser; empty when none
  };

  struct function_t
  {
    symbol_t uid;                    // user data points back to this record
    std::set<symbol_t> changes;      // what the body may change
    std::set<symbol_t> depends;      // what the body may read
    std::list<variable_t> variables; // locals of all its blocks
    BlockStatement* body;            // owned

    function_t()
      : body(nullptr)
    {
    }
    function_t(const function_t&) = delete;
    function_t& operator=(const function_t&) = delete;
    ~function_t();
  };

  struct progress_t
  {
    expression_t guard; // empty when the measure has no guard
    expression_t measure;
  };

  struct chan_priority_t
  {
    expression_t chan;
    int32_t priority;
  };

  struct declarations_t
  {
    frame_t frame;
    std::list<variable_t> variables;
    std::list<function_t> functions;
    std::list<progress_t> progress;

    // Declares a function in this scope and sets fn to its record; false
    // when the name was already declared here (the function is added
    // anyway).
    bool addFunction(type_t type, std::string name, function_t*& fn);
  };

  // A location.
  struct state_t
  {
    symbol_t uid; // type LOCATION, possibly under prefixes
    expression_t invariant;
    expression_t costRate;
    int32_t locNr;
    bool isBuchi;
  };

  struct edge_t
  {
    int32_t nr;
    bool control;
    state_t* src;
    state_t* dst;
    frame_t select;
    expression_t guard;
    expression_t assign;
    expression_t sync;
  };

  struct template_t;

  // An instance of a template, or a process.
  struct instance_t
  {
    symbol_t uid;
    frame_t parameters;
    std::map<symbol_t, expression_t> mapping;
    size_t arguments;
    size_t unbound;
    template_t* templ;
    std::set<symbol_t> restricted;

    instance_t()
      : arguments(0),
        unbound(0),
        templ(nullptr)
    {
    }
  };

  struct template_t : public instance_t, public declarations_t
  {
    symbol_t init;
    frame_t setFrame;
    std::list<state_t> states;
    std::list<edge_t> edges;

    template_t() {}
    template_t(const template_t&) = delete;
    template_t& operator=(const template_t&) = delete;

    // Adds a location; a name already in the template's frame throws
    // TypeException after the location was added.
    state_t& addLocation(std::string name, expression_t invariant);
    edge_t& addEdge(symbol_t src, symbol_t dst, bool control);
    // Marks the first location of that name accepting.
    void addBuchi(std::string name);
  };

  // A pass over a whole system.
  class SystemVisitor
  {
  public:
    virtual ~SystemVisitor() {}
    virtual void visitSystemBefore(TimedAutomataSystem*) {}
    virtual void visitSystemAfter(TimedAutomataSystem*) {}
    virtual void visitVariable(variable_t&) {}
    virtual bool visitTemplateBefore(template_t&) { return true; }
    virtual void visitTemplateAfter(template_t&) {}
    virtual void visitState(state_t&) {}
    virtual void visitEdge(edge_t&) {}
    virtual void visitInstance(instance_t&) {}
    virtual void visitProcess(instance_t&) {}
    virtual void visitFunction(function_t&) {}
    virtual void visitTypeDef(symbol_t) {}
    virtual void visitProgressMeasure(progress_t&) {}
  };

  class TimedAutomataSystem
  {
  protected:
    bool hasPriorities;
    int32_t tauPriority;
    std::list<chan_priority_t> chanPriorities;
    std::map<std::string, int32_t> procPriority;
    std::list<template_t> templates;
    std::list<instance_t> instances;
    std::list<instance_t> processes;
    declarations_t globals;
    expression_t beforeUpdate;
    expression_t afterUpdate;
    std::vector<error_t> errors;
    std::vector<error_t> warnings;
    Positions positions;

    void visitFrame(SystemVisitor& visitor, frame_t frame);

  public:
    TimedAutomataSystem();
    TimedAutomataSystem(const TimedAutomataSystem&) = delete;
    TimedAutomataSystem& operator=(const TimedAutomataSystem&) = delete;
    virtual ~TimedAutomataSystem();

    std::list<template_t>& getTemplates() { return templates; }
    std::list<instance_t>& getInstances() { return instances; }
    std::list<instance_t>& getProcesses() { return processes; }
    declarations_t& getGlobals() { return globals; }

    expression_t getBeforeUpdate() { return beforeUpdate; }
    expression_t getAfterUpdate() { return afterUpdate; }
    void setBeforeUpdate(expression_t e) { beforeUpdate = e; }
    void setAfterUpdate(expression_t e) { afterUpdate = e; }

    const std::list<chan_priority_t>& getChanPriorities() const
    {
      return chanPriorities;
    }
    std::list<chan_priority_t>& getMutableChanPriorities()
    {
      return chanPriorities;
    }
    void setChanPriority(expression_t chan, int priority);
    void setDefaultChanPriority(int priority);
    int getTauPriority() const { return tauPriority; }
    void setProcPriority(const char* name, int priority);
    // The priority stored for a process of the system line (0 for a name
    // without entry).
    int getProcPriority(const char* name) const;
    bool hasPriorityDeclaration() const { return hasPriorities; }

    template_t& addTemplate(std::string name, frame_t params);
    instance_t& addInstance(std::string name, instance_t& inst, frame_t params,
                            const std::vector<expression_t>& arguments);
    void addProcess(instance_t& inst);
    variable_t* addVariable(declarations_t* d, type_t type, std::string name,
                            expression_t init);
    variable_t* addVariableToFunction(function_t* fn, frame_t frame,
                                      type_t type, std::string name,
                                      expression_t init);
    void addProgressMeasure(declarations_t* d, expression_t guard,
                            expression_t measure);

    void accept(SystemVisitor& visitor);

    void addPosition(unsigned position, unsigned offset, unsigned line,
                     std::string path);
    const Positions::line_t& findPosition(unsigned position) const;
    void addError(position_t position, std::string msg);
    void addWarning(position_t position, std::string msg);
    const std::vector<error_t>& getErrors() const { return errors; }
    const std::vector<error_t>& getWarnings() const { return warnings; }
    bool hasErrors() const { return !errors.empty(); }
    bool hasWarnings() const { return !warnings.empty(); }
    void clearErrors() { errors.clear(); }
    void clearWarnings() { warnings.clear(); }

  private:
    variable_t* addVariable(std::list<variable_t>& variables, frame_t frame,
                            type_t type, std::string name, expression_t init);
  };
}

#endif

// The builder of a whole system: templates, locations (committed, urgent
// and Buchi-accepting), edges, instantiations, the system line and
// priorities.
#ifndef NTA_SYSTEMBUILDER_HH
#define NTA_SYSTEMBUILDER_HH

#include "nta/statementbuilder.hh"

namespace NTA
{
  class SystemBuilder : public StatementBuilder
  {
  protected:
    int32_t currentChanPriority;
    int32_t currentProcPriority;
    edge_t* currentEdge; // null while no edge is being built

    declarations_t* getCurrentDeclarationBlock();
    variable_t* addVariable(type_t type, const char* name,
                            expression_t init) override;
    bool addFunction(type_t type, const char* name) override;

  public:
    explicit SystemBuilder(TimedAutomataSystem* system);

    void declProgress(bool hasGuard) override;
    void procBegin(const char* name) override;
    void procEnd() override;
    void procState(const char* name, bool hasInvariant) override;
    void procStateCommit(const char* name) override;
    void procStateUrgent(const char* name) override;
    void procBuchi(const char* name) override;
    void procStateInit(const char* name) override;
    void procEdgeBegin(const char* from, const char* to,
                       const bool control) override;
    void procEdgeEnd(const char* from, const char* to) override;
    void procSelect(const char* id) override;
    void procGuard() override;
    void procSync(Constants::synchronisation_t type) override;
    void procUpdate() override;
    void instantiationBegin(const char* name, size_t parameters,
                            const char* templ) override;
    void instantiationEnd(const char* name, size_t parameters,
                          const char* templ, size_t arguments) override;
    void process(const char* name) override;
    void done() override;
    void beforeUpdate() override;
    void afterUpdate() override;
    void incProcPriority() override;
    void incChanPriority() override;
    void chanPriority() override;
    void procPriority(const char* name) override;
    void defaultChanPriority() override;

  private:
    bool resolveLocation(const char* name, symbol_t& out);
    // Whether the current edge pushed its select frame.
    bool edgeOpen;
    // Sizes of the scope stack outside the template and the edge being
    // built.
    size_t templateFrameDepth;
    size_t edgeFrameDepth;
  };
}

#endif

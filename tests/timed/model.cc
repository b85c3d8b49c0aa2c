/*
 * Parses text as one expression of the model, in the scope of a process template's frame when a
 * process index is given. A builder that pushes that frame before parsing provides the scope.
 */
#include "model.hh"

namespace
{
  // A builder whose innermost scope is a given frame.
  struct ScopedBuilder : NTA::SystemBuilder
  {
    ScopedBuilder(NTA::TimedAutomataSystem* sys, NTA::frame_t* frame)
      : NTA::SystemBuilder(sys)
    {
      if (frame != nullptr)
        pushFrame(*frame);
    }
  };
}

NTA::expression_t Model::expr(const std::string& text, int process)
{
  NTA::frame_t frame;
  NTA::frame_t* scope = nullptr;
  if (process >= 0)
  {
    // at throws for an index past the instances.
    frame = ev.instances.at(process).instance.templ->frame;
    scope = &frame;
  }
  ScopedBuilder b(&sys, scope);
  parseXTA(text.c_str(), &b, true, NTA::PART_EXPRESSION, "");
  // When the builder collected no expression, a default expression is returned rather than
  // indexing an empty list.
  if (b.getExpressions().size() == 0)
    return NTA::expression_t();
  return b.getExpressions()[0];
}

// A model read from text into an evaluator, with one bound state buffer.
#include "tests/timed/evaluator/model.hh"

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
  if (process < 0)
    {
      // Typed as the reader types property atoms; findings of the type
      // checker are dropped, so that later expressions are typed too.
      NTA::expression_t e = parseExpression(text.c_str(), &sys, true);
      sys.clearErrors();
      sys.clearWarnings();
      return e;
    }
  NTA::frame_t frame = ev.instances.at(process).instance.templ->frame;
  ScopedBuilder b(&sys, &frame);
  parseXTA(text.c_str(), &b, true, NTA::PART_EXPRESSION, "");
  if (b.getExpressions().size() == 0)
    return NTA::expression_t();
  return b.getExpressions()[0];
}

NTA::expression_t Model::update(const std::string& text, int process)
{
  NTA::expression_t result;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    {
      char c = i < text.size() ? text[i] : ',';
      if (c == '(' || c == '[')
        ++depth;
      else if (c == ')' || c == ']')
        --depth;
      else if (c == ',' && depth == 0)
        {
          NTA::expression_t part = expr(text.substr(start, i - start), process);
          if (part.empty())
            throw std::runtime_error("unparsed: " + text);
          result = result.empty() ? part
                                  : NTA::expression_t::createBinary(
                                    NTA::Constants::COMMA, result, part);
          start = i + 1;
        }
    }
  return result;
}

// The refusing defaults of the builder base and the formatted messages.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nta/abstractbuilder.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // Implements only what the base leaves abstract.
  class MinimalBuilder : public AbstractBuilder
  {
  public:
    // These vectors hold each message the overrides receive, so the tests can read what the
    // formatted variants passed on.
    std::vector<std::string> errors, warnings;
    void addPosition(unsigned, unsigned, unsigned, std::string) override {}
    // Overriding handleError and handleWarning hides the other base overloads. The
    // using-declarations below bring them back, so the printf-style calls in the last test still
    // resolve.
    void handleError(std::string msg) override { errors.push_back(msg); }
    void handleWarning(std::string msg) override { warnings.push_back(msg); }
    using AbstractBuilder::handleError;
    using AbstractBuilder::handleWarning;
    // Exposes the base's protected position so the tests can read it.
    position_t current() const { return position; }
  };

  // Each case pairs the exact expected message with a call made through the ParserBuilder
  // interface.
  struct Refusal
  {
    const char* message;
    std::function<void(ParserBuilder&)> call;
  };
}

TEST(AbstractBuilder, RefusesWithTheOperationsMessage)
{
  // Messages are matched exactly as the base produces them. For some calls this is a bare name, or
  // a name other than the method's own, as with switchBegin.
  const Refusal cases[] = {
    {"typeDuplicate is not supported",
     [](ParserBuilder& b) { b.typeDuplicate(); }},
    {"typeInt is not supported",
     [](ParserBuilder& b) { b.typeInt(ParserBuilder::PREFIX_NONE); }},
    {"typeArrayOfSize is not supported",
     [](ParserBuilder& b) { b.typeArrayOfSize(1); }},
    {"declVar is not supported",
     [](ParserBuilder& b) { b.declVar("x", false); }},
    {"declInitialieserList is not supported",
     [](ParserBuilder& b) { b.declInitialiserList(2); }},
    {"procEnd is not supported", [](ParserBuilder& b) { b.procEnd(); }},
    {"procBuchi is not supported", [](ParserBuilder& b) { b.procBuchi("l"); }},
    {"procSync is not supported",
     [](ParserBuilder& b) { b.procSync(SYNC_SEND); }},
    {"exprNar is not supported", [](ParserBuilder& b) { b.exprNat(3); }},
    {"exprBinary is not supported",
     [](ParserBuilder& b) { b.exprBinary(PLUS); }},
    {"exprExistsEnd is not supported",
     [](ParserBuilder& b) { b.exprExistsEnd("i"); }},
    {"breakStatement is not supported",
     [](ParserBuilder& b) { b.breakStatement(); }},
    {"continueStatement is not supported",
     [](ParserBuilder& b) { b.continueStatement(); }},
    {"switchStatement is not supported",
     [](ParserBuilder& b) { b.switchBegin(); }},
    {"switchEnd is not supported", [](ParserBuilder& b) { b.switchEnd(); }},
    {"caseBegin is not supported", [](ParserBuilder& b) { b.caseBegin(); }},
    {"caseEnd is not supported", [](ParserBuilder& b) { b.caseEnd(); }},
    {"defaultBegin is not supported",
     [](ParserBuilder& b) { b.defaultBegin(); }},
    {"defaultEnd is not supported", [](ParserBuilder& b) { b.defaultEnd(); }},
    {"instantiationEnd is not supported",
     [](ParserBuilder& b) { b.instantiationEnd("i", 0, "T", 0); }},
    {"property", [](ParserBuilder& b) { b.property(); }},
    {"paramProperty", [](ParserBuilder& b) { b.paramProperty(1, SUP); }},
    {"declParamId", [](ParserBuilder& b) { b.declParamId("x"); }},
    {"beforeUpdate", [](ParserBuilder& b) { b.beforeUpdate(); }},
    {"afterUpdate", [](ParserBuilder& b) { b.afterUpdate(); }},
    {"incChanPriority", [](ParserBuilder& b) { b.incChanPriority(); }},
    {"incProcPriority", [](ParserBuilder& b) { b.incProcPriority(); }},
    {"defaultChanPriority", [](ParserBuilder& b) { b.defaultChanPriority(); }},
    {"procPriority", [](ParserBuilder& b) { b.procPriority("P"); }},
    {"chanPriority", [](ParserBuilder& b) { b.chanPriority(); }},
    {"ssQueryBegin", [](ParserBuilder& b) { b.ssQueryBegin(); }},
    {"ssQueryEnd", [](ParserBuilder& b) { b.ssQueryEnd(); }},
  };
  for (const Refusal& c: cases)
    {
      // A fresh builder for each case keeps any state left by one refusal from affecting the next.
      MinimalBuilder b;
      try
        {
          // If the call returns, the case fails. Any exception other than NotSupportedException
          // escapes the loop and fails the whole test.
          c.call(b);
          ADD_FAILURE() << "no exception for " << c.message;
        }
      catch (const NotSupportedException& e)
        {
          EXPECT_STREQ(c.message, e.what());
        }
    }
}

TEST(AbstractBuilder, AcceptsPositionsTypeQueriesAndDone)
{
  MinimalBuilder b;
  // Before setPosition, the position runs from 0 to the largest unsigned 32-bit value.
  EXPECT_EQ(0u, b.current().start);
  EXPECT_EQ(0xFFFFFFFFu, b.current().end);
  b.setPosition(7, 12);
  EXPECT_EQ(7u, b.current().start);
  EXPECT_EQ(12u, b.current().end);
  // The default isType rejects every name, even built-in ones like int.
  EXPECT_FALSE(b.isType("int"));
  EXPECT_FALSE(b.isType("T"));
  // done is accepted, unlike the refused operations above.
  EXPECT_NO_THROW(b.done());
}

TEST(AbstractBuilder, FormattedMessagesAreCutTo255Characters)
{
  MinimalBuilder b;
  std::string longText(300, 'a');
  // The 300 characters are cut to 255 before they reach the override. In the warning, the appended
  // "!" falls past the cut and is lost.
  b.handleError("%s", longText.c_str());
  b.handleWarning("%s!", longText.c_str());
  // Substituted arguments are not formatted again, so "%n%s" arrives literally.
  b.handleError("%s has no member named %s", "r", "%n%s");
  // Only two errors are recorded: the cut text and the member message.
  ASSERT_EQ(2u, b.errors.size());
  EXPECT_EQ(std::string(255, 'a'), b.errors[0]);
  EXPECT_EQ("r has no member named %n%s", b.errors[1]);
  ASSERT_EQ(1u, b.warnings.size());
  EXPECT_EQ(std::string(255, 'a'), b.warnings[0]);
}

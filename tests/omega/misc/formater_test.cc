// Tests of format texts and their %-directives.
#include <gtest/gtest.h>

#include <sstream>

#include "omega/misc/formater.hh"

namespace
{
  // Prints a fixed text, whatever the position of its directive.
  class printable_text : public omega::printable
  {
  public:
    explicit printable_text(std::string t)
      : text_(std::move(t))
    {
    }
    void print(std::ostream& os, const char*) const override { os << text_; }

  private:
    std::string text_;
  };

  // Prints what follows the directive in the format text.
  class printable_rest : public omega::printable
  {
  public:
    void print(std::ostream& os, const char* pos) const override
    {
      // pos points at the directive letter, so pos + 1 is the rest of the format text; for "a%rbc
      // ..." it prints "[bc ...]" and formatting resumes right after r.
      os << '[' << (pos + 1) << ']';
    }
  };

  TEST(Formater, UnboundDirectives)
  {
    omega::formater f;
    std::ostringstream os;
    // "%%" gives one "%", while the unbound "%q" and a lone trailing "%" are copied unchanged.
    f.format(os, "100%% done %q end%");
    EXPECT_EQ(os.str(), "100% done %q end%");
  }

  TEST(Formater, BoundDirectivesAndPrime)
  {
    omega::formater f;
    printable_text in("in.cnf"), out("out.txt");
    f.bind('I', &in);
    f.bind('O', &out);
    // prime scans a text for the directives it uses, which uses() then reports; 'x' never
    // appeared.
    f.prime("solver %I >%O");
    EXPECT_TRUE(f.uses('I'));
    EXPECT_TRUE(f.uses('O'));
    EXPECT_FALSE(f.uses('x'));
    std::ostringstream os;
    f.format(os, "%I %I %O");
    EXPECT_EQ(os.str(), "in.cnf in.cnf out.txt");
  }

  TEST(Formater, PrintableSeesTheRestAndHighBytes)
  {
    omega::formater f;
    printable_rest rest;
    f.bind('r', &rest);
    printable_text high("H");
    // A char with its high bit set still works as a directive key.
    f.bind('\xe9', &high);
    f.prime("%\xe9");
    EXPECT_TRUE(f.uses('\xe9'));
    std::ostringstream os;
    f.format(os, "a%rbc %\xe9!");
    EXPECT_EQ(os.str(), "a[bc %\xe9!]bc H!");
  }
}

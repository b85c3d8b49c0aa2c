// Tests of the random formula generator.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "omega/misc/random.hh"
#include "tests/support/formula_fixtures.hh"

namespace
{
  using namespace omega::ltl;
  using fixtures::held;

  // Three propositions and a generator over them.
  struct generator
  {
    held a{"a"}, b{"b"}, c{"c"};
    atomic_proposition_set set;
    random_ltl rl;

    generator()
      : rl(fill())
    {
    }

    const atomic_proposition_set* fill()
    {
      for (const held* p: {&a, &b, &c})
        set.insert(static_cast<const atomic_prop*>(p->get()));
      return &set;
    }

    std::string priorities() const
    {
      std::ostringstream os;
      rl.dump_priorities(os);
      return os.str();
    }

    // parse_options on a modifiable copy; the offending token, or "".
    std::string options(const char* text)
    {
      std::vector<char> buf(text, text + std::strlen(text) + 1);
      char* r = rl.parse_options(buf.data());
      return r ? std::string(r) : std::string();
    }
  };

  const char* const initial
    = "ap\t3\nfalse\t1\ntrue\t1\nnot\t1\nF\t1\nG\t1\nX\t1\nequiv\t1\n"
      "implies\t1\nxor\t1\nR\t1\nU\t1\nW\t1\nM\t1\nand\t1\nor\t1\n";

  TEST(RandomLtl, Priorities)
  {
    generator g;
    EXPECT_EQ(g.priorities(), initial);

    atomic_proposition_set empty;
    random_ltl none(&empty);
    std::ostringstream os;
    none.dump_priorities(os);
    EXPECT_EQ(os.str().substr(0, 5), "ap\t0\n");
    // The constants still give leaves.
    omega::srand(1);
    for (int i = 0; i < 50; ++i)
      {
        held f(none.generate(1));
        EXPECT_TRUE(f.get() == constant::true_instance()
                    || f.get() == constant::false_instance());
      }
  }

  TEST(RandomLtl, ParseOptions)
  {
    struct
    {
      const char* text;
      const char* error;   // "" for success
      const char* changed; // expected "key\tweight" lines, after success
    } cases[] = {
      {"F=0, and:2", "", "F\t0\n|and\t2\n"},
      {"NOT 3", "", "not\t3\n"},
      {"Equiv=0.5;or\t4", "", "equiv\t0.5\n|or\t4\n"},
      {"", "", ""},
      {"f 1", "f", ""},
      {"U=x", "x", ""},
      {"U=2x", "2x", ""},
      {"U", "U", ""},
      {"G=1 U", "U", ""},
      {"X=-1", "-1", ""},
      {"X=nan", "nan", ""},
      {"X=inf", "inf", ""},
      {"foo=1", "foo", ""},
      // No leaf, or no unary operator, would be left: refused whole.
      {"ap=0 true=0 false=0", "ap", ""},
      {" not=0,F=0,G=0,X=0", "not", ""},
      {"and=0 or=0 U=0 R=0 W=0 M=0 xor=0 implies=0 equiv=0", "", ""},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.text);
        generator g;
        EXPECT_EQ(g.options(c.text), c.error);
        std::string p = g.priorities();
        if (*c.error)
          {
            EXPECT_EQ(p, initial) << "a refused text changed weights";
            continue;
          }
        std::string changed = c.changed;
        std::size_t start = 0;
        while (start < changed.size())
          {
            std::size_t bar = changed.find('|', start);
            std::string line = changed.substr(start, bar - start);
            EXPECT_NE(p.find(line), std::string::npos) << p;
            start = bar == std::string::npos ? changed.size() : bar + 1;
          }
      }
  }

  TEST(RandomLtl, Lengths)
  {
    generator g;
    ASSERT_EQ(g.options("true=0 false=0"), "");
    omega::srand(2);
    unsigned live = fixtures::live_nodes();
    for (int i = 0; i < 200; ++i)
      {
        held leaf(g.rl.generate(1));
        EXPECT_TRUE(g.set.count(static_cast<const atomic_prop*>(leaf.get())))
          << leaf.get()->dump();

        // Length 2: a unary operator over a leaf.
        held two(g.rl.generate(2));
        const unop* u = dynamic_cast<const unop*>(two.get());
        ASSERT_NE(u, nullptr) << two.get()->dump();
        EXPECT_TRUE(g.set.count(dynamic_cast<const atomic_prop*>(u->child())));

        // Length 3: a binary or n-ary operator over two leaves (which
        // may collapse when And or Or gets the same leaf twice), or a
        // unary operator over a unary operator.
        held three(g.rl.generate(3));
        if (const unop* u3 = dynamic_cast<const unop*>(three.get()))
          EXPECT_NE(dynamic_cast<const unop*>(u3->child()), nullptr);
        else
          EXPECT_TRUE(dynamic_cast<const binop*>(three.get())
                      || dynamic_cast<const multop*>(three.get())
                      || dynamic_cast<const atomic_prop*>(three.get()))
            << three.get()->dump();
      }
    EXPECT_EQ(fixtures::live_nodes(), live);
  }

  TEST(RandomLtl, WeightsSteerTheDraw)
  {
    generator g;
    ASSERT_EQ(g.options("not=0 F=0 G=0 equiv=0 implies=0 xor=0 R=0 W=0 "
                        "M=0 and=0 or=0 false=0 true=0"),
              "");
    // Only X and U remain for inner nodes, only propositions for leaves.
    omega::srand(3);
    for (int i = 0; i < 100; ++i)
      {
        held f(g.rl.generate(1 + i % 9));
        std::string d = f.get()->dump();
        for (const char* banned: {"Not", "multop", "constant", "binop(R",
                                  "binop(W", "binop(M", "unop(F", "unop(G"})
          EXPECT_EQ(d.find(banned), std::string::npos) << d;
      }
  }

  TEST(RandomLtl, SameSeedSameFormulas)
  {
    generator g;
    // The first draws stay alive, so that equal formulas are the same
    // nodes.
    std::vector<held> first;
    omega::srand(77);
    for (int i = 0; i < 20; ++i)
      first.emplace_back(g.rl.generate(1 + i));
    omega::srand(77);
    for (int i = 0; i < 20; ++i)
      {
        held f(g.rl.generate(1 + i));
        EXPECT_EQ(f.get(), first[i].get()) << f.get()->dump();
      }
  }
}

// Tests of string escaping, bare words, memory usage and bit vectors.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "omega/misc/bareword.hh"
#include "omega/misc/bitvect.hh"
#include "omega/misc/escape.hh"
#include "omega/misc/memusage.hh"

namespace
{
  TEST(Escape, Strings)
  {
    struct
    {
      std::string in, c_style, csv;
    } cases[] = {
      {"", "", ""},
      {"plain text", "plain text", "plain text"},
      {"\"\\\n", "\\\"\\\\\\n", "\"\"\\\n"},
      {"a\"b", "a\\\"b", "a\"\"b"},
      {"tab\there", "tab\there", "tab\there"},
    };
    for (auto& c: cases)
      {
        EXPECT_EQ(omega::escape_str(c.in), c.c_style);
        std::ostringstream os, csv;
        EXPECT_EQ(&omega::escape_str(os, c.in), &os);
        EXPECT_EQ(os.str(), c.c_style);
        // CSV escaping only doubles the quote and keeps backslashes and newlines, while the
        // C-style form escapes all three.
        omega::escape_rfc4180(csv, c.in);
        EXPECT_EQ(csv.str(), c.csv);
      }
    // The three input characters each become a two-character escape, 6 characters in all.
    EXPECT_EQ(omega::escape_str("\"\\\n").size(), 6u);
  }

  TEST(Escape, Trim)
  {
    struct
    {
      std::string in, out;
    } cases[] = {
      {"", ""},   {"   ", ""}, {" a b ", "a b"}, {"\t\n\v\f\r x\r\n", "x"},
      {"x", "x"},
    };
    for (auto& c: cases)
      {
        std::string s = c.in;
        // Trimming works in place and returns its argument; blanks, tabs, newlines, vertical tabs,
        // form feeds and carriage returns go from both ends.
        EXPECT_EQ(&omega::trim(s), &s);
        EXPECT_EQ(s, c.out);
      }
  }

  TEST(BareWord, Classification)
  {
    struct
    {
      std::string in;
      bool bare;
      std::string quoted;
    } cases[] = {
      {"", false, "\"\""},
      {"1a", false, "\"1a\""},
      {".x_1", true, ".x_1"},
      {"_", true, "_"},
      {"ab", true, "ab"},
      {"a b", false, "\"a b\""},
      {"a\"b", false, "\"a\\\"b\""},
      {"a-b", false, "\"a-b\""},
      {std::string("a\0b", 3), true, std::string("\"a\0b\"", 5)},
    };
    for (auto& c: cases)
      {
        // is_bare_word sees a C string, so the embedded NUL ends the word after "a"; quoting works
        // on the whole std::string and keeps the NUL inside the quotes.
        EXPECT_EQ(omega::is_bare_word(c.in.c_str()), c.bare) << c.in;
        EXPECT_EQ(omega::quote_unless_bare_word(c.in), c.quoted) << c.in;
      }
    EXPECT_FALSE(omega::is_bare_word(nullptr));
  }

  TEST(MemUsage, ReadsProgramSize)
  {
    // The count comes from /proc/self/statm; when that file cannot be opened, -1 is expected.
    int pages = omega::memusage();
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f)
      {
        std::fclose(f);
        EXPECT_GT(pages, 0);
      }
    else
      EXPECT_EQ(pages, -1);
  }

  // Overloads for both pointer types let one deleter serve the vectors and the arrays.
  struct bitvect_deleter
  {
    void operator()(omega::bitvect* v) const { delete v; }
    void operator()(omega::bitvect_array* a) const { delete a; }
  };
  typedef std::unique_ptr<omega::bitvect, bitvect_deleter> bv_ptr;

  std::string text(const omega::bitvect& v)
  {
    std::ostringstream os;
    os << v;
    return os.str();
  }

  TEST(BitVect, BitsCloneAndPrint)
  {
    bv_ptr empty(omega::make_bitvect(0));
    EXPECT_EQ(text(*empty), "");
    // Even a vector of no bits holds one block.
    EXPECT_EQ(empty->block_count(), 1u);

    bv_ptr v(omega::make_bitvect(130));
    EXPECT_EQ(text(*v), std::string(130, '0'));
    for (size_t i: {0u, 63u, 64u, 129u})
      v->set(i);
    v->flip(1);
    v->flip(1);
    v->clear(63);
    std::string expect(130, '0');
    expect[0] = expect[64] = expect[129] = '1';
    EXPECT_EQ(text(*v), expect);

    // The clone has its own bits: clearing bit 0 in it leaves the original set and makes their
    // hashes differ.
    bv_ptr c(v->clone());
    EXPECT_EQ(text(*c), expect);
    EXPECT_EQ(c->hash(), v->hash());
    c->clear(0);
    EXPECT_TRUE(v->get(0));
    EXPECT_NE(c->hash(), v->hash());
  }

  TEST(BitVect, Hash)
  {
    const size_t basis = 14695981039346656037ULL;
    // A vector of exactly 64 bits hashes to the basis whatever its bits.
    bv_ptr v64(omega::make_bitvect(64));
    EXPECT_EQ(v64->hash(), basis);
    v64->set(5);
    v64->set(63);
    EXPECT_EQ(v64->hash(), basis);
    bv_ptr v0(omega::make_bitvect(0));
    EXPECT_EQ(v0->hash(), basis);

    // 65 bits: the first word is mixed in, then bit 64 xored.
    bv_ptr v65(omega::make_bitvect(65));
    size_t h0 = v65->hash();
    // With bit 64 clear, the first word is 0, so the hash is basis xor 0 times the prime; setting
    // bit 3 instead gives (basis xor 8) times the prime.
    EXPECT_EQ(h0, basis * 1099511628211ULL);
    v65->set(64);
    // Bit 64 is bit 0 of the last word, which is xored in after the multiply without being
    // multiplied.
    EXPECT_EQ(v65->hash(), h0 ^ 1);
    v65->clear(64);
    v65->set(3);
    EXPECT_EQ(v65->hash(), (basis ^ 8) * 1099511628211ULL);

    // Bits beyond the size never contribute.
    bv_ptr v3(omega::make_bitvect(3));
    v3->set(2);
    EXPECT_EQ(v3->hash(), basis ^ 4);
  }

  TEST(BitVect, Arrays)
  {
    std::unique_ptr<omega::bitvect_array, bitvect_deleter> none(
      omega::make_bitvect_array(5, 0));
    std::ostringstream os0;
    os0 << *none;
    // An array of no vectors prints the word empty instead of any rows.
    EXPECT_EQ(os0.str(), "empty\n");

    std::unique_ptr<omega::bitvect_array, bitvect_deleter> one(
      omega::make_bitvect_array(3, 1));
    one->at(0).set(1);
    std::ostringstream os1;
    os1 << *one;
    EXPECT_EQ(os1.str(), "0: 010\n");

    std::unique_ptr<omega::bitvect_array, bitvect_deleter> a(
      omega::make_bitvect_array(70, 12));
    // Row i has only bit i set, plus bit 69 in row 11, so each vector is checked apart from its
    // neighbours.
    for (size_t i = 0; i < a->size(); ++i)
      a->at(i).set(i);
    a->at(11).set(69);
    for (size_t i = 0; i < a->size(); ++i)
      for (size_t b = 0; b < 70; ++b)
        ASSERT_EQ(a->at(i).get(b), b == i || (i == 11 && b == 69));
    std::ostringstream os;
    os << *a;
    std::string s = os.str();
    // Indices are right-aligned to the width of the largest index, so row 0 prints as " 0" beside
    // "11".
    EXPECT_EQ(s.substr(0, 5), " 0: 1");
    EXPECT_NE(s.find("\n11: 000000000001"), std::string::npos);
  }
}

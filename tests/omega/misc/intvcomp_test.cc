// Tests of both integer compressions: known encodings, round trips and errors.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "omega/misc/intvcmp2.hh"
#include "omega/misc/intvcomp.hh"

namespace
{
  // Encoded words are kept as unsigned so that expected words above INT_MAX, such as 0xAC000000,
  // compare without sign conversions.
  typedef std::vector<int> ints;
  typedef std::vector<unsigned> words;

  ints repeat(int v, size_t n)
  {
    return ints(n, v);
  }

  ints concat(ints a, const ints& b)
  {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // Starts from an empty vector because compression appends to its output, so the result holds
  // only this sequence's words.
  words compress1(const ints& v)
  {
    words w;
    omega::int_vector_vector_compress(v, w);
    return w;
  }

  // The words do not say how many values they hold, so count decides where decoding stops; zero
  // padding would otherwise decode as further zeros.
  ints decompress1(const words& w, size_t count)
  {
    ints v;
    omega::int_vector_vector_decompress(w, v, count);
    return v;
  }

  // Known encodings, checked through every entry point.
  TEST(IntvComp, KnownEncodings)
  {
    // Each case pairs a sequence with its exact words, so any change to the bit layout fails here
    // before the round trips.
    struct
    {
      ints values;
      words expected;
    } cases[] = {
      {{}, {}},
      {{5, 5, 7}, {0x7D104000}},
      {{0, 0, 0, 0}, {0xAC000000}},
      {{3, 100000, 3, 3}, {0x6F000186, 0xA06D0000}},
      {{0, 1, 1, 2}, {0x12600000}},
      {repeat(1, 45), {0x5BF58000}},
    };
    // Every case goes through all three compression entry points and both decompression ones that
    // take a count, and each must agree with the same expected words.
    for (auto& c: cases)
      {
        SCOPED_TRACE(c.values.size());
        EXPECT_EQ(compress1(c.values), c.expected);
        EXPECT_EQ(
          omega::int_array_vector_compress(c.values.data(), c.values.size()),
          c.expected);

        // Two extra slots holding -1 show any write past the expected length; cap goes in as the
        // capacity and comes back as the number of words written.
        std::vector<int> out(c.expected.size() + 2, -1);
        size_t cap = out.size();
        omega::int_array_array_compress(c.values.data(), c.values.size(),
                                        out.data(), cap);
        ASSERT_EQ(cap, c.expected.size());
        for (size_t i = 0; i < cap; ++i)
          EXPECT_EQ(static_cast<unsigned>(out[i]), c.expected[i]);

        EXPECT_EQ(decompress1(c.expected, c.values.size()), c.values);
        // One extra slot holding 77 catches a decoder that writes past count; it is checked and
        // dropped before comparing the rest.
        ints back(c.values.size() + 1, 77);
        omega::int_vector_array_decompress(&c.expected, back.data(),
                                           c.values.size());
        EXPECT_EQ(back.back(), 77);
        back.pop_back();
        EXPECT_EQ(back, c.values);
      }
  }

  // Sequences that exercise each code, runs at the 8, 9, 40 and 41
  // boundaries, the 32-bit code and values split across words.
  TEST(IntvComp, RoundTrips)
  {
    // The first case mixes negative values and both int extremes, which need the 32-bit code; the
    // later ones put runs just below and above the 8, 9, 40 and 41 boundaries.
    std::vector<ints> cases = {
      {21, 22, -1, INT_MIN, INT_MAX, 6, 5, 2, 1, 0},
      {1, 1}, // 010 then 010
      {2, 2}, // 011 00 then run 101 000
      concat({7}, repeat(7, 8)),
      concat({7}, repeat(7, 9)),
      concat({7}, repeat(7, 40)),
      concat({7}, repeat(7, 41)),
      repeat(0, 100),
      repeat(123456, 200),
    };
    ints mixed;
    // Two of every three values stay below 23 and every third one reaches up to 69999, with 1
    // subtracted at multiples of 11: i = 0 gives 0 - 1 = -1, i = 1 gives 7919 % 23 = 7, and i = 3
    // gives 23757.
    for (int i = 0; i < 500; ++i)
      mixed.push_back((i * 7919) % (i % 3 ? 23 : 70000) - (i % 11 == 0));
    cases.push_back(mixed);
    for (auto& v: cases)
      {
        SCOPED_TRACE(v.size());
        words w = compress1(v);
        EXPECT_EQ(decompress1(w, v.size()), v);
      }
    // A run of exactly 41 is a run of 40 followed by a run of 1.
    // 100 0001, then 110 11111, then 101 000.
    EXPECT_EQ(compress1(concat({7}, repeat(7, 40))), words{0x83BE0000});
    EXPECT_EQ(compress1(concat({7}, repeat(7, 41))), words{0x83BF4000});
  }

  TEST(IntvComp, AppendsToExistingVectors)
  {
    words w = {42};
    // Compression appends after the 42 already there instead of replacing it.
    omega::int_vector_vector_compress({5, 5, 7}, w);
    EXPECT_EQ(w, (words{42, 0x7D104000}));
    ints v = {9};
    // Decoding appends its three values after the 9 already in v.
    omega::int_vector_vector_decompress({0x7D104000}, v, 3);
    EXPECT_EQ(v, (ints{9, 5, 5, 7}));
  }

  TEST(IntvComp, DecodingStopsAtCount)
  {
    // Counts that end inside a run: nothing past `count` is written.
    words w = compress1(repeat(0, 4)); // 00 then run of 3
    // Count 0 must write nothing, and counts 2 to 4 end inside the run of three that follows the
    // first zero.
    for (size_t count = 0; count <= 4; ++count)
      {
        ints out(6, 9);
        omega::int_array_array_decompress(
          reinterpret_cast<const int*>(w.data()), w.size(), out.data(), count);
        for (size_t i = 0; i < 6; ++i)
          EXPECT_EQ(out[i], i < count ? 0 : 9) << count << ' ' << i;
      }
  }

  TEST(IntvComp, DecodingPastTheWordsIsAnError)
  {
    // One 32-bit value fills 35 bits: the second word is needed.
    words w = compress1({100000, 3});
    // Checks the premise of the cases below: with only the first word, the 35-bit value is cut
    // short.
    ASSERT_EQ(w.size(), 2u);
    int out[4] = {9, 9, 9, 9};
    // Only the first of the two words is handed over, so decoding even one value would read past
    // the words given.
    EXPECT_THROW(omega::int_array_array_decompress(
                   reinterpret_cast<const int*>(w.data()), 1, out, 1),
                 std::invalid_argument);
    // Zero padding decodes as zeros; beyond the last word is an error.
    ints v;
    EXPECT_THROW(omega::int_vector_vector_decompress(w, v, 100),
                 std::invalid_argument);
    // On failure nothing is appended, although the words held the two real values.
    EXPECT_TRUE(v.empty());
    EXPECT_THROW(omega::int_vector_vector_decompress({}, v, 1),
                 std::invalid_argument);
    // A null vector pointer is refused with the same exception as too few words.
    EXPECT_THROW(omega::int_vector_array_decompress(nullptr, out, 1),
                 std::invalid_argument);
    // Zero values from no words is fine.
    omega::int_array_array_decompress(nullptr, 0, out, 0);
    // No words and a count of 0 is accepted, and the output is not touched.
    EXPECT_EQ(out[0], 9);
  }

  TEST(IntvComp, ArrayOutputRespectsCapacity)
  {
    ints v = {100000, 100000 + 1, 100000 + 2}; // 3 x 35 bits: 4 words
    std::vector<int> out(5, -7);
    size_t cap = 3;
    // 105 bits need four 32-bit words, so a capacity of 3 must throw std::length_error.
    EXPECT_THROW(
      omega::int_array_array_compress(v.data(), v.size(), out.data(), cap),
      std::length_error);
    // The slot just past the capacity keeps -7, so the refused call wrote nothing beyond cap.
    EXPECT_EQ(out[3], -7);
    cap = 4;
    omega::int_array_array_compress(v.data(), v.size(), out.data(), cap);
    // An exact capacity is enough, and cap comes back as the number of words used.
    EXPECT_EQ(cap, 4u);
  }

  // Scheme 2.

  ints compress2(const ints& v, size_t capacity)
  {
    // cap goes in as the capacity and comes back as the number of words written; the resize drops
    // the unused slots.
    ints out(capacity);
    size_t cap = capacity;
    omega::int_array_array_compress2(v.data(), v.size(), out.data(), cap);
    out.resize(cap);
    return out;
  }

  TEST(IntvCmp2, KnownEncodings)
  {
    struct
    {
      ints values;
      words expected;
      // Decoding fills every slot of each word, so padded slots show up as zeros: five 1s decode
      // as six values, and eleven 1s as thirty.
      ints decoded; // every slot of every word
    } cases[] = {
      {{}, {}, {}},
      {{0}, {0xF0000000}, {0}},
      {repeat(1, 5), {0x82108420}, {1, 1, 1, 1, 1, 0}},
      {{1, 2, 3}, {0xD0040403}, {1, 2, 3}},
      {{100, 1}, {0xE0190001}, {100, 1}},
      {repeat(1, 11), {0x3FF80000}, concat(repeat(1, 11), repeat(0, 19))},
      {repeat(1, 30), {0x3FFFFFFF}, repeat(1, 30)},
      {repeat(1, 31), {0x3FFFFFFF, 0xF0000001}, repeat(1, 31)},
      {{268435455}, {0xFFFFFFFF}, {268435455}},
    };
    for (auto& c: cases)
      {
        SCOPED_TRACE(c.values.size());
        // One slot more than there are values leaves room for every case here, including 31 ones,
        // which take two words.
        ints w = compress2(c.values, c.values.size() + 1);
        ASSERT_EQ(w.size(), c.expected.size());
        for (size_t i = 0; i < w.size(); ++i)
          EXPECT_EQ(static_cast<unsigned>(w[i]), c.expected[i]);
        // Three trailing 55s show that decoding stops at the last slot of the last word, even
        // though the output is larger.
        ints out(c.decoded.size() + 3, 55);
        omega::int_array_array_decompress2(w.data(), w.size(), out.data(),
                                           out.size());
        EXPECT_EQ(ints(out.begin(), out.begin() + c.decoded.size()), c.decoded);
        EXPECT_EQ(out[c.decoded.size()], 55);
      }
  }

  TEST(IntvCmp2, RoundTripsAcrossLayouts)
  {
    ints v;
    // Values at multiples of 37 are above 200000, at 13 are 9000, at 5 are 300, and the rest are 0
    // to 2, so words of several layouts are mixed.
    for (int i = 0; i < 400; ++i)
      v.push_back(i % 37 == 0   ? 200000 + i
                  : i % 13 == 0 ? 9000
                  : i % 5 == 0  ? 300
                                : i % 3);
    ints w = compress2(v, v.size());
    // 400 values must fit in fewer than 200 words, so the small values have to share words.
    EXPECT_LT(w.size(), v.size() / 2);
    ints out(v.size());
    omega::int_array_array_decompress2(w.data(), w.size(), out.data(),
                                       out.size());
    EXPECT_EQ(out, v);
  }

  TEST(IntvCmp2, Errors)
  {
    // A value without layout is refused before anything is written.
    for (int bad: {-1, 268435456, INT_MIN})
      {
        ints v = {1, 2, bad};
        ints out(4, 7);
        size_t cap = out.size();
        EXPECT_THROW(
          omega::int_array_array_compress2(v.data(), v.size(), out.data(), cap),
          std::invalid_argument);
        // Output and cap keep their values, so the bad value is found before any word is written.
        EXPECT_EQ(out, ints(4, 7));
        EXPECT_EQ(cap, 4u);
      }
    // Too small an output array.
    ints v = {1000, 1000, 1000};
    ints out(3, 7);
    // Three values of 1000 need more than one word, so a capacity of 1 must throw
    // std::length_error.
    size_t cap = 1;
    EXPECT_THROW(
      omega::int_array_array_compress2(v.data(), v.size(), out.data(), cap),
      std::length_error);
    EXPECT_EQ(out[1], 7);
    // Decoding writes at most `size` values.
    ints w = {0x3FFFFFFF};
    ints dst(5, 9);
    // The word holds thirty 1s, but a size of 3 limits the output to three values, and the last
    // two slots keep 9.
    omega::int_array_array_decompress2(w.data(), w.size(), dst.data(), 3);
    EXPECT_EQ(dst, (ints{1, 1, 1, 9, 9}));
  }
}

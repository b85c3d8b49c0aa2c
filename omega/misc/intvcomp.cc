// Compression of sequences of 32-bit integers into a stream of words.
#include "omega/misc/intvcomp.hh"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace omega
{
  namespace
  {
    // Bits enter an accumulator from the right; every full 32-bit word is
    // handed to the sink.
    template <class Sink> class stream_compressor
    {
    public:
      explicit stream_compressor(Sink& sink)
        : sink_(sink)
      {
      }

      // last starts at 0 as in the decoder, so zeros at the start go through the run branch.
      void run(const int* values, size_t count)
      {
        uint32_t last = 0;
        size_t i = 0;
        while (i < count)
          {
            uint32_t v = static_cast<uint32_t>(values[i++]);
            if (v == last)
              {
                // r counts the current value and up to 39 more equal ones, since the longest run
                // code covers 40. For 7,7,7 the first 7 costs 100 0001, then the other two form r
                // = 2, coded 101 001, 13 bits in all.
                unsigned r = 1;
                while (i < count && static_cast<uint32_t>(values[i]) == v
                       && r < 40)
                  {
                    ++r;
                    ++i;
                  }
                // Repeated zeros as single 00 codes cost 2 or 4 bits, below the 6-bit run code for
                // one or two copies; a single repeated 1 is likewise cheaper as 010.
                if (v == 0 && r <= 2)
                  push(0, 2 * r);
                else if (v == 1 && r == 1)
                  push(0x2, 3);
                else if (r <= 8)
                  push((0x5u << 3) | (r - 1), 6);
                else
                  push((0x6u << 5) | (r - 9), 8);
                // last stays v, so a run longer than 40 goes on as another run.
                continue;
              }
            if (v == 0)
              push(0, 2);
            else if (v == 1)
              push(0x2, 3);
            else if (v <= 5)
              push((0x3u << 2) | (v - 2), 5);
            else if (v <= 21)
              push((0x4u << 4) | (v - 6), 7);
            else
              {
                // Split in two pushes because push takes at most 32 bits.
                push(0x7, 3);
                push(v, 32);
              }
            last = v;
          }
        // Pads the last partial word with zero bits on the right, so its content starts at the top
        // bit.
        if (bits_ > 0)
          sink_.put(static_cast<uint32_t>(acc_ << (32 - bits_)));
      }

    private:
      // Appends the `n` low bits of `v` (n <= 32) to the stream.
      void push(uint32_t v, unsigned n)
      {
        // bits_ is below 32 before each push and n is at most 32, so the at most 63 pending bits
        // fit in acc_.
        acc_ = (acc_ << n) | v;
        bits_ += n;
        if (bits_ >= 32)
          {
            // Emits the oldest 32 bits and keeps only the newer bits_: with 30 bits held and 5
            // pushed, bits_ becomes 3, the top 32 go out and the low 3 stay.
            bits_ -= 32;
            sink_.put(static_cast<uint32_t>(acc_ >> bits_));
            acc_ &= (uint64_t(1) << bits_) - 1;
          }
      }

      Sink& sink_;
      uint64_t acc_ = 0;
      unsigned bits_ = 0;
    };

    struct array_sink
    {
      int* pos;
      int* end;
      void put(uint32_t w)
      {
        if (pos == end)
          throw std::length_error("compressed integer sequence does not "
                                  "fit in the output array");
        *pos++ = static_cast<int>(w);
      }
    };

    struct vector_sink
    {
      std::vector<unsigned>& out;
      void put(uint32_t w) { out.push_back(w); }
    };

    // Reads the stream back.  The window holds the next `avail_` bits of the
    // stream left-aligned, with zeros beyond the end of the words: looking
    // ahead past the end is harmless, consuming past it is an error.
    template <class Word> class stream_decompressor
    {
    public:
      stream_decompressor(const Word* words, size_t word_count)
        : words_(words),
          end_(words + word_count)
      {
      }

      template <class Out> void run(size_t count, Out out)
      {
        // last mirrors the compressor's, starting at 0, so run codes copy the same value.
        uint32_t last = 0;
        size_t produced = 0;
        // The zero padding of the last word reads as 00 codes of 0, so the count, not the stream,
        // decides where decoding stops.
        while (produced < count)
          {
            // Three bits decide every code: 000 and 001 both begin with 00, the 2-bit code of 0,
            // and only 101 and 110 are runs.
            uint32_t code = peek(3);
            if (code == 5 || code == 6)
              {
                consume(3);
                size_t r = code == 5 ? take(3) + 1 : take(5) + 9;
                // A run may reach past `count`: stop at `count`.
                if (r > count - produced)
                  r = count - produced;
                for (size_t j = 0; j < r; ++j)
                  out(last);
                produced += r;
                continue;
              }
            switch (code)
              {
              case 0:
              case 1:
                consume(2);
                last = 0;
                break;
              case 2:
                consume(3);
                last = 1;
                break;
              case 3:
                consume(3);
                last = 2 + take(2);
                break;
              case 4:
                consume(3);
                last = 6 + take(4);
                break;
              // Only 111 is left here: a full 32-bit value follows.
              default:
                consume(3);
                last = take(32);
                break;
              }
            out(last);
            ++produced;
          }
      }

    private:
      void refill()
      {
        // Words are loaded while at least 32 bits of the window are empty: with 5 bits held, the
        // next word is shifted left 27 places to sit just below them.
        while (avail_ <= 32 && words_ != end_)
          {
            window_ |= uint64_t(static_cast<uint32_t>(*words_++))
                       << (32 - avail_);
            avail_ += 32;
          }
      }

      uint32_t peek(unsigned n)
      {
        if (avail_ < n)
          refill();
        return static_cast<uint32_t>(window_ >> (64 - n));
      }

      void consume(unsigned n)
      {
        if (avail_ < n)
          {
            refill();
            if (avail_ < n)
              throw std::invalid_argument("compressed integer sequence "
                                          "ends before the requested "
                                          "number of values");
          }
        window_ <<= n;
        avail_ -= n;
      }

      uint32_t take(unsigned n)
      {
        uint32_t v = peek(n);
        consume(n);
        return v;
      }

      const Word* words_;
      const Word* end_;
      uint64_t window_ = 0;
      unsigned avail_ = 0;
    };

    // Word is int for arrays and unsigned for vectors; refill reads each through uint32_t, so both
    // give the same bits.
    template <class Word>
    void decompress_into(const Word* words, size_t word_count, int* values,
                         size_t count)
    {
      stream_decompressor<Word> d(words, word_count);
      d.run(count, [&values](uint32_t v) { *values++ = static_cast<int>(v); });
    }
  }

  void int_array_array_compress(const int* values, size_t count, int* words,
                                size_t& capacity)
  {
    array_sink sink{words, words + capacity};
    stream_compressor<array_sink> c(sink);
    c.run(values, count);
    // Only reached without an exception, so on std::length_error capacity keeps its entry value.
    capacity = static_cast<size_t>(sink.pos - words);
  }

  void int_vector_vector_compress(const std::vector<int>& values,
                                  std::vector<unsigned>& words)
  {
    vector_sink sink{words};
    stream_compressor<vector_sink> c(sink);
    c.run(values.data(), values.size());
  }

  std::vector<unsigned> int_array_vector_compress(const int* values,
                                                  size_t count)
  {
    std::vector<unsigned> words;
    vector_sink sink{words};
    stream_compressor<vector_sink> c(sink);
    c.run(values, count);
    return words;
  }

  void int_array_array_decompress(const int* words, size_t word_count,
                                  int* values, size_t count)
  {
    decompress_into(words, word_count, values, count);
  }

  void int_vector_array_decompress(const std::vector<unsigned>* words,
                                   int* values, size_t count)
  {
    if (!words)
      throw std::invalid_argument("no compressed integer sequence given");
    decompress_into(words->data(), words->size(), values, count);
  }

  void int_vector_vector_decompress(const std::vector<unsigned>& words,
                                    std::vector<int>& values, size_t count)
  {
    // Every bit of the stream yields at most five values (a run of 40 in
    // 8 bits): a larger count cannot be satisfied, so it does not size the
    // reservation.
    size_t old = values.size();
    size_t most = words.size() * 32 * 5;
    values.reserve(old + (count < most ? count : most));
    stream_decompressor<unsigned> d(words.data(), words.size());
    try
      {
        d.run(count,
              [&values](uint32_t v) { values.push_back(static_cast<int>(v)); });
      }
    catch (...)
      {
        // Drops the values appended before the error, restoring the size; the raised capacity
        // stays.
        values.resize(old);
        throw;
      }
  }
}

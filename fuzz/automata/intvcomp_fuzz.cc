// Integer sequence compression: decoding arbitrary words never writes past
// the requested count nor reads past the words, and both schemes give back
// what they encoded.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "omega/misc/intvcmp2.hh"
#include "omega/misc/intvcomp.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  size_t count = (static_cast<size_t>(data[0]) << 8 | data[1]) % 600;
  data += 2;
  size -= 2;
  std::vector<int> ints(size / 4);
  if (!ints.empty())
    std::memcpy(ints.data(), data, ints.size() * 4);

  // Arbitrary words as compressed data.
  std::vector<int> out(count);
  try
    {
      omega::int_array_array_decompress(ints.data(), ints.size(), out.data(),
                                        count);
    }
  catch (const std::invalid_argument&)
    {
      // Malformed compressed data is refused: the expected outcome for
      // most inputs, and all this target checks is that it is refused
      // cleanly.
    }
  omega::int_array_array_decompress2(ints.data(), ints.size(), out.data(),
                                     count);

  // Round trips.
  std::vector<unsigned> words;
  omega::int_vector_vector_compress(ints, words);
  std::vector<int> back;
  omega::int_vector_vector_decompress(words, back, ints.size());
  if (back != ints)
    std::abort();

  std::vector<int> small(ints);
  for (int& v: small)
    v &= 0x0FFFFFFF;
  std::vector<int> packed(small.size());
  size_t cap = packed.size();
  omega::int_array_array_compress2(small.data(), small.size(), packed.data(),
                                   cap);
  std::vector<int> unpacked(small.size());
  omega::int_array_array_decompress2(packed.data(), cap, unpacked.data(),
                                     unpacked.size());
  if (unpacked != small)
    std::abort();
  return 0;
}

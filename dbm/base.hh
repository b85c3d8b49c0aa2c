// Word-array utilities shared by the zone library, and a scratch buffer
// that stays on the stack for small sizes.
#ifndef TMC_DBM_BASE_HH
#define TMC_DBM_BASE_HH

#include <cstddef>
#include <cstdint>

void base_fill(int32_t* dst, unsigned long n, int32_t value);
void base_fill(uint32_t* dst, unsigned long n, uint32_t value);
void base_copySmall(int32_t* dst, const int32_t* src, unsigned long n);
void base_copySmall(uint32_t* dst, const uint32_t* src, unsigned long n);
// Copies n words: word by word below 180, as one block above.
void base_copyLarge(int32_t* dst, const int32_t* src, unsigned long n);
// 0 when all n words equal value.
uint32_t base_diff(const int32_t* p, unsigned long n, int32_t value);
bool base_areEqual(const int32_t* a, const int32_t* b, unsigned long n);
bool base_areEqual(const uint32_t* a, const uint32_t* b, unsigned long n);
void base_sort(uint32_t* p, unsigned long n);
uint32_t base_bits2indexTable(const uint32_t* bits, unsigned long nWords,
                              uint32_t* table);
// Number of bits set in n words.
uint32_t base_countBitsN(const uint32_t* bits, unsigned long n);
inline uint32_t base_bitWords(uint32_t nbits)
{
  return (nbits + 31) >> 5;
}
inline bool base_readBit(const uint32_t* bits, uint32_t k)
{
  return (bits[k >> 5] >> (k & 31)) & 1;
}
inline void base_setBit(uint32_t* bits, uint32_t k)
{
  bits[k >> 5] |= 1u << (k & 31);
}
inline void base_clearBit(uint32_t* bits, uint32_t k)
{
  bits[k >> 5] &= ~(1u << (k & 31));
}

// value plus (minus) epsilon, epsilon doubled until the result differs.
double base_addEpsilon(double value, double epsilon);
double base_subtractEpsilon(double value, double epsilon);

namespace base
{
  // A pointer and the number of elements it points to.
  template <typename T> class pointer_t
  {
  public:
    pointer_t()
      : ptr_(nullptr),
        n_(0)
    {
    }
    pointer_t(T* p, size_t n)
      : ptr_(p),
        n_(n)
    {
    }
    T* begin() const { return ptr_; }
    T* end() const { return ptr_ + n_; }
    T* operator()() const { return ptr_; }
    size_t size() const { return n_; }
    T& operator[](size_t k) const { return ptr_[k]; }

  private:
    T* ptr_;
    size_t n_;
  };
} // namespace base

namespace dbm
{
  // A buffer of n elements: on the stack up to N, on the heap above.  The
  // contents are left uninitialised.
  template <typename T, size_t N> class scratch_t
  {
  public:
    explicit scratch_t(size_t n)
      : p_(n <= N ? local_ : new T[n])
    {
    }
    ~scratch_t()
    {
      if (p_ != local_)
        delete[] p_;
    }
    scratch_t(const scratch_t&) = delete;
    scratch_t& operator=(const scratch_t&) = delete;
    T* get() { return p_; }
    operator T*() { return p_; }

  private:
    T local_[N];
    T* p_;
  };
  // A matrix of up to 16 clocks stays on the stack.
  typedef scratch_t<int32_t, 17 * 17> matrix_scratch_t;
  // A bit set of up to 32 * 16 bits (the dim^2 bits of up to 22 clocks).
  typedef scratch_t<uint32_t, 16> bits_scratch_t;
} // namespace dbm

#endif

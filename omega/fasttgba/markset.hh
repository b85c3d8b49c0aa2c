// A set of acceptance marks over a mark dictionary.
#ifndef OMEGA_FASTTGBA_MARKSET_HH
#define OMEGA_FASTTGBA_MARKSET_HH

#include <boost/dynamic_bitset.hpp>
#include <cstddef>
#include <string>

#include "omega/fasttgba/acc_dict.hh"

namespace omega
{
  // The bit set is sized to the number of marks the dictionary held when
  // the set (or the set it was copied from) was built; a dictionary that
  // grows later does not resize existing sets.  Sets combined with each
  // other must have the same size.
  //
  // to_ulong() and operator|(unsigned long) convert to and from one 64-bit
  // word, bit i standing for mark i: the form in which the lock-free
  // structures of the multi-threaded check keep marks.
  class markset
  {
  public:
    typedef boost::dynamic_bitset<unsigned long> bits;

    // The empty set.
    explicit markset(acc_dict& a);
    markset(bits b, acc_dict& a);
    markset(const markset& m);
    virtual ~markset();

    // Copies the marks (and their number); the dictionary stays.
    markset& operator=(const markset& m);
    // Same size, same marks.
    bool operator==(const markset& m) const;

    markset& operator&=(const markset& m);
    markset& operator|=(const markset& m);
    markset& operator^=(const markset& m);
    // Removes the marks of m.
    markset& operator-=(const markset& m);
    markset operator&(const markset& m) const;
    markset operator|(const markset& m) const;
    // Every bit of the set's size flipped.
    markset operator~() const;

    // Removes mark m.
    markset& operator-=(int m);
    void set_mark(int m);
    bool is_set(int m) const;

    bool empty() const;
    // Holds as many marks as the dictionary.
    bool all() const;
    // The number of marks in the set.
    size_t size() const;
    // The number of marks of the dictionary.
    size_t acc_size() const;
    // The smallest mark of a non-empty set.
    int one() const;

    // The set as one word; throws std::overflow_error when a mark
    // numbered 64 or above is set.
    unsigned long to_ulong() const;
    // The union with the marks of a non-zero word; bits at or above the
    // dictionary's size are dropped.
    markset operator|(unsigned long n) const;

    // "0[m0] 2[m2] " for marks 0 and 2 named m0 and m2.
    virtual std::string dump() const;

  private:
    void check_size(const markset& m) const;

    bits markset_;
    acc_dict& accs_;
  };
}

#endif

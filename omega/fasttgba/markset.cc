// Sets of acceptance marks over a mark dictionary.
#include "omega/fasttgba/markset.hh"

#include <sstream>

#include "omega/misc/invariant.hh"

namespace omega
{
  // The width is fixed to the dictionary's current number of marks, all cleared.
  markset::markset(acc_dict& a)
    : markset_(a.size()),
      accs_(a)
  {
  }

  markset::markset(bits b, acc_dict& a)
    : markset_(std::move(b)),
      accs_(a)
  {
  }

  markset::markset(const markset& m)
    : markset_(m.markset_),
      accs_(m.accs_)
  {
  }

  markset::~markset() {}

  markset& markset::operator=(const markset& m)
  {
    // Only the bits are copied; the target keeps the dictionary it was built with.
    markset_ = m.markset_;
    return *this;
  }

  bool markset::operator==(const markset& m) const
  {
    // Boost bit sets compare their widths too, so sets of different widths are never equal; the
    // dictionaries are not compared.
    return markset_ == m.markset_;
  }

  // Word-wise operations on bit sets of different sizes would reach past
  // the shorter one.
  void markset::check_size(const markset& m) const
  {
    OMEGA_ASSERT(markset_.size() == m.markset_.size());
  }

  markset& markset::operator&=(const markset& m)
  {
    check_size(m);
    markset_ &= m.markset_;
    return *this;
  }

  markset& markset::operator|=(const markset& m)
  {
    check_size(m);
    markset_ |= m.markset_;
    return *this;
  }

  markset& markset::operator^=(const markset& m)
  {
    check_size(m);
    markset_ ^= m.markset_;
    return *this;
  }

  markset& markset::operator-=(const markset& m)
  {
    check_size(m);
    markset_ -= m.markset_;
    return *this;
  }

  markset markset::operator&(const markset& m) const
  {
    markset res(*this);
    res &= m;
    return res;
  }

  markset markset::operator|(const markset& m) const
  {
    markset res(*this);
    res |= m;
    return res;
  }

  markset markset::operator~() const
  {
    // Every bit within the width is flipped, so marks added to the dictionary afterwards stay out.
    return markset(~markset_, accs_);
  }

  markset& markset::operator-=(int m)
  {
    // The cast makes a negative m huge, so the assertion rejects it as well.
    OMEGA_ASSERT(((size_t)m) < markset_.size());
    markset_.reset(m);
    return *this;
  }

  void markset::set_mark(int m)
  {
    OMEGA_ASSERT(((size_t)m) < markset_.size());
    markset_.set(m);
  }

  bool markset::is_set(int m) const
  {
    OMEGA_ASSERT(((size_t)m) < markset_.size());
    return markset_.test(m);
  }

  bool markset::empty() const
  {
    return markset_.none();
  }

  bool markset::all() const
  {
    // Compares the count of set marks with the dictionary's current size.
    return markset_.count() == accs_.size();
  }

  size_t markset::size() const
  {
    // The number of marks set, not the width: width 3 with marks 0 and 2 gives 2.
    return markset_.count();
  }

  size_t markset::acc_size() const
  {
    return accs_.size();
  }

  int markset::one() const
  {
    // The lowest set mark; an empty set fails the assertion.
    size_t m = markset_.find_first();
    if (m == bits::npos)
      OMEGA_ASSERT(false);
    return static_cast<int>(m);
  }

  unsigned long markset::to_ulong() const
  {
    // A zero-width set gives 0 directly.
    if (markset_.empty())
      return 0;
    return markset_.to_ulong();
  }

  markset markset::operator|(unsigned long n) const
  {
    OMEGA_ASSERT(n);
    // Bits of n at or above the dictionary's size are dropped here.
    markset res(*this);
    // Example: with two marks, n = 5 (binary 101) keeps only the low two bits, 01, so mark 0 is
    // added. The width of this set must equal the dictionary's size.
    res |= markset(bits(accs_.size(), n), accs_);
    return res;
  }

  std::string markset::dump() const
  {
    std::ostringstream os;
    if (accs_.empty())
      {
        os << markset_;
        return os.str();
      }
    // With a single-mark dictionary and that mark set, the text is "[1] " without the mark's name.
    if (accs_.size() == 1 && markset_.size() >= 1 && markset_.test(0))
      return "[1] ";
    OMEGA_ASSERT(accs_.size() == markset_.size());
    // Otherwise each set mark prints as its number, then the dictionary's entry for it in brackets
    // and a space.
    for (size_t m = markset_.find_first(); m != bits::npos;
         m = markset_.find_next(m))
      os << m << '[' << accs_.get(static_cast<int>(m)) << "] ";
    return os.str();
  }
}

// Conjunctions of proposition literals, as bit sets.
#include "omega/fasttgba/cube.hh"

#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  // Both bit sets take the dictionary's size at construction, so atoms registered afterwards lie
  // outside this cube.
  cube::cube(ap_dict& d)
    : true_var_(d.size()),
      false_var_(d.size()),
      ap_dict_(&d)
  {
  }

  // Setting one bit clears the other, so these setters never leave a variable both true and false.
  void cube::set_true_var(size_t index)
  {
    OMEGA_ASSERT(index < size());
    true_var_.set(index);
    false_var_.reset(index);
  }

  void cube::set_false_var(size_t index)
  {
    OMEGA_ASSERT(index < size());
    false_var_.set(index);
    true_var_.reset(index);
  }

  void cube::set_free_var(size_t index)
  {
    OMEGA_ASSERT(index < size());
    true_var_.reset(index);
    false_var_.reset(index);
  }

  bool cube::get_true_var(size_t index) const
  {
    OMEGA_ASSERT(index < size());
    return true_var_.test(index);
  }

  bool cube::get_false_var(size_t index) const
  {
    OMEGA_ASSERT(index < size());
    return false_var_.test(index);
  }

  cube cube::operator&(const cube& c) const
  {
    // Word-wise unions of bit sets of different sizes would read past the
    // shorter one.
    OMEGA_ASSERT(size() == c.size());
    // Copies c and ORs in this cube's bits; a variable true in one cube and false in the other
    // ends with both bits set.
    cube res(c);
    res.true_var_ |= true_var_;
    res.false_var_ |= false_var_;
    return res;
  }

  bool cube::operator==(const cube& c) const
  {
    return true_var_ == c.true_var_ && false_var_ == c.false_var_;
  }

  // Skips free variables and joins literals with " && ". With atoms a, b, c, a true and c false,
  // it gives "a  && ! c;   "; a cube with no literal gives "1;   ".
  std::string cube::dump() const
  {
    std::string res;
    bool first = true;
    size_t n = size();
    for (size_t i = 0; i < n; ++i)
      {
        bool t = true_var_.test(i);
        if (!t && !false_var_.test(i))
          continue;
        if (!first)
          res += " && ";
        first = false;
        if (!t)
          res += "! ";
        res += ltl::to_string(ap_dict_->get(static_cast<int>(i)));
        if (i + 1 != n)
          res += ' ';
      }
    if (first)
      res += '1';
    res += ";   ";
    return res;
  }
}

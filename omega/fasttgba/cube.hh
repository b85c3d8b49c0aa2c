// A conjunction of proposition literals over a proposition dictionary:
// for each proposition, required true, required false, or free.
#ifndef OMEGA_FASTTGBA_CUBE_HH
#define OMEGA_FASTTGBA_CUBE_HH

#include <boost/dynamic_bitset.hpp>
#include <cstddef>
#include <string>

#include "omega/fasttgba/ap_dict.hh"

namespace omega
{
  // Both bit sets are sized, once and for all, to the number of
  // propositions the dictionary held when the cube (or the cube it was
  // copied from) was built.  The setters keep at most one of the two bits
  // of a proposition set; a conjunction may set both, which is_valid()
  // detects.
  class cube
  {
  public:
    typedef boost::dynamic_bitset<unsigned long> bits;

    // Every proposition free.
    explicit cube(ap_dict& d);
    cube(const cube& c) = default;
    cube& operator=(const cube& c) = default;

    void set_true_var(size_t index);
    void set_false_var(size_t index);
    void set_free_var(size_t index);
    bool get_true_var(size_t index) const;
    bool get_false_var(size_t index) const;

    // The number of propositions covered.
    size_t size() const { return true_var_.size(); }

    // No proposition is required both true and false.
    bool is_valid() const { return !true_var_.intersects(false_var_); }

    // The conjunction; it may be invalid.  Both cubes must cover the same
    // number of propositions.
    cube operator&(const cube& c) const;
    // Same literals; the dictionaries are not compared.
    bool operator==(const cube& c) const;

    // The literals as text, e.g. "a  && ! b ;   ", or "1;   " for the
    // cube without literal.
    std::string dump() const;

  private:
    bits true_var_;
    bits false_var_;
    ap_dict* ap_dict_;
  };
}

#endif

// Small helpers shared by the tests of fast automata.
#ifndef TESTS_SUPPORT_FASTTGBA_FIXTURES_HH
#define TESTS_SUPPORT_FASTTGBA_FIXTURES_HH

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "omega/fasttgba/acc_dict.hh"
#include "omega/fasttgba/ap_dict.hh"
#include "omega/fasttgba/cube.hh"
#include "omega/fasttgba/markset.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"

namespace omega
{
  // Readable failures.
  inline void PrintTo(const markset& m, std::ostream* os)
  {
    *os << '{' << m.to_ulong() << '}';
  }

  inline void PrintTo(const cube& c, std::ostream* os)
  {
    *os << c.size() << ':';
    for (size_t i = 0; i < c.size(); ++i)
      *os << (c.get_true_var(i) ? '1' : c.get_false_var(i) ? '0' : '-');
  }
}

namespace test
{
  // A new reference to the proposition `name`.
  inline omega::ltl::formula* ap(const std::string& name)
  {
    return omega::ltl::atomic_prop::instance(
      name, omega::ltl::default_environment::instance());
  }

  // Registers the propositions in order; they get the indices 0, 1, ...
  inline void register_aps(omega::ap_dict& d,
                           std::initializer_list<const char*> names)
  {
    for (const char* n: names)
      {
        omega::ltl::formula* f = ap(n);
        d.register_ap_for_aut(f, nullptr);
        f->destroy();
      }
  }

  inline void register_marks(omega::acc_dict& d,
                             std::initializer_list<const char*> names)
  {
    for (const char* n: names)
      d.register_acc_for_aut(n, nullptr);
  }

  // A cube over `d`: +i requires proposition i true, -(i+1) requires
  // proposition i false.
  inline omega::cube make_cube(omega::ap_dict& d, std::vector<int> lits)
  {
    omega::cube c(d);
    for (int l: lits)
      if (l >= 0)
        c.set_true_var(l);
      else
        c.set_false_var(-l - 1);
    return c;
  }

  inline omega::markset make_marks(omega::acc_dict& d, std::vector<int> ms)
  {
    omega::markset m(d);
    for (int i: ms)
      m.set_mark(i);
    return m;
  }
}

#endif

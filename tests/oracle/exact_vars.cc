// The process variables of the exact-search networks: every chain declares
// a variable pv and an array pw[2], whose initialiser may hold values
// outside the elements' range, as an array's declaration takes them as
// written; its edges set them within their ranges, and the properties'
// clock atoms read them through the process ("x1 >= P0.pv - 6",
// "P1.pw[1] * 2 > x0").  Such a read is not known before exploration: it
// ranges over the variable's declared range and its initial value, and a
// clock compared with it is bounded by that range.  Every number drawn
// here comes from the family's own stream (exact_drawer.hh).
//
// The values move mostly to the end of the ranges away from where they
// start, so that an atom mostly compares with a value that the initial
// one does not bound, and each atom brings its value near the clock's
// where the property asks, so that it decides on exact values.  The clock
// is mostly xv, which nothing but the back edges of the chains sets and
// nothing else compares: a chain clock is mostly compared in its own
// process near its value, which would hide the bound the atom gives it.
#include "tests/oracle/exact_drawer.hh"

#include <cstdlib>
#include <vector>

namespace tmc_oracle
{
  namespace exact_detail
  {
    namespace
    {
      // A range a few numbers wide: a value moved far from a constant bound
      // would make that bound large anyway.
      const int ranges[][2] = {{0, 8}, {0, 4}, {-3, 5}, {-6, 0}, {2, 9}};
    }

    void exact_drawer::draw_vars()
    {
      stream(later::process_vars);
      const int* v = ranges[s_any(5)];
      const int* w = ranges[s_any(5)];
      pv_lo_ = v[0];
      pv_hi_ = v[1];
      pw_lo_ = w[0];
      pw_hi_ = w[1];
      pv_init_ = s_->chance(60) ? pv_lo_ : s_->range(pv_lo_, pv_hi_);
      for (int& a: pw_init_)
        if (s_->chance(40))
          a = s_->chance(70) ? pw_hi_ + s_->range(1, 6)
                             : pw_lo_ - s_->range(1, 4);
        else
          a = s_->range(pw_lo_, pw_hi_);
      vars_locals_ = "int[" + std::to_string(pv_lo_) + ","
                     + std::to_string(pv_hi_)
                     + "] pv = " + std::to_string(pv_init_) + ";\nint["
                     + std::to_string(pw_lo_) + "," + std::to_string(pw_hi_)
                     + "] pw[2] = {" + std::to_string(pw_init_[0]) + ", "
                     + std::to_string(pw_init_[1]) + "};\n";
      if (pw_init_[0] < pw_lo_ || pw_init_[0] > pw_hi_ || pw_init_[1] < pw_lo_
          || pw_init_[1] > pw_hi_)
        shape("process array initialised outside its range");
    }

    void exact_drawer::start_vars(values& now)
    {
      now.named["pv"] = pv_init_;
      now.named["pw[0]"] = pw_init_[0];
      now.named["pw[1]"] = pw_init_[1];
    }

    // pv or an element of pw set to a constant of its range, mostly the end
    // away from its value, or to a select value.
    std::string exact_drawer::vars_part(exact_edge& e, values& now)
    {
      int k = s_any(3);
      std::string name = k == 0 ? "pv" : "pw[" + std::to_string(k - 1) + "]";
      int lo = k == 0 ? pv_lo_ : pw_lo_, hi = k == 0 ? pv_hi_ : pw_hi_;
      int& v = now.named[name];
      int far = 2 * v < lo + hi ? hi : lo;
      v = s_->chance(65) ? far : s_->range(lo, hi);
      if (e.select.find("pu :") == std::string::npos && s_->chance(20))
        {
          std::string u
            = "pu : int[" + std::to_string(lo) + "," + std::to_string(hi) + "]";
          e.select = e.select.empty() ? u : e.select + ", " + u;
          shape("process variable set to a select value");
          return name + " = pu";
        }
      return name + " = " + std::to_string(v);
    }

    // Maybe a property's clock atom over a variable of process p read
    // through the process, on the values where the property asks; empty
    // when not drawn.  An atom of a conjunction mostly fails there and one
    // that a location implies mostly holds, so that the exact search
    // mostly finds no run to show, and the factor mostly turns the move
    // from the initial value upwards: a bound that takes the read for its
    // initial value is then below the clock's value, and an extrapolation
    // on it finds one.
    std::string exact_drawer::vars_property_atom(int p, const values& at,
                                                 bool implied)
    {
      if (!on(later::process_vars))
        return "";
      stream(later::process_vars);
      if (!s_->chance(60))
        return "";
      static const char* names[] = {"pv", "pw[0]", "pw[1]"};
      const int inits[] = {pv_init_, pw_init_[0], pw_init_[1]};
      std::vector<int> moved;
      for (int i = 0; i < 3; ++i)
        if (at.named.at(names[i]) != inits[i])
          moved.push_back(i);
      int k = !moved.empty() && s_->chance(80)
                ? moved[s_any(static_cast<int>(moved.size()))]
                : s_any(3);
      std::string name = names[k];
      int f = s_->chance(70) ? 1 : 2;
      if (at.named.at(name) < inits[k] ? s_->chance(85) : s_->chance(15))
        f = -f;
      std::string read = proc_name(p) + "." + name;
      int value = at.named.at(name) * f;
      std::string text = f == 1    ? read
                         : f == -1 ? "-" + read
                                   : read + " * " + std::to_string(f);
      int x = s_->chance(75) ? vars_clock_ : largest_clock(at);
      int c = at.clocks[x], t = s_near(c, -2);
      std::string e = text + plus(t - value);
      shape(k == 0 ? "property clock atom of a process variable"
                   : "property clock atom of a process array element");
      static const char* ops[] = {" < ", " <= ", " >= ", " > "};
      bool want = s_->chance(75) ? implied : s_->chance(50);
      bool right = s_->chance(50);
      std::vector<const char*> fit;
      for (const char* op: ops)
        if (holds(right ? t : c, op, right ? c : t) == want)
          fit.push_back(op);
      std::string op
        = fit.empty() ? " >= " : fit[s_any(static_cast<int>(fit.size()))];
      return right ? e + op + clock(x) : clock(x) + op + e;
    }
  }
}

// Enumeration of an irredundant sum-of-products cover of a BDD.
#include "omega/misc/minato.hh"

#include "omega/misc/bddext.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  namespace
  {
    // f with the variable of `pos` false and true.  At the top of f these
    // are its branches.
    void cofactors(const bdd& f, bool at_top, const bdd& neg, const bdd& pos,
                   bdd& f0, bdd& f1)
    {
      if (at_top)
        {
          f0 = bdd_low(f);
          f1 = bdd_high(f);
        }
      else
        {
          f0 = bdd_restrict(f, neg);
          f1 = bdd_restrict(f, pos);
        }
    }
  }

  minato_isop::minato_isop(const bdd& input)
    : cover_(bddfalse)
  {
    start(input, nullptr);
  }

  minato_isop::minato_isop(const bdd& input, const bdd& vars)
    : cover_(bddfalse)
  {
    start(input, &vars);
  }

  void minato_isop::start(bdd input, const bdd* vars)
  {
    // A common chain of literals costs no frame: it is put in front of
    // every cube.
    cubes_.push_back(bdd_satprefix(input));
    work_.emplace_back(input, input, vars ? *vars : bdd_support(input));
  }

  bdd minato_isop::next()
  {
    while (!work_.empty())
      {
        local_vars& l = work_.back();
        switch (l.step)
          {
          case 0:
            for (;;)
              {
                if (l.lower == bddfalse)
                  {
                    cover_ = bddfalse;
                    work_.pop_back();
                    break;
                  }
                if (l.vars == bddtrue || l.upper == bddtrue)
                  {
                    cover_ = l.upper;
                    work_.pop_back();
                    return cubes_.back() & cover_;
                  }
                OMEGA_ASSERT(l.vars != bddfalse);
                int v = bdd_var(l.vars);
                l.vars = bdd_high(l.vars);
                // Neither bound is constant here: lower is not false and
                // upper, which contains it, is not true.
                int vl = bdd_var(l.lower);
                int vu = bdd_var(l.upper);
                if (v < vl && v < vu)
                  continue; // Neither bound depends on v.

                l.step = 1;
                l.literal = bdd_ithvar(v);
                bdd neg = bdd_nithvar(v);
                cofactors(l.lower, v == vl, neg, l.literal, l.lower0, l.lower1);
                cofactors(l.upper, v == vu, neg, l.literal, l.upper0, l.upper1);
                cubes_.push_back(cubes_.back() & neg);
                // Copy what the new frame needs: pushing may move `l`.
                bdd lower = l.lower0 & !l.upper1;
                bdd upper = l.upper0;
                bdd vars = l.vars;
                work_.emplace_back(lower, upper, vars);
                break;
              }
            break;
          case 1:
            {
              l.step = 2;
              l.cover0 = cover_;
              cubes_.pop_back();
              cubes_.push_back(cubes_.back() & l.literal);
              bdd lower = l.lower1 & !l.upper0;
              bdd upper = l.upper1;
              bdd vars = l.vars;
              work_.emplace_back(lower, upper, vars);
              break;
            }
          case 2:
            {
              l.step = 3;
              l.cover1 = cover_;
              cubes_.pop_back();
              bdd upper = l.upper0 & l.upper1;
              bdd lower
                = upper & ((l.lower0 & !l.cover0) | (l.lower1 & !l.cover1));
              bdd vars = l.vars;
              work_.emplace_back(lower, upper, vars);
              break;
            }
          case 3:
            cover_ |= (l.cover0 & !l.literal) | (l.cover1 & l.literal);
            work_.pop_back();
            break;
          default:
            OMEGA_ASSERT(!"step out of range");
          }
      }
    return bddfalse;
  }
}

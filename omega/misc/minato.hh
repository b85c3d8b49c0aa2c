// Enumeration of an irredundant sum-of-products cover of a BDD.
#ifndef OMEGA_MISC_MINATO_HH
#define OMEGA_MISC_MINATO_HH

#include <bdd.h>
#include <deque>

namespace omega
{
  // Produces, one per call of `next`, the cubes of an irredundant cover of
  // a BDD (Minato-Morreale).  The disjunction of the cubes is the BDD and
  // no cube can be dropped from it.  The recursion is kept on the heap and
  // suspended between calls, so stopping early costs nothing more.
  class minato_isop
  {
  public:
    // Cover of `input` over its own support.
    explicit minato_isop(const bdd& input);
    // Cover of `input` splitting only on the variables of `vars` (a
    // conjunction of positive literals).  A path on which these run out
    // yields its remaining function, which need not be a cube.
    minato_isop(const bdd& input, const bdd& vars);

    // The next cube, or bddfalse when the cover is exhausted (and on every
    // later call).
    bdd next();

  private:
    // One frame of the recursion: the cover of the interval [lower, upper].
    struct local_vars
    {
      bdd lower;
      bdd upper;
      // Which part of the frame runs next: 0 choose a variable, 1 after
      // the negative branch, 2 after the positive one, 3 combine.
      int step;
      // The variables not yet split on.
      bdd vars;
      bdd literal;
      bdd lower0;
      bdd upper0;
      bdd lower1;
      bdd upper1;
      bdd cover0;
      bdd cover1;

      local_vars(const bdd& lower, const bdd& upper, const bdd& vars)
        : lower(lower),
          upper(upper),
          step(0),
          vars(vars),
          literal(bddfalse),
          lower0(bddfalse),
          upper0(bddfalse),
          lower1(bddfalse),
          upper1(bddfalse),
          cover0(bddfalse),
          cover1(bddfalse)
      {
      }
    };

    void start(bdd input, const bdd* vars);

    std::deque<local_vars> work_;
    // Top: the conjunction of the literals on the path to the current frame.
    std::deque<bdd> cubes_;
    // The cover computed by the frame that finished last.
    bdd cover_;
  };
}

#endif

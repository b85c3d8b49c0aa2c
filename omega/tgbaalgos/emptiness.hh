// Emptiness checks of automata, their results and accepting runs.
#ifndef OMEGA_TGBAALGOS_EMPTINESS_HH
#define OMEGA_TGBAALGOS_EMPTINESS_HH

#include <bdd.h>
#include <iosfwd>
#include <list>

#include "omega/misc/optionmap.hh"
#include "omega/tgba/tgba.hh"
#include "omega/tgbaalgos/emptiness_stats.hh"

namespace omega
{
  // An accepting run: a finite prefix from the initial state followed by a
  // cycle repeated forever.  The label and acceptance conditions of a step
  // are those of the transition leaving its state; the last prefix step
  // and the last cycle step lead to the first cycle step.  The run owns
  // the states of its steps.
  struct tgba_run
  {
    struct step
    {
      const state* s;
      bdd label;
      bdd acc;
    };

    typedef std::list<step> steps;

    steps prefix;
    steps cycle;

    tgba_run() {}

    // Each copied step holds a clone of the source step's state.
    tgba_run(const tgba_run& run);
    tgba_run& operator=(const tgba_run& run);
    ~tgba_run();
  };

  // "Prefix:", the prefix states, "\nCycle:", the cycle states, each
  // state after a blank, in `a`'s format_state form.
  std::ostream& print_tgba_run(std::ostream& os, const tgba* a,
                               const tgba_run* run);

  class emptiness_check_result
  {
  public:
    emptiness_check_result(const tgba* a, option_map o = option_map())
      : a_(a),
        o_(o)
    {
    }

    virtual ~emptiness_check_result() {}

    // A new accepting run owned by the caller, or null when this result
    // cannot produce one.
    virtual tgba_run* accepting_run();

    // This object seen as named statistics, when it has some.
    virtual const unsigned_statistics* statistics() const;

    const tgba* automaton() const { return a_; }

    const option_map& options() const { return o_; }

    // Adds the options of `options`; null when the whole text was read,
    // else the place of the first error within it.
    const char* parse_options(const char* options);

  protected:
    // Called after the options changed, with the options as they were.
    virtual void options_updated(const option_map& old);

    const tgba* a_;
    option_map o_;
  };

  class emptiness_check
  {
  public:
    emptiness_check(const tgba* a, option_map o = option_map())
      : a_(a),
        o_(o)
    {
    }

    virtual ~emptiness_check();

    // Whether the check can be trusted on any automaton.
    virtual bool safe() const;

    // A new result owned by the caller when the automaton has an accepting
    // run, null when its language is empty.
    virtual emptiness_check_result* check() = 0;

    virtual const unsigned_statistics* statistics() const;

    virtual std::ostream& print_stats(std::ostream& os) const;

    virtual void options_updated(const option_map& old);

    const tgba* automaton() const { return a_; }

    const option_map& options() const { return o_; }

    const char* parse_options(const char* options);

  protected:
    const tgba* a_;
    option_map o_;
  };

  // A check chosen by its specification: a name, optionally followed by
  // options in parentheses, such as "Cou99(shy, group)".
  class emptiness_check_instantiator
  {
  public:
    // A new instantiator owned by the caller, or null; then `*err` points
    // into `spec` at the place of the error.
    static emptiness_check_instantiator* construct(const char* spec,
                                                   const char** err);

    // A new check on `a`, owned by the caller, with the options of the
    // specification.
    emptiness_check* instantiate(const tgba* a) const;

    const option_map& options() const { return o_; }

    unsigned min_acceptance_conditions() const;
    unsigned max_acceptance_conditions() const;

  private:
    emptiness_check_instantiator(option_map o, void* info);

    option_map o_;
    void* info_;
  };
}

#endif

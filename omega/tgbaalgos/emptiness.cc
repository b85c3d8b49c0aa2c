// Emptiness checks: accepting runs, options, statistics, instantiator.
#include "omega/tgbaalgos/emptiness.hh"

#include <cstring>
#include <ostream>
#include <string>

#include "omega/tgbaalgos/gtec/gtec.hh"
#include "omega/tgbaalgos/gv04.hh"
#include "omega/tgbaalgos/magic.hh"
#include "omega/tgbaalgos/se05.hh"
#include "omega/tgbaalgos/tau03.hh"
#include "omega/tgbaalgos/tau03opt.hh"

namespace omega
{
  // Runs

  tgba_run::tgba_run(const tgba_run& run)
  {
    // The copy clones each state so that it owns its own states and can release them apart from
    // the source; label and acceptance conditions are taken as they are.
    for (const step& st: run.prefix)
      prefix.push_back(step{st.s->clone(), st.label, st.acc});
    for (const step& st: run.cycle)
      cycle.push_back(step{st.s->clone(), st.label, st.acc});
  }

  // The states are cloned into a temporary first and then swapped in, so the temporary's
  // destructor releases the states this run held before.
  tgba_run& tgba_run::operator=(const tgba_run& run)
  {
    // Assigning a run to itself is skipped, which avoids cloning and then releasing every state
    // for no change.
    if (&run != this)
      {
        tgba_run copy(run);
        std::swap(prefix, copy.prefix);
        std::swap(cycle, copy.cycle);
      }
    return *this;
  }

  tgba_run::~tgba_run()
  {
    // A projection onto an automaton the run's states do not belong to
    // leaves null states behind.
    for (const step& st: prefix)
      if (st.s)
        st.s->destroy();
    for (const step& st: cycle)
      if (st.s)
        st.s->destroy();
  }

  // Only states are printed, not labels or acceptance conditions, and each is formatted by `a`, so
  // `a` must be the automaton that produced the run's states.
  std::ostream& print_tgba_run(std::ostream& os, const tgba* a,
                               const tgba_run* run)
  {
    os << "Prefix:" << std::endl;
    for (const tgba_run::step& st: run->prefix)
      os << ' ' << a->format_state(st.s);
    // The newline before "Cycle:" ends the prefix line; nothing is written after the last cycle
    // state.
    os << "\nCycle:" << std::endl;
    for (const tgba_run::step& st: run->cycle)
      os << ' ' << a->format_state(st.s);
    return os;
  }

  // Results

  tgba_run* emptiness_check_result::accepting_run()
  {
    // Results that cannot build a run keep this; subclasses that can override it.
    return nullptr;
  }

  const unsigned_statistics* emptiness_check_result::statistics() const
  {
    // Non-null only for a subclass that also derives from unsigned_statistics, such as
    // couvreur99_check_result through acss_statistics.
    return dynamic_cast<const unsigned_statistics*>(this);
  }

  const char* emptiness_check_result::parse_options(const char* options)
  {
    // The previous options are kept so options_updated can compare them with the new ones; it runs
    // whether or not parsing reported an error.
    option_map old(o_);
    const char* s = o_.parse_options(options);
    options_updated(old);
    return s;
  }

  void emptiness_check_result::options_updated(const option_map&) {}

  // Checks

  emptiness_check::~emptiness_check() {}

  // Unless a subclass overrides it, a check counts as usable on any automaton.
  bool emptiness_check::safe() const
  {
    return true;
  }

  const unsigned_statistics* emptiness_check::statistics() const
  {
    return dynamic_cast<const unsigned_statistics*>(this);
  }

  std::ostream& emptiness_check::print_stats(std::ostream& os) const
  {
    // Nothing is printed unless a subclass overrides this.
    return os;
  }

  void emptiness_check::options_updated(const option_map&) {}

  const char* emptiness_check::parse_options(const char* options)
  {
    option_map old(o_);
    const char* s = o_.parse_options(options);
    options_updated(old);
    return s;
  }

  // The table of known checks

  namespace
  {
    // Adapts couvreur99 to the table's two-argument constructor by supplying the hash-map heap
    // factory.
    emptiness_check* couvreur99_table_entry(const tgba* a, option_map o)
    {
      return couvreur99(a, o, numbered_state_heap_hash_map_factory::instance());
    }

    struct ec_algo
    {
      const char* name;
      // Null for a check this build does not provide: its name is refused
      // like an unknown one.
      emptiness_check* (*construct)(const tgba*, option_map);
      // Range of acceptance-condition counts the check accepts; -1U stands for no upper bound.
      unsigned min_acc;
      unsigned max_acc;
    };

    // Lookup is an exact, case-sensitive comparison with the name, first match wins; Tau03 needs
    // at least one acceptance condition.
    const ec_algo emptiness_check_table[] = {
      {"Cou99", couvreur99_table_entry, 0, -1U},
      {"CVWY90", magic_search, 0, 1},
      {"GV04", explicit_gv04_check, 0, 1},
      {"SE05", se05, 0, 1},
      {"Tau03", explicit_tau03_search, 1, -1U},
      {"Tau03_opt", explicit_tau03_opt_search, 0, -1U},
    };

    // Only space, tab and newline are skipped; a carriage return is not.
    bool blank(char c)
    {
      return c == ' ' || c == '\t' || c == '\n';
    }
  }

  emptiness_check_instantiator::emptiness_check_instantiator(option_map o,
                                                             void* info)
    : o_(o),
      info_(info)
  {
  }

  emptiness_check_instantiator*
  emptiness_check_instantiator::construct(const char* spec, const char** err)
  {
    while (blank(*spec))
      ++spec;
    const char* start = spec;
    const char* name_end = start + std::strlen(start);
    option_map o;

    // Only the first '(' and the first ')' after it are used, and text after ')' is ignored: "SE05
    // (x=1) junk" gives name "SE05" and options "x=1".
    if (const char* opt = std::strchr(start, '('))
      {
        const char* close = std::strchr(opt + 1, ')');
        if (!close)
          {
            *err = opt + 1;
            return nullptr;
          }
        std::string text(opt + 1, close);
        if (const char* bad = o.parse_options(text.c_str()))
          {
            *err = opt + 1 + (bad - text.c_str());
            return nullptr;
          }
        name_end = opt;
      }

    // Blanks before '(' are dropped, so "GV04 (...)" looks up "GV04".
    while (name_end > start && blank(name_end[-1]))
      --name_end;
    // An empty name is looked up as the character at `start`, which names
    // no check.
    std::string name = name_end > start ? std::string(start, name_end)
                                        : std::string(1, *start);

    for (const ec_algo& algo: emptiness_check_table)
      if (name == algo.name)
        {
          if (!algo.construct)
            break;
          *err = nullptr;
          // The table entry's address is kept as the opaque info; table entries have static
          // lifetime, so the pointer stays valid.
          return new emptiness_check_instantiator(o,
                                                  const_cast<ec_algo*>(&algo));
        }
    *err = start;
    // An unknown name reports the start of the name.
    return nullptr;
  }

  emptiness_check*
  emptiness_check_instantiator::instantiate(const tgba* a) const
  {
    // The options given to construct are handed to every check instantiated.
    return static_cast<const ec_algo*>(info_)->construct(a, o_);
  }

  unsigned emptiness_check_instantiator::min_acceptance_conditions() const
  {
    return static_cast<const ec_algo*>(info_)->min_acc;
  }

  unsigned emptiness_check_instantiator::max_acceptance_conditions() const
  {
    return static_cast<const ec_algo*>(info_)->max_acc;
  }
}

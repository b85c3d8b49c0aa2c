// The text forms of the reachable part of a Kripke structure.
#include "omega/kripke/kripkeprint.hh"

#include <ostream>
#include <sstream>

#include "omega/kripke/kripke.hh"
#include "omega/misc/escape.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bddprint.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    // The quoted, escaped label of `s` and a comma.
    void write_label(std::ostream& os, const kripke* k, const state* s)
    {
      // Writes the state's propositions as the dictionary's formula text, quoted and escaped.
      os << '"';
      escape_str(os, bdd_format_formula(k->get_dict(), k->state_condition(s)));
      os << "\",";
    }

    const kripke* as_kripke(const tgba* a)
    {
      const kripke* k = dynamic_cast<const kripke*>(a);
      OMEGA_ASSERT(k);
      return k;
    }

    // A structure still without initial state has nothing to write.
    bool has_states(const kripke* k)
    {
      OMEGA_ASSERT(k);
      // The initial state is only tested for presence, then released at once.
      const state* init = k->get_init_state();
      if (!init)
        return false;
      init->destroy();
      return true;
    }

    // Writes one line per reachable state: the quoted name, the quoted label, then the quoted
    // successor names and a semicolon. A state s1 with label text L and successors s2 and s3
    // gives: "s1", "L", "s2" "s3";
    class kripke_printer : public tgba_reachable_iterator_breadth_first
    {
    public:
      kripke_printer(const kripke* k, std::ostream& os)
        : tgba_reachable_iterator_breadth_first(k),
          os_(os)
      {
      }

      void process_state(const state* s, int, tgba_succ_iterator* si) override
      {
        const kripke* k = as_kripke(automata_);
        os_ << '"';
        escape_str(os_, k->format_state(s));
        os_ << "\", ";
        write_label(os_, k, s);
        // Successors are listed straight from the iterator, in its order, so duplicates and states
        // already printed also appear.
        for (si->first(); !si->done(); si->next())
          {
            // Kripke states need no release.
            const state* d = si->current_state();
            os_ << " \"";
            escape_str(os_, k->format_state(d));
            os_ << '"';
          }
        os_ << ";\n";
      }

    private:
      std::ostream& os_;
    };

    // Uses the same line layout, with states named S plus their number. Successors collected by
    // process_link wait in succs_, and a line is finished only when the next state starts or in
    // end(). State 1 with label L and successors 2 and 3 gives: S1, "L", S2 S3;
    class kripke_printer_renumbered
      : public tgba_reachable_iterator_breadth_first
    {
    public:
      kripke_printer_renumbered(const kripke* k, std::ostream& os)
        : tgba_reachable_iterator_breadth_first(k),
          os_(os),
          notfirst_(false)
      {
      }

      void end() override { flush_line(); }

      void process_state(const state* s, int n, tgba_succ_iterator*) override
      {
        // The first state has no pending line to finish.
        if (notfirst_)
          flush_line();
        else
          notfirst_ = true;
        os_ << 'S' << n << ", ";
        write_label(os_, as_kripke(automata_), s);
      }

      void process_link(const state*, int, const state*, int out,
                        const tgba_succ_iterator*) override
      {
        succs_ << " S" << out;
      }

    private:
      void flush_line()
      {
        os_ << succs_.str() << ";\n";
        // Empties the buffer for the next state's successors.
        succs_.str("");
      }

      std::ostream& os_;
      std::ostringstream succs_;
      bool notfirst_;
    };
  }

  std::ostream& kripke_save_reachable(std::ostream& os, const kripke* k)
  {
    if (has_states(k))
      {
        kripke_printer p(k, os);
        p.run();
      }
    return os;
  }

  std::ostream& kripke_save_reachable_renumbered(std::ostream& os,
                                                 const kripke* k)
  {
    if (has_states(k))
      {
        kripke_printer_renumbered p(k, os);
        p.run();
      }
    return os;
  }
}

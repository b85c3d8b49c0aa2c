// The writer of automata in a line-oriented text format.
#include "omega/tgbaalgos/save.hh"

#include <ostream>
#include <string>

#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/escape.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/bddprint.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    // A blank and the quoted name of each condition of `acc`.
    void print_acc(std::ostream& os, const bdd_dict* d, bdd acc)
    {
      // Each round takes one cube of acc with bdd_satone and removes it, so each cube is printed
      // once; within a cube the walk goes down through negated variables and prints the name of
      // the first variable that appears positively.
      while (acc != bddfalse)
        {
          bdd cube = bdd_satone(acc);
          acc -= cube;
          while (cube != bddtrue)
            {
              if (bdd_high(cube) != bddfalse)
                {
                  auto vi = d->acc_formula_map.find(bdd_var(cube));
                  OMEGA_ASSERT(vi != d->acc_formula_map.end());
                  std::string s = ltl::to_string(vi->second);
                  // Quoted proposition names are written unquoted.
                  if (dynamic_cast<const ltl::atomic_prop*>(vi->second)
                      && !s.empty() && s[0] == '"')
                    s = s.substr(1, s.size() - 2);
                  os << " \"";
                  escape_str(os, s);
                  os << '"';
                  break;
                }
              cube = bdd_low(cube);
              OMEGA_ASSERT(cube != bddfalse);
            }
        }
    }

    class save_bfs : public tgba_reachable_iterator_breadth_first
    {
    public:
      save_bfs(const tgba* a, std::ostream& os)
        : tgba_reachable_iterator_breadth_first(a),
          os_(os)
      {
      }

      // Called before any state is visited, so the header precedes every transition line.
      void start() override
      {
        os_ << "acc =";
        print_acc(os_, automata_->get_dict(),
                  automata_->all_acceptance_conditions());
        os_ << ";\n";
      }

      void process_state(const state* s, int, tgba_succ_iterator* si) override
      {
        const bdd_dict* d = automata_->get_dict();
        // The source text is escaped once and reused for each outgoing transition.
        std::string cur = escape_str(automata_->format_state(s));
        for (si->first(); !si->done(); si->next())
          {
            const state* dest = si->current_state();
            os_ << '"' << cur << "\", \""
                << escape_str(automata_->format_state(dest)) << "\", \"";
            escape_str(os_, bdd_format_formula(d, si->current_condition()));
            os_ << "\",";
            print_acc(os_, d, si->current_acceptance_conditions());
            os_ << ";\n";
            // Each destination returned by the iterator is destroyed once its line is written.
            dest->destroy();
          }
      }

    private:
      std::ostream& os_;
    };
  }

  // The breadth-first walk starts from the initial state, so the lines follow that order; os is
  // returned for chaining.
  std::ostream& tgba_save_reachable(std::ostream& os, const tgba* g)
  {
    save_bfs b(g, os);
    b.run();
    return os;
  }
}

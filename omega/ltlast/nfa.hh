// Small nondeterministic automata over formula templates.
#ifndef OMEGA_LTLAST_NFA_HH
#define OMEGA_LTLAST_NFA_HH

#include <list>
#include <set>
#include <string>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "omega/ltlast/formula_tree.hh"

namespace omega
{
  namespace ltl
  {
    /// An automaton whose transitions are labelled by formula templates;
    /// the operator of an automatop.  It owns its states and transitions.
    class nfa
    {
    public:
      struct transition;
      typedef std::list<transition*> state;
      typedef formula_tree::node_ptr label;
      typedef boost::shared_ptr<nfa> ptr;

      struct transition
      {
        label lbl;
        const state* dst;
      };

      typedef state::const_iterator iterator;

      nfa();
      ~nfa();
      nfa(const nfa&) = delete;
      nfa& operator=(const nfa&) = delete;

      /// The state numbered `name`, made if needed; the first state made
      /// becomes the initial state.
      state* add_state(int name);
      void add_transition(int src, int dst, const label lbl);
      void set_init_state(int name);
      void set_final(int name);

      /// True when no state is final.
      bool is_loop() const;
      /// The largest arity of a transition label.
      unsigned arity() const;

      const state* get_init_state() const;
      iterator begin(const state* s) const;
      iterator end(const state* s) const;
      int format_state(const state* s) const;
      bool is_final(const state* s) const;

      const std::string& get_name() const;
      void set_name(const std::string& name);

    private:
      std::unordered_map<int, state*> ns_;
      std::unordered_map<const state*, int> si_;
      unsigned arity_;
      std::string name_;
      state* init_;
      std::set<int> finals_;
    };
  }
}

#endif

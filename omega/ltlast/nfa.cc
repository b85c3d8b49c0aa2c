// Small nondeterministic automata over formula templates.
#include "omega/ltlast/nfa.hh"

#include <cassert>

namespace omega
{
  namespace ltl
  {
    // No state exists yet, so there is no initial state until the first add_state.
    nfa::nfa()
      : arity_(0),
        init_(nullptr)
    {
    }

    nfa::~nfa()
    {
      // States and transitions are owned here; labels are shared pointers and may outlive the
      // automaton.
      for (auto& e: ns_)
        {
          for (transition* t: *e.second)
            delete t;
          delete e.second;
        }
    }

    nfa::state* nfa::add_state(int name)
    {
      // An existing name returns its state, so repeated names never create duplicates.
      auto i = ns_.find(name);
      if (i != ns_.end())
        return i->second;
      state* s = new state;
      ns_[name] = s;
      si_[s] = name;
      // The first state made becomes initial unless set_init_state later picks another one.
      if (!init_)
        init_ = s;
      return s;
    }

    void nfa::add_transition(int src, int dst, const label lbl)
    {
      state* s = add_state(src);
      const state* d = add_state(dst);
      s->push_back(new transition{lbl, d});
      // The arity tracks the widest label: labels using positions 0 and 2 raise it to 3.
      unsigned a = formula_tree::arity(lbl);
      if (a > arity_)
        arity_ = a;
    }

    void nfa::set_init_state(int name)
    {
      init_ = add_state(name);
    }

    void nfa::set_final(int name)
    {
      finals_.insert(name);
    }

    bool nfa::is_loop() const
    {
      return finals_.empty();
    }

    unsigned nfa::arity() const
    {
      return arity_;
    }

    const nfa::state* nfa::get_init_state() const
    {
      assert(init_);
      return init_;
    }

    nfa::iterator nfa::begin(const state* s) const
    {
      return s->begin();
    }

    nfa::iterator nfa::end(const state* s) const
    {
      return s->end();
    }

    int nfa::format_state(const state* s) const
    {
      auto i = si_.find(s);
      assert(i != si_.end());
      // A state of another automaton trips the assertion, or gives -1 when assertions are
      // disabled.
      return i == si_.end() ? -1 : i->second;
    }

    bool nfa::is_final(const state* s) const
    {
      // Finality goes through the state's number; set_final may name numbers that have no state.
      return finals_.count(format_state(s)) > 0;
    }

    const std::string& nfa::get_name() const
    {
      return name_;
    }

    void nfa::set_name(const std::string& name)
    {
      name_ = name;
    }
  }
}

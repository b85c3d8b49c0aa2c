// A model file, a hand-built property automaton over the run's dictionary
// and the generator of the default route over both, for the tests and the
// benchmark of the timed products.
#ifndef TESTS_SUPPORT_PRODUCT_SETUP_HH
#define TESTS_SUPPORT_PRODUCT_SETUP_HH

#include <bdd.h>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlast/clock_reset.hh"
#include "omega/ltlast/tbinop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "src/binding.hh"
#include "timed/tgba_gen.hh"
#include "timed/tgba_product.hh"

namespace timed_test
{
  // A model text written to a file of its own, removed at the end.
  class model_file
  {
  public:
    explicit model_file(const std::string& text, const char* suffix = ".xta")
    {
      char dir[] = "/tmp/tmc_product_XXXXXX";
      if (mkdtemp(dir) == nullptr)
        std::abort();
      dir_ = dir;
      path_ = dir_ + "/model" + suffix;
      std::ofstream(path_) << text;
    }
    ~model_file()
    {
      std::remove(path_.c_str());
      rmdir(dir_.c_str());
    }
    const std::string& path() const { return path_; }

  private:
    std::string dir_;
    std::string path_;
  };

  // The extrapolation mode the setups give the generators they read.
  inline int& setup_extrapolation()
  {
    static int mode = 3;
    return mode;
  }

  // Zones left unextrapolated by the generators set up while it lives, so
  // that tests can read exact bounds.
  struct exact_zones
  {
    int saved = setup_extrapolation();
    exact_zones() { setup_extrapolation() = 4; }
    ~exact_zones() { setup_extrapolation() = saved; }
  };

  inline omega::ltl::formula* ap(const std::string& name)
  {
    return omega::ltl::atomic_prop::instance(
      name, omega::ltl::default_environment::instance());
  }

  // The property automaton is built state by state; with no edge at all it
  // gets one state with a true self-loop.  bind() fills the dictionary
  // from the model and reads the model into the generator.
  class product_setup
  {
  public:
    explicit product_setup(const std::string& model_text, int clocks = 0)
      : file_(model_text),
        aut_(new omega::tgba_explicit_formula(&dict_))
    {
      // The property clocks as the translation would have numbered them.
      using omega::ltl::tbinop;
      tbinop::clocks.assign(size_t(clocks), 0);
      tbinop::clock_names.assign(size_t(clocks), "x");
      tbinop::clock_local.clear();
      for (int i = 0; i < clocks; ++i)
        tbinop::clock_local.push_back(i);
      tbinop::clock_const.assign(size_t(clocks), 0);
      tbinop::clock_max_count = clocks;
    }

    ~product_setup()
    {
      prod_.reset();
      nta_.reset();
      gen_.reset();
      delete aut_;
    }

    // The variable of a proposition of the property.
    bdd prop(const std::string& text)
    {
      omega::ltl::formula* f = ap(text);
      int v = dict_.register_proposition(f, aut_);
      f->destroy();
      dict_.var_set &= bdd_ithvar(v);
      return bdd_ithvar(v);
    }

    bdd clock_constraint(int clock, const char* cmp, int bound)
    {
      omega::ltl::formula* f
        = omega::ltl::atomic_clock_constraint::instance(clock, cmp, bound);
      int v = dict_.register_clock_constraint(f, aut_);
      f->destroy();
      dict_.cc_var_set &= bdd_ithvar(v);
      return bdd_ithvar(v);
    }

    bdd reset(int clock)
    {
      omega::ltl::formula* f = omega::ltl::clock_reset::instance(clock);
      int v = dict_.register_clock_reset(f, aut_);
      f->destroy();
      return bdd_ithvar(v);
    }

    bdd acceptance(const std::string& name)
    {
      aut_->declare_acceptance_condition(ap(name));
      return aut_->get_acceptance_condition(ap(name));
    }

    void edge(const std::string& from, const std::string& to, bdd condition,
              bdd acc = bddfalse)
    {
      // The source first: the first state made is the initial one.
      omega::state_explicit_formula* src = state(from);
      auto* t = aut_->create_transition(src, state(to));
      t->condition = condition;
      t->acceptance_conditions |= acc;
    }

    // The state of a label; a new state takes over the label's reference.
    omega::state_explicit_formula* state(const std::string& label)
    {
      omega::ltl::formula* f = ap(label);
      const bool known = aut_->has_state(f);
      omega::state_explicit_formula* s = aut_->add_state(f);
      if (known)
        f->destroy();
      return s;
    }

    rovozo::tgba_Gen& bind()
    {
      if (aut_->num_states() == 0)
        edge("s0", "s0", bddtrue);
      XYZ::set_bdd_dict(file_.path(), &dict_);
      gen_.reset(new rovozo::tgba_Gen(aut_));
      gen_->read(file_.path());
      gen_->evaluator().clocks.extrapolation_mode = setup_extrapolation();
      return *gen_;
    }

    XYZ::tgba_prod_Tgba& product()
    {
      if (!gen_)
        bind();
      if (!prod_)
        prod_.reset(new XYZ::tgba_prod_Tgba(*gen_));
      return *prod_;
    }

    XYZ::tgba_nta& model_only()
    {
      if (!gen_)
        bind();
      if (!nta_)
        nta_.reset(new XYZ::tgba_nta(*gen_));
      return *nta_;
    }

    omega::bdd_dict& dict() { return dict_; }
    rovozo::tgba_Gen& gen() { return *gen_; }
    const std::string& path() const { return file_.path(); }

  private:
    model_file file_;
    omega::bdd_dict dict_;
    omega::tgba_explicit_formula* aut_;
    std::unique_ptr<rovozo::tgba_Gen> gen_;
    std::unique_ptr<XYZ::tgba_prod_Tgba> prod_;
    std::unique_ptr<XYZ::tgba_nta> nta_;
  };

  // The buffer of a product state.
  inline char* buffer(const omega::state* s)
  {
    return const_cast<char*>(dynamic_cast<const XYZ::tgba_State*>(s)->buffer());
  }

  struct counts
  {
    size_t states = 0;
    size_t transitions = 0;
  };

  // Breadth-first exploration of the reachable part of an automaton of
  // either interface, states kept in a hashed set; `iter` makes the
  // successor iterator of a state and `visit` sees every state once.
  template <class State, class Hash, class Equal, class Automaton, class Iter,
            class Visit>
  counts explore_graph(const Automaton& a, Iter iter, const Visit& visit)
  {
    std::unordered_set<const State*, Hash, Equal> seen;
    std::deque<const State*> todo;
    counts c;
    const State* init = a.get_init_state();
    seen.insert(init);
    todo.push_back(init);
    while (!todo.empty())
      {
        const State* s = todo.front();
        todo.pop_front();
        if (visit)
          visit(s);
        auto* it = iter(s);
        for (it->first(); !it->done(); it->next())
          {
            ++c.transitions;
            const State* d = it->current_state();
            if (seen.insert(d).second)
              todo.push_back(d);
            else
              d->destroy();
          }
        delete it;
      }
    c.states = seen.size();
    for (const State* s: seen)
      s->destroy();
    return c;
  }

  inline counts explore(const omega::tgba& a,
                        const std::function<void(const omega::state*)>& visit
                        = {})
  {
    return explore_graph<omega::state, omega::state_ptr_hash,
                         omega::state_ptr_equal>(
      a, [&a](const omega::state* s) { return a.succ_iter(s); }, visit);
  }

  // Models whose expansion meets an evaluation error, with the code that
  // ends the run, with or without Büchi locations.
  struct error_model
  {
    const char* model;
    int code;
  };
  inline std::vector<error_model> error_models()
  {
    return {
      {"int v;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { assign v = 1 / v; }; }\nsystem P;\n",
       200},
      {"int v;\nprocess P() { state A, B; buchi B; init A;\n"
       "  trans A -> B { assign v = 1 / v; }; }\nsystem P;\n",
       200},
      {"int[0,2] v;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { assign v = 5; }; }\nsystem P;\n",
       202},
      {"int a[2]; int v = 3;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { guard a[v] == 0; }; }\nsystem P;\n",
       201},
      {"chan c[2]; int v = 3;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { sync c[v]!; }; }\n"
       "process Q() { state A; init A; trans A -> A { sync c[0]?; }; }\n"
       "system P, Q;\n",
       201},
      {"int z = 1;\nprocess P() { state A { z == 0 }; init A; }\n"
       "system P;\n",
       205},
    };
  }

  // Fischer's mutual exclusion protocol for n processes.
  inline std::string fischer(int n)
  {
    return "const int N = " + std::to_string(n)
           + ";\n"
             "const int k = 2;\n"
             "typedef int[1, N] id_t;\n"
             "int[0, N] id;\n"
             "process P(const id_t pid) {\n"
             "  clock x;\n"
             "  state A, req { x <= k }, wait, cs;\n"
             "  init A;\n"
             "  trans\n"
             "    A -> req { guard id == 0; assign x = 0; },\n"
             "    req -> wait { assign x = 0, id = pid; },\n"
             "    wait -> req { guard id == 0; assign x = 0; },\n"
             "    wait -> cs { guard x > k && id == pid; },\n"
             "    cs -> A { assign id = 0; };\n"
             "}\n"
             "system P;\n";
  }
}

#endif

// A model file, a hand-built fast property automaton over the run's two
// dictionaries and the fast generator over both, set up in the order of
// the fast route: the model-only generator registers the model's marks,
// the property registers its atoms and marks and gets its transitions, the
// model-only generator writes the atoms' texts, and the generator for fast
// products reads the model.
#ifndef TESTS_TIMED_FAST_PRODUCT_FAST_SETUP_HH
#define TESTS_TIMED_FAST_PRODUCT_FAST_SETUP_HH

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/clock_reset.hh"
#include "omega/ltlast/tbinop.hh"
#include "tests/support/product_setup.hh"
#include "timed/fastta_product.hh"
#include "timed/ftgba_gen.hh"
#include "timed/ta_gen.hh"

namespace fast_test
{
  using timed_test::model_file;

  // Literals of a transition: (atom index, required value).
  typedef std::vector<std::pair<int, bool>> literals;

  class fast_setup
  {
  public:
    explicit fast_setup(const std::string& model_text, int clocks = 0,
                        const char* suffix = ".xta")
      : file_(model_text, suffix)
    {
      using omega::ltl::tbinop;
      tbinop::clocks.assign(size_t(clocks), 0);
      tbinop::clock_names.assign(size_t(clocks), "x");
      tbinop::clock_local.clear();
      for (int i = 0; i < clocks; ++i)
        tbinop::clock_local.push_back(i);
      tbinop::clock_const.assign(size_t(clocks), 0);
      tbinop::clock_max_count = clocks;
      model_only_.read(file_.path());
      model_only_.set_acc_dict(&accs_);
    }

    ~fast_setup()
    {
      prod_.reset();
      nta_.reset();
      gen_.reset();
      delete aut_;
    }

    // Atoms of the property, in registration order.
    int prop(const std::string& text) { return reg(timed_test::ap(text)); }
    int clock_constraint(int clock, const char* cmp, int bound)
    {
      return reg(
        omega::ltl::atomic_clock_constraint::instance(clock, cmp, bound));
    }
    int reset(int clock)
    {
      return reg(omega::ltl::clock_reset::instance(clock));
    }
    int mark(const std::string& name)
    {
      return accs_.register_acc_for_aut(name, nullptr);
    }

    // A transition between numbered states; the first state named is the
    // initial one.
    void edge(int from, int to, const literals& lits = {},
              const std::vector<int>& marks = {})
    {
      if (aut_ == nullptr)
        aut_ = new omega::fasttgbaexplicit(&aps_, &accs_);
      omega::cube c(aps_);
      for (const auto& l: lits)
        {
          if (l.second)
            c.set_true_var(size_t(l.first));
          else
            c.set_false_var(size_t(l.first));
        }
      omega::markset m(accs_);
      for (int k: marks)
        m.set_mark(k);
      aut_->add_transition(from, to, c, m);
    }

    // The model-only generator completes the dictionary; the generator
    // reads the model.  Without transitions the property is one state
    // with a true self-loop.
    rovozo::ftgba_Gen& bind()
    {
      if (aut_ == nullptr)
        edge(1, 1);
      model_only_.set_ap_dict(&aps_);
      gen_.reset(new rovozo::ftgba_Gen(aut_));
      gen_->read(file_.path());
      gen_->evaluator().clocks.extrapolation_mode
        = timed_test::setup_extrapolation();
      return *gen_;
    }

    XYZ::fastta_Product& product()
    {
      if (!gen_)
        bind();
      if (!prod_)
        prod_.reset(new XYZ::fastta_Product(*gen_));
      return *prod_;
    }

    XYZ::ftgba_nta& model_only()
    {
      if (!gen_)
        bind();
      if (!nta_)
        nta_.reset(new XYZ::ftgba_nta(*gen_));
      return *nta_;
    }

    rovozo::ftgba_Gen& gen() { return *gen_; }
    rovozo::TAGen& ta() { return model_only_; }
    omega::ap_dict& aps() { return aps_; }
    omega::acc_dict& accs() { return accs_; }
    omega::fasttgbaexplicit* automaton() { return aut_; }
    const std::string& path() const { return file_.path(); }

  private:
    int reg(omega::ltl::formula* f)
    {
      const int i = aps_.register_ap_for_aut(f, nullptr);
      f->destroy();
      return i;
    }

    model_file file_;
    omega::ap_dict aps_;
    omega::acc_dict accs_;
    rovozo::TAGen model_only_;
    omega::fasttgbaexplicit* aut_ = nullptr;
    std::unique_ptr<rovozo::ftgba_Gen> gen_;
    std::unique_ptr<XYZ::fastta_Product> prod_;
    std::unique_ptr<XYZ::ftgba_nta> nta_;
  };

  inline char* buffer(const omega::fasttgba_state* s)
  {
    return const_cast<char*>(
      dynamic_cast<const XYZ::ftgba_State*>(s)->buffer());
  }

  using timed_test::counts;

  // Breadth-first exploration of the reachable part; with `swarm` the
  // iterators are shuffled with that seed.
  inline counts
  explore(const omega::fasttgba& a, int swarm = -1,
          const std::function<void(const omega::fasttgba_state*)>& visit = {})
  {
    return timed_test::explore_graph<omega::fasttgba_state,
                                     omega::fasttgba_state_ptr_hash,
                                     omega::fasttgba_state_ptr_equal>(
      a,
      [&a, swarm](const omega::fasttgba_state* s) {
        return swarm < 0 ? a.succ_iter(s) : a.swarm_succ_iter(s, swarm);
      },
      visit);
  }

  // The successors of a state: (location text, condition text, marks
  // text), in the iterator's order.
  struct successor
  {
    std::string where;
    std::string condition;
    std::string marks;
    bool operator<(const successor& o) const
    {
      return std::tie(where, condition, marks)
             < std::tie(o.where, o.condition, o.marks);
    }
    bool operator==(const successor& o) const
    {
      return where == o.where && condition == o.condition && marks == o.marks;
    }
  };

  inline std::vector<successor> successors(const omega::fasttgba& a,
                                           const omega::fasttgba_state* s,
                                           int swarm = -1)
  {
    std::vector<successor> out;
    omega::fasttgba_succ_iterator* it
      = swarm < 0 ? a.succ_iter(s) : a.swarm_succ_iter(s, swarm);
    for (it->first(); !it->done(); it->next())
      {
        omega::fasttgba_state* d = it->current_state();
        out.push_back({a.format_state(d), it->current_condition().dump(),
                       it->current_acceptance_marks().dump()});
        d->destroy();
      }
    delete it;
    return out;
  }
}

#endif

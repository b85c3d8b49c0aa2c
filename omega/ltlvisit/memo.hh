// Results of a pass over formulas, remembered for the length of its
// outermost call.  Formulas share their subformulas, so a tree walk of a
// formula with much sharing (such as nested Xor after unabbreviation)
// would take exponential time; with the memo each shared subformula is
// rewritten once.
#ifndef OMEGA_LTLVISIT_MEMO_HH
#define OMEGA_LTLVISIT_MEMO_HH

#include <map>
#include <tuple>

#include "omega/ltlast/formula.hh"
#include "omega/ltlvisit/depth.hh"

namespace omega
{
  namespace ltl
  {
    namespace detail
    {
      inline void release_value(formula* f)
      {
        f->destroy();
      }
      inline void release_value(int) {}

      inline formula* copy_value(formula* f)
      {
        return f->clone();
      }
      inline int copy_value(int v)
      {
        return v;
      }

      // Maps (formula, second formula or null, variant) to a value.  Keys
      // and formula values are held by a reference each, so that no node
      // of a key can be deleted, and its address reused by another node,
      // while the memo lives.
      template <typename Value> class pass_memo
      {
      public:
        pass_memo() = default;
        pass_memo(const pass_memo&) = delete;
        pass_memo& operator=(const pass_memo&) = delete;

        ~pass_memo()
        {
          for (auto& e: map_)
            {
              std::get<0>(e.first)->destroy();
              if (std::get<1>(e.first))
                std::get<1>(e.first)->destroy();
              release_value(e.second);
            }
        }

        // The value stored for the key (a new reference for a formula).
        bool find(const formula* a, const formula* b, int variant,
                  Value& out) const
        {
          auto i = map_.find(key(a, b, variant));
          if (i == map_.end())
            return false;
          out = copy_value(i->second);
          return true;
        }

        // Stores a value (the memo takes its own reference).
        void add(const formula* a, const formula* b, int variant, Value v)
        {
          key k(a, b, variant);
          if (map_.count(k))
            return;
          map_.emplace(k, copy_value(v));
          a->clone();
          if (b)
            b->clone();
        }

      private:
        typedef std::tuple<const formula*, const formula*, int> key;
        std::map<key, Value> map_;
      };

      // Makes the memo of a pass for its outermost call on this thread and
      // frees it when that call ends; nested calls share it.
      template <typename Value> class memo_scope
      {
      public:
        explicit memo_scope(pass_memo<Value>*& slot)
          : slot_(slot),
            owner_(slot == nullptr)
        {
          if (owner_)
            slot_ = new pass_memo<Value>;
        }

        ~memo_scope()
        {
          if (owner_)
            {
              pass_memo<Value>* m = slot_;
              slot_ = nullptr;
              delete m;
            }
        }

        memo_scope(const memo_scope&) = delete;
        memo_scope& operator=(const memo_scope&) = delete;

        pass_memo<Value>* operator->() const { return slot_; }

      private:
        pass_memo<Value>*& slot_;
        bool owner_;
      };

      // The value of `compute()` for the key, computed once per outermost
      // call of the pass whose memo `slot` holds.
      template <typename Value, typename Compute>
      Value memoized(pass_memo<Value>*& slot, const formula* a,
                     const formula* b, int variant, Compute compute)
      {
        memo_scope<Value> m(slot);
        Value v;
        if (m->find(a, b, variant, v))
          return v;
        v = compute();
        m->add(a, b, variant, v);
        return v;
      }

      // The entry of a rewriting pass: checks the depth of `f`, then runs
      // a `Visitor` made from `args` on it, once per shared subformula.
      template <typename Visitor, typename... Args>
      formula* run_pass(pass_memo<formula*>*& slot, const formula* f,
                        int variant, Args... args)
      {
        depth_guard guard(f);
        return memoized(slot, f, nullptr, variant, [&] {
          Visitor v(args...);
          const_cast<formula*>(f)->accept(v);
          return v.result();
        });
      }
    }
  }
}

#endif

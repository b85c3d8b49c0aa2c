// Every language-preserving transformation of a byte-chosen automaton
// accepts a byte-chosen word exactly when the automaton does.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "omega/tgba/tgbasgba.hh"
#include "omega/tgba/tgbatba.hh"
#include "omega/tgbaalgos/complete.hh"
#include "omega/tgbaalgos/cutscc.hh"
#include "omega/tgbaalgos/dupexp.hh"
#include "omega/tgbaalgos/powerset.hh"
#include "omega/tgbaalgos/sccfilter.hh"
#include "omega/tgbaalgos/stripacc.hh"
#include "tests/support/small_automata.hh"

namespace
{
  // Reads the fuzz input one byte at a time. Once the bytes run out, every further read gives 0,
  // so an input of any length, even an empty one, still builds a graph and a word.
  struct bytes
  {
    const uint8_t* p;
    size_t n;
    // The result is the next byte reduced modulo `mod`; for example, byte 13 with mod 5 gives 3.
    // `mod` must be positive. An exhausted input returns 0 without moving `p`.
    int next(int mod)
    {
      if (n == 0)
        return 0;
      --n;
      return *p++ % mod;
    }
  };

  // Trapping, rather than returning, makes the fuzzer record the input as a crash.
  void check(bool ok)
  {
    if (!ok)
      __builtin_trap();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  bytes in{data, size};
  test::rnd_graph g;
  // There are always between 1 and 5 states, so the `in.next(states)` calls below never take a
  // zero modulus.
  int states = 1 + in.next(5);
  g.conds = in.next(4);
  g.edges.resize(states);
  int edges = in.next(12);
  // This is the mask of all existing acceptance conditions; for example, 2 conditions give 0b11.
  // With no conditions it is 0, so no edge is marked.
  unsigned full = (1u << g.conds) - 1;
  for (int e = 0; e < edges; ++e)
    {
      int src = in.next(states);
      int dst = in.next(states);
      int cond = in.next(7);
      // Masking keeps only marks that name an existing condition; for example, byte 6 with 2
      // conditions gives 6 & 3 = 2.
      unsigned marks = static_cast<unsigned>(in.next(8)) & full;
      g.edges[src].push_back({dst, cond, marks});
    }
  test::lasso_word w;
  for (int i = in.next(3); i > 0; --i)
    w.prefix.push_back(in.next(4));
  // The cycle always has at least one letter, so the lasso word is infinite.
  for (int i = 1 + in.next(3); i > 0; --i)
    w.cycle.push_back(in.next(4));

  omega::bdd_dict dict;
  auto aut = test::build_random(dict, g);
  bool expected = test::accepts(aut.get(), w);

  std::list<std::unique_ptr<const omega::tgba>> same;
  same.emplace_back(new omega::tgba_tba_proxy(aut.get()));
  same.emplace_back(new omega::tgba_sba_proxy(aut.get()));
  same.emplace_back(new omega::tgba_sgba_proxy(aut.get()));
  same.emplace_back(omega::tgba_complete(aut.get()));
  same.emplace_back(omega::tgba_dupexp_bfs(aut.get()));
  same.emplace_back(omega::tgba_dupexp_dfs(aut.get()));
  same.emplace_back(omega::scc_filter(aut.get(), false));
  same.emplace_back(omega::scc_filter(aut.get(), true));
  same.emplace_back(omega::scc_filter_states(aut.get()));
  // Stripping acceptance and the powerset construction join the list only when there are no
  // acceptance conditions, since the check requires each entry to keep the language.
  if (g.conds == 0)
    {
      same.emplace_back(omega::strip_acceptance(aut.get()));
      same.emplace_back(omega::tgba_powerset(aut.get()));
    }
  for (const auto& t: same)
    check(test::accepts(t.get(), w) == expected);

  // The parts of a split accept the language together.
  omega::scc_map m(aut.get());
  // The map is built before the split, which receives it as an argument.
  m.build_map();
  std::list<omega::tgba*> parts
    = omega::split_tgba(aut.get(), m, 1 + in.next(3));
  bool any = false;
  for (omega::tgba* t: parts)
    {
      // Once one part accepts, the rest are not tested, but every part is still deleted here
      // because the caller owns them.
      any = any || test::accepts(t, w);
      delete t;
    }
  check(any == expected);
  return 0;
}

// The cuts of diagonal constraints: each diagonal the model writes, for
// every pair of clocks and every value it may compare, the cuts that
// copies carry them back to, and the locations whose zones each one
// splits.
//
// Why these cuts are enough.  Extrapolation keeps the verdict because a
// valuation v' that it adds to a zone is simulated by one v of the zone:
// v can take every step v' takes, into states related in the same way.
// For the clocks that is the simulation over lower and upper bounds
// (evaluator_bounds.cc); for a diagonal x - z ~ c it is that v satisfies
// it whenever v' does (`reads` bit 1; bit 2: its negation, for a
// diagonal read negated, as the priority passes and != do).  A zone is
// split by the cuts of its state before it is extrapolated, and each
// piece is cut again after, so that no piece straddles a cut: v and v'
// then lie on one side of each.  So the cuts of a state s must hold the
// diagonals that can be read from s before one of their clocks is written
// again, as the values they compare stand in s:
// - A diagonal is read by its process in one location (a guard of an
//   edge leaving it, an invariant): its cut splits that location's zones.
// - Delays keep every difference.  A step s -> s' runs updates; a cut
//   x - z ~ c needed in s' reads, in s, what the updates copied into x
//   and z: x = y + o and z = w + p (o, p in the offsets an update may add,
//   y = x, o = 0 where the update leaves x alone) give y - w ~ c - o + p,
//   needed in s for every such o and p.  A cut that a process's location
//   needs is therefore carried back along that process's edges into their
//   sources (through the edge's update), and, in the same location, through
//   every update of the other processes (which move while it stays, or
//   with it in a synchronised step, whose updates run in some order: each
//   one carried back in turn gives their composition).
// - Where an update sets x to an integer d, the cut reads d - w ~ c - p:
//   no longer a difference, but w compared with d - c - p, a constant of
//   one clock that the bounds of s must hold, on the side the diagonal is
//   read: read as written, x - z <= c after x := d is w >= d - c, a lower
//   constant, and nothing at all when d - c <= 0 (every clock is at least
//   0); its negation is an upper constant.  After z := d, x - z <= c is
//   y <= c + d: an upper constant, nothing when c + d < 0.  So the
//   constant goes, one-sided, into the bounds of the location where the
//   cut is needed just before the update (the source of the process's own
//   edge, or the location it stays in while another process moves), from
//   which the bounds carry it back as they carry a guard's.  Nowhere else
//   does an assignment ask anything of a diagonal.
// A cut of one clock with itself decides nothing.  Without extrapolation
// no zone is split at all: the zones are exact.
//
// The closure ends unless offsets pile up round a cycle of copies (x = x
// + 1 on a loop, with a diagonal on x), and a variable's range may give
// too many values.  Past a few dozen cuts for one pair of clocks, or
// offsets of no end, the pair is left exact instead: both clocks take the
// largest bound in clockLimits, which stops their extrapolation in every
// state, and the closure of clockLimits under copies spreads that to
// every clock whose value can reach them, so the difference of any two
// clocks read at the copy is never lost.
#include <algorithm>
#include <tuple>

#include "timed/evaluator_flow.hh"

using namespace rovozo;
using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // How many values one pair of sources may be cut at, how many cuts one
  // pair of clocks may have, how many cuts the model may have, and how
  // many pairs of sources the closure may look at, before a pair is left
  // exact.
  const int64_t max_cut_values = 64;
  const int32_t max_cuts_per_pair = 64;
  const size_t max_cuts = 512;
  const size_t max_closure_steps = 4000000;
  // The words of a bit set over every cut the closure may list.
  const size_t closure_words = (max_cuts + 63) / 64;

  int64_t rawOf(int32_t bound, bool strict)
  {
    return 2 * int64_t(bound) + (strict ? 0 : 1);
  }

  size_t wordsFor(size_t cuts)
  {
    return (cuts + 63) / 64;
  }

  bool noBits(const uint64_t* words, size_t n)
  {
    return std::all_of(words, words + n, [](uint64_t w) { return w == 0; });
  }

  // The key of a cut in cutIndex: its lower clock first, so that a cut
  // and its negation written the other way round meet.
  std::tuple<int32_t, int32_t, int64_t> cutKey(const Evaluator::Cut& cut)
  {
    const int64_t raw = rawOf(cut.bound, cut.strict);
    return cut.i < cut.j ? std::make_tuple(cut.i, cut.j, raw)
                         : std::make_tuple(cut.j, cut.i, 1 - raw);
  }
}

void Evaluator::leaveExact(int32_t i, int32_t j)
{
  exactPairs.insert(std::minmax(i, j));
  for (int32_t k: {i, j})
    if (k >= 0 && size_t(k) < clockLimits.size())
      clockLimits[size_t(k)] = Bound(int_max, int_max);
}

int32_t Evaluator::internCut(const Cut& cut, bool* grown)
{
  if (grown != nullptr)
    *grown = false;
  if (cut.i == cut.j || cut.i < 0 || cut.j < 0)
    return -1;
  const std::pair<int32_t, int32_t> pair = std::minmax(cut.i, cut.j);
  if (exactPairs.count(pair) != 0)
    return -1;
  const auto key = cutKey(cut);
  auto it = cutIndex.find(key);
  if (it != cutIndex.end())
    {
      // The same cut, perhaps written the other way round: its negation.
      Cut& known = cuts[it->second];
      const uint8_t reads
        = known.i == cut.i ? cut.reads : swappedReads(cut.reads);
      if ((known.reads | reads) != known.reads)
        {
          known.reads |= reads;
          if (grown != nullptr)
            *grown = true;
        }
      return int32_t(it->second);
    }
  if (++cutsOfPair[pair] > max_cuts_per_pair || cuts.size() >= max_cuts)
    {
      leaveExact(cut.i, cut.j);
      return -1;
    }
  cutIndex.emplace(key, cuts.size());
  cuts.push_back(cut);
  const int32_t c = magnitude(cut.bound);
  for (int32_t k: {cut.i, cut.j})
    {
      raiseBound(clockLimits, k, true, c);
      raiseBound(clockLimits, k, false, c);
    }
  return int32_t(cuts.size() - 1);
}

void Evaluator::recordDiagonal(int32_t process, const expression_t& e,
                               const expression_t& pos,
                               const expression_t& neg,
                               const std::vector<int32_t>& values, bool all)
{
  std::vector<int32_t> ks, js;
  clockCandidates(process, pos, ks);
  clockCandidates(process, neg, js);
  // pos - neg kind c, as one or two constraints x_a - x_b (<, <=) c'.
  struct Form
  {
    bool forward; // x_a = pos, x_b = neg, c' = c; else the other way round
    bool strict;
    kind_t kind;  // the comparison it writes, for its expressions
  };
  std::vector<Form> forms;
  const uint8_t reads = diagonalSite.reads;
  uint8_t formReads = reads;
  switch (e.getKind())
    {
    case LT:
      forms.push_back(Form{true, true, LT});
      break;
    case LE:
      forms.push_back(Form{true, false, LE});
      break;
    case GT:
      forms.push_back(Form{false, true, GT});
      break;
    case GE:
      forms.push_back(Form{false, false, GE});
      break;
    case NEQ:
      // Both forms hold where the negation holds.
      formReads = swappedReads(reads);
      [[fallthrough]];
    case EQ:
      forms.push_back(Form{false, false, GE});
      forms.push_back(Form{true, false, LE});
      break;
    default:
      return;
    }
  const bool tables = cutsClosed;
  const bool single = ks.size() == 1 && js.size() == 1 && values.size() == 1;
  for (const Form& f: forms)
    for (int32_t k: ks)
      for (int32_t j: js)
        {
          const int32_t a = f.forward ? k : j, b = f.forward ? j : k;
          if (a == b)
            continue;
          if (all)
            {
              leaveExact(a, b);
              continue;
            }
          for (int32_t c: values)
            {
              Cut cut;
              if (single)
                {
                  // The diagonal as written: its own expressions.
                  cut.inequality
                    = f.kind == e.getKind()
                        ? e
                        : expression_t::createBinary(f.kind, e[0], e[1],
                                                     e.getPosition(),
                                                     e.getType());
                  cut.negation = negIneq(cut.inequality);
                }
              cut.process = process;
              cut.i = a;
              cut.j = b;
              cut.bound = f.forward ? c : negated(c);
              cut.strict = f.strict;
              cut.reads = formReads;
              const int32_t index = internCut(cut);
              if (index < 0)
                continue;
              cutSeeds.emplace_back(diagonalSite.process,
                                    diagonalSite.location, uint32_t(index));
              if (tables)
                {
                  // Read after the closure (never by the model's own
                  // guards): it splits every zone, as it stands.
                  keepCuts(std::vector<uint8_t>(cuts.size(), 1));
                  globalCutWords[size_t(index) / 64]
                    |= uint64_t(1) << (size_t(index) % 64);
                }
            }
        }
}

std::string Evaluator::cutText(const Cut& cut, bool negated) const
{
  const expression_t& e = negated ? cut.negation : cut.inequality;
  if (!e.empty())
    return e.toString();
  auto name = [&](int32_t k) {
    return size_t(k) < clocks.names.size() ? clocks.names[size_t(k)]
                                           : "_x" + std::to_string(k);
  };
  if (!negated)
    return name(cut.i) + " - " + name(cut.j) + (cut.strict ? " < " : " <= ")
           + std::to_string(cut.bound);
  return name(cut.j) + " - " + name(cut.i) + (cut.strict ? " <= " : " < ")
         + std::to_string(-int64_t(cut.bound));
}

// The closure.

// The cuts needed where, found from where they are read by carrying them
// back along the edges and through the other processes' updates (see the
// head of this file).  A site is a location of a process, and one more
// stands for every state.
struct Evaluator::CutClosure
{
  // What carrying a cut back through one update asks before it: a cut
  // there (cut >= 0), or a constant of one clock, when the cut is read
  // the way `when` says.
  struct Need
  {
    int32_t cut;
    int32_t clock;
    bool upper;
    int32_t constant;
    uint8_t when;
  };

  Evaluator& ev;
  const std::vector<EdgeFlow>& flows;
  std::vector<std::pair<int32_t, int32_t>> sites; // (process, location)
  std::vector<std::map<int32_t, uint32_t>> siteOf;
  uint32_t everywhere;
  std::vector<std::vector<uint32_t>> inEdges; // per site
  std::vector<std::vector<uint32_t>> writers; // per clock
  std::vector<uint64_t> active;               // per site, closure_words
  std::vector<std::vector<uint32_t>> sitesOf; // per cut
  std::vector<std::pair<uint32_t, uint32_t>> work;
  // Per process and cut: what the other processes' updates ask of it.
  std::map<std::pair<int32_t, uint32_t>, std::vector<Need>> others;
  std::vector<uint32_t> stamp;
  uint32_t token = 0;
  size_t steps = 0;
  std::vector<Need> scratch;

  CutClosure(Evaluator& ev, const std::vector<EdgeFlow>& flows)
    : ev(ev),
      flows(flows)
  {
    const size_t P = ev.locClockLimits.size();
    siteOf.resize(P);
    for (size_t p = 0; p < P; ++p)
      for (const auto& entry: ev.locClockLimits[p])
        {
          siteOf[p].emplace(entry.first, uint32_t(sites.size()));
          sites.emplace_back(int32_t(p), entry.first);
        }
    everywhere = uint32_t(sites.size());
    sites.emplace_back(-1, -1);
    inEdges.resize(sites.size());
    writers.resize(ev.clockSymbols.size());
    for (size_t f = 0; f < flows.size(); ++f)
      {
        const EdgeFlow& flow = flows[f];
        inEdges[site(flow.process, flow.dst)].push_back(uint32_t(f));
        for (int32_t k: flow.written)
          if (size_t(k) < writers.size())
            writers[size_t(k)].push_back(uint32_t(f));
      }
    active.assign(sites.size() * closure_words, 0);
    stamp.assign(flows.size(), 0);
  }

  uint32_t site(int32_t process, int32_t location) const
  {
    if (process < 0 || location < 0 || size_t(process) >= siteOf.size())
      return everywhere;
    auto it = siteOf[size_t(process)].find(location);
    return it == siteOf[size_t(process)].end() ? everywhere : it->second;
  }

  bool exact(uint32_t cut) const
  {
    const Cut& c = ev.cuts[cut];
    return ev.exactPairs.count(std::minmax(c.i, c.j)) != 0;
  }

  void activate(uint32_t s, int32_t cut)
  {
    if (cut < 0 || exact(uint32_t(cut)))
      return;
    uint64_t& word = active[s * closure_words + size_t(cut) / 64];
    const uint64_t bit = uint64_t(1) << (size_t(cut) % 64);
    if ((word & bit) != 0)
      return;
    word |= bit;
    if (sitesOf.size() <= size_t(cut))
      sitesOf.resize(size_t(cut) + 1);
    sitesOf[size_t(cut)].push_back(s);
    work.emplace_back(s, uint32_t(cut));
  }

  // A cut whose reads grew asks more of every update: it is carried back
  // again from every site it is needed at.
  void regrow(int32_t cut)
  {
    for (auto it = others.begin(); it != others.end();)
      it = it->first.second == uint32_t(cut) ? others.erase(it)
                                             : std::next(it);
    if (size_t(cut) < sitesOf.size())
      for (uint32_t s: sitesOf[size_t(cut)])
        work.emplace_back(s, uint32_t(cut));
  }

  int32_t intern(const Cut& cut)
  {
    bool grown = false;
    const int32_t index = ev.internCut(cut, &grown);
    if (grown)
      regrow(index);
    return index;
  }

  // What the update of `flow` asks before it of cut `cut`, appended to
  // out; false past the closure's steps.
  bool carry(uint32_t cut, const EdgeFlow& flow, std::vector<Need>& out)
  {
    const Cut c = ev.cuts[cut];
    const CopyGroup* ga = flow.group(c.i);
    const CopyGroup* gb = flow.group(c.j);
    if (ga == nullptr && gb == nullptr)
      {
        out.push_back(Need{int32_t(cut), -1, false, 0, 0});
        return true;
      }
    const std::vector<FlowSource> selfA{FlowSource{c.i, 0, 0}};
    const std::vector<FlowSource> selfB{FlowSource{c.j, 0, 0}};
    const std::vector<FlowSource>& A = ga ? ga->from : selfA;
    const std::vector<FlowSource>& B = gb ? gb->from : selfB;
    // (y + o) - (w + p) against c: y - w against c - o + p.
    for (const FlowSource& sa: A)
      for (const FlowSource& sb: B)
        {
          if (++steps > max_closure_steps)
            return false;
          if (sa.clock == sb.clock)
            continue;
          const int32_t lo = addLow(addLow(c.bound, negated(sa.hi)), sb.lo);
          const int32_t hi = addHigh(addHigh(c.bound, negated(sa.lo)), sb.hi);
          if (lo == int_min || hi == int_max
              || int64_t(hi) - lo >= max_cut_values)
            {
              ev.leaveExact(sa.clock, sb.clock);
              continue;
            }
          for (int64_t v = lo; v <= hi; ++v)
            {
              Cut d;
              d.process = c.process;
              d.i = sa.clock;
              d.j = sb.clock;
              d.bound = int32_t(v);
              d.strict = c.strict;
              d.reads = c.reads;
              const int32_t index = intern(d);
              if (index >= 0)
                out.push_back(Need{index, -1, false, 0, 0});
            }
        }
    // x_i := d, d in [0, D]: with x_j = w + p the cut reads w against
    // d - c - p, from below as written (w > or >= it), from above negated.
    if (ga != nullptr && ga->constant >= 0)
      for (const FlowSource& sb: B)
        {
          const int32_t k = addHigh(addHigh(ga->constant, negated(c.bound)),
                                    negated(sb.lo));
          if (c.strict ? k >= 0 : k > 0)
            {
              out.push_back(Need{-1, sb.clock, false, k, 1});
              out.push_back(Need{-1, sb.clock, true, k, 2});
            }
        }
    // x_j := d: with x_i = y + o it reads y against c + d - o, from above
    // as written, from below negated.
    if (gb != nullptr && gb->constant >= 0)
      for (const FlowSource& sa: A)
        {
          const int32_t k = addHigh(addHigh(c.bound, gb->constant),
                                    negated(sa.lo));
          if (c.strict ? k > 0 : k >= 0)
            {
              out.push_back(Need{-1, sa.clock, true, k, 1});
              out.push_back(Need{-1, sa.clock, false, k, 2});
            }
        }
    return true;
  }

  void apply(uint32_t s, uint32_t cut, const std::vector<Need>& needs)
  {
    const uint8_t reads = ev.cuts[cut].reads;
    for (const Need& n: needs)
      if (n.cut >= 0)
        activate(s, n.cut);
      else if ((reads & n.when) != 0)
        ev.raiseBound(s == everywhere
                        ? ev.clockLimits
                        : ev.locClockLimits[size_t(sites[s].first)]
                                           [sites[s].second],
                      n.clock, n.upper, n.constant);
  }

  // The updates that may write one of the cut's clocks, each once, but
  // those of `process` (-1: none left out).
  template <class F> bool forEachWriter(uint32_t cut, int32_t process, F f)
  {
    ++token;
    const Cut& c = ev.cuts[cut];
    for (int32_t k: {c.i, c.j})
      for (uint32_t w: writers[size_t(k)])
        {
          if (stamp[w] == token || flows[w].process == process)
            continue;
          stamp[w] = token;
          if (!f(flows[w]))
            return false;
        }
    return true;
  }

  bool step(uint32_t s, uint32_t cut)
  {
    if (s == everywhere)
      {
        // Needed in every state: carried back through every update, and
        // needed again in every state.
        scratch.clear();
        if (!forEachWriter(cut, -1, [&](const EdgeFlow& flow) {
              return carry(cut, flow, scratch);
            }))
          return false;
        apply(s, cut, scratch);
        return true;
      }
    const int32_t p = sites[s].first;
    for (uint32_t f: inEdges[s])
      {
        scratch.clear();
        if (!carry(cut, flows[f], scratch))
          return false;
        apply(site(p, flows[f].src), cut, scratch);
      }
    const auto key = std::make_pair(p, cut);
    auto it = others.find(key);
    if (it == others.end())
      {
        std::vector<Need> needs;
        if (!forEachWriter(cut, p, [&](const EdgeFlow& flow) {
              return carry(cut, flow, needs);
            }))
          return false;
        it = others.emplace(key, std::move(needs)).first;
      }
    // A copy of the needs: applying them may list cuts that regrow.
    scratch = it->second;
    apply(s, cut, scratch);
    return true;
  }

  void run()
  {
    for (const auto& seed: ev.cutSeeds)
      activate(site(std::get<0>(seed), std::get<1>(seed)),
               int32_t(std::get<2>(seed)));
    while (!work.empty())
      {
        const std::pair<uint32_t, uint32_t> item = work.back();
        work.pop_back();
        if (exact(item.second))
          continue;
        if (!step(item.first, item.second))
          {
            // Too large a closure: what it has not reached stays exact.
            const Cut& c = ev.cuts[item.second];
            ev.leaveExact(c.i, c.j);
          }
      }
  }

  // The bit sets of the closure as the evaluator's tables, numbered as
  // `cuts` is now.
  void install()
  {
    const size_t W = wordsFor(ev.cuts.size());
    ev.cutWords = W;
    ev.locCutTable.assign(siteOf.size(), std::vector<uint32_t>());
    ev.locCutWords.clear();
    ev.globalCutWords.assign(W, 0);
    for (size_t p = 0; p < siteOf.size(); ++p)
      {
        int32_t maxLoc = -1;
        for (const auto& entry: siteOf[p])
          maxLoc = std::max(maxLoc, entry.first);
        ev.locCutTable[p].assign(size_t(maxLoc + 1), no_cut_set);
      }
    for (uint32_t s = 0; s < sites.size(); ++s)
      {
        const uint64_t* bits = active.data() + s * closure_words;
        if (noBits(bits, W))
          continue;
        if (s == everywhere)
          {
            std::copy(bits, bits + W, ev.globalCutWords.begin());
            continue;
          }
        ev.locCutTable[size_t(sites[s].first)][size_t(sites[s].second)]
          = uint32_t(ev.locCutWords.size());
        ev.locCutWords.insert(ev.locCutWords.end(), bits, bits + W);
      }
  }
};

void Evaluator::closeCuts(const std::vector<EdgeFlow>& flows)
{
  locCutTable.clear();
  locCutWords.clear();
  globalCutWords.clear();
  cutWords = 0;
  cutsClosed = true;
  if (cuts.empty())
    return;
  CutClosure closure(*this, flows);
  closure.run();
  closure.install();
  // The cuts of the pairs left exact go, and those no state needs; the
  // rest keep their order.
  std::vector<uint8_t> keep(cuts.size(), 0);
  for (size_t c = 0; c < cuts.size(); ++c)
    keep[c] = c < closure.sitesOf.size() && !closure.sitesOf[c].empty()
              && exactPairs.count(std::minmax(cuts[c].i, cuts[c].j)) == 0;
  keepCuts(keep);
  cutSeeds.clear();
}

void Evaluator::keepCuts(const std::vector<uint8_t>& keep)
{
  std::vector<int32_t> renumber(cuts.size(), -1);
  std::vector<Cut> kept;
  kept.reserve(cuts.size());
  for (size_t c = 0; c < cuts.size(); ++c)
    if (c < keep.size() && keep[c])
      {
        renumber[c] = int32_t(kept.size());
        kept.push_back(cuts[c]);
      }
  const size_t oldW = cutWords, W = wordsFor(kept.size());
  // One bit set in the old numbering, in the new one.
  auto remap = [&](const uint64_t* from, uint64_t* to) {
    std::fill(to, to + W, 0);
    for (size_t w = 0; w < oldW; ++w)
      for (uint64_t bits = from[w]; bits != 0; bits &= bits - 1)
        {
          const size_t c = w * 64 + size_t(__builtin_ctzll(bits));
          if (c < renumber.size() && renumber[c] >= 0)
            to[size_t(renumber[c]) / 64]
              |= uint64_t(1) << (size_t(renumber[c]) % 64);
        }
  };
  std::vector<uint64_t> global(W, 0), words;
  if (oldW > 0 && globalCutWords.size() >= oldW)
    remap(globalCutWords.data(), global.data());
  std::vector<uint64_t> piece(W, 0);
  for (std::vector<uint32_t>& perProcess: locCutTable)
    for (uint32_t& at: perProcess)
      {
        if (at == no_cut_set)
          continue;
        remap(locCutWords.data() + at, piece.data());
        if (noBits(piece.data(), W))
          {
            at = no_cut_set;
            continue;
          }
        at = uint32_t(words.size());
        words.insert(words.end(), piece.begin(), piece.end());
      }
  locCutWords.swap(words);
  globalCutWords.swap(global);
  cutWords = W;
  cuts.swap(kept);
  cutIndex.clear();
  for (size_t c = 0; c < cuts.size(); ++c)
    cutIndex.emplace(cutKey(cuts[c]), c);
}

void Evaluator::fitCuts(int32_t limit)
{
  bool dropped = false;
  for (const Cut& cut: cuts)
    if (cut.inequality.empty() && magnitude(cut.bound) > limit)
      {
        leaveExact(cut.i, cut.j);
        dropped = true;
      }
  if (!dropped)
    return;
  std::vector<uint8_t> keep(cuts.size(), 0);
  for (size_t c = 0; c < cuts.size(); ++c)
    keep[c] = exactPairs.count(std::minmax(cuts[c].i, cuts[c].j)) == 0;
  keepCuts(keep);
}

void Evaluator::activeCuts(std::vector<uint32_t>& out)
{
  out.clear();
  if (cuts.empty())
    return;
  const size_t W = cutWords;
  scratchCutWords.assign(globalCutWords.begin(), globalCutWords.end());
  scratchCutWords.resize(W, 0);
  const size_t P = locCutTable.size();
  for (size_t p = 0; p < P; ++p)
    {
      const uint16_t loc = locations[p];
      if (loc >= locCutTable[p].size() || locCutTable[p][loc] == no_cut_set)
        continue;
      const uint64_t* bits = locCutWords.data() + locCutTable[p][loc];
      for (size_t w = 0; w < W; ++w)
        scratchCutWords[w] |= bits[w];
    }
  for (size_t w = 0; w < W; ++w)
    for (uint64_t bits = scratchCutWords[w]; bits != 0; bits &= bits - 1)
      out.push_back(uint32_t(w * 64 + size_t(__builtin_ctzll(bits))));
}

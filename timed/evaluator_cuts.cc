// The cuts of diagonal constraints: each diagonal the model writes, for
// every pair of clocks and every value it may compare, and the cuts that
// copies carry them back to.
//
// Why these cuts are enough.  A zone is split by every cut before it is
// extrapolated, and each piece is cut again after, so that no piece
// straddles a cut: the difference x_i - x_j is then decided on every
// constant a cut gives it, whatever extrapolation forgets.  A diagonal
// x - z ~ c read in a state s' after a step s -> s' compares values the
// step's update made: x = y + o and z = w + p (o, p in the offsets the
// update may add; y = x, o = 0 where the update leaves x alone), so it
// reads y - w ~ c - o + p in s, which a cut of s must decide for every
// such o and p.  The cuts are therefore closed under every edge's update,
// in the order it runs (a synchronised step runs several, each closed
// under alone).  Where the update sets x to an integer d, the diagonal
// reads w ~ d - c - p, a constant of one clock: w's bound in clockLimits
// takes |c| + |d| and the closure of clockLimits under copies adds |p|.
// A cut of one clock with itself decides nothing.
//
// The closure ends unless offsets pile up round a cycle of copies (x = x
// + 1 on a loop, with a diagonal on x), and a variable's range may give
// too many values.  Past a few dozen cuts for one pair of clocks, or
// offsets of no end, the pair is left exact instead: both clocks take the
// largest bound in clockLimits, which stops their extrapolation, and the
// closure of clockLimits under copies spreads that to every clock whose
// value can reach them, so the difference of any two clocks read at the
// copy is never lost.
#include <algorithm>

#include "timed/evaluator_flow.hh"

using namespace rovozo;
using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // How many values one diagonal may be cut at, how many cuts one pair of
  // clocks may have, how many cuts the model may have, and how many pairs
  // of sources the closure may look at, before a pair is left exact.
  const int64_t max_cut_values = 64;
  const int32_t max_cuts_per_pair = 64;
  const size_t max_cuts = 512;
  const size_t max_closure_steps = 4000000;

  int64_t rawOf(int32_t bound, bool strict)
  {
    return 2 * int64_t(bound) + (strict ? 0 : 1);
  }

  int32_t magnitudeOf(int32_t v)
  {
    return v == int_min ? int_max : std::abs(v);
  }
}

void Evaluator::leaveExact(int32_t i, int32_t j)
{
  exactPairs.insert(std::minmax(i, j));
  for (int32_t k: {i, j})
    if (k >= 0 && size_t(k) < clockLimits.size())
      clockLimits[size_t(k)] = Bound(int_max, int_max);
}

bool Evaluator::addResolvedCut(const Cut& cut, std::vector<size_t>* added)
{
  if (cut.i == cut.j || cut.i < 0 || cut.j < 0)
    return false;
  const std::pair<int32_t, int32_t> pair = std::minmax(cut.i, cut.j);
  if (exactPairs.count(pair) != 0)
    return false;
  const int64_t raw = rawOf(cut.bound, cut.strict);
  const auto key = cut.i < cut.j ? std::make_tuple(cut.i, cut.j, raw)
                                 : std::make_tuple(cut.j, cut.i, 1 - raw);
  if (cutIndex.count(key) != 0)
    return false;
  if (++cutsOfPair[pair] > max_cuts_per_pair || cuts.size() >= max_cuts)
    {
      leaveExact(cut.i, cut.j);
      return false;
    }
  cutIndex.emplace(key, cuts.size());
  if (added != nullptr)
    added->push_back(cuts.size());
  cuts.push_back(cut);
  const int32_t c = magnitudeOf(cut.bound);
  for (int32_t k: {cut.i, cut.j})
    {
      raiseBound(clockLimits, k, true, c);
      raiseBound(clockLimits, k, false, c);
    }
  return true;
}

bool Evaluator::addCutRange(int32_t i, int32_t j, int32_t lo, int32_t hi,
                            bool strict, int32_t process,
                            std::vector<size_t>* added)
{
  if (i == j)
    return true;
  if (lo == int_min || hi == int_max || int64_t(hi) - lo >= max_cut_values)
    {
      leaveExact(i, j);
      return false;
    }
  for (int64_t c = lo; c <= hi; ++c)
    {
      Cut cut;
      cut.process = process;
      cut.i = i;
      cut.j = j;
      cut.bound = int32_t(c);
      cut.strict = strict;
      addResolvedCut(cut, added);
    }
  return true;
}

void Evaluator::recordDiagonal(int32_t process, const expression_t& e,
                               const expression_t& pos,
                               const expression_t& neg, int32_t lo, int32_t hi)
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
    case EQ:
    case NEQ:
      forms.push_back(Form{false, false, GE});
      forms.push_back(Form{true, false, LE});
      break;
    default:
      return;
    }
  const bool single = ks.size() == 1 && js.size() == 1 && lo == hi;
  for (const Form& f: forms)
    for (int32_t k: ks)
      for (int32_t j: js)
        {
          const int32_t a = f.forward ? k : j, b = f.forward ? j : k;
          const int32_t clo = f.forward ? lo : negated(hi);
          const int32_t chi = f.forward ? hi : negated(lo);
          if (!single)
            {
              addCutRange(a, b, clo, chi, f.strict, process, nullptr);
              continue;
            }
          // The diagonal as written: its own expressions.
          Cut cut;
          cut.inequality
            = f.kind == e.getKind()
                ? e
                : expression_t::createBinary(f.kind, e[0], e[1],
                                             e.getPosition(), e.getType());
          cut.negation = negIneq(cut.inequality);
          cut.process = process;
          cut.i = a;
          cut.j = b;
          cut.bound = clo;
          cut.strict = f.strict;
          addResolvedCut(cut, nullptr);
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

void Evaluator::closeCuts(const std::vector<EdgeFlow>& flows)
{
  if (cuts.empty())
    return;
  const size_t C = clockSymbols.size();
  std::vector<std::vector<uint32_t>> writers(C);
  for (size_t f = 0; f < flows.size(); ++f)
    for (int32_t k: flows[f].written)
      if (size_t(k) < C)
        writers[size_t(k)].push_back(uint32_t(f));
  std::vector<size_t> work(cuts.size());
  for (size_t w = 0; w < work.size(); ++w)
    work[w] = work.size() - 1 - w;
  std::vector<uint32_t> stamp(flows.size(), 0);
  uint32_t token = 0;
  size_t steps = 0;
  while (!work.empty())
    {
      const Cut cut = cuts[work.back()];
      work.pop_back();
      if (exactPairs.count(std::minmax(cut.i, cut.j)) != 0)
        continue;
      if (steps > max_closure_steps)
        {
          // Too large a closure: what it has not reached stays exact.
          leaveExact(cut.i, cut.j);
          continue;
        }
      ++token;
      for (int32_t k: {cut.i, cut.j})
        for (uint32_t f: writers[size_t(k)])
          {
            if (stamp[f] == token)
              continue;
            stamp[f] = token;
            const CopyGroup* ga = flows[f].group(cut.i);
            const CopyGroup* gb = flows[f].group(cut.j);
            const std::vector<FlowSource> self_a{FlowSource{cut.i, 0, 0}};
            const std::vector<FlowSource> self_b{FlowSource{cut.j, 0, 0}};
            const std::vector<FlowSource>& A = ga ? ga->from : self_a;
            const std::vector<FlowSource>& B = gb ? gb->from : self_b;
            // Set to an integer d: the diagonal reads the other clock
            // against d - c.
            const int32_t c = magnitudeOf(cut.bound);
            if (ga != nullptr && ga->constant >= 0)
              for (bool upper: {true, false})
                raiseBound(clockLimits, cut.j, upper,
                           addHigh(c, ga->constant));
            if (gb != nullptr && gb->constant >= 0)
              for (bool upper: {true, false})
                raiseBound(clockLimits, cut.i, upper,
                           addHigh(c, gb->constant));
            // (y + o) - (w + p) against c: y - w against c - o + p.
            for (const FlowSource& sa: A)
              for (const FlowSource& sb: B)
                {
                  ++steps;
                  if (sa.clock == sb.clock)
                    continue;
                  const int32_t lo
                    = addLow(addLow(cut.bound, negated(sa.hi)), sb.lo);
                  const int32_t hi
                    = addHigh(addHigh(cut.bound, negated(sa.lo)), sb.hi);
                  addCutRange(sa.clock, sb.clock, lo, hi, cut.strict,
                              cut.process, &work);
                }
          }
    }
  // The cuts of the pairs left exact go; the rest keep their order.
  std::vector<Cut> kept;
  kept.reserve(cuts.size());
  for (const Cut& cut: cuts)
    if (exactPairs.count(std::minmax(cut.i, cut.j)) == 0)
      kept.push_back(cut);
  cuts.swap(kept);
  cutIndex.clear();
  for (size_t c = 0; c < cuts.size(); ++c)
    {
      const Cut& cut = cuts[c];
      const int64_t raw = rawOf(cut.bound, cut.strict);
      cutIndex.emplace(cut.i < cut.j ? std::make_tuple(cut.i, cut.j, raw)
                                     : std::make_tuple(cut.j, cut.i, 1 - raw),
                       c);
    }
}

void Evaluator::fitCuts(int32_t limit)
{
  bool dropped = false;
  for (const Cut& cut: cuts)
    if (cut.inequality.empty() && magnitudeOf(cut.bound) > limit)
      {
        leaveExact(cut.i, cut.j);
        dropped = true;
      }
  if (!dropped)
    return;
  std::vector<Cut> kept;
  for (const Cut& cut: cuts)
    if (exactPairs.count(std::minmax(cut.i, cut.j)) == 0)
      kept.push_back(cut);
  cuts.swap(kept);
}

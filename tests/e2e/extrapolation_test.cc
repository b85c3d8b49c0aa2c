// Whole runs of tmc on small models whose verdict rests on the clock bounds
// and cuts that extrapolation uses: a clock compared with a variable
// written on its left, a clock set to a value other than 0 and then
// compared in a diagonal, a clock copied into another, priorities, clock
// arrays by reference, deep and branching calls, copies with negative
// offsets, diagonals with variable parts or in several instances, integer
// sums of wide ranges or none, elements and fields of arrays and records,
// products, quotients and remainders, many clocks reset by edges of their
// own.  In each model time cannot pass where the compared clock's value
// is fixed (urgent locations), so a bound below that value lets
// extrapolation forget it and reach a location that cannot be reached.
// The search without extrapolation (-e4) ends on every model of the first
// table and is exact there: every extrapolation mode and every fast check
// must give its verdict.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_run.hh"

using tmc_test::any_route_verdict;
using tmc_test::models;
using tmc_test::property_file;
using tmc_test::tmc;

namespace
{
  const std::string folder = models + "extrapolation/";

  const char* const unreachable
    = "No accepting path is found, the property is not TRUE!";
  const char* const reachable
    = "An accepting path is found, the property is TRUE!";

  struct bound_case
  {
    const char* model; // in models/extrapolation/, without ".xta"
    const char* property;
    const char* verdict; // that of -e4, which every run must give
  };

  void PrintTo(const bound_case& c, std::ostream* os)
  {
    *os << c.model;
  }

  const bound_case cases[] = {
    // A variable on the left of a comparison with a clock, or added to,
    // selected, in an invariant or in the property's atom: the constant is
    // the largest value that the variable's side can take, whatever the
    // low end of its range.
    {"left_gt_0", "-Exists <> \"P.r\"", unreachable},
    {"left_gt_neg2", "-Exists <> \"P.r\"", unreachable},
    {"left_ge_0", "-Exists <> \"P.r\"", unreachable},
    {"left_ge_neg2", "-Exists <> \"P.r\"", unreachable},
    {"left_sum_0", "-Exists <> \"P.r\"", unreachable},
    {"left_sum_neg2", "-Exists <> \"P.r\"", unreachable},
    {"left_le_0", "-Exists <> \"P.r\"", unreachable},
    {"left_le_neg2", "-Exists <> \"P.r\"", unreachable},
    {"left_eq_0", "-Exists <> \"P.r\"", unreachable},
    {"left_eq_neg2", "-Exists <> \"P.r\"", unreachable},
    {"left_select_0", "-Exists <> \"P.r\"", unreachable},
    {"left_select_neg2", "-Exists <> \"P.r\"", unreachable},
    {"left_invariant_0", "-Exists <> \"P.r\"", unreachable},
    {"left_invariant_neg2", "-Exists <> \"P.r\"", unreachable},
    {"left_atom_0", "-Exists <> (\"P.q\" && \"b > x\")", unreachable},
    {"left_atom_neg2", "-Exists <> (\"P.q\" && \"b > x\")", unreachable},
    // The variable on the right, a range whose low end has the largest
    // magnitude, a literal.
    {"right_lt_0", "-Exists <> \"P.r\"", unreachable},
    {"right_lt_neg2", "-Exists <> \"P.r\"", unreachable},
    {"left_gt_neg3", "-Exists <> \"P.r\"", unreachable},
    {"left_literal", "-Exists <> \"P.r\"", unreachable},

    // A clock set to a constant or an integer, then compared in a diagonal:
    // the set is no reset, and the diagonal's constant plus the value set
    // bounds the other clock.  The set directly, from a variable, in a
    // function, in a synchronising partner's edge; the diagonal as a guard,
    // an invariant, either way round.
    {"set_diagonal", "-Exists <> \"P.r\"", unreachable},
    {"set_integer", "-Exists <> \"P.r\"", unreachable},
    {"set_function", "-Exists <> \"P.r\"", unreachable},
    {"set_partner", "-Exists <> \"B.r\"", unreachable},
    {"set_invariant", "-Exists <> \"P.r\"", unreachable},
    {"set_reversed", "-Exists <> \"P.r\"", unreachable},
    // A reset to 0 before the diagonal.
    {"set_zero", "-Exists <> \"P.r\"", unreachable},

    // A clock copied into another: the copy's source takes the bounds of
    // its target, wherever the target is compared next.  Later assignments
    // of the same update reading what earlier ones wrote.
    {"copy_swap", "-Exists <> \"P.r\"", unreachable},
    {"copy_twice", "-Exists <> \"P.r\"", unreachable},
    {"copy_offset_swap", "-Exists <> \"P.r\"", unreachable},
    // Copies inside functions.
    {"copy_function", "-Exists <> \"P.r\"", unreachable},
    {"copy_reference", "-Exists <> \"P.r\"", unreachable},
    {"copy_loop", "-Exists <> \"P.r\"", unreachable},
    // The target compared or bounded in another process: interleaved,
    // through a binary or a broadcast synchronisation, as a guard or as an
    // invariant; a chain of copies across a synchronisation, the sender's
    // update running first.
    {"copy_other_guard", "-Exists <> \"B.b1\"", unreachable},
    {"copy_other_invariant", "-Exists <> \"B.b1\"", unreachable},
    {"copy_sync_guard", "-Exists <> \"B.b2\"", unreachable},
    {"copy_sync_invariant", "-Exists <> \"B.b2\"", unreachable},
    {"copy_broadcast_guard", "-Exists <> \"B.b2\"", unreachable},
    {"copy_broadcast_invariant", "-Exists <> \"B.b2\"", unreachable},
    {"copy_across_sync", "-Exists <> \"B.b2\"", unreachable},
    {"copy_chain_sync", "-Exists <> \"B.b2\"", unreachable},
    // The target read only by the property's clock atom, or only by a
    // diagonal.
    {"copy_atom", "-Exists <> (\"P.q\" && \"x >= 5\")", unreachable},
    {"copy_diagonal", "-Exists <> \"P.r\"", unreachable},
    // The target compared later in the copying process, clock-array
    // elements, an integer offset; resets to 0 that do not run (a false
    // condition, a loop of no round) reset nothing.
    {"copy_same_process", "-Exists <> \"P.r\"", unreachable},
    {"copy_array", "-Exists <> \"P.r\"", unreachable},
    {"copy_integer_offset", "-Exists <> \"P.r\"", unreachable},
    {"reset_if", "-Exists <> \"P.r\"", unreachable},
    {"reset_loop", "-Exists <> \"P.r\"", unreachable},

    // Priorities: a lower edge fires only where the higher ones' guards
    // fail, so their constants bound the clock from the other side too; a
    // process priority, a channel priority over a lower and an upper
    // bound, and over a copied clock.
    {"prio_process", "-Exists <> \"P0.pa\"", unreachable},
    {"prio_channel_lower", "-Exists <> \"P.bad\"", unreachable},
    {"prio_channel_upper", "-Exists <> \"P.bad\"", unreachable},
    {"prio_copy", "-Exists <> \"P.bad\"", unreachable},
    // A clock array, or a row of one, passed by reference, and handed on
    // to scalar references; a chain of 70 calls; a tree of calls that
    // swap and rotate their references on the way down.
    {"array_ref", "-Exists <> \"P.r\"", unreachable},
    {"array_row_ref", "-Exists <> \"P.r\"", unreachable},
    {"array_ref_scalars", "-Exists <> \"P.r\"", unreachable},
    {"call_chain", "-Exists <> \"P.r\"", unreachable},
    {"call_tree_swaps", "-Exists <> \"P.r\"", unreachable},
    // Many clocks each reset by edges of their own between two locations,
    // the other clocks keeping their values along them; functions over a
    // row of an array with integer index arguments, whose sets to an
    // integer may leave every element's value as it was.
    {"parallel_resets", "-Exists <> \"P.r\"", unreachable},
    {"row_function", "-Exists <> \"P.r\"", unreachable},
    // Copies with a negative offset, whose check for a negative result
    // reads the source's lower bound: never negative here.
    {"negative_copy", "-Exists <> \"P.r\"", reachable},
    {"negative_copy_function", "-Exists <> \"P.r\"", reachable},
    {"negative_copy_integer", "-Exists <> \"P.r\"", reachable},
    {"negative_copy_self", "-Exists <> \"P.r\"", unreachable},
    // Diagonals with a variable constant or subscript, a selected
    // subscript, several instances of one template, with parameters, a
    // process for each value of a parameter.
    {"diagonal_variable", "-Exists <> \"P.l3\"", unreachable},
    {"diagonal_subscript", "-Exists <> \"P.l3\"", unreachable},
    {"diagonal_select", "-Exists <> \"P.l2\"", unreachable},
    {"diagonal_instances", "-Exists <> \"P2.C\"", unreachable},
    {"diagonal_parameters", "-Exists <> \"P2.C\"", unreachable},
    {"diagonal_process_array", "-Exists <> \"done[1]\"", unreachable},
    // A diagonal read after two copies through a function's references.
    {"diagonal_copy_function", "-Exists <> \"P.l3\"", unreachable},
    // A variable constant that is never assigned, or assigned constants
    // only: the diagonal is cut at those values.
    {"diagonal_unassigned", "-Exists <> \"P.r\"", unreachable},
    {"diagonal_assigned", "-Exists <> \"P.s\"", unreachable},
    {"diagonal_assigned", "-Exists <> \"P.t\"", reachable},
    // Sums of parts of wide ranges or none: products, a variable near the
    // 32-bit limit, constant elements at variable indices, calls, in a
    // choice, in the property's clock atom, as a copy's offset.
    {"range_product", "-Exists <> \"P.goal\"", unreachable},
    {"range_limit", "-Exists <> \"P.goal\"", unreachable},
    {"range_index", "-Exists <> \"P.goal\"", unreachable},
    {"range_call", "-Exists <> \"P.goal\"", unreachable},
    {"range_choice", "-Exists <> \"P.goal\"", unreachable},
    {"range_atom", "-Exists <> (\"P.q\" && \"x < b * 10 - b * 0\")",
     unreachable},
    {"range_offset", "-Exists <> \"P.r\"", reachable},
    // Elements and fields take what the slots they may address hold: at a
    // subscript that changes, written on the way or starting outside the
    // declared range (not checked when declared), fields of records and of
    // their arrays, arrays of records and of arrays indexed from 1, a
    // process's own array and a row passed by reference, a constant array,
    // a sum of an element and a field, a diagonal with an element.
    {"range_element", "-Exists <> \"P.r\"", unreachable},
    {"range_initial", "-Exists <> \"P.r\"", unreachable},
    {"range_field", "-Exists <> \"P.r\"", unreachable},
    {"range_record_array", "-Exists <> \"P.r\"", unreachable},
    {"range_field_array", "-Exists <> \"P.r\"", unreachable},
    {"range_matrix", "-Exists <> \"P.r\"", unreachable},
    {"range_template", "-Exists <> \"P1.r\"", unreachable},
    {"range_const_array", "-Exists <> \"P.r\"", unreachable},
    {"range_element_sum", "-Exists <> \"P.r\"", unreachable},
    {"range_diagonal_element", "-Exists <> \"P.l3\"", unreachable},
    // Negations, products, quotients (by a plain int too) and remainders
    // (of a negative dividend too) over the ends of their operands.
    {"range_negate", "-Exists <> \"P.r\"", unreachable},
    {"range_times", "-Exists <> \"P.r\"", unreachable},
    {"range_quotient", "-Exists <> \"P.r\"", unreachable},
    {"range_quotient_int", "-Exists <> \"P.r\"", unreachable},
    {"range_remainder", "-Exists <> \"P.r\"", unreachable},
    // A process's variable read through the process, a reference parameter
    // of a process named for an element whose initial value lies outside
    // the parameter's range.
    {"range_member", "-Exists <> (\"P.s1\" && \"y > P.v\")", unreachable},
    {"range_reference", "-Exists <> \"P1.s2\"", unreachable},
    // The same for a bool reference parameter, one named for an element of
    // a meta array, and one named for a field of a meta record read in a
    // diagonal.
    {"range_reference_bool", "-Exists <> \"P0.bad\"", unreachable},
    {"range_reference_meta", "-Exists <> \"P0.bad\"", unreachable},
    {"range_reference_meta_field", "-Exists <> \"P0.bad\"", unreachable},
  };

  class Extrapolation : public testing::TestWithParam<bound_case>
  {
  };

  // Every run of the model with the options gives the case's verdict,
  // each within `time_limit` seconds when that is positive.
  void expectVerdicts(const bound_case& c,
                      const std::vector<std::vector<std::string>>& options,
                      double time_limit = 0)
  {
    const std::string model = folder + c.model + ".xta";
    tmc_test::temp_dir dir;
    const std::string prop = property_file(dir, c.property);
    for (const std::vector<std::string>& o: options)
      {
        auto r = tmc(model, prop, o, time_limit);
        const std::string what = o.empty() ? "default mode" : o[0];
        EXPECT_EQ(r.err, "") << what;
        EXPECT_EQ(any_route_verdict(r), c.verdict) << what << '\n' << r.out;
      }
  }

  TEST_P(Extrapolation, EveryModeGivesTheVerdictOfTheExactSearch)
  {
    // The default mode first, then every other mode and every fast check.
    expectVerdicts(GetParam(), {{},
                                {"-e0"},
                                {"-e1"},
                                {"-e2"},
                                {"-e4"},
                                {"-a1"},
                                {"-a2"},
                                {"-a3"},
                                {"-a4"},
                                {"-a5"}});
  }

  // The model's name, numbered from the second case of one model on in
  // `table`.
  template <const bound_case* table>
  std::string caseName(const testing::TestParamInfo<bound_case>& info)
  {
    size_t before = 0;
    for (size_t k = 0; k < info.index; ++k)
      before += std::string(table[k].model) == info.param.model;
    return std::string(info.param.model)
           + (before > 0 ? "_" + std::to_string(before + 1) : "");
  }

  INSTANTIATE_TEST_SUITE_P(Models, Extrapolation, testing::ValuesIn(cases),
                           caseName<cases>);

  // Clocks copied into a clock that a diagonal constraint reads, on a
  // loop, where a clock is never reset: the search without extrapolation
  // does not end, and the verdict is the one argued in each model.  The
  // cuts carried back through the copies keep extrapolation, so every
  // other mode ends at once.
  const bound_case endless[] = {
    {"diagonal_copy_loop", "-Exists <> \"P.l1\"", unreachable},
    {"diagonal_copy_reset", "-Exists <> \"P.l2\"", unreachable},
    {"diagonal_copy_chain", "-Exists <> \"P.l1\"", unreachable},
    // A diagonal that holds wherever it is read, in every process of
    // Fischer's protocol.
    {"diagonal_fischer", "[] \"cnt <= 1\"",
     "No counter example is found, the property is TRUE!"},
    // A clock that runs on while another is reset over and over, compared
    // with an element written at every round, or with a quotient by a
    // plain int; a diagonal with an element.  Only the element's or the
    // quotient's range bounds them.
    {"range_endless_element", "-Exists <> \"T1.bad\"", unreachable},
    {"range_endless_backoff", "[] \"cw >= 1 && cw <= 8\"",
     "No counter example is found, the property is TRUE!"},
    {"range_endless_diagonal", "-Exists <> \"T2.b\"", unreachable},
    // A process's variable, element, meta element and reference parameter
    // read through the process in the property: each ranges as it does
    // inside the process, and bounds the clock compared with it.
    {"range_endless_member", "[] (\"P.s\" || \"x >= P.v - 6\")",
     "No counter example is found, the property is TRUE!"},
    {"range_endless_member", "-Exists <> (\"P.t\" && \"x < P.v - 5\")",
     unreachable},
    {"range_endless_member_array",
     "[] (\"Q.s\" || (\"x >= Q.a[i] - 5\" && \"x >= Q.m[i] - 5\""
     " && \"x >= Q.r - 5\"))",
     "No counter example is found, the property is TRUE!"},
  };

  class EndlessExactSearch : public testing::TestWithParam<bound_case>
  {
  };

  TEST_P(EndlessExactSearch, EveryModeGivesTheArguedVerdict)
  {
    // A search that does not end fails here rather than at the suite's
    // time limit.
    expectVerdicts(GetParam(),
                   {{}, {"-e0"}, {"-e1"}, {"-e2"}, {"-a2"}, {"-a3"}}, 300);
  }

  INSTANTIATE_TEST_SUITE_P(Models, EndlessExactSearch,
                           testing::ValuesIn(endless), caseName<endless>);
}

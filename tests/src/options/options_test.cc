// Tests of the command-line options and of the model's directory.
#include <gtest/gtest.h>

#include "src/options/options.hh"

using XYZ::option_values;
using XYZ::read_options;

namespace
{
  // One row of the table: the arguments and the hardware thread count given to read_options, then
  // every expected field.
  struct option_case
  {
    std::vector<std::string> args;
    // The hardware thread count, an upper limit for thread_count: -tn16 gives 8 with 8 threads and
    // 2 with 2.
    unsigned hw;
    // 3 by default; -e1, -e2 and -e4 are taken, while -e5, -e00 and a bare -e leave the default
    // without an error.
    int extrapolation;
    // -a3 and -a5 are taken and -a7 or -a-1 leave 0; for "-a2 -a0" the later value wins.
    int check;
    // Turns false with -a3 unless -c is also given; -a5 leaves it true.
    bool tgba_based;
    // A later invalid -p-1 keeps the earlier 2, and "-p 4x" reads 4 from the number before the
    // letters.
    int property_index;
    // 2 by default; -DS3 is taken, while -DS-1, -DS0 and -DS7 leave 2.
    int ds;
    // 2 by default; -tn0 and -tn-4 leave it, and a count above the hardware limit is cut to that
    // limit, so -tn3 with 2 threads gives 2.
    int threads;
  };

  class OptionTable : public ::testing::TestWithParam<option_case>
  {
  };

  TEST_P(OptionTable, Reads)
  {
    const option_case& c = GetParam();
    option_values v = read_options(c.args, c.hw);
    // Every row must read without an error, including the last, whose unknown and suffixed
    // arguments are ignored.
    EXPECT_EQ(v.error, "");
    EXPECT_EQ(v.extrapolation, c.extrapolation);
    EXPECT_EQ(v.checkAlgo, c.check);
    EXPECT_EQ(v.tgba_based, c.tgba_based);
    EXPECT_EQ(v.run.property_index, c.property_index);
    EXPECT_EQ(v.run.ds_policy, c.ds);
    EXPECT_EQ(v.run.thread_count, c.threads);
  }

  // args, hardware threads, extrapolation, checkAlgo, tgba_based, -p, -DS, -tn
  INSTANTIATE_TEST_SUITE_P(
    Cases, OptionTable,
    ::testing::Values(
      option_case{{}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-a7"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-a-1"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-a3"}, 8, 3, 3, false, 0, 2, 2},
      option_case{{"-a3", "-c"}, 8, 3, 3, true, 0, 2, 2},
      option_case{{"-s", "-a5"}, 8, 3, 5, true, 0, 2, 2},
      option_case{{"-a2", "-a0"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-e3"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-e"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-e5"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-e00"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-e0", "-e4"}, 8, 4, 0, true, 0, 2, 2},
      option_case{{"-e1"}, 8, 1, 0, true, 0, 2, 2},
      option_case{{"-e2"}, 8, 2, 0, true, 0, 2, 2},
      option_case{{"-p3"}, 8, 3, 0, true, 3, 2, 2},
      option_case{{"-p0"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-p2", "-p-1"}, 8, 3, 0, true, 2, 2, 2},
      option_case{{"-p 4x"}, 8, 3, 0, true, 4, 2, 2},
      option_case{{"-DS3"}, 8, 3, 0, true, 0, 3, 2},
      option_case{{"-DS-1"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-DS0", "-DS7"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-tn0"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-tn-4"}, 8, 3, 0, true, 0, 2, 2},
      option_case{{"-tn16"}, 8, 3, 0, true, 0, 2, 8},
      option_case{{"-tn16"}, 2, 3, 0, true, 0, 2, 2},
      option_case{{"-tn3"}, 2, 3, 0, true, 0, 2, 2},
      option_case{{"-tn1"}, 2, 3, 0, true, 0, 2, 1},
      option_case{{"-tn4"}, 4, 3, 0, true, 0, 2, 4},
      option_case{{"x", "-zz", "-b1", "-cx", "-s2"}, 8, 3, 0, true, 0, 2, 2}));

  // The four flags are set only by their bare spelling; any suffix leaves them off.
  TEST(Options, ExactFlags)
  {
    option_values v = read_options({"-b", "-c", "-d", "-s"}, 4);
    EXPECT_TRUE(v.printBuchiAutomaton);
    EXPECT_TRUE(v.printCycle);
    EXPECT_TRUE(v.Lurro_Debug);
    EXPECT_TRUE(v.printStateSpace);

    option_values w = read_options({"-b1", "-cx", "-s2", "-dd"}, 4);
    EXPECT_FALSE(w.printBuchiAutomaton);
    EXPECT_FALSE(w.printCycle);
    EXPECT_FALSE(w.Lurro_Debug);
    EXPECT_FALSE(w.printStateSpace);
  }

  // The number options report a missing, non-numeric or overflowing value with the argument's own
  // text in the error.
  TEST(Options, NumberErrorsNameTheOption)
  {
    for (const char* bad:
         {"-pp", "-a", "-ax", "-DS", "-tnq", "-p99999999999", "-a-99999999999"})
      {
        // The valid -b first shows the error comes from the second argument.
        option_values v = read_options({"-b", bad}, 4);
        EXPECT_NE(v.error.find(bad), std::string::npos) << bad;
      }
  }

  // The result keeps everything up to and including the last '/', is empty without a slash, and
  // returns a path ending in '/' unchanged.
  TEST(Options, DirectoryOfModel)
  {
    EXPECT_EQ(XYZ::directory_of("m.xml"), "");
    EXPECT_EQ(XYZ::directory_of("dir/sub/m.xml"), "dir/sub/");
    EXPECT_EQ(XYZ::directory_of("/m.xta"), "/");
    EXPECT_EQ(XYZ::directory_of("dir/"), "dir/");
  }
}

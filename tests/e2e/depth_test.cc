// Deep input in real runs of the program: the property's simplification,
// long chains of operators in the model and in propositions, deeply nested
// properties, and running out of memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "nta/expressionbuilder.hh"
#include "omega/ltlvisit/depth.hh"
#include "tests/e2e/e2e_run.hh"

#if defined(__SANITIZE_ADDRESS__)
#define DEPTH_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEPTH_TEST_ASAN 1
#endif
#endif

namespace
{
  tmc_test::program_result run(const std::string& name,
                               const std::string& property)
  {
    std::string file = ::testing::TempDir() + "ltlrewrite-" + name + ".prop";
    std::ofstream(file) << property << "\n";
    return tmc_test::run_program(
      {tmc_test::tmc_path(), TMC_SOURCE_DIR "/examples/cycle.xta", file});
  }

  std::string nested(const std::string& op, int n, const std::string& leaf)
  {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += op;
    return s + leaf;
  }

  TEST(Simplification, DeepPropertiesEndCleanly)
  {
    using omega::ltl::max_rewrite_depth;
    // Too deep for the passes is too deep for the parser: a syntax error
    // at the property's place and status 1, before any pass runs.
    tmc_test::program_result deep
      = run("deep", nested("X ", max_rewrite_depth + 50, "p"));
    EXPECT_EQ(deep.status, 1);
    EXPECT_NE(deep.err.find("formula nested too deeply (more than "
                            + std::to_string(max_rewrite_depth)
                            + " levels)\n\n\nSyntax errors!\n"),
              std::string::npos)
      << deep.err;
    EXPECT_EQ(deep.err.find("too complex"), std::string::npos) << deep.err;

    // Within the limit, Xor chains (tripled by unabbreviation) included.
    std::string chain;
    for (int i = 0; i < max_rewrite_depth - 10; ++i)
      chain += "p" + std::to_string(i % 3) + " ^ (";
    chain += "q" + std::string(max_rewrite_depth - 10, ')');
    tmc_test::program_result ok = run("xor", chain);
    EXPECT_NE(ok.status, -1) << ok.err;
    // The simplification accepts it; what the later stages say of it is
    // theirs.
    EXPECT_EQ(ok.err.find("The property is too complex"), std::string::npos)
      << ok.err;
    EXPECT_EQ(ok.err.find("Syntax errors"), std::string::npos) << ok.err;
  }

  const std::string no_counter_example
    = "No counter example is found, the property is TRUE!";
  const std::string counter_example
    = "A counter example is found, the property is not TRUE!";

  // `n` copies of `term` joined by `op`: a left-associated chain, which
  // nests n levels deep.
  std::string chain(int n, const std::string& op, const std::string& term)
  {
    std::string s = term;
    for (int i = 1; i < n; ++i)
      s += op + term;
    return s;
  }

  // The cycle example with `text` put in place of `from`.
  std::string cycle_with(const tmc_test::temp_dir& dir, const std::string& from,
                         const std::string& text)
  {
    std::string model = tmc_test::read_file(tmc_test::examples + "cycle.xta");
    std::string::size_type at = model.find(from);
    if (at != std::string::npos)
      model.replace(at, from.size(), text);
    std::string path = dir.path() + "cycle.xta";
    std::ofstream(path, std::ios::binary) << model;
    return path;
  }

  // Chains of operators as long as the reader takes, and far longer: the
  // longer ones are refused with an error at their place and status 1 on
  // both routes, never by exhausting the stack of a later pass.
  TEST(DeepInput, LongChainsOfOperators)
  {
    const int limit = int(NTA::ExpressionBuilder::max_expression_depth);
    const std::string too_deep = "expression nested too deeply (more than "
                                 + std::to_string(limit) + " levels)";
    struct
    {
      const char* name;
      std::string from, to; // the change to the cycle example
      std::string property;
      const std::string* verdict; // null: refused
    } cases[] = {
      {"initialiser at the limit", "clock x;",
       "clock x;\nint v = " + chain(limit, " + ", "1") + ";",
       "[] \"v == " + std::to_string(limit) + "\"", &no_counter_example},
      {"initialiser", "clock x;",
       "clock x;\nint v = " + chain(30000, " + ", "1") + ";", "[]<>\"P.busy\"",
       nullptr},
      {"guard at the limit", "guard x >= 2;",
       "guard " + chain(limit - 1, " && ", "x >= 2") + ";", "[]<>\"P.busy\"",
       &no_counter_example},
      {"guard", "guard x >= 2;",
       "guard x >= 2 && " + chain(100000, " && ", "true") + ";",
       "[]<>\"P.busy\"", nullptr},
      {"comparisons and a choice", "guard x >= 2;",
       "guard (" + chain(30000, " - ", "1") + ") < 0 ? true : false;",
       "[]<>\"P.busy\"", nullptr},
      {"proposition at the limit", "", "",
       "[]<>\"" + chain(limit - 1, " + ", "1") + " > 0\"", &no_counter_example},
      {"proposition", "", "", "[]<>\"" + chain(30000, " + ", "1") + " > 0\"",
       nullptr},
    };
    for (const auto& c: cases)
      for (std::vector<std::string> options:
           {std::vector<std::string>{}, std::vector<std::string>{"-a1", "-tn2"}})
        {
          SCOPED_TRACE(std::string(c.name) + (options.empty() ? "" : " -a1"));
          tmc_test::temp_dir dir;
          std::string model = cycle_with(dir, c.from, c.to);
          auto r = tmc_test::tmc(model, tmc_test::property_file(dir, c.property),
                                 options);
          if (c.verdict)
            {
              EXPECT_EQ(r.status, 0) << r.out << r.err;
              EXPECT_NE(r.out.find(*c.verdict), std::string::npos) << r.out;
              continue;
            }
          EXPECT_EQ(r.status, 1) << r.err;
          EXPECT_EQ(r.out.find("counter example is found"), std::string::npos);
          if (c.from.empty())
            {
              // A proposition that cannot be read, as any other.
              EXPECT_NE(r.err.find("The property has syntax errors!"),
                        std::string::npos);
              continue;
            }
          // The default route lists the model's errors: this one once,
          // however long the chain.
          if (!options.empty())
            continue;
          std::string::size_type at = r.out.find(too_deep);
          EXPECT_NE(at, std::string::npos) << r.out.substr(0, 2000);
          if (at != std::string::npos)
            {
              EXPECT_EQ(r.out.find(too_deep, at + 1), std::string::npos);
            }
        }
  }

  // `typedef int T0;` and then `count` typedefs, each made by `step` from
  // the one before: `step("T0", "T1")` is the declaration of T1.
  template <class Step> std::string type_chain(int count, Step step)
  {
    std::string text = "typedef int T0;\n";
    for (int i = 1; i <= count; ++i)
      text += step("T" + std::to_string(i - 1), "T" + std::to_string(i));
    return text;
  }

  // The cycle example, in the text or the XML form, with `declarations`
  // added to the global ones.
  std::string cycle_declaring(const tmc_test::temp_dir& dir, bool xml,
                              const std::string& declarations)
  {
    const std::string name = xml ? "cycle.xml" : "cycle.xta";
    const std::string clock = xml ? "clock x;</declaration>" : "clock x;";
    std::string model = tmc_test::read_file(tmc_test::examples + name);
    std::string::size_type at = model.find(clock);
    if (at != std::string::npos)
      model.insert(at + std::string("clock x;").size(), "\n" + declarations);
    std::string path = dir.path() + name;
    std::ofstream(path, std::ios::binary) << model;
    return path;
  }

  // Chains of type names as long as the reader takes, and far longer: a
  // type nested deeper than the limit is refused with one error at its
  // place and status 1, in both forms of the model and on both routes,
  // never by exhausting the stack of a later pass.  Each type name adds a
  // level over the type it names, and so do each array dimension and each
  // structure; int is two levels (its range over the type).
  TEST(DeepInput, LongChainsOfTypes)
  {
    const int limit = int(NTA::ExpressionBuilder::max_type_depth);
    const std::string too_deep = "type nested too deeply (more than "
                                 + std::to_string(limit) + " levels)";
    auto name = [](const std::string& from, const std::string& to) {
      return "typedef " + from + " " + to + ";\n";
    };
    auto array = [](const std::string& from, const std::string& to) {
      return "typedef " + from + " " + to + "[1];\n";
    };
    auto record = [](const std::string& from, const std::string& to) {
      return "typedef struct { " + from + " f; } " + to + ";\n";
    };
    // The last typedef of a chain of n names is n + 2 levels deep, and a
    // variable of it one more.
    const int names = limit - 3;
    // Arrays and structures add two levels a typedef.
    const int pairs = (limit - 3) / 2;
    std::string fields;
    for (int i = 0; i < pairs; ++i)
      fields += ".f";
    std::string zeros;
    for (int i = 0; i < pairs; ++i)
      zeros += "[0]";
    struct
    {
      const char* name;
      std::string declarations;
      std::string property; // "": refused
    } cases[] = {
      {"names at the limit",
       type_chain(names, name) + "T" + std::to_string(names) + " v;",
       "[] \"v == 0\""},
      {"names",
       type_chain(names + 1, name) + "T" + std::to_string(names + 1) + " v;",
       ""},
      {"60000 names", type_chain(60000, name) + "T60000 v;", ""},
      {"arrays at the limit",
       type_chain(pairs, array) + "T" + std::to_string(pairs) + " v;",
       "[] \"v" + zeros + " == 0\""},
      {"arrays", type_chain(30000, array) + "T30000 v;", ""},
      {"structures at the limit",
       type_chain(pairs, record) + "T" + std::to_string(pairs) + " v;",
       "[] \"v" + fields + " == 0\""},
      {"structures", type_chain(30000, record) + "T30000 v;", ""},
      {"parameter", type_chain(60000, name) + "int f(T60000 a) { return a; }",
       ""},
    };
    for (const auto& c: cases)
      for (bool xml: {false, true})
        for (std::vector<std::string> options:
             {std::vector<std::string>{},
              std::vector<std::string>{"-a1", "-tn2"}})
          {
            SCOPED_TRACE(std::string(c.name) + (xml ? " xml" : " xta")
                         + (options.empty() ? "" : " -a1"));
            tmc_test::temp_dir dir;
            std::string model = cycle_declaring(dir, xml, c.declarations);
            const std::string property
              = c.property.empty() ? "[]<>\"P.busy\"" : c.property;
            auto r = tmc_test::tmc(
              model, tmc_test::property_file(dir, property), options);
            if (!c.property.empty())
              {
                EXPECT_EQ(r.status, 0) << r.out << r.err;
                EXPECT_NE(r.out.find(no_counter_example), std::string::npos)
                  << r.out;
                continue;
              }
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.out.find("counter example is found"),
                      std::string::npos);
            // The default route lists the model's errors: this one once,
            // however long the chain.
            if (!options.empty())
              continue;
            std::string::size_type at = r.out.find(too_deep);
            EXPECT_NE(at, std::string::npos) << r.out.substr(0, 2000);
            if (at != std::string::npos)
              {
                EXPECT_EQ(r.out.find(too_deep, at + 1), std::string::npos);
              }
          }
  }

  // Nested eventualities: the reduction takes any depth the parser
  // accepts.
  TEST(DeepInput, NestedTemporalOperators)
  {
    struct
    {
      std::string step;
      int times;
      const std::string* verdict;
    } cases[] = {
      {"<> ", 101, &no_counter_example},
      {"X <> ", 101, &no_counter_example},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.step + std::to_string(c.times));
        std::string text;
        for (int i = 0; i < c.times; ++i)
          text += c.step;
        tmc_test::temp_dir dir;
        auto r = tmc_test::tmc(tmc_test::examples + "cycle.xta",
                               tmc_test::property_file(dir, text + "\"P.busy\""));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(*c.verdict), std::string::npos) << r.out << r.err;
      }
  }

  // Functions f0 .. f`depth` over two clock references: f0 copies one
  // into the other and each of the others calls the one before it, in a
  // statement of its own; one process calls the last on an edge and
  // resets x on another, so that a call runs calls nested depth + 1 deep.
  std::string call_chain(const tmc_test::temp_dir& dir, int depth)
  {
    std::string text = "clock x, y;\nvoid f0(clock &a, clock &b) { a = b; }\n";
    for (int k = 1; k <= depth; ++k)
      text += "void f" + std::to_string(k) + "(clock &a, clock &b) { f"
              + std::to_string(k - 1) + "(a, b); }\n";
    text += "process P() {\nstate l0 { x <= 5 };\ninit l0;\ntrans\n"
            "  l0 -> l0 { guard y > 3; assign f"
            + std::to_string(depth)
            + "(x, y); },\n"
              "  l0 -> l0 { guard x < 7; assign x = 0; };\n}\nsystem P;\n";
    std::string path = dir.path() + "chain" + std::to_string(depth) + ".xta";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Calls nested a thousand deep and more run, on both routes and in the
  // sanitizer build; calls nested deeper than the stack holds end the run
  // with one message and status 1, never with a signal, however deep.
  TEST(DeepInput, LongChainsOfCalls)
  {
    tmc_test::temp_dir dir;
    const std::string property = tmc_test::property_file(dir, "[] \"1 == 1\"");
    const std::vector<std::vector<std::string>> routes
      = {{}, {"-a1", "-tn2"}, {"-a2"}};
    // The sanitizer build reads a long chain slowly, and its frames are
    // ten times larger: 8000 levels pass its stack.
#ifdef DEPTH_TEST_ASAN
    const std::vector<int> depths = {1000};
#else
    const std::vector<int> depths = {1000, 8000};
#endif
    for (int depth: depths)
      for (const std::vector<std::string>& options: routes)
        {
          SCOPED_TRACE(std::to_string(depth) + " "
                       + (options.empty() ? "" : options[0]));
          auto r = tmc_test::tmc(call_chain(dir, depth), property, options);
          EXPECT_EQ(r.status, 0) << r.err;
          EXPECT_EQ(tmc_test::any_route_verdict(r), no_counter_example)
            << r.out << r.err;
        }

    // A stack of half a megabyte, for the process and for its threads.
    for (const std::vector<std::string>& options: routes)
      {
        if (options.size() == 1)
          continue; // the sequential fast check runs on the process's stack
        SCOPED_TRACE(options.empty() ? "default route" : options[0]);
        std::vector<std::string> argv
          = {"/bin/sh", "-c", "ulimit -s 512 && exec \"$@\"", "sh",
             tmc_test::tmc_path(), call_chain(dir, 3000), property};
        argv.insert(argv.end(), options.begin(), options.end());
        auto r = tmc_test::run_program(argv);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "\nThe model's function calls nest too deep for the "
                         "stack; a larger stack (ulimit -s) lets them run.\n");
        EXPECT_EQ(r.out.find("counter example"), std::string::npos) << r.out;
      }
  }

  // tmc run on `args` after the shell commands `limits` (`ulimit -s
  // unlimited`).
  tmc_test::program_result run_under(const std::string& limits,
                                     const std::vector<std::string>& args)
  {
    std::vector<std::string> argv = {
      "/bin/sh", "-c", limits + " && exec \"$@\"", "sh", tmc_test::tmc_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return tmc_test::run_program(argv);
  }

  // Whether the soft stack limit may be raised to `kb` kilobytes, or to
  // unlimited when `kb` is 0.
  bool stack_limit_may_rise(rlim_t kb)
  {
    struct rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) != 0)
      return false;
    return limit.rlim_max == RLIM_INFINITY
           || (kb != 0 && kb * 1024 <= limit.rlim_max);
  }

  // The threads of the multi-threaded check get the stack the process
  // gets: the soft limit when it is finite, and more than the 8 MiB
  // default when it is unlimited, where the library's own default for
  // threads is smaller (2 MiB).  The chain is one that 8 MiB holds and
  // 2 MiB does not.
  TEST(ThreadStacks, FollowTheStackLimit)
  {
    if (!stack_limit_may_rise(0))
      GTEST_SKIP() << "the stack's hard limit is not unlimited";
    // The sanitizer build's frames are about ten times larger.
#ifdef DEPTH_TEST_ASAN
    const int depth = 1000;
#else
    const int depth = 20000;
#endif
    tmc_test::temp_dir dir;
    const std::string model = call_chain(dir, depth);
    const std::string property = tmc_test::property_file(dir, "[] \"1 == 1\"");
    struct
    {
      const char* limit;
      std::vector<std::string> options;
    } cases[] = {
      {"unlimited", {"-a1", "-tn2"}},
      {"unlimited", {"-a1", "-tn4", "-DS3"}},
      {"unlimited", {}},
      {"8192", {"-a1", "-tn2"}},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(std::string(c.limit) + " "
                     + (c.options.empty() ? "" : c.options[1]));
        std::vector<std::string> args = {model, property};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto r = run_under(std::string("ulimit -s ") + c.limit, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(tmc_test::any_route_verdict(r), no_counter_example)
          << r.out << r.err;
      }
  }

  // A thread whose stack the system refuses (here the address space is
  // smaller than one stack) is memory that ran out: one line, status 1 and
  // no verdict.
  TEST(ThreadStacks, RefusedStackEndsTheRun)
  {
#ifdef DEPTH_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than "
                    "the limit";
#endif
    if (!stack_limit_may_rise(4000000))
      GTEST_SKIP() << "the stack's hard limit is below 4000000 KiB";
    tmc_test::temp_dir dir;
    auto r = run_under("ulimit -v 2000000 && ulimit -s 4000000",
                       {tmc_test::examples + "cycle.xta",
                        tmc_test::property_file(dir, "[]<> \"P.busy\""), "-a1",
                        "-tn2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::regex_match(
      r.err, std::regex("out of memory in the multi-threaded check, after "
                        "[0-9]+ states\n")))
      << r.err;
    EXPECT_EQ(r.out.find("counter example"), std::string::npos) << r.out;
  }

  // The shapes of value_chain: what level k of a chain of functions with
  // a value parameter does.
  enum class ValueChain
  {
    two_callees,   // returns f(k-1)(n) + g(k)(n) - n
    statements,    // calls f(k-1)(n) and g(k)(n), each a statement
    ranged_locals, // a local with a range, set in a loop over a range
    ranged_params, // its parameter's range calls f(k-1)
  };

  std::string name(ValueChain shape)
  {
    const char* const names[]
      = {"two callees", "statements", "ranged locals", "ranged parameters"};
    return names[int(shape)];
  }

  // Functions f0 .. f`depth` in the shape `shape`, each of a value
  // parameter, with f(k) calling f(k-1); one edge sets v from a call of the
  // last, which gives 1 or 2 (`[] "v <= 5"` holds), so that a call runs
  // calls nested depth + 1 deep.
  std::string value_chain(const tmc_test::temp_dir& dir, ValueChain shape,
                          int depth)
  {
    std::string text = "clock x;\nint v = 0;\n";
    text += shape == ValueChain::statements ? "void f0(int n) { v = n; }\n"
                                            : "int f0(int n) { return n; }\n";
    for (int k = 1; k <= depth; ++k)
      {
        const std::string f = "f" + std::to_string(k);
        const std::string below = "f" + std::to_string(k - 1);
        const std::string g = "g" + std::to_string(k);
        // Alternately one more and one less than the level below.
        const std::string step = k % 2 == 1 ? " + 1" : " - 1";
        switch (shape)
          {
          case ValueChain::two_callees:
            text += "int " + g + "(int n) { return n; }\nint " + f
                    + "(int n) { return " + below + "(n) + " + g
                    + "(n) - n; }\n";
            break;
          case ValueChain::statements:
            text += "void " + g + "(int n) { v = n; }\nvoid " + f + "(int n) { "
                    + below + "(n); " + g + "(n); }\n";
            break;
          case ValueChain::ranged_locals:
            text += "int " + f + "(int n) { int[-2, 2] r = 0; "
                    + "for (i : int[1, 1]) r = " + below + "(n * i)" + step
                    + "; return r; }\n";
            break;
          case ValueChain::ranged_params:
            text += "int " + f + "(int[0, " + below + "(1) + 2] n) { return "
                    + below + "(n)" + step + "; }\n";
            break;
          }
      }
    const std::string call = "f" + std::to_string(depth) + "(1)";
    text += "process P() {\nstate l0 { x <= 5 };\ninit l0;\ntrans\n"
            "  l0 -> l0 { guard x >= 1; assign "
            + (shape == ValueChain::statements ? call : "v = " + call)
            + ", x = 0; };\n}\nsystem P;\n";
    std::string path = dir.path() + "values" + std::to_string(int(shape)) + "-"
                       + std::to_string(depth) + ".xta";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  const std::string calls_too_deep
    = "\nThe model's function calls nest too deep for the stack; a larger "
      "stack (ulimit -s) lets them run.\n";

  // Chains of calls with value parameters read in time linear in their
  // depth and without stack per level: declaring a parameter or a local
  // while a body is compiled compiles only what its range needs.  Three
  // thousand levels answer in the release build (a tenth of it where each
  // parameter's range runs the chain below it); in the sanitizer build,
  // whose frames are many times larger, a thousand levels answer or end
  // with the message, as do calls nested deeper than the stack holds.
  TEST(DeepInput, LongChainsOfValueCalls)
  {
    tmc_test::temp_dir dir;
    const std::string property = tmc_test::property_file(dir, "[] \"v <= 5\"");
    const std::vector<std::vector<std::string>> routes = {{}, {"-a1", "-tn2"}};
#ifdef DEPTH_TEST_ASAN
    const int depth = 1000;
    const std::vector<ValueChain> shapes
      = {ValueChain::two_callees, ValueChain::ranged_locals};
#else
    const int depth = 3000;
    const std::vector<ValueChain> shapes
      = {ValueChain::two_callees, ValueChain::statements,
         ValueChain::ranged_locals, ValueChain::ranged_params};
#endif
    for (ValueChain shape: shapes)
      for (const std::vector<std::string>& options: routes)
        {
          SCOPED_TRACE(name(shape) + (options.empty() ? "" : " -a1"));
          // The parameters' ranges run a call chain each: fewer levels.
          const int levels
            = shape == ValueChain::ranged_params ? depth / 10 : depth;
          auto r
            = tmc_test::tmc(value_chain(dir, shape, levels), property, options);
#ifdef DEPTH_TEST_ASAN
          if (r.status == 1 && r.err == calls_too_deep)
            continue;
#endif
          EXPECT_EQ(r.status, 0) << r.err;
          EXPECT_EQ(tmc_test::any_route_verdict(r), no_counter_example)
            << r.out << r.err;
        }

    // A stack of half a megabyte: the calls of a chain, and the ranges of
    // parameters that call the level below, nest too deep for it.
    for (ValueChain shape: {ValueChain::two_callees, ValueChain::ranged_params})
      for (const std::vector<std::string>& options: routes)
        {
          SCOPED_TRACE(name(shape) + (options.empty() ? "" : " -a1")
                       + ", 512 KiB");
          std::vector<std::string> args
            = {value_chain(dir, shape, depth), property};
          args.insert(args.end(), options.begin(), options.end());
          auto r = run_under("ulimit -s 512", args);
          EXPECT_EQ(r.status, 1) << r.err;
          EXPECT_EQ(r.err, calls_too_deep);
          EXPECT_EQ(r.out.find("counter example"), std::string::npos) << r.out;
        }
  }

  // tmc run on `args` with its address space limited to `limit_kb`
  // kilobytes (`ulimit -v`).
  tmc_test::program_result run_limited(int limit_kb,
                                       const std::vector<std::string>& args)
  {
    return run_under("ulimit -v " + std::to_string(limit_kb), args);
  }

  // A property that the parser takes but whose translation builds
  // states nested too deeply is refused with one message and status 1.
  // Under the sanitizer build, with leak detection, the run also fails
  // on anything the translation leaves behind on that path.
  TEST(DeepInput, PropertyTooDeepForTheTranslation)
  {
    tmc_test::temp_dir dir;
    std::string text;
    for (int i = 0; i < 250; ++i)
      text += "<> ";
    auto r = tmc_test::tmc(tmc_test::examples + "cycle.xta",
                           tmc_test::property_file(dir, text + "\"P.busy\""));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\nThe property cannot be translated: formula nested too "
                     "deeply (502 levels, at most 500 are accepted)\n");
    EXPECT_EQ(r.out, "\nThe property  f = " + text + "\"P.busy\"\n");
  }

  // A search that outgrows the memory ends with one line on the error
  // stream, what it was doing and how far it got, status 1 and no verdict,
  // on the default route and from the threads of the multi-threaded check.
  // The limit is on the address space (`ulimit -v`), in kilobytes: the
  // program, its libraries and its threads' stacks fit, the search does
  // not.
  TEST(OutOfMemory, EndsTheRunWithOneLine)
  {
#ifdef DEPTH_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than "
                    "the limit";
#endif
    struct
    {
      const char* name;
      std::vector<std::string> options;
      int limit_kb;
      const char* line; // a pattern
    } cases[] = {
      {"default route", {}, 70000,
       "out of memory in the search of the state space, after [0-9]+ states\n"},
      {"four threads", {"-a1", "-tn4"}, 200000,
       "out of memory in the multi-threaded check, after [0-9]+ states\n"},
      {"sequential fast check", {"-a2"}, 70000,
       "out of memory in the search of the state space\n"},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        tmc_test::temp_dir dir;
        std::vector<std::string> args
          = {tmc_test::models + "counters.xta",
             tmc_test::property_file(dir, "[] \"a >= 0\"")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto r = run_limited(c.limit_kb, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.line))) << r.err;
        EXPECT_EQ(r.out.find("counter example"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(" s\n"), std::string::npos) << r.out;
      }
  }

  // Memory that runs out anywhere between the start of the process and
  // the verdict ends the run with one line and status 1, never with a
  // signal or an abort: in the initialisers of the process-wide tables,
  // at the start of the BDD package, while the model is read.  The
  // limits swept go down from the least that gives the verdict (found
  // for the build at hand) to the one at which the system's loader no
  // longer maps the program's libraries; its refusals are not tmc's.
  TEST(OutOfMemory, EveryLimitBelowTheVerdictEndsWithOneLine)
  {
#ifdef DEPTH_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than "
                    "the limits";
#endif
    tmc_test::temp_dir dir;
    const std::vector<std::string> args
      = {tmc_test::examples + "cycle.xta",
         tmc_test::property_file(dir, "[]<> \"P.busy\"")};
    auto gives_verdict = [&](int limit_kb) {
      tmc_test::program_result r = run_limited(limit_kb, args);
      return tmc_test::any_route_verdict(r) == no_counter_example;
    };
    // Status 127 is the loader's: tmc never ends with it.  Just above
    // its refusal the loader may also die by a signal, saying nothing,
    // a few kilobytes above a limit it refuses.
    auto loader_refuses = [&](const tmc_test::program_result& r,
                              int limit_kb) {
      if (r.status == 127)
        return true;
      if (r.status != -1 || !r.out.empty() || !r.err.empty())
        return false;
      for (int below = 1; below <= 16; ++below)
        if (run_limited(limit_kb - below, args).status == 127)
          return true;
      return false;
    };

    // The least limit that gives the verdict, to 100 kilobytes.
    const int step = 100;
    int fails = 1024, passes = 1 << 18;
    ASSERT_TRUE(gives_verdict(passes));
    while (passes - fails > step)
      {
        int mid = fails + (passes - fails) / 2;
        (gives_verdict(mid) ? passes : fails) = mid;
      }

    bool reached_loader = false;
    int out_of_memory = 0;
    for (int limit = passes - step; limit > 0 && !reached_loader;
         limit -= step)
      {
        SCOPED_TRACE("ulimit -v " + std::to_string(limit));
        tmc_test::program_result r = run_limited(limit, args);
        if (loader_refuses(r, limit))
          {
            reached_loader = true;
            continue;
          }
        if (r.status == 0)
          {
            EXPECT_EQ(tmc_test::any_route_verdict(r), no_counter_example);
            continue;
          }
        ++out_of_memory;
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(std::regex_match(r.err, std::regex("out of memory .*\n")))
          << r.err;
        EXPECT_EQ(r.out.find("counter example"), std::string::npos) << r.out;
      }
    EXPECT_TRUE(reached_loader);
    EXPECT_GT(out_of_memory, 0);
  }
}

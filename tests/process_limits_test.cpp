// Where the process itself meets a limit, for the programs of this build:
//
// - output that cannot be written (standard output on /dev/full, closed, or a
//   pipe without a reader): status 1 and exactly one line on standard error,
//   however the program ends; with SIGPIPE at its default a closed pipe ends
//   the program by that signal;
// - memory that cannot be had (an address-space limit below tables that the
//   memory budget allows): one refusal line naming the table, status 0;
// - the stack (RLIMIT_STACK from 256 KiB to unlimited): a deep recursion is
//   served when its frames fit and refused otherwise, never a crash, and the
//   figure of the refusal is a depth that the program really serves.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/build_kind.h"

namespace {

using testing_support::figure_between;
using testing_support::kUnlimited;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::StandardOutput;

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;

using testing_support::kSanitized;

// The test program is built like the programs it runs: the optimised figures
// apply when it is optimised and not sanitized.
#if defined(__OPTIMIZE__)
constexpr bool kOptimised = !kSanitized;
#else
constexpr bool kOptimised = false;
#endif

// A program started through a launcher (an emulator, a script engine) lives
// under the launcher's limits, not this build's: those cases do not apply.
bool launched() {
    const char* launcher = std::getenv("EXERCISE_LAUNCHER");
    return launcher != nullptr && *launcher != '\0';
}

const std::vector<std::string> kDeliverables = {
    "subsequence_menu", "edit_distance_menu", "knapsack_menu", "fibonacci_menu", "coin_ways_menu",
    "breadth_walk",     "depth_walk",         "hop_distance",  "matrix_links",   "island_tally",
    "job_deadlines",    "fraction_fill",      "activity_pick", "min_coins",      "frog_hops",
    "least_number",     "quirky_add",         "tie_ranks",     "vote_tally",     "interval_chains",
    "string_ops",       "char_overlap",
};

std::string example_of(const std::string& deliverable) {
    std::ifstream file(std::string(EXAMPLES_DIR) + "/" + deliverable + ".txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

RunResult run_with(const std::string& deliverable, const std::string& input, const RunOptions& options) {
    return testing_support::run_deliverable(deliverable, input, options);
}

// ---- output that cannot be written ----------------------------------------------

struct Destination {
    StandardOutput where;
    int error;  // what every write there fails with
    const char* label;
};

const std::vector<Destination> kDestinations = {
    {StandardOutput::dev_full, ENOSPC, "/dev/full"},
    {StandardOutput::closed, EBADF, "a closed standard output"},
    {StandardOutput::broken_pipe, EPIPE, "a pipe without a reader, SIGPIPE ignored"},
};

std::string write_error_line(const std::string& deliverable, int error) {
    return deliverable + ": cannot write the output: " + std::strerror(error) + "\n";
}

// Whether the launcher gives a program a standard output it found closed:
// Node opens /dev/null in its place before any program code runs, so there a
// closed standard output cannot be told from one sent to /dev/null.
bool closed_output_reopened() {
    const char* reopened = std::getenv("EXERCISE_CLOSED_OUTPUT_REOPENED");
    return reopened != nullptr && std::string(reopened) == "1";
}

void expect_write_error(const std::string& deliverable, const std::string& input, const Destination& to) {
    if (to.where == StandardOutput::closed && closed_output_reopened()) return;
    SCOPED_TRACE(deliverable + " writing to " + to.label);
    RunOptions options;
    options.standard_output = to.where;
    const RunResult run = run_with(deliverable, input, options);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    if (!launched()) {
        EXPECT_EQ(run.err, write_error_line(deliverable, to.error));
        return;
    }
    // Another system's C library words its reasons its own way (and a pipe
    // without a reader fails there with another error): one line, any reason.
    const std::string head = deliverable + ": cannot write the output: ";
    EXPECT_EQ(run.err.compare(0, head.size(), head), 0) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

class WriteErrors : public testing::TestWithParam<std::string> {};

TEST_P(WriteErrors, TheExampleOnOutputThatCannotBeWrittenEndsWithStatus1AndOneLine) {
    const std::string& deliverable = GetParam();
    const std::string input = example_of(deliverable);
    ASSERT_EQ(testing_support::run_clean(deliverable, input).exit_status, 0)
        << "the example itself is served";
    for (const Destination& to : kDestinations) expect_write_error(deliverable, input, to);
}

TEST_P(WriteErrors, AClosedPipeEndsTheProgramBySigpipeAtItsDefault) {
    if (launched()) GTEST_SKIP() << "the programs run through a launcher, which handles SIGPIPE its own way";
    const std::string& deliverable = GetParam();
    RunOptions options;
    options.standard_output = StandardOutput::broken_pipe;
    options.default_sigpipe = true;
    const RunResult run = run_with(deliverable, example_of(deliverable), options);
    EXPECT_EQ(run.exit_status, 128 + SIGPIPE);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteErrors, testing::ValuesIn(kDeliverables),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The other ends of a run, and output that fails while it is written rather
// than when it is flushed at the end.
TEST(WriteErrorsOfOtherEnds, EveryEndOfARunChecksTheOutput) {
    std::string many_values = "100000", one_to_200 = "200";
    for (int k = 0; k < 100000; ++k) many_values += " " + std::to_string(k % 977);
    for (int c = 1; c <= 200; ++c) one_to_200 += " " + std::to_string(c);
    const struct {
        std::string deliverable, label, input, last_line;  // the end of the run's output, when it is written
    } cases[] = {
        {"knapsack_menu", "the invalid choice, which ends the process at once", "1 5 6 10 9",
         "Enter a valid choice \n"},
        {"breadth_walk", "the edge limit, which ends the process at once", "2 5",
         "Edges cannot be more than (v*v-1)/2\n"},
        {"hop_distance", "a refusal inside the graph input, which ends the process", "2 1 0 7",
         "Refused: the second vertex of edge 1 is 7, outside the vertices 0 to 1\n"},
        {"coin_ways_menu", "a refusal returned from main", "1 0 5 1",
         "Refused: denominations of 1 or more are served; one is 0\n"},
        {"coin_ways_menu", "a refusal found inside the computation, which ends the process",
         one_to_200 + " 200 2", "Refused: the number of ways leaves the int range\n"},
        {"tie_ranks", "output far larger than a buffer, failing while it is written", many_values,
         "w: 977\tf1: 100000\tf2: 100000\n"},
        {"min_coins", "output that ends without a line end", "1 1 3", "3afterif\t3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string out = testing_support::run_clean(c.deliverable, c.input).out;
        ASSERT_GE(out.size(), c.last_line.size());
        ASSERT_EQ(out.substr(out.size() - c.last_line.size()), c.last_line);
        for (const Destination& to : kDestinations) expect_write_error(c.deliverable, c.input, to);
    }
}

// ---- memory that cannot be had ----------------------------------------------------

// What an address-space limit of 512 MiB leaves the programs: far below the
// memory budget, so that tables the budget allows cannot be had.
constexpr std::uint64_t kAddressSpace = 512 * kMiB;

std::string mib(std::uint64_t bytes) { return std::to_string((bytes + kMiB - 1) / kMiB); }

const std::string kLcsHead =
    "Input first string\nInput second string\n"
    "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";
const std::string kEditHead =
    "Enter 2 strings: \nEnter your choice\n1.Memoization\n2.Tabulation\nelse. recursion\n\n";
const std::string kKnapsackHead =
    "Enter the value of n\nEnter capacity: \n" + std::string(64, '-') +
    "\n0/1 Knapsack\nEnter your choice\n1.Recursive\n2.Memoization\n3.Tabulation\n";
const std::string kKnapsackMenu =
    std::string(64, '-') + "\n0/1 Knapsack\nEnter your choice\n1.Recursive\n2.Memoization\n3.Tabulation\n";
const std::string kCoinHead =
    "Enter the size of coins \nEnter the denomination of the coins: \nEnter the weight of the coin: \n"
    "Enter your choice\n1.recursion\nelse DP\n";

std::string repeat(const std::string& text, long long times) {
    std::string all;
    for (long long k = 0; k < times; ++k) all += text;
    return all;
}

// n items of weight w and value 1, then the capacity and the choices.
std::string knapsack_items(long long n, int w, long long capacity, const std::string& choices) {
    return std::to_string(n) + "\n" + repeat(std::to_string(w) + " ", n) + "\n" + repeat("1 ", n) + "\n" +
           std::to_string(capacity) + "\n" + choices;
}

TEST(MemoryLimit, TablesTheAddressSpaceCannotHoldAreRefusedWithOneLine) {
    if (kSanitized)
        GTEST_SKIP()
            << "AddressSanitizer reserves terabytes of shadow memory at start, so its builds cannot run "
               "under an address-space limit";
    if (launched()) GTEST_SKIP() << "the programs run through a launcher, under its address space";
    const std::string refused = "Refused: not enough memory for ";
    const std::string a12000(12000, 'a'), b12000(12000, 'b');
    const std::uint64_t words_table = 12001ULL * 12001 * 4;
    const std::uint64_t knapsack_table = 3ULL * 200000001 * 4;
    const struct {
        std::string deliverable, label, input, expected;
    } cases[] = {
        {"subsequence_menu", "the tabulation table of two words of 12000 characters",
         a12000 + " " + b12000 + " 2",
         kLcsHead + refused + "the tabulation table (" + mib(words_table) + " MiB)\n"},
        {"edit_distance_menu", "the tabulation table of two words of 12000 characters",
         a12000 + " " + b12000 + " 2",
         kEditHead + refused + "the tabulation table (" + mib(words_table) + " MiB)\n"},
        {"knapsack_menu", "the tabulation table of a capacity of 2 * 10^8",
         knapsack_items(2, 100000000, 200000000, "3"),
         kKnapsackHead + refused + "the tabulation table (" + mib(knapsack_table) + " MiB)\n"},
        {"knapsack_menu", "the memoization table after an answer",
         knapsack_items(2, 100000000, 200000000, "1 2"),
         kKnapsackHead + "The Maximum capacity of Knapsack using recusion is: 2\n" + kKnapsackMenu + refused +
             "the memoization table (" + mib(knapsack_table) + " MiB)\n"},
        {"knapsack_menu", "the copies that 10000 levels of recursion make, found deep inside it",
         knapsack_items(10000, 2, 1, "1"),
         kKnapsackHead + refused +
             "the copies of the weights and values that every level of the recursion makes (" +
             mib(10001ULL * 10000 * 8) + " MiB)\n"},
        {"coin_ways_menu", "the ways table of an amount of 2 * 10^8", "1 1 200000000 2",
         kCoinHead + refused + "the ways table (" + mib(200000001ULL * 2 * 4) + " MiB)\n"},
        {"min_coins", "the coin table, after \"op:\" on the same line", "1 1 200000000",
         "op:\n" + refused + "the coin table (" + mib(200000001ULL * 4) + " MiB)\n"},
        {"breadth_walk", "the lists of 5 * 10^7 vertices, after a prompt on the same line", "50000000",
         "Enter num of vertices: \n" + refused + "the adjacency lists (" + mib(50000000ULL * 24) + " MiB)\n"},
        {"frog_hops", "the heights and costs of 10^8 stones", "100000000",
         refused + "the heights and the cost table (" + mib(200000001ULL * 4) + " MiB)\n"},
        {"tie_ranks", "the arrays that rank 2 * 10^7 values", "20000000",
         refused + "the arrays of the ranking (" + mib(20000000ULL * 40) + " MiB)\n"},
        {"least_number", "a number of 10^8 digits", "1 900 100000000",
         refused + "the digits of the number (" + mib(100000000ULL * 6) + " MiB)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deliverable + ": " + c.label);
        RunOptions options;
        options.address_space_bytes = kAddressSpace;
        options.stack_bytes = 8 * kMiB;  // the recursion's depth is allowed, its copies are not
        const RunResult run = run_with(c.deliverable, c.input, options);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.expected);
    }
}

// ---- the stack -----------------------------------------------------------------

// A recursion of the menu programs whose depth the input sets: the input for a
// depth, the whole output when it is served, and the refusal around its figure.
struct DeepCase {
    std::string label;
    std::string deliverable;
    std::function<std::string(long long)> input;
    std::function<std::string(long long)> served;
    std::string refusal_before;
    std::function<std::string(long long)> refusal_after;
    long long beyond;        // a depth that no stack serves (the memory for copies, or the largest stack)
    long long edge_at_most;  // the edge itself is run while its figure is at most this (its time and memory)
    // An input of the depth that ends in a refusal found at the deepest level,
    // with its whole output, where the recursion can give one.
    std::function<std::string(long long)> refused_deep = nullptr;
    std::string refused_deep_output = "";
};

std::vector<DeepCase> deep_cases() {
    const std::string answer = "The Maximum capacity of Knapsack using ";
    return {
        {"recgetCount over one coin of 1", "coin_ways_menu",
         [](long long d) { return "1 1 " + std::to_string(d - 1) + " 1"; },
         [](long long) { return kCoinHead + "Number of ways coin can be exchanged using Recusion is: 1\n"; },
         kCoinHead + "Refused: recursion serves at most ",
         [](long long d) {
             return " nested calls; these coins and this amount may need " + std::to_string(d) + "\n";
         },
         2000000001, 200000},
        {"rec_kp over items heavier than the capacity", "knapsack_menu",
         [](long long d) { return knapsack_items(d, 2, 1, "1 0"); },
         [answer](long long) {
             return kKnapsackHead + answer + "recusion is: 0\n" + kKnapsackMenu + "Enter a valid choice \n";
         },
         kKnapsackHead + "Refused: recursion serves at most ",
         [](long long d) { return " items; this instance has " + std::to_string(d) + "\n"; }, 30000, 3000,
         // Weights of -10^9 raise the remaining capacity beyond int on the third
         // item taken, which the recursion reaches just above its deepest call.
         [](long long d) { return knapsack_items(d, -1000000000, 1, "1"); },
         kKnapsackHead + "Refused: the remaining capacity leaves the int range\n"},
        {"mem_kp over items of weight 1", "knapsack_menu",
         [](long long d) { return knapsack_items(d, 1, 3, "2 0"); },
         [answer](long long) {
             return kKnapsackHead + answer + "memoization is: 3\n" + kKnapsackMenu +
                    "Enter a valid choice \n";
         },
         kKnapsackHead + "Refused: memoization serves at most ",
         [](long long d) { return " items; this instance has " + std::to_string(d) + "\n"; }, 30000, 3000},
        {"receD on a word and one other letter", "edit_distance_menu",
         [](long long d) { return std::string(d - 1, 'a') + " b 3"; },
         [](long long d) {
             return kEditHead + "The minimum elem to be inserted, deleted or replaced using recursion is:" +
                    std::to_string(d - 1) + "\n";
         },
         kEditHead + "Refused: recursion serves words of at most ",
         [](long long d) { return " characters together; these have " + std::to_string(d) + "\n"; }, 100000,
         8000},
        {"reclcs on a word and one other letter", "subsequence_menu",
         [](long long d) { return std::string(d - 1, 'a') + " b 3"; },
         [](long long) {
             return kLcsHead + "The length of longest subsequence string using recursion is: 0\n";
         },
         kLcsHead + "Refused: recursion serves words of at most ",
         [](long long d) { return " characters together; these have " + std::to_string(d) + "\n"; }, 100000,
         8000},
    };
}

struct StackLimit {
    std::uint64_t bytes;
    const char* label;
};

const std::vector<StackLimit> kStackLimits = {
    {256 * kKiB, "ulimit -s 256"},
    {1024 * kKiB, "ulimit -s 1024"},
    {8192 * kKiB, "ulimit -s 8192"},
    {kUnlimited, "ulimit -s unlimited"},
};

// Whether this test may give its children the stack limit: a soft limit can be
// raised only up to the hard one. A limit beyond it is left out with a note,
// and fails the test in CI, where every limit must be tried.
bool stack_limit_allowed(const StackLimit& stack) {
    rlimit limit{};
    const bool allowed =
        getrlimit(RLIMIT_STACK, &limit) == 0 &&
        (limit.rlim_max == RLIM_INFINITY ||
         (stack.bytes != kUnlimited && stack.bytes <= static_cast<std::uint64_t>(limit.rlim_max)));
    if (allowed) return true;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true")
        ADD_FAILURE() << "the hard stack limit of this test does not allow " << stack.label;
    else
        std::cout << "[   NOTE   ] the hard stack limit does not allow " << stack.label << "; left out"
                  << std::endl;
    return false;
}

RunResult run_under_stack(const std::string& deliverable, const std::string& input, std::uint64_t stack) {
    RunOptions options;
    options.stack_bytes = stack;
    return run_with(deliverable, input, options);
}

void expect_clean(const RunResult& run) {
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0) << "a signal is 128 + its number";
    EXPECT_EQ(run.err, "");
}

// The figure of a refusal, or -1 with a failure when the output is no refusal.
long long refused_figure(const DeepCase& c, long long depth, const RunResult& run) {
    expect_clean(run);
    const long long figure = figure_between(run.out, c.refusal_before, c.refusal_after(depth));
    EXPECT_GE(figure, 0) << "not the refusal of depth " << depth << ": ..."
                         << run.out.substr(run.out.size() < 200 ? 0 : run.out.size() - 200);
    return figure;
}

class StackLimits : public testing::TestWithParam<DeepCase> {};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.label; }

// Under each stack limit: the depth that no stack serves is refused, and the
// figure of its refusal is the edge, served as it stands, with one level more
// refused. The figure grows with the stack.
TEST_P(StackLimits, ADeepRecursionIsServedToTheFigureOfItsRefusalAndRefusedBeyond) {
    if (launched()) GTEST_SKIP() << "the programs run through a launcher, under its stack";
    const DeepCase& c = GetParam();
    long long previous = 0;
    for (const StackLimit& stack : kStackLimits) {
        SCOPED_TRACE(c.label + " under " + stack.label);
        if (!stack_limit_allowed(stack)) continue;
        const long long figure =
            refused_figure(c, c.beyond, run_under_stack(c.deliverable, c.input(c.beyond), stack.bytes));
        if (figure < 0) continue;
        EXPECT_GE(figure, previous) << "a larger stack serves no less";
        previous = figure;
        if (figure == 0 || figure > c.edge_at_most) continue;
        const RunResult edge = run_under_stack(c.deliverable, c.input(figure), stack.bytes);
        expect_clean(edge);
        EXPECT_EQ(edge.out, c.served(figure)) << "the depth of the refusal's figure is served";
        EXPECT_EQ(
            refused_figure(c, figure + 1, run_under_stack(c.deliverable, c.input(figure + 1), stack.bytes)),
            figure);
        if (c.refused_deep) {
            const RunResult deep = run_under_stack(c.deliverable, c.refused_deep(figure), stack.bytes);
            expect_clean(deep);
            EXPECT_EQ(deep.out, c.refused_deep_output) << "a refusal at the deepest level";
        }
    }
    EXPECT_GT(previous, 0);
}

INSTANTIATE_TEST_SUITE_P(MenuPrograms, StackLimits, testing::ValuesIn(deep_cases()),
                         [](const testing::TestParamInfo<DeepCase>& info) {
                             std::string name;
                             for (char ch : info.param.label.substr(0, info.param.label.find(' ')))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name + "_" + std::to_string(info.index);
                         });

// The linear recursions the exercises define, which a usual stack holds: one
// coin of 1 for an amount of 15000, and 6000 items that all weigh more than the
// capacity. The optimised build serves them from 8 MiB of stack on; every build
// serves them wherever the figure of its refusal allows, and refuses them
// otherwise, under every limit.
TEST(StackLimits, TheLinearRecursionsOfTheExercisesAreServedWhenTheStackAllows) {
    if (launched()) GTEST_SKIP() << "the programs run through a launcher, under its stack";
    const std::vector<DeepCase> cases = deep_cases();
    const struct {
        const DeepCase& deep;
        long long depth;
    } linear[] = {{cases[0], 15001}, {cases[1], 6000}};
    for (const auto& l : linear) {
        for (const StackLimit& stack : kStackLimits) {
            if (!stack_limit_allowed(stack)) continue;
            SCOPED_TRACE(l.deep.label + " at depth " + std::to_string(l.depth) + " under " + stack.label);
            const RunResult run = run_under_stack(l.deep.deliverable, l.deep.input(l.depth), stack.bytes);
            expect_clean(run);
            const bool usual = stack.bytes >= 8192 * kKiB;
            if (run.out == l.deep.served(l.depth)) continue;
            EXPECT_FALSE(kOptimised && usual) << "the optimised build serves this from 8 MiB of stack on";
            const long long figure = refused_figure(l.deep, l.depth, run);
            EXPECT_LT(figure, l.depth);
        }
    }
}

// The memoized recursions are bounded by their fixed memo (words of 99
// characters, 46 for Fibonacci), which the optimised build serves under every
// stack limit from 256 KiB. The larger frames of the sanitizer build may leave
// less under 256 KiB; then the words are refused, never a crash.
TEST(StackLimits, TheMemoizedRecursionsFitEveryStackLimit) {
    if (launched()) GTEST_SKIP() << "the programs run through a launcher, under its stack";
    const std::string a99(99, 'a'), b99(99, 'b');
    const struct {
        std::string deliverable, input, head, answer;
    } cases[] = {
        {"subsequence_menu", a99 + " " + b99 + " 1", kLcsHead,
         "The length of longest subsequence string using memoization is: 0\n"},
        {"edit_distance_menu", a99 + " " + b99 + " 1", kEditHead,
         "The minimum elem to be inserted, deleted or replaced using memoization is:99\n"},
        {"fibonacci_menu", "46 1",
         "Enter the value for n\nEnter your choice\n1. Memoization\n2. Tabulation\notherwise Recursion\n",
         "Fibonacci of 46 using Memoization is 1836311903\n"},
    };
    for (const auto& c : cases) {
        for (const StackLimit& stack : kStackLimits) {
            if (!stack_limit_allowed(stack)) continue;
            SCOPED_TRACE(c.deliverable + " under " + stack.label);
            const RunResult run = run_under_stack(c.deliverable, c.input, stack.bytes);
            expect_clean(run);
            if (kOptimised || stack.bytes > 256 * kKiB || run.out == c.head + c.answer) {
                EXPECT_EQ(run.out, c.head + c.answer);
                continue;
            }
            const long long figure =
                figure_between(run.out, c.head + "Refused: memoization serves words of at most ",
                               " characters; these have 99 and 99\n");
            EXPECT_GE(figure, 0) << run.out;
            EXPECT_LT(figure, 99);
        }
    }
}

}  // namespace

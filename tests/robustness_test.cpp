// Hostile input for every program of the collection. Each program's small valid
// input is cut short at every token, has each token replaced by garbage, by
// extreme numbers and by a token of a million characters, and a few inputs of
// the program's own push sums, sizes and indices past their limits.
//
// Every run must end inside the time limit with status 0 and an empty standard
// error (so any sanitizer report fails it), must start with the output the
// dialogue fixes before the first token that was changed, and a refusal, if one
// is written, must be the whole last line.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "rules/allowed_output.h"

namespace {

using testing_support::RunResult;
using testing_support::run_clean;
using namespace std::string_literals;

// Far above what any case needs even under the sanitizers; it stops a hang.
constexpr std::chrono::milliseconds kLimit{30000};

// An input of the program's own, with the whole output it must give.
struct Hostile {
    std::string label;
    std::string input;
    std::string expected;
};

struct Program {
    std::string deliverable;
    std::vector<std::string> tokens;  // a small valid input, token by token
    // (k, text): from token k on, the output written before that token is read
    // starts with text; the entries are in increasing k.
    std::vector<std::pair<std::size_t, std::string>> written_before;
    std::vector<Hostile> hostile;
};

// Names the program in test listings and failures.
void PrintTo(const Program& p, std::ostream* os) { *os << p.deliverable; }

std::string join(const std::vector<std::string>& tokens, std::size_t count) {
    std::string input;
    for (std::size_t k = 0; k < count && k < tokens.size(); ++k) input += tokens[k] + (k % 3 == 2 ? "\n" : " ");
    return input;
}

// What the output starts with when token k is the first that is missing or changed.
std::string fixed_before(const Program& p, std::size_t k) {
    std::string fixed;
    for (const auto& [from, text] : p.written_before)
        if (from <= k) fixed = text;
    return fixed;
}

// A refusal is one whole line, and the run ends with it.
void expect_refusal_is_the_last_line(const std::string& out) {
    const std::size_t at = out.find("Refused: ");
    if (at == std::string::npos) return;
    EXPECT_TRUE(at == 0 || out[at - 1] == '\n') << "a refusal starts inside a line";
    EXPECT_EQ(out.find('\n', at), out.size() - 1) << "a refusal is not the whole last line";
}

// Checks the run and returns its output.
std::string expect_robust(const Program& p, const std::string& label, const std::string& input,
                          const std::string& start) {
    SCOPED_TRACE(p.deliverable + ": " + label);
    const RunResult run = run_clean(p.deliverable, input, kLimit);
    // The fixed start goes through the rule of allowed outputs too: for string_ops,
    // which reads nothing, it is the whole output, and its capacity line is the library's.
    std::string why;
    EXPECT_TRUE(allowed_output::allowed(p.deliverable, input, start, run.out.substr(0, start.size()), &why))
        << "the output does not start as the dialogue fixes it: " << why;
    expect_refusal_is_the_last_line(run.out);
    return run.out;
}

// Replaces token k of the valid input and checks the run.
void expect_robust_with(const Program& p, std::size_t k, const std::string& token, const std::string& what) {
    std::vector<std::string> tokens = p.tokens;
    tokens[k] = token;
    expect_robust(p, what + " as token " + std::to_string(k), join(tokens, tokens.size()), fixed_before(p, k));
}

// ---- the programs ------------------------------------------------------------

// Bytes first to last, from the one after `from` round to `from` itself.
std::string every_byte_after(unsigned char from) {
    std::string bytes;
    for (int k = 1; k <= 256; ++k) bytes += static_cast<char>((from + k) % 256);
    return bytes;
}

const std::string kLcsPrompts = "Input first string\nInput second string\n";
const std::string kLcsMenu = "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";

const std::string kEditPrompt = "Enter 2 strings: \n";
const std::string kEditMenu = "Enter your choice\n1.Memoization\n2.Tabulation\nelse. recursion\n\n";

const std::string kKnapsackPass = std::string(64, '-') + "\n0/1 Knapsack\nEnter your choice\n1.Recursive\n" +
                                  "2.Memoization\n3.Tabulation\n";
const std::string kKnapsackHead = "Enter the value of n\nEnter capacity: \n" + kKnapsackPass;

const std::string kFibonacciHead =
    "Enter the value for n\nEnter your choice\n1. Memoization\n2. Tabulation\notherwise Recursion\n";

const std::string kCoinsSize = "Enter the size of coins \n";
const std::string kCoinsValues = kCoinsSize + "Enter the denomination of the coins: \n";
const std::string kCoinsAmount = kCoinsValues + "Enter the weight of the coin: \n";
const std::string kCoinsMenu = kCoinsAmount + "Enter your choice\n1.recursion\nelse DP\n";

const std::string kGraphVertices = "Enter num of vertices: ";
const std::string kGraphEdgeCount = kGraphVertices + "Enter the num of edges: ";
const std::string kGraphEdges = kGraphEdgeCount + "Enter from and to edges\n";

const std::string kMatrixLinks = "0\t1\t1\t0\t0\t\n1\t0\t1\t1\t0\t\n1\t1\t0\t0\t0\t\n0\t1\t0\t0\t0\t\n0\t0\t0\t0\t0\t\n"
                                 "1 2 \n0 2 3 \n0 1 \n1 \n\n";
const std::string kStringOps = "Helloo\nHello\n15\nolleH\nHello\nHello\tHOOOiii\nHOOOiii\tHello\n";

std::vector<Program> programs() {
    const std::string million_a(1000000, 'a');
    const std::string million_b(1000000, 'b');
    return {
        {"subsequence_menu",
         {"abcde", "ace", "2"},
         {{0, "Input first string\n"}, {1, kLcsPrompts}, {2, kLcsPrompts + kLcsMenu}},
         {
             {"equal words of a million characters are answered at once", million_a + " " + million_a,
              kLcsPrompts + "The strings are same so length of longest subsequence string is: 1000000\n"},
             {"tabulation on two words of a million characters is refused", million_a + " " + million_b + " 2",
              kLcsPrompts + kLcsMenu +
                  "Refused: tabulation serves tables of at most " +
                  testing_support::by_target("subsequence_menu", "4", "1") +
                  " GiB; words of 1000000 and 1000000 characters need more\n"},
             // The words are bytes 33 to 255 and 0 to 8, then 14 to 31; the choice 2 follows.
             {"every byte value once, with tabulation chosen", every_byte_after(32) + "2",
              kLcsPrompts + kLcsMenu + "The length of longest subsequence string using tabulation is: 0\n"},
             {"bytes 128 to 255 and NUL compare as plain bytes", "\xff\x80\0z \x80z\0 1"s,
              kLcsPrompts + kLcsMenu + "The length of longest subsequence string using memoization is: 2\n"},
         }},
        {"job_deadlines",
         {"2", "4", "4", "20", "1", "10", "1", "40", "1", "30", "1", "1", "25"},
         {{10, "1\t40\n1\t30\n4\t20\n1\t10\n70\n"}},
         {
             {"every byte value once: the count of test cases is not a number", every_byte_after(255), ""},
             {"the largest and smallest int as deadline and profit",
              "1 3 2147483647 -2147483648 -2147483648 2147483647 1 0",
              "-2147483648\t2147483647\n1\t0\n2147483647\t-2147483648\n-1\n"},
         }},
        {"fraction_fill",
         {"2", "3", "10", "60", "20", "100", "30", "120", "50", "1", "3", "10", "2"},
         {{9, "240\n"}},
         {
             {"every byte value once: the count of test cases is not a number", every_byte_after(255), ""},
             {"the smallest int as weight, with room for it", "1 1 -2147483648 1 0",
              "Refused: the capacity left leaves the int range\n"},
             {"the extremes of int as weights and values", "1 3 2147483647 -2147483648 -2147483648 2147483647 1 1 0",
              "0\n"},
         }},
        {"activity_pick",
         {"2", "6", "1", "2", "3", "4", "0", "6", "5", "7", "8", "9", "5", "9", "3", "1", "3", "3", "5", "5", "7"},
         {{14, "4\n"}},
         {
             {"every byte value once: the count of test cases is not a number", every_byte_after(255), ""},
             {"the extremes of int as times", "1 3 -2147483648 -2147483648 2147483647 2147483647 0 2147483647",
              "2\n"},
         }},
        {"edit_distance_menu",
         {"horse", "ros", "2"},
         {{0, kEditPrompt}, {2, kEditPrompt + kEditMenu}},
         {
             // The words are bytes 33 to 255 and 0 to 8, then 14 to 31: no byte in common.
             {"every byte value once, with tabulation chosen", every_byte_after(32) + "2",
              kEditPrompt + kEditMenu + "The minimum elem to be inserted, deleted or replaced using tabulation is:232\n"},
         }},
        {"knapsack_menu",
         {"3", "10", "20", "30", "60", "100", "120", "50", "1", "3", "9"},
         {{0, "Enter the value of n\n"},
          {7, "Enter the value of n\nEnter capacity: \n"},
          {8, kKnapsackHead},
          {9, kKnapsackHead + "The Maximum capacity of Knapsack using recusion is: 220\n" + kKnapsackPass},
          {10, kKnapsackHead + "The Maximum capacity of Knapsack using recusion is: 220\n" + kKnapsackPass +
                   "The Maximum capacity of Knapsack using tabulation is: 220\n" + kKnapsackPass}},
         {
             {"every byte value once: the number of items is not a number", every_byte_after(255),
              "Enter the value of n\nRefused: the number of items is missing or not an int\n"},
         }},
        {"fibonacci_menu",
         {"10", "2"},
         {{0, "Enter the value for n\n"}, {1, kFibonacciHead}},
         {
             {"every byte value once: index and choice are not numbers", every_byte_after(255),
              kFibonacciHead + "Fibonacci of 0 using Recursion is 0\n"},
         }},
        {"coin_ways_menu",
         {"3", "1", "2", "5", "5", "2"},
         {{0, kCoinsSize}, {1, kCoinsValues}, {4, kCoinsAmount}, {5, kCoinsMenu}},
         {
             {"every byte value once: the number of denominations is not a number", every_byte_after(255),
              kCoinsSize + "Refused: the number of denominations is missing or not an int\n"},
         }},
        {"breadth_walk",
         {"5", "3", "0", "1", "0", "2", "3", "4"},
         {{0, kGraphVertices}, {1, kGraphEdgeCount}, {2, kGraphEdges}},
         {
             {"every byte value once: no vertex and no edge", every_byte_after(255),
              kGraphEdges + "\nThe contents of graph\nBFS traversal of the graph\nSeparate component count: 0\n"},
         }},
        {"depth_walk",
         {"4", "3", "0", "1", "0", "2", "1", "3"},
         {{0, kGraphVertices}, {1, kGraphEdgeCount}, {2, kGraphEdges}},
         {
             {"every byte value once: no vertex and no edge", every_byte_after(255),
              kGraphEdges + "\nThe contents of graph\n\nSeparate component count: 0\n"},
         }},
        {"hop_distance",
         {"4", "4", "0", "1", "1", "2", "2", "3", "3", "0", "0"},
         {},
         {
             {"every byte value once: no vertex, so no source", every_byte_after(255),
              "Refused: the source vertex is 0, but the graph has no vertices\n"},
         }},
        {"matrix_links",
         {},
         {{0, kMatrixLinks}},
         {
             {"every byte value once is never read", every_byte_after(255), kMatrixLinks},
         }},
        {"island_tally",
         {"1", "1", "0", "0", "1", "1", "0", "1", "0", "0", "0", "1", "1", "0", "0", "0", "0", "0", "1", "1"},
         {},
         {
             {"every byte value once: no cell is a number", every_byte_after(255), "0\n"},
         }},
        {"min_coins",
         {"3", "1", "2", "5", "11"},
         {},
         {
             {"every byte value once: no coin and no amount", every_byte_after(255), "op:-1"},
         }},
        {"frog_hops",
         {"6", "30", "10", "60", "10", "60", "50"},
         {},
         {
             {"every byte value once: no stone", every_byte_after(255), "0\n"},
         }},
        {"least_number",
         {"3", "20", "3", "9", "1", "28", "3"},
         {{3, "2\t9\t9\t\n299\n"}, {5, "2\t9\t9\t\n299\n9\t\n9\n"}},
         {
             {"every byte value once: the number of test cases is not a number", every_byte_after(255), ""},
         }},
        {"quirky_add",
         {"56", "55"},
         {},
         {
             {"every byte value once: no operand is a number", every_byte_after(255), "0\n"},
         }},
        {"tie_ranks",
         {"6", "40", "10", "20", "10", "40", "30"},
         {},
         {
             {"every byte value once: the count is not a number", every_byte_after(255), "\nw: 0\tf1: 0\tf2: 0\n"},
         }},
        {"vote_tally",
         {"3", "4", "a", "X", "b", "X", "c", "Y", "a", "X", "X", "c"},
         {},
         {
             {"every byte value once: the counts are not numbers", every_byte_after(255), "0"},
             {"bytes 128 to 255 and NUL are words like any other",
              "1 2 \xff\x80 \0g \xff\x80 \0g"s,
              "\xff\x80\t\0g\nr1\n\xff\x80\t1\n\0g\t1\n1"s},
         }},
        {"interval_chains",
         {"3", "10", "0", "5", "6", "2", "7", "8", "1", "1"},
         {},
         {
             {"every byte value once: the count is not a number", every_byte_after(255), "\n0\n"},
         }},
        {"string_ops",
         {},
         {{0, kStringOps}},
         {
             {"every byte value once is never read", every_byte_after(255), kStringOps},
         }},
        {"char_overlap",
         {"banana", "ananas"},
         {},
         {
             {"every byte value once: the words share no byte", every_byte_after(255), "0\n"},
             {"bytes 128 to 255 and NUL have counters of their own", "\xff\xff\x80\0 \xff\0\x7f"s,
              "3\n"},
         }},
    };
}

// ---- the generated cases ---------------------------------------------------------

class Robustness : public testing::TestWithParam<Program> {};

// Where standard input is in text mode (Windows), a byte 0x1A ends it too: the
// run must then be the one of the input cut there, whatever follows the byte.
// The byte comes right after a token, so that where a word is read it ends the
// word as well.
TEST_P(Robustness, InputEndingAtEveryToken) {
    const Program& p = GetParam();
    for (std::size_t k = 0; k <= p.tokens.size(); ++k) {
        const std::string cut = join(p.tokens, k);
        const std::string out =
            expect_robust(p, "input ending before token " + std::to_string(k), cut, fixed_before(p, k));
        if (!testing_support::text_mode_streams()) continue;
        std::string ended = cut;
        if (!ended.empty()) ended.pop_back();  // the separator after token k - 1
        ended += "\x1a ";
        for (std::size_t j = k; j < p.tokens.size(); ++j) ended += p.tokens[j] + " ";
        SCOPED_TRACE(p.deliverable + ": a byte 0x1A before token " + std::to_string(k));
        EXPECT_EQ(run_clean(p.deliverable, ended, kLimit).out, out);
    }
}

TEST_P(Robustness, GarbageAtEveryToken) {
    const Program& p = GetParam();
    const std::vector<std::pair<std::string, std::string>> garbage = {
        {"x", "a letter"},
        {"-", "a lone minus sign"},
        {"1e5", "a number with an exponent"},
        {"3.5", "a number with a fraction"},
        {"\x80\x9f\xc3\xa9\xfe\xff", "bytes 128 to 255"},
        {"\0\0x"s, "NUL bytes"},
    };
    for (std::size_t k = 0; k < p.tokens.size(); ++k)
        for (const auto& [token, what] : garbage) expect_robust_with(p, k, token, what);
}

TEST_P(Robustness, ExtremeNumberAtEveryToken) {
    const Program& p = GetParam();
    const std::vector<std::string> extremes = {"0",           "-1",          "2147483647",          "2147483648",
                                               "-2147483648", "-2147483649", "99999999999999999999", "-0"};
    for (std::size_t k = 0; k < p.tokens.size(); ++k)
        for (const std::string& value : extremes) expect_robust_with(p, k, value, value);
}

TEST_P(Robustness, MillionCharacterTokenAtEveryToken) {
    const Program& p = GetParam();
    for (std::size_t k = 0; k < p.tokens.size(); ++k) {
        expect_robust_with(p, k, std::string(1000000, 'q'), "a million letters");
        expect_robust_with(p, k, std::string(1000000, '7'), "a million digits");
    }
}

TEST_P(Robustness, HostileInputsOfTheProgram) {
    const Program& p = GetParam();
    for (const Hostile& c : p.hostile) {
        SCOPED_TRACE(p.deliverable + ": " + c.label);
        const RunResult run = run_clean(p.deliverable, c.input, kLimit);
        std::string why;
        EXPECT_TRUE(allowed_output::allowed(p.deliverable, c.input, c.expected, run.out, &why)) << why;
        expect_refusal_is_the_last_line(run.out);
    }
}

// Carriage returns are whitespace to formatted extraction, and text-mode input
// drops the one before each line feed: CR LF line ends read as plain ones on
// every build.
TEST_P(Robustness, CarriageReturnLineFeedLineEndsReadAsLineFeeds) {
    const Program& p = GetParam();
    const std::string input = join(p.tokens, p.tokens.size());
    std::string with_crlf;
    for (char c : input) with_crlf += c == '\n' ? "\r\n" : std::string(1, c);
    SCOPED_TRACE(p.deliverable + ": the valid input with CR LF line ends");
    EXPECT_EQ(run_clean(p.deliverable, with_crlf, kLimit).out, run_clean(p.deliverable, input, kLimit).out);
}

INSTANTIATE_TEST_SUITE_P(Programs, Robustness, testing::ValuesIn(programs()),
                         [](const testing::TestParamInfo<Program>& info) { return info.param.deliverable; });

// ---- the sanitizer build itself --------------------------------------------------

#ifdef LEAK_PROBE
// A program that loses memory must fail under the sanitizer build: this shows
// that LeakSanitizer runs, with the options the test preset sets, wherever the
// suite runs (a sandbox that forbids ptrace turns leak checks off silently).
TEST(SanitizerBuild, ReportsAProgramThatLosesMemory) {
    const RunResult run = testing_support::run_program(LEAK_PROBE, "", kLimit);
    EXPECT_NE(run.exit_status, 0);
    EXPECT_NE(run.err.find("LeakSanitizer: detected memory leaks"), std::string::npos) << run.err;
}
#endif

}  // namespace

// Trace points in a learner's own solution (include/exercise/trace.h and
// exercise_trace.py, docs/trace.md): a learner's subsequence_menu in C++ and in
// Python writes the trace of its fixture byte for byte, a cell without a rule
// written with '%'; the last line after exit(); the bound; right solutions
// named as docs/trace.md says trace as the collection does, and the page quotes
// lines they write; every event alike
// through the header and the module; and the collection's own programs, built
// with the learner's header in place of common/trace.h, writing the traces of
// the collection's traced programs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Traced {
    testing_support::RunResult run;
    std::string trace;
};

// Runs `command` on `input` with EXERCISE_TRACE_FILE set (and the module's
// folder on PYTHONPATH); returns what it printed and the trace it wrote.
Traced traced(const std::vector<std::string>& command, const std::string& input) {
    static int runs = 0;
    const std::string path =
        ::testing::TempDir() + "learner_trace_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
    setenv("EXERCISE_TRACE_FILE", path.c_str(), 1);
    setenv("PYTHONPATH", MODULE_DIR, 1);
    Traced result{testing_support::run_command(command, input), read_file(path)};
    unsetenv("EXERCISE_TRACE_FILE");
    std::remove(path.c_str());
    EXPECT_EQ(result.run.err, "") << command.back();
    return result;
}

// A learner's run, which ends with status 0.
Traced learner_run(const std::vector<std::string>& command, const std::string& input) {
    Traced result = traced(command, input);
    EXPECT_EQ(result.run.exit_status, 0) << command.back();
    return result;
}

struct Learner {
    std::string language;
    std::vector<std::string> command;
};

bool have_python() { return !std::string(PYTHON).empty(); }
#define SKIP_PYTHON_IF_ABSENT() \
    if (!have_python()) GTEST_SKIP() << "no python3 was found: the C++ header was tested, the Python module not"

// The learner's subsequence_menu in each language; Python where an interpreter was found.
std::vector<Learner> learners() {
    std::vector<Learner> all = {{"C++", {LEARNER_DIR "/learner_lcs"}}};
    if (have_python()) all.push_back({"Python", {PYTHON, LEARNER_SOURCES "/lcs.py"}});
    return all;
}

std::string fixture(const std::string& name) { return read_file(LEARNER_SOURCES "/" + name); }

// Each line without its location: what the header and the module must agree on.
std::string without_locations(const std::string& trace) {
    std::string kept;
    for (const std::string& line : lines_of(trace)) {
        const std::size_t name_end = line.find(' '), location_end = line.find(' ', name_end + 1);
        kept += line.substr(0, name_end) + line.substr(location_end) + "\n";
    }
    return kept;
}

// The trace with the line of trace.cpp taken out of its first and last lines,
// which name the line that writes them.
std::string without_channel_lines(std::string trace) {
    const std::regex channel("^(trace|end) trace\\.cpp:[0-9]+ ");
    const std::size_t last_start = trace.size() > 1 ? trace.rfind('\n', trace.size() - 2) + 1 : 0;
    const std::string last = trace.substr(last_start);
    const std::size_t first_end = trace.find('\n') + 1;
    return std::regex_replace(trace.substr(0, first_end), channel, "$1 trace.cpp ") +
           trace.substr(first_end, last_start - first_end) + std::regex_replace(last, channel, "$1 trace.cpp ");
}

TEST(LearnerTrace, ASolutionWritesTheTraceOfItsFixture) {
    struct Case {
        std::string label, input, cpp_fixture, python_fixture;
    };
    const std::vector<Case> cases = {
        {"memoization: rules, cells read, calls, a hit", "ab\nca\n1\n", "lcs_memoization.trace",
         "lcs_memoization_py.trace"},
        {"tabulation: cells read without a rule, base cells with neither", "ab\nca\n2\n", "lcs_tabulation.trace",
         "lcs_tabulation_py.trace"},
    };
    for (const Learner& learner : learners()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(learner.language + ", " + c.label);
            const Traced run = learner_run(learner.command, c.input);
            EXPECT_EQ(run.trace, fixture(learner.language == "C++" ? c.cpp_fixture : c.python_fixture));
        }
    }
    SKIP_PYTHON_IF_ABSENT();
}

// Equal words are answered and the program ends by exit() (sys.exit()): the
// trace still has its last line.
TEST(LearnerTrace, ExitWritesTheLastLine) {
    for (const Learner& learner : learners()) {
        SCOPED_TRACE(learner.language);
        const std::vector<std::string> lines =
            lines_of(fixture(learner.language == "C++" ? "lcs_memoization.trace" : "lcs_memoization_py.trace"));
        const std::string end = std::regex_replace(lines.back(), std::regex(" [0-9]+ [0-9]+$"), " 0 0");
        const Traced run = learner_run(learner.command, "abc\nabc\n");
        EXPECT_EQ(run.run.out, "Input first string\nInput second string\n"
                               "The strings are same so length of longest subsequence string is: 3\n");
        EXPECT_EQ(run.trace, lines.front() + "\n" + end + "\n");
    }
    SKIP_PYTHON_IF_ABSENT();
}

// Without the variable, or with a file that cannot be opened, nothing is
// written and the program runs as it would without its trace points.
TEST(LearnerTrace, WithoutAFileToWriteTheProgramRunsAsEver) {
    const std::string unopenable = ::testing::TempDir() + "no_such_folder/steps.txt";
    for (const Learner& learner : learners()) {
        SCOPED_TRACE(learner.language);
        for (const bool set : {false, true}) {
            if (set) setenv("EXERCISE_TRACE_FILE", unopenable.c_str(), 1);
            setenv("PYTHONPATH", MODULE_DIR, 1);
            const testing_support::RunResult run = testing_support::run_command(learner.command, "ab\nca\n1\n");
            unsetenv("EXERCISE_TRACE_FILE");
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out.substr(run.out.rfind(':')), ": 1\n") << run.out;
        }
    }
    SKIP_PYTHON_IF_ABSENT();
}

// Past 100,000 events a learner's program only counts: the total is exact.
TEST(LearnerTrace, ARunBeyondTheBoundWritesItsFirstPartAndCountsTheRest) {
    std::string x, y;
    for (int k = 0; k < 400; ++k) x += static_cast<char>('a' + k % 26);
    for (int k = 0; k < 300; ++k) y += static_cast<char>('a' + k % 7);
    // The round, the table, a label per character, every cell and the answer.
    const long long total = 1 + 1 + 400 + 300 + 401LL * 301 + 1;
    for (const Learner& learner : learners()) {
        SCOPED_TRACE(learner.language);
        const Traced run = learner_run(learner.command, x + "\n" + y + "\n2\n");
        const std::vector<std::string> lines = lines_of(run.trace);
        ASSERT_EQ(lines.size(), 100002U);
        EXPECT_EQ(lines[100000].substr(0, 5), "cell ");
        EXPECT_TRUE(std::regex_match(lines.back(), std::regex("end trace\\.cpp:[0-9]+ " + std::to_string(total) +
                                                              " 100000")))
            << lines.back();
    }
    SKIP_PYTHON_IF_ABSENT();
}

struct Solution {
    std::string label, deliverable;
    std::vector<std::string> command;
    std::string input;
};

// Right solutions whose tables, calls and events are named as docs/trace.md
// tells a learner to name them, with what they are run on.
std::vector<Solution> named_solutions() {
    std::vector<Solution> all = {
        {"memoization", "subsequence_menu", {LEARNER_DIR "/learner_lcs"}, "ab\nca\n1\n"},
        {"recursion", "subsequence_menu", {LEARNER_DIR "/learner_lcs"}, "ab\nca\n3\n"},
        {"a walk", "breadth_walk", {LEARNER_DIR "/learner_bfs"}, read_file(EXAMPLES_DIR "/breadth_walk.txt")},
    };
    if (have_python())
        all.push_back({"greedy decisions in Python", "fraction_fill", {PYTHON, LEARNER_SOURCES "/fraction.py"},
                       read_file(EXAMPLES_DIR "/fraction_fill.txt")});
    return all;
}

// A right solution named as the page says prints what the collection's program
// prints and traces what it traces, event for event (the locations are its own).
TEST(LearnerTrace, ARightSolutionNamedAsTheGuideSaysTracesAsTheCollection) {
    for (const Solution& solution : named_solutions()) {
        SCOPED_TRACE(solution.deliverable + ", " + solution.label);
        const Traced learner = learner_run(solution.command, solution.input);
        const Traced collection = traced({TRACED_DIR "/" + solution.deliverable}, solution.input);
        EXPECT_EQ(learner.run.out, collection.run.out);
        EXPECT_EQ(without_locations(learner.trace), without_locations(collection.trace));
    }
    SKIP_PYTHON_IF_ABSENT();
}

// The trace lines that docs/trace.md quotes in "One step of each kind" are
// lines that the files it names write.
TEST(LearnerTrace, ThePageQuotesLinesTheSolutionsWrite) {
    std::string written;
    for (const Solution& solution : named_solutions()) written += learner_run(solution.command, solution.input).trace;
    written += learner_run({LEARNER_DIR "/learner_lcs"}, "ab\nca\n2\n").trace;
    const std::string page = read_file(TRACE_DOC);
    const std::size_t from = page.find("### One step of each kind");
    ASSERT_NE(from, std::string::npos);
    const std::string section = page.substr(from, page.find("\n## ", from) - from);
    const std::regex quoted("^    [a-z]+ [a-z_]+\\.(cpp|py):[0-9]+ .*$");
    int found = 0;
    for (const std::string& line : lines_of(section)) {
        if (!std::regex_match(line, quoted)) continue;
        ++found;
        if (line.find(".py:") != std::string::npos && !have_python()) continue;
        EXPECT_NE(written.find(line.substr(4) + "\n"), std::string::npos) << "not written: " << line;
    }
    EXPECT_GT(found, 0) << "no quoted lines in the section";
    SKIP_PYTHON_IF_ABSENT();
}

// Every event constructor, with the texts and reals hardest to write: the
// header's trace is the fixture, and the module's is the same event for event.
TEST(LearnerTrace, EveryEventIsWrittenAlikeByTheHeaderAndTheModule) {
    const Traced cpp = learner_run({LEARNER_DIR "/learner_events"}, "");
    EXPECT_EQ(cpp.trace, fixture("events.trace"));
    SKIP_PYTHON_IF_ABSENT();
    const Traced python = learner_run({PYTHON, LEARNER_SOURCES "/events.py"}, "");
    EXPECT_EQ(without_locations(python.trace), without_locations(cpp.trace));
    const std::vector<std::string> lines = lines_of(python.trace);
    ASSERT_GT(lines.size(), 30U);
    EXPECT_EQ(lines[1], "round events.py:14 1 dp") << "the caller's file and line";
    EXPECT_EQ(lines[21], "call events.py:8 depth 0 2,-2") << "a call's line is its function's";
}

// The collection's programs built with the learner's header in place of their
// own trace points write the collection's traces, byte for byte but the line
// of trace.cpp in the first and last lines: the same points, the same format,
// the same bound and the same last line however the run ends.
TEST(LearnerHeader, TheCollectionsProgramsTraceAlikeThroughIt) {
    struct Case {
        std::string deliverable, input;
    };
    std::vector<Case> cases = {
        {"subsequence_menu", "ab\nca\n1\n"},
        {"subsequence_menu", "ab\nca\n3\n"},
        {"subsequence_menu", "abcdefghij\nklmnopqrst\n3\n"},  // beyond the bound
        {"edit_distance_menu", "kitten sitting\n1\n"},
        {"knapsack_menu", "2\n1 2\n3 4\n3\n2\n1\n3\n"},
        {"knapsack_menu", "1\n3\n4\n5\n"},  // an invalid choice ends by exit
        {"fibonacci_menu", "6\n1\n"},
        {"fibonacci_menu", "5\n3\n"},
        {"coin_ways_menu", "3\n1 2 3\n4\n1\n"},
        {"coin_ways_menu", "1\n1\n2147483647\n3\n"},  // a refusal of a table too large
        {"breadth_walk", "2 5\n"},                    // an edge count beyond the limit exits
        {"vote_tally", "2 2\n%a\xC3\xA9 g%\nb X\n%a\xC3\xA9 X\n"},
    };
    for (const char* deliverable :
         {"subsequence_menu", "edit_distance_menu", "knapsack_menu", "fibonacci_menu", "coin_ways_menu", "min_coins",
          "frog_hops", "breadth_walk", "depth_walk", "hop_distance", "matrix_links", "island_tally", "job_deadlines",
          "fraction_fill", "activity_pick", "least_number", "quirky_add", "tie_ranks", "vote_tally",
          "interval_chains", "string_ops", "char_overlap"})
        cases.push_back({deliverable, read_file(std::string(EXAMPLES_DIR) + "/" + deliverable + ".txt")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deliverable + " on\n" + c.input);
        const Traced collection = traced({TRACED_DIR "/" + c.deliverable}, c.input);
        const Traced header = traced({LEARNER_DIR "/header/" + c.deliverable}, c.input);
        EXPECT_EQ(header.run.out, collection.run.out);
        EXPECT_GT(lines_of(collection.trace).size(), 1U);
        EXPECT_EQ(header.run.exit_status, collection.run.exit_status);
        EXPECT_EQ(without_channel_lines(header.trace), without_channel_lines(collection.trace));
    }
}

}  // namespace

// exercise_check: its parts (the choices behind every input, the shrinking, the
// runner) and the whole tool against the collection's own programs, against
// small solutions with one planted fault each, against commands that misbehave,
// and against wrong use.

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "check/exercises/draw.h"
#include "check/exercises/exercises.h"
#include "check/system/process.h"
#include "check/report/report_files.h"
#include "check/shrink.h"
#include "tests/support/build_kind.h"

namespace {

using namespace exercise_check;
using namespace std::chrono_literals;

const std::string kBin = PROGRAM_DIR;
const std::string kSolutions = SOLUTION_DIR;
const std::string kSolutionSources = SOLUTION_SOURCE_DIR;
const std::string kCheck = kBin + "/exercise_check";

using testing_support::kSanitized;

const std::vector<std::string> kDeliverables = {
    "subsequence_menu", "edit_distance_menu", "knapsack_menu", "fibonacci_menu", "coin_ways_menu",
    "breadth_walk",     "depth_walk",         "hop_distance",  "matrix_links",   "island_tally",
    "job_deadlines",    "fraction_fill",      "activity_pick", "min_coins",      "frog_hops",
    "least_number",     "quirky_add",         "tie_ranks",     "vote_tally",     "interval_chains",
    "string_ops",       "char_overlap"};

struct CheckRun {
    int status = -1;
    std::string out, err;
};

// Runs exercise_check with `args`, without the scale tier unless `scale`; the
// checker itself must always end cleanly.
CheckRun check(const std::vector<std::string>& args, bool scale = false) {
    std::vector<std::string> argv = {kCheck};
    if (!scale) argv.push_back("--no-scale");
    argv.insert(argv.end(), args.begin(), args.end());
    const Outcome o = run_command(argv, "", wall_limit(600s, 64u << 20));
    EXPECT_TRUE(o.exited_cleanly()) << "exercise_check did not end cleanly: " << o.start_error << " signal "
                                    << o.signal << (o.timed_out ? " (timed out)" : "");
    return {o.exit_status, o.out, o.err};
}

// The value after "<key>" up to the end of its line, in a report.
std::string field(const std::string& report, const std::string& key) {
    const std::size_t at = report.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return report.substr(from, report.find('\n', from) - from);
}

// A report after its first line, which says whether its runs were isolated
// ("isolated: ..." or "not isolated: ..."); "" when it has no such line.
std::string after_isolation_line(const std::string& report) {
    const std::size_t end = report.find('\n');
    const bool said = report.rfind("isolated: ", 0) == 0 || report.rfind("not isolated: ", 0) == 0;
    return said && end != std::string::npos ? report.substr(end + 1) : "";
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t token_count(const std::string& text) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string t; in >> t;) ++count;
    return count;
}

// Starts argv (its first word a path) with standard input, output and error on
// /dev/null, not waited for: for tests that signal the checker while it runs.
pid_t start_quietly(std::vector<std::string> argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

// ---- the choices behind every input -------------------------------------------------

TEST(CheckDraw, ChoicesCountOutwardFromTheValueNearestZero) {
    struct Row {
        long long lo, hi;
        std::vector<long long> order;
    };
    const std::vector<Row> rows = {
        {-2, 3, {0, 1, -1, 2, -2, 3}},
        {5, 9, {5, 6, 7, 8, 9}},
        {-9, -6, {-6, -7, -8, -9}},
        {-3, 1, {0, 1, -1, -2, -3}},
        {7, 7, {7}},
    };
    for (const Row& row : rows) {
        for (std::size_t k = 0; k < row.order.size(); ++k) {
            EXPECT_EQ(outward_value(k, row.lo, row.hi), row.order[k])
                << "[" << row.lo << ", " << row.hi << "] #" << k;
            EXPECT_EQ(outward_index(row.order[k], row.lo, row.hi), k) << row.order[k];
        }
    }
    // The int range: its ends are the last choices, the one of the longer side last.
    EXPECT_EQ(outward_value(4294967295u, INT_MIN, INT_MAX), INT_MIN);
    EXPECT_EQ(outward_value(4294967293u, INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(outward_index(INT_MAX, INT_MIN, INT_MAX), 4294967293u);
    EXPECT_EQ(outward_index(INT_MIN, INT_MIN, INT_MAX), 4294967295u);
}

TEST(CheckDraw, TheGeneratorGivesTheSameNumbersOnEveryBuild) {
    Random one(1);
    EXPECT_EQ(one.next(), 12966619160104079557u);
    EXPECT_EQ(one.next(), 9600361134598540522u);
    EXPECT_EQ(one.next(), 10590380919521690900u);
    Random zero(0);
    EXPECT_EQ(zero.below(1000), 420u);
}

TEST(CheckDraw, ReplayedChoicesBuildTheSameInputAndShorterOnesStayValid) {
    for (const Exercise& e : exercises()) {
        Random rng(7);
        for (int k = 0; k < 50; ++k) {
            Draw d = Draw::random(rng, 20);
            const std::optional<std::string> input = e.build(d);
            EXPECT_EQ(build_input(e, d.choices(), 20), input) << e.name;
            // Any prefix of the choices still builds an input (the rest read as 0).
            Draw::Choices prefix(d.choices().begin(),
                                 d.choices().begin() + static_cast<std::ptrdiff_t>(d.choices().size() / 2));
            Draw::Choices used;
            const std::optional<std::string> shorter = build_input(e, prefix, 20, &used);
            if (shorter) {
                EXPECT_EQ(build_input(e, used, 20), shorter) << e.name;
            }
        }
    }
}

TEST(CheckDraw, EveryNamedEdgeCaseIsBuiltExactlyAsWritten) {
    ASSERT_EQ(exercises().size(), kDeliverables.size());
    for (const std::string& name : kDeliverables) {
        const Exercise* e = find_exercise(name);
        ASSERT_NE(e, nullptr) << name;
        const std::vector<NamedCase> named = e->named(100);
        EXPECT_FALSE(named.empty()) << name;
        for (const NamedCase& c : named) {
            SCOPED_TRACE(name + ": " + c.label);
            EXPECT_EQ(c.error, "");
            EXPECT_EQ(build_input(*e, c.choices, 100), c.input);
        }
    }
    // A bound below a case's size leaves the case out rather than cutting it.
    for (const NamedCase& c : find_exercise("subsequence_menu")->named(10))
        if (c.label == "two words of 99 characters, memoization") {
            EXPECT_NE(c.error, "");
        }
}

// --max-size bounds the lists and words of every exercise up to its value, past
// the 100 of its default, where the exercise sets no lower bound of its own.
TEST(CheckDraw, MaxSizeBoundsEveryListUpToItsValue) {
    struct Row {
        std::string name;
        std::size_t token;  // the token that holds the list's length (or is the word)
        bool word;
    };
    const std::vector<Row> rows = {{"tie_ranks", 0, false},   {"knapsack_menu", 0, false},
                                   {"job_deadlines", 1, false}, {"min_coins", 0, false},
                                   {"char_overlap", 0, true},   {"breadth_walk", 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Exercise& e = *find_exercise(row.name);
        for (std::size_t bound : {10u, 300u}) {
            Random rng(3);
            std::size_t longest = 0;
            for (int k = 0; k < 300; ++k) {
                Draw d = Draw::random(rng, bound);
                const std::optional<std::string> input = e.build(d);
                if (!input) continue;
                std::istringstream in(*input);
                std::vector<std::string> tokens;
                for (std::string t; in >> t;) tokens.push_back(t);
                if (tokens.size() <= row.token) continue;
                const std::string& t = tokens[row.token];
                longest = std::max<std::size_t>(longest, row.word ? t.size() : std::stoul(t));
            }
            EXPECT_LE(longest, bound);
            EXPECT_GT(longest, bound * 3 / 4);
        }
    }
}

// ---- shrinking ---------------------------------------------------------------------

TEST(CheckShrink, ReachesTheSmallestSequenceThatStillFails) {
    ShrinkSteps<std::uint64_t> steps;
    steps.still_fails = [](const std::vector<std::uint64_t>& s) -> std::optional<std::vector<std::uint64_t>> {
        for (std::uint64_t v : s)
            if (v >= 7) return s;
        return std::nullopt;
    };
    steps.simpler = [](std::uint64_t v) {
        std::vector<std::uint64_t> lower;
        if (v > 0) lower = {0, v / 2, v - 1};
        return lower;
    };
    steps.less = [](std::uint64_t a, std::uint64_t b) { return a < b; };
    EXPECT_EQ(shrink<std::uint64_t>({3, 9, 1, 12, 0}, steps, ShrinkBudget{}), std::vector<std::uint64_t>{7});
    // The budget ends the work even when every step would help.
    std::size_t tried = 0;
    shrink<std::uint64_t>({1000000}, steps, ShrinkBudget{5, 60s}, &tried);
    EXPECT_EQ(tried, 5u);
}

// ---- the runner ----------------------------------------------------------------------

TEST(CheckProcess, EveryWayACommandEndsComesBackInTime) {
    const std::string big(1 << 20, 'x');
    struct Row {
        std::string label, script, input;
        std::size_t cap;
        bool timed_out, capped;
        int signal, status;
        std::string out;
    };
    const std::vector<Row> rows = {
        {"echoes its input", "cat", "a b\n", 1000, false, false, 0, 0, "a b\n"},
        {"never reads a large input", "echo done", big, 1000, false, false, 0, 0, "done\n"},
        {"closes its output and goes on", "exec >&-; cat >/dev/null", big, 1000, false, false, 0, 0, ""},
        {"writes without end", "yes", "", 100000, false, true, 0, -1, ""},
        {"hangs", "sleep 30", "", 1000, true, false, 0, -1, ""},
        // Judged on what it wrote by its end; the child is ended.
        {"leaves a child holding its output", "sleep 30 & echo started", "", 1000, false, false, 0, 0,
         "started\n"},
        {"leaves a child that writes on", "(sleep 0.1; echo late; sleep 30) & echo started", "", 1000, false,
         false, 0, 0, "started\nlate\n"},
        {"crashes", "kill -SEGV $$", "", 1000, false, false, SIGSEGV, -1, ""},
        {"ends with a status", "cat >/dev/null; exit 3", "x", 1000, false, false, 0, 3, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const auto start = std::chrono::steady_clock::now();
        const Outcome o = run_command({"/bin/sh", "-c", row.script}, row.input, wall_limit(1500ms, row.cap));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
        EXPECT_EQ(o.start_error, "");
        EXPECT_EQ(o.timed_out, row.timed_out);
        EXPECT_EQ(o.output_capped, row.capped);
        EXPECT_EQ(o.signal, row.signal);
        EXPECT_EQ(o.exit_status, row.status);
        EXPECT_EQ(o.held_output, row.label.find("leaves a child") == 0);
        if (row.capped) {
            EXPECT_LE(o.out.size(), row.cap);
        } else {
            EXPECT_EQ(o.out, row.out);
        }
    }
    const Outcome missing = run_command({"/no/such/program"}, "", wall_limit(1s, 1000));
    EXPECT_NE(missing.start_error.find("cannot start /no/such/program"), std::string::npos)
        << missing.start_error;
}

// Each limit of a run ends it whole and says which one it was; the figures
// (processor time, peak memory) come back for every run.
TEST(CheckProcess, EachLimitEndsTheRunAndIsNamed) {
    const std::string probe = kSolutions + "/limits_probe";
    const std::string big_file = testing::TempDir() + "check_big_" + std::to_string(getpid());
    enum Ended { cleanly, by_memory, by_processes, by_file_size, by_cpu, by_wall };
    struct Row {
        std::string label;
        std::vector<std::string> argv;
        Limits limits;
        Ended ended;
    };
    // A wall backstop far beyond the processor time, so that a loaded machine still spins into the limit.
    const auto limits = [](std::uint64_t memory_mib, unsigned processes, std::uint64_t file_size,
                           std::chrono::milliseconds cpu, std::chrono::milliseconds wall = 10s) {
        Limits l = wall_limit(wall, 1 << 20);
        l.memory = memory_mib << 20;
        l.processes = processes;
        l.file_size = file_size;
        l.cpu = cpu;
        l.no_core_files = true;
        return l;
    };
    const std::vector<Row> rows = {
        {"allocates without end", {probe, "allocate", "0"}, limits(64, 0, 0, 0ms), by_memory},
        {"starts processes that stay", {"/bin/sh", "-c", "for i in 1 2 3 4 5 6 7 8 9 10; do sleep 30 & done; wait"},
         limits(0, 6, 0, 0ms), by_processes},
        {"starts threads", {probe, "threads", "12"}, limits(0, 6, 0, 0ms), by_processes},
        {"writes a file past the limit", {"/bin/sh", "-c", "exec head -c 3000000 /dev/zero >" + big_file},
         limits(0, 0, 1 << 20, 0ms), by_file_size},
        {"spins", {"/bin/sh", "-c", "while :; do :; done"}, limits(0, 0, 0, 400ms), by_cpu},
        // The time of the children it waited for counts while it runs.
        {"spins in short-lived children",
         {"/bin/sh", "-c", "while :; do sh -c 'i=0; while [ $i -lt 2000 ]; do i=$((i+1)); done'; done"},
         limits(0, 0, 0, 400ms), by_cpu},
        // Waiting costs no processor time: only the wall backstop ends it.
        {"sleeps past its processor time", {"sleep", "30"}, limits(0, 0, 0, 300ms, 900ms), by_wall},
        {"sleeps within its limits", {"sleep", "0.5"}, limits(64, 6, 1 << 20, 300ms), cleanly},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const auto start = std::chrono::steady_clock::now();
        const Outcome o = run_command(row.argv, "", row.limits);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
        EXPECT_EQ(o.start_error, "");
        EXPECT_EQ(o.memory_exceeded, row.ended == by_memory);
        EXPECT_EQ(o.too_many_processes, row.ended == by_processes);
        EXPECT_EQ(o.file_size_exceeded, row.ended == by_file_size);
        EXPECT_EQ(o.timed_out, row.ended == by_cpu || row.ended == by_wall);
        EXPECT_EQ(o.cpu_limit_hit, row.ended == by_cpu);
        EXPECT_EQ(o.exited_cleanly(), row.ended == cleanly);
        EXPECT_EQ(o.signal, row.ended == by_file_size ? SIGXFSZ : 0) << "the signal of a run the checker ended";
        EXPECT_TRUE(o.cpu_measured);
        if (row.ended == by_memory) {
            EXPECT_GT(o.peak_memory, row.limits.memory);
        }
        if (row.ended == by_cpu) {
            EXPECT_GE(o.cpu, row.limits.cpu);
            EXPECT_LT(o.elapsed, row.limits.wall);
        }
        if (row.ended == by_wall || row.ended == cleanly) {
            EXPECT_LT(o.cpu, 150ms) << "a sleeper's processor time";
            EXPECT_GE(o.elapsed, row.ended == by_wall ? row.limits.wall - 10ms : 500ms);
            EXPECT_EQ(o.counted_time(), o.cpu);
        }
    }
    std::remove(big_file.c_str());
}

// The figures of a run that ends by itself: its peak memory, the processor time
// of the short-lived children it waited for, the variables it was given and
// the limits it runs under.
TEST(CheckProcess, ARunComesBackWithItsFiguresAndItsEnvironment) {
    const Outcome held = run_command({kSolutions + "/limits_probe", "allocate", "100", "300"}, "",
                                     wall_limit(20s, 1 << 20));
    EXPECT_TRUE(held.exited_cleanly()) << held.exit_status;
    EXPECT_GE(held.peak_memory, std::uint64_t{100} << 20);
    // Not counted twice; a sanitizer build's allocator keeps about as much again beside it.
    EXPECT_LT(held.peak_memory, std::uint64_t{kSanitized ? 300 : 160} << 20);
    // The same without holding it: ended before the first look, the figure is its own high-water mark.
    const Outcome brief = run_command({kSolutions + "/limits_probe", "allocate", "100", "0"}, "",
                                      wall_limit(20s, 1 << 20));
    EXPECT_GE(brief.peak_memory, std::uint64_t{100} << 20);

    // The same work done by the shell itself and by six short-lived children it waits for.
    const std::string count = "i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done";
    const Outcome itself = run_command({"/bin/sh", "-c", "for k in 1 2 3 4 5 6; do " + count + "; done"}, "",
                                       wall_limit(60s, 1 << 20));
    const Outcome children = run_command(
        {"/bin/sh", "-c", "for k in 1 2 3 4 5 6; do sh -c '" + count + "'; done"}, "", wall_limit(60s, 1 << 20));
    EXPECT_TRUE(itself.exited_cleanly() && children.exited_cleanly());
    EXPECT_GT(itself.cpu, 20ms);
    EXPECT_GT(children.cpu, itself.cpu / 2) << "the time of the children the run waited for";

    Limits limits = wall_limit(20s, 1 << 20);
    limits.file_size = 1 << 20;
    limits.no_core_files = true;
    const Outcome env = run_command({"/bin/sh", "-c", "printf '%s|%s|' \"$CHECK_VALUE\" \"$HOME\"; ulimit -c; ulimit -f"},
                                    "", limits, {{"CHECK_VALUE", "a b 'c'"}, {"HOME", "/nowhere"}});
    EXPECT_EQ(env.out, "a b 'c'|/nowhere|0\n2048\n") << "ulimit -f counts blocks of 512 bytes";
}

// ---- the collection against itself -----------------------------------------------------

// 100 cases each (the edge cases and random ones): about a second per program
// here, longer under the sanitizers.
class EveryDeliverable : public testing::TestWithParam<std::string> {};

TEST_P(EveryDeliverable, AgreesWithItself) {
    const CheckRun r = check({GetParam(), "--cases", "100", "--", kBin + "/" + GetParam()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(GetParam() + ": agrees on all "), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(ExerciseCheck, EveryDeliverable, testing::ValuesIn(kDeliverables),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

// ---- planted faults --------------------------------------------------------------------

struct Fault {
    std::string deliverable;
    std::string what;
    std::size_t smallest;  // tokens of the smallest input that shows the fault
    std::string verdict = "wrong answer: its output differs from the collection's";
};

// Tokens of the smallest showing input: tie_ranks "1 v" (one rank and its tab),
// job_deadlines "1 1 d p" (one job, one slot), activity_pick "1 2 s f s f" (two
// touching activities), fraction_fill "1 2 w v w v c" (two whole items whose
// values add up beyond int).
const std::vector<Fault> kFaults = {
    {"tie_ranks", "the tab after the last rank is missing", 2,
     "presentation error: its output differs from the collection's only in whitespace or the prompts' text; "
     "every number agrees"},
    {"job_deadlines", "the slot table is one slot short", 4},
    {"activity_pick", "> where >= belongs", 6},
    {"fraction_fill", "the values of whole items added in a wrapping 32-bit int", 7},
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.deliverable; }

class PlantedFault : public testing::TestWithParam<Fault> {};

TEST_P(PlantedFault, TheSolutionAgreesWithoutIt) {
    const Fault& f = GetParam();
    const CheckRun r = check({f.deliverable, "--", kSolutions + "/solution_" + f.deliverable});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_P(PlantedFault, IsFoundAndShrunkToAFewTokens) {
    const Fault& f = GetParam();
    SCOPED_TRACE(f.what);
    const std::string faulty = kSolutions + "/faulty_" + f.deliverable;
    const CheckRun r = check({f.deliverable, "--", faulty});
    ASSERT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(f.deliverable + ": " + f.verdict), std::string::npos) << r.out;
    EXPECT_NE(field(r.out, "first difference: line "), "") << r.out;
    EXPECT_EQ(field(r.out, "seed: "), "1");

    const std::string saved = field(r.out, "input written to ");
    ASSERT_NE(saved, "") << r.out;
    const std::string input = file_text(saved);
    EXPECT_LE(token_count(input), f.smallest + 2) << input;
    EXPECT_GE(token_count(input), f.smallest) << input;

    // The replay shows the same difference, and the solution without its fault passes it.
    const CheckRun again = check({f.deliverable, "--input", saved, "--", faulty});
    EXPECT_EQ(again.status, 1) << again.out;
    EXPECT_EQ(field(again.out, "first difference: "), field(r.out, "first difference: "));
    EXPECT_EQ(field(again.out, "input in "), saved) << "a replay writes no new copy of its input";
    EXPECT_EQ(field(again.out, "input written to "), "");
    const CheckRun fixed =
        check({f.deliverable, "--input", saved, "--", kSolutions + "/solution_" + f.deliverable});
    EXPECT_EQ(fixed.status, 0) << fixed.out;
    std::remove(saved.c_str());
}

INSTANTIATE_TEST_SUITE_P(ExerciseCheck, PlantedFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& p) { return p.param.deliverable; });

// A prompt without its trailing space, every number right: a presentation error,
// shrunk like a difference, with the first difference; --strict makes it a wrong
// answer and reaches the replay; a wrong count beside the same slip stays a wrong answer.
TEST(ExerciseCheck, APromptSlipIsAPresentationErrorAndAWrongNumberIsNot) {
    struct Row {
        std::string solution;
        std::vector<std::string> options;
        std::string verdict;
    };
    const std::vector<Row> rows = {
        {"prompt_slip_coin_ways_menu", {},
         "coin_ways_menu: presentation error: its output differs from the collection's only in whitespace or the "
         "prompts' text; every number agrees (--strict counts this as a wrong answer), on case 1 of 20, shrunk "
         "from the edge case \""},
        {"prompt_slip_coin_ways_menu", {"--strict"},
         "coin_ways_menu: wrong answer: its output differs from the collection's, on case 1 of 20, shrunk from the "
         "edge case \""},
        {"prompt_slip_orderings_coin_ways_menu", {}, "coin_ways_menu: wrong answer: its output differs from the "
                                                     "collection's, on case "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.solution + (row.options.empty() ? "" : " --strict"));
        std::vector<std::string> args = {"coin_ways_menu", "--cases", "20"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.insert(args.end(), {"--", kSolutions + "/" + row.solution});
        const CheckRun r = check(args);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(after_isolation_line(r.out).rfind("exercise_check: " + row.verdict, 0), 0u) << r.out;
        const std::string saved = field(r.out, "input written to ");
        if (row.solution == "prompt_slip_coin_ways_menu") {
            EXPECT_EQ(field(r.out, "first difference: "), "line 1, column 24: expected ' ', got '\\n'") << r.out;
            EXPECT_EQ(token_count(file_text(saved)), 3u) << "every input shows it: the smallest has no coin";
            // The replay judges the same way, --strict included.
            const std::string replay = field(r.out, "replay: ");
            EXPECT_EQ(replay.find(" --strict ") != std::string::npos, !row.options.empty()) << replay;
            std::vector<std::string> again = {"coin_ways_menu", "--input", saved};
            again.insert(again.end(), row.options.begin(), row.options.end());
            again.insert(again.end(), {"--", kSolutions + "/" + row.solution});
            const CheckRun replayed = check(again);
            EXPECT_EQ(replayed.status, 1);
            EXPECT_EQ(after_isolation_line(replayed.out)
                          .rfind("exercise_check: " + row.verdict.substr(0, row.verdict.find(", on case")), 0),
                      0u)
                << replayed.out;
        }
        std::remove(saved.c_str());
    }
}

// The README's session block after `marker` without its first line, which must
// be `command` (its `$` line); "" with a failure where either is missing.
std::string readme_session(const std::string& marker, const std::string& command) {
    const std::string readme = file_text(README_FILE);
    const std::string opening = marker + "```text\n";
    const std::size_t at = readme.find(opening);
    if (at == std::string::npos) {
        ADD_FAILURE() << "README.md has no session after " << marker;
        return "";
    }
    const std::size_t from = at + opening.size();
    const std::string session = readme.substr(from, readme.find("```\n", from) - from);
    if (session.compare(0, command.size(), command) != 0) {
        ADD_FAILURE() << "the session does not start with " << command << session;
        return "";
    }
    return session.substr(command.size());
}

// A report as a README session shows it: each name of `names` as the README
// writes it ("" for a temporary file's prefix, whose six random characters go
// too) and every figure in seconds masked, since they differ from run to run.
std::string as_shown(std::string text, const std::vector<std::pair<std::string, std::string>>& names) {
    for (const auto& [name, as] : names)
        for (std::size_t k = 0; (k = text.find(name, k)) != std::string::npos; k += as.size())
            text.replace(k, name.size() + (as.empty() ? 6 : 0), as.empty() ? "<temporary file>" : as);
    static const std::regex seconds("[0-9]+\\.[0-9]+ s\\b");
    return std::regex_replace(text, seconds, "<seconds> s");
}

// The README's session of a presentation error is the report exercise_check writes.
TEST(ExerciseCheck, TheReadmeSessionOfAPresentationErrorIsTheReportItShows) {
    const std::string session = readme_session("<!-- the session below is replayed by tests/check_test.cpp -->\n",
                                               "$ build/bin/exercise_check coin_ways_menu -- ./my_coin_ways\n");
    ASSERT_FALSE(session.empty());
    const std::string solution = kSolutions + "/prompt_slip_coin_ways_menu";
    const CheckRun run = check({"coin_ways_menu", "--", solution}, true);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::pair<std::string, std::string>> names = {
        {kCheck, "build/bin/exercise_check"}, {solution, "./my_coin_ways"}, {"/tmp/exercise_check-coin_ways_menu-", ""}};
    EXPECT_EQ(as_shown(session, names), as_shown(run.out, names)) << "the session as it runs now:\n" << run.out;
    std::remove(field(run.out, "input written to ").c_str());
}

// Outputs that another standard library could print pass: equal profits in the
// other order (with the total of that order), and another string capacity; a
// capacity below the string's size does not.
TEST(ExerciseCheck, AnOutputTheDialogueAllowsIsNoDifference) {
    const CheckRun jobs = check({"job_deadlines", "--", kSolutions + "/reordered_job_deadlines"});
    EXPECT_EQ(jobs.status, 0) << jobs.out;
    const std::string string_ops = kBin + "/string_ops";
    // The program travels as an argument, so that a sandbox shows it to the script.
    const CheckRun capacity = check({"string_ops", "--", "/bin/sh", "-c", "\"$0\" | sed 3s/.*/31/", string_ops});
    EXPECT_EQ(capacity.status, 0) << capacity.out;
    const CheckRun too_small = check({"string_ops", "--", "/bin/sh", "-c", "\"$0\" | sed 3s/.*/4/", string_ops});
    EXPECT_EQ(too_small.status, 1) << too_small.out;
    const std::string why = field(too_small.out, "first difference: ");
    EXPECT_EQ(why.rfind("line 3, column 1: expected '", 0), 0u) << why;
    EXPECT_NE(why.find(", got '4' (the capacity line takes any whole number from 5, the string's size, to 4096)"),
              std::string::npos)
        << why;
    std::remove(field(too_small.out, "input written to ").c_str());
}

TEST(ExerciseCheck, TheSameSeedGivesTheSameReport) {
    const std::string faulty = kSolutions + "/faulty_job_deadlines";
    const CheckRun a = check({"job_deadlines", "--seed", "99", "--", faulty});
    const CheckRun b = check({"job_deadlines", "--seed", "99", "--", faulty});
    ASSERT_EQ(a.status, 1);
    const std::string path_a = field(a.out, "input written to "), path_b = field(b.out, "input written to ");
    EXPECT_EQ(file_text(path_a), file_text(path_b));
    EXPECT_EQ(field(a.out, "seed: "), "99");
    std::remove(path_a.c_str());
    std::remove(path_b.c_str());
}

// The replay line quotes every argument so that the shell gives it back unchanged.
TEST(ExerciseCheck, TheReplayCommandSurvivesTheShell) {
    const std::string odd = std::filesystem::temp_directory_path() / "check it's odd";
    std::filesystem::copy_file(kSolutions + "/faulty_tie_ranks", odd,
                               std::filesystem::copy_options::overwrite_existing);
    const CheckRun r = check({"tie_ranks", "--time-limit", "30", "--", odd});
    ASSERT_EQ(r.status, 1) << r.out;
    const std::string replay = field(r.out, "replay: ");
    EXPECT_NE(replay.find("'" + std::string(std::filesystem::temp_directory_path()) + "/check it'\\''s odd'"),
              std::string::npos)
        << replay;
    EXPECT_NE(replay.find(" --input "), std::string::npos) << replay;
    EXPECT_NE(replay.find(" --time-limit 30 -- "), std::string::npos) << replay;
    const CheckRun replayed = [&] {
        const Outcome o = run_command({"/bin/sh", "-c", replay}, "", wall_limit(600s, 1 << 20));
        return CheckRun{o.exit_status, o.out, o.err};
    }();
    EXPECT_EQ(replayed.status, 1) << replayed.out << replayed.err;
    EXPECT_EQ(field(replayed.out, "first difference: "), field(r.out, "first difference: "));
    std::remove(field(r.out, "input written to ").c_str());
    std::filesystem::remove(odd);
}

// ---- the scale tier ---------------------------------------------------------------------------

// The scale tier runs large instances; one build of the suite runs its tests.
#ifdef CHECK_SCALE_TESTS
#define SKIP_UNLESS_SCALE_TESTS() (void)0
#else
#define SKIP_UNLESS_SCALE_TESTS() GTEST_SKIP() << "the scale tier is tested in the default preset"
#endif

// Faults that no small case shows: a count or sum in int that wraps at the size
// where it first appears, and a right but quadratic solution of a linear
// exercise. Each is found by a run with the scale tier (fewer small cases and a
// small budget here, to keep the suite short), with a report that says what to mend.
TEST(ExerciseCheckScale, FindsOverflowAndSlownessThatNoSmallCaseShows) {
    SKIP_UNLESS_SCALE_TESTS();
    struct Row {
        std::string deliverable, solution, verdict, detail;
    };
    const std::vector<Row> rows = {
        {"tie_ranks", "int_sum_tie_ranks", "its output differs from the collection's, on the scale instance",
         "it first appears at 65536 values (the instance has 70000; below 65536 it agrees)"},
        {"char_overlap", "faulty_char_overlap", "its output differs from the collection's, on the scale instance",
         "it first appears at 46341 bytes in each word"},
        {"quirky_add", "faulty_quirky_add", "its output differs from the collection's, on the scale instance",
         "\"the operands 2147483647 2147483647\""},
        {"char_overlap", "quadratic_char_overlap", "too slow on the scale instance",
         "the rule: more than 10 times the collection's time (--time-factor)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.solution);
        const CheckRun small = check({row.deliverable, "--cases", "50", "--", kSolutions + "/" + row.solution});
        EXPECT_EQ(small.status, 0) << "a small case shows it: " << small.out;
        const CheckRun r = check({row.deliverable, "--cases", "50", "--time-limit", "3", "--scale-budget", "30",
                                  "--", kSolutions + "/" + row.solution},
                                 true);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("scale tier ("), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(row.verdict), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(row.detail), std::string::npos) << r.out;
        EXPECT_NE(field(r.out, "replay: ").find(" --input "), std::string::npos) << r.out;
        std::remove(field(r.out, "input written to ").c_str());
    }
}

// The two-word menus' tabulation gets words of thousands of characters on the
// scale tier (memoization the 99 of its memo table): a tabulation whose memory or
// time grows as the cube of the length passes every small case (words of at most
// 99 characters) and fails there, each strategy named with its instance.
TEST(ExerciseCheckScale, ATabulationOfCubicMemoryOrTimeFailsOnLongWords) {
    SKIP_UNLESS_SCALE_TESTS();
    struct Row {
        std::string deliverable, solution, verdict;
    };
    const std::vector<Row> rows = {
        {"subsequence_menu", "table_per_row_subsequence_menu", "memory limit exceeded (512 MiB)"},
        {"subsequence_menu", "column_scan_subsequence_menu",
         "too slow on the scale instance \"two words of 3000 characters, ab and ba repeated\" (tabulation)"},
        {"edit_distance_menu", "table_per_row_edit_distance_menu", "memory limit exceeded (512 MiB)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.solution);
        const std::string solution = kSolutions + "/" + row.solution;
        const CheckRun small = check({row.deliverable, "--cases", "20", "--", solution});
        EXPECT_EQ(small.status, 0) << "a small case shows it: " << small.out;
        const CheckRun r = check({row.deliverable, "--cases", "20", "--time-limit", "1", "--memory-limit", "512",
                                  "--scale-budget", "20", "--", solution},
                                 true);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("\n  \"two words of 99 characters, as large as the memo table\" (memoization): agrees, "),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("the scale instance \"two words of 3000 characters, ab and ba repeated\" (tabulation)"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(row.verdict), std::string::npos) << r.out;
        std::remove(field(r.out, "input written to ").c_str());
    }
}

TEST(ExerciseCheckScale, RightSolutionsPassWithTheirTimes) {
    SKIP_UNLESS_SCALE_TESTS();
    for (const std::string deliverable : {"char_overlap", "quirky_add", "subsequence_menu"}) {
        SCOPED_TRACE(deliverable);
        const std::string solution = kSolutions + "/solution_" += deliverable;
        const CheckRun r = check({deliverable, "--cases", "20", "--scale-budget", "30", "--", solution}, true);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(": agrees, "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" against the collection's "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("scale tier: "), std::string::npos) << r.out;
    }
    // --no-scale leaves the tier out; a budget spent before the first instance runs none.
    const CheckRun none = check({"quirky_add", "--cases", "5", "--", kBin + "/quirky_add"});
    EXPECT_EQ(none.out.find("scale tier"), std::string::npos) << none.out;
}

// Every run's stack is as large as its memory limit: a recursive depth-first
// walk goes the 200,000 vertices of the scale tier's path (which the usual 8 MiB
// stack does not hold). A solution that goes less deep than the collection (here
// one that gives up past 5000 vertices, as a recursion limit would) is a runtime
// error, with the depth it reached.
TEST(ExerciseCheckScale, ARecursionGoesAsDeepAsItsMemory) {
    SKIP_UNLESS_SCALE_TESTS();
    const CheckRun deep = check({"depth_walk", "--cases", "20", "--scale-budget", "30", "--",
                                 kSolutions + "/recursive_depth_walk"},
                                true);
    EXPECT_EQ(deep.status, 0) << deep.out << deep.err;
    EXPECT_NE(deep.out.find("\"a path of 200000 vertices\": agrees, "), std::string::npos) << deep.out;

    const std::string shallow = "in=$(cat); n=${in%% *}; second=$(printf '%s\\n' \"$in\" | sed -n 2p); "
                                "[ \"$n\" -gt 5000 ] && [ \"$second\" != '0 1' ] && kill -SEGV $$; "
                                "printf '%s\\n' \"$in\" | exec \"$0\"";
    const CheckRun r = check(
        {"depth_walk", "--cases", "20", "--scale-budget", "30", "--", "/bin/sh", "-c", shallow, kBin + "/depth_walk"},
        true);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("depth_walk: runtime error (SIGSEGV, segmentation fault): it was ended by SIGSEGV, on the "
                         "scale instance \"a path of 200000 vertices\"\nyour solution goes as deep as 5000 "
                         "vertices, the collection's as deep as 200000"),
              std::string::npos)
        << r.out;
    std::remove(field(r.out, "input written to ").c_str());
}

// ---- commands that misbehave --------------------------------------------------------------

TEST(ExerciseCheck, AMisbehavingCommandIsReportedWithTheSmallestInput) {
    struct Row {
        std::string label, script, verdict;
        std::vector<std::string> options;
    };
    const std::vector<Row> rows = {
        {"a crash", "kill -SEGV $$", "it was ended by SIGSEGV", {}},
        // Sleeping uses no processor time: the wall-time backstop, three times the limit, ends it.
        {"a hang", "sleep 30", "it did not end within the time limit of 0.1 s (ended by the backstop of 0.3 s",
         {"--time-limit", "0.1"}},
        {"output without end", "yes", "it wrote more than", {}},
        {"a non-zero status",
         "/bin/cat >/dev/null; exit 3",
         "it ended with status 3 where the collection's ends with 0",
         {}},
        {"a closed output", "exec >&-; /bin/cat >/dev/null", "its output differs", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> args = {"fibonacci_menu"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.insert(args.end(), {"--", "/bin/sh", "-c", row.script});
        const auto start = std::chrono::steady_clock::now();
        const CheckRun r = check(args);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 120s);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(row.verdict), std::string::npos) << r.out;
        // The report stays readable whatever the command wrote.
        EXPECT_LT(std::count(r.out.begin(), r.out.end(), '\n'), 150) << r.out;
        // Every input shows it, so the smallest is the simplest: index 0 with choice 1.
        const std::string saved = field(r.out, "input written to ");
        EXPECT_EQ(file_text(saved), "0\n1\n");
        std::remove(saved.c_str());
    }
}

// A command that ended with its output while a child it left holds standard
// output open is judged on what it wrote; a long shrink (every try a slow
// crash) shows its progress on standard error.
TEST(ExerciseCheck, AHeldOutputIsJudgedAndALongShrinkShowsProgress) {
    const auto start = std::chrono::steady_clock::now();
    const CheckRun held = check(
        {"fibonacci_menu", "--cases", "10", "--", "/bin/sh", "-c", "sleep 30 & exec \"$0\"", kBin + "/fibonacci_menu"});
    EXPECT_EQ(held.status, 0) << held.out << held.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 25s);

    // It crashes after a pause on an input of six tokens or more, and agrees on smaller ones.
    const std::string slow_on_six = "program=$0; in=$(cat); set -- $in; [ $# -ge 6 ] && { sleep 1; kill -SEGV $$; }; "
                                    "printf '%s\\n' \"$in\" | exec \"$program\"";
    const CheckRun slow = check({"job_deadlines", "--", "/bin/sh", "-c", slow_on_six, kBin + "/job_deadlines"});
    EXPECT_EQ(slow.status, 1) << slow.out;
    EXPECT_NE(slow.err.find("exercise_check: shrinking: "), std::string::npos) << slow.err;
    std::remove(field(slow.out, "input written to ").c_str());
}

// A solution that serves every valid input but aborts on a negative count (it
// reserves room for the count before reading).
TEST(ExerciseCheck, HostileInputsJudgeTheConductOnly) {
    const std::string solution = kSolutions + "/solution_tie_ranks";
    EXPECT_EQ(check({"tie_ranks", "--cases", "200", "--", solution}).status, 0);
    const CheckRun r = check({"tie_ranks", "--cases", "200", "--hostile", "--", solution});
    ASSERT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("it was ended by SIGABRT, on a hostile variant"), std::string::npos) << r.out;
    EXPECT_NE(field(r.out, "replay: ").find(" --hostile "), std::string::npos) << r.out;
    std::remove(field(r.out, "input written to ").c_str());
    // The collection's own program keeps its conduct on the same inputs.
    EXPECT_EQ(check({"tie_ranks", "--cases", "200", "--hostile", "--", kBin + "/tie_ranks"}).status, 0);
}

// ---- no process left behind ---------------------------------------------------------------

// A command that leaves two children behind on every run, one of them in a
// session of its own (setsid), each writing its process id to `pids` first.
std::vector<std::string> leaving_children(const std::string& pids, const std::string& then) {
    const std::string child = "sh -c 'echo $$ >> " + pids + "; exec sleep 300'";
    return {"/bin/sh", "-c",
            child + " & setsid " + child + " </dev/null >/dev/null 2>&1 & sleep 0.05; " + then};
}

// Whether the process `pid` has ended: gone, a zombie, or its id taken by another program.
bool ended(pid_t pid) {
    if (kill(pid, 0) != 0) return true;
    const std::string stat = file_text("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') return true;
    // A planted child is a sleep, or the forker between its fork and its exec.
    const std::string command = file_text("/proc/" + std::to_string(pid) + "/cmdline");
    return command.find("sleep") == std::string::npos && command.find("forker") == std::string::npos;
}

void expect_every_child_ended(const std::string& pids) {
    std::istringstream in(file_text(pids));
    std::size_t count = 0;
    for (long long pid = 0; in >> pid; ++count) EXPECT_TRUE(ended(static_cast<pid_t>(pid))) << pid;
    EXPECT_GE(count, 2u) << "the planted children wrote no process ids";
    std::remove(pids.c_str());
}

TEST(ExerciseCheck, NoProcessOfTheCommandOutlivesARun) {
#if !defined(__linux__)
    GTEST_SKIP() << "a child in a session of its own is found through the subreaper of Linux only";
#endif
    struct Row {
        std::string label, then;
        std::vector<std::string> options;
        int status;
    };
    const std::vector<Row> rows = {
        {"agreement", "exec " + kBin + "/fibonacci_menu", {"--cases", "5"}, 0},
        {"a difference", "echo 0", {}, 1},
        {"a time-out", "exec sleep 30", {"--cases", "1", "--time-limit", "0.1"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string pids = testing::TempDir() + "check_pids_" + std::to_string(getpid());
        // The children write their ids where the test reads them, and those ids are this
        // namespace's: the runner's own ending, without a sandbox (CheckIsolation has its own).
        std::vector<std::string> args = {"fibonacci_menu", "--no-scale", "--sandbox", "off"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.push_back("--");
        for (const std::string& part : leaving_children(pids, row.then)) args.push_back(part);
        const CheckRun r = check(args);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        std::remove(field(r.out, "input written to ").c_str());
        expect_every_child_ended(pids);
    }
}

// SIGINT (Ctrl-C) and SIGTERM to the checker end the run in progress and all it started.
TEST(ExerciseCheck, NoProcessOfTheCommandOutlivesAnInterruptedChecker) {
#if !defined(__linux__)
    GTEST_SKIP() << "a child in a session of its own is found through the subreaper of Linux only";
#endif
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        const std::string pids = testing::TempDir() + "check_pids_" + std::to_string(getpid());
        std::vector<std::string> argv = {kCheck, "fibonacci_menu", "--no-scale", "--sandbox", "off", "--time-limit", "60", "--"};
        for (const std::string& part : leaving_children(pids, "exec sleep 30")) argv.push_back(part);
        const pid_t checker = start_quietly(argv);
        ASSERT_GT(checker, 0);
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (token_count(file_text(pids)) < 2 && std::chrono::steady_clock::now() < until)
            usleep(20000);
        kill(checker, sig);
        int status = 0;
        waitpid(checker, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        expect_every_child_ended(pids);
    }
}

// ---- the limits of a run ------------------------------------------------------------------

// The limits are tested in one build of the suite, with the scale tier.
#ifdef CHECK_SCALE_TESTS
#define SKIP_UNLESS_LIMIT_TESTS() (void)0
#else
#define SKIP_UNLESS_LIMIT_TESTS() GTEST_SKIP() << "the limits of a run are tested in the default preset"
#endif

// The number in `text` just before `unit` ("1.004" from "(1.004 s of processor time)"), or -1.
double number_before(const std::string& text, const std::string& unit) {
    const std::size_t at = text.find(unit);
    if (at == std::string::npos) return -1;
    std::size_t from = at;
    while (from > 0 && (std::isdigit(static_cast<unsigned char>(text[from - 1])) || text[from - 1] == '.')) --from;
    return from == at ? -1 : std::stod(text.substr(from, at - from));
}

// Runs exercise_check with the scale tier and watches its own peak resident
// memory (VmHWM: its own, not that of the commands it runs) until it ends.
CheckRun check_watching_memory(const std::vector<std::string>& args, long long& peak_kib) {
    const std::string out_file = testing::TempDir() + "check_out_" + std::to_string(getpid());
    const std::string err_file = out_file + ".err";
    std::vector<std::string> argv = {kCheck};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    const pid_t checker = fork();
    if (checker == 0) {
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    int status = 0;
    peak_kib = 0;
    while (waitpid(checker, &status, WNOHANG) == 0) {
        const std::string hwm = field(file_text("/proc/" + std::to_string(checker) + "/status"), "VmHWM:");
        if (!hwm.empty()) peak_kib = std::max(peak_kib, std::stoll(hwm));
        usleep(20000);
    }
    CheckRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_text(out_file), file_text(err_file)};
    std::remove(out_file.c_str());
    std::remove(err_file.c_str());
    return r;
}

// A solution whose memory grows with its input: 150 KiB on the small cases,
// past 1 GiB on the scale instance of a million values. The checker ends it
// there; its own memory stays small meanwhile.
TEST(ExerciseCheckLimits, MemoryInProportionToTheInputIsEndedAtTheLimit) {
    SKIP_UNLESS_LIMIT_TESTS();
    long long checker_kib = 0;
    const CheckRun r = check_watching_memory(
        {"tie_ranks", "--cases", "20", "--scale-budget", "30", "--", kSolutions + "/text_per_value_tie_ranks"},
        checker_kib);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("agrees on all 20 distinct inputs"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tie_ranks: memory limit exceeded (1024 MiB): its resident memory passed the limit of "
                         "1024 MiB ("),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("on the scale instance \"a million values\""), std::string::npos) << r.out;
    EXPECT_GE(number_before(r.out, " MiB when it was ended"), 1024) << r.out;
    EXPECT_GT(checker_kib, 0);
    EXPECT_LT(checker_kib, 128 * 1024) << "the checker's own peak resident memory";
    std::remove(field(r.out, "input written to ").c_str());
}

// Helpers that stay alive, started in a loop: the run is ended whole at the
// process limit, shrunk like a difference, and no helper is left.
TEST(ExerciseCheckLimits, HelpersWithoutEndAreEndedWholeAtTheProcessLimit) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::string pids = testing::TempDir() + "check_forker_" + std::to_string(getpid());
    // Without a sandbox, so that the helpers' ids are this namespace's (CheckIsolation has the sandboxed run).
    const CheckRun r = check({"quirky_add", "--cases", "5", "--sandbox", "off", "--", kSolutions + "/forker", pids});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("quirky_add: started more than 32 processes: it had more than 32 processes alive at once "
                         "(--max-processes; threads count too where the system counts them), on case 1 of 5"),
              std::string::npos)
        << r.out;
    EXPECT_NE(field(r.out, "shrunk in "), "") << r.out;
    std::remove(field(r.out, "input written to ").c_str());
    expect_every_child_ended(pids);
}

// How a run ends, each on the one input of --input (so that no shrinking spends
// time): a file past 64 MiB, a sleep within the wall-time backstop (no processor
// time, so accepted), a sleep past it, and a busy loop ended at 1 s of
// processor time. A crash and an exit status, from the small cases, shrunk.
TEST(ExerciseCheckLimits, EachLimitAndEndHasItsVerdictAndFigures) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_limits_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string input = (folder / "input").string();
    std::ofstream(input) << "56 55\n";
    const auto in_folder = [&](const std::string& solution) {
        return std::vector<std::string>{"/bin/sh", "-c", "cd '" + folder.string() + "' && exec " + kSolutions + "/" + solution};
    };
    struct Row {
        std::string solution;
        int status;
        std::string verdict;
    };
    const std::vector<Row> rows = {
        {"trace_log_quirky_add", 1,
         "quirky_add: file size limit exceeded: it wrote a file past 64 MiB, the largest a run may write, on "},
        {"sleep_1500_quirky_add", 0, "quirky_add: accepted: agrees on "},
        {"sleep_5000_quirky_add", 1, "it did not end within the time limit of 1 s (ended by the backstop of 3 s "
                                     "of wall time, having used "},
        {"busy_5000_quirky_add", 1, "it did not end within the time limit of 1 s ("},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.solution);
        // Without a sandbox: the runs write into the test's folder, which a sandbox keeps read-only.
        std::vector<std::string> args = {"quirky_add", "--input", input, "--time-limit", "1", "--sandbox", "off", "--"};
        for (const std::string& part : in_folder(row.solution)) args.push_back(part);
        const auto start = std::chrono::steady_clock::now();
        const CheckRun r = check(args);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_NE(r.out.find(row.verdict), std::string::npos) << r.out;
        if (row.solution == "trace_log_quirky_add") {
            EXPECT_LE(std::filesystem::file_size(folder / "quirky_add.log"), 64u << 20);
        } else if (row.solution == "sleep_1500_quirky_add") {
            EXPECT_LT(number_before(r.out, " s and "), 0.5) << "processor time: " << r.out;
            EXPECT_GE(number_before(r.out, " s)"), 1.5) << "wall time: " << r.out;
        } else if (row.solution == "sleep_5000_quirky_add") {
            EXPECT_LT(number_before(r.out, " s of processor time)"), 0.5) << r.out;
            EXPECT_LT(seconds, 4.9 * 2) << "the backstop ends each of its two runs before its sleep does";
        } else {
            // Ended at its second of processor time, or, on a machine too busy to give it that second
            // within the backstop's 3 s, by the backstop, which the report then says.
            const double cpu = number_before(r.out, " s of processor time)");
            if (r.out.find("(ended by the backstop of 3 s of wall time, having used ") == std::string::npos) {
                EXPECT_GE(cpu, 1.0) << r.out;
            }
            EXPECT_LT(cpu, 2.0) << r.out;
        }
    }
    std::filesystem::remove_all(folder);

    const std::vector<Row> ends = {
        {"debug_switch_quirky_add", 1,
         "quirky_add: runtime error (SIGSEGV, segmentation fault): it was ended by SIGSEGV, on case 1 of 10"},
        {"exit_3_quirky_add", 1,
         "quirky_add: runtime error (exit status 3): it ended with status 3 where the collection's ends with 0, "
         "on case 1 of 10"},
    };
    for (const Row& row : ends) {
        SCOPED_TRACE(row.solution);
        const CheckRun r = check({"quirky_add", "--cases", "10", "--", kSolutions + "/" + row.solution});
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_NE(r.out.find(row.verdict), std::string::npos) << r.out;
        const std::string saved = field(r.out, "input written to ");
        EXPECT_EQ(token_count(file_text(saved)), 2u) << "shrunk to the smallest input";
        std::remove(saved.c_str());
    }
}

// A recursion without end meets its stack's end and the memory limit together,
// the stack being as large as the memory: whichever comes first names the
// verdict, never an acceptance. With the least memory limit and with the default.
TEST(ExerciseCheckLimits, ARecursionWithoutEndMeetsTheStacksEndOrTheMemoryLimit) {
    SKIP_UNLESS_LIMIT_TESTS();
    for (const std::string memory : {"64", "1024"}) {
        SCOPED_TRACE(memory);
        const CheckRun r = check({"fibonacci_menu", "--cases", "20", "--memory-limit", memory, "--",
                                  kSolutions + "/no_base_fibonacci_menu"});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const bool stack_end =
            r.out.find("fibonacci_menu: runtime error (SIGSEGV, segmentation fault): ") != std::string::npos;
        const bool memory_limit =
            r.out.find("fibonacci_menu: memory limit exceeded (" + memory + " MiB): ") != std::string::npos;
        EXPECT_TRUE(stack_end || memory_limit) << r.out;
        std::remove(field(r.out, "input written to ").c_str());
    }
}

// A solution that hangs on every input, busy or asleep, in a default run: on the
// small cases each run's limit is derived from the collection's time (1 s here,
// three of wall time as the backstop of a sleep), its shrink takes a few tries,
// and the report names the limit used. The whole run takes seconds, where the
// whole --time-limit per try took minutes (the target is a benchmark's,
// docs/performance.md; the bound here leaves room for a loaded machine).
TEST(ExerciseCheckLimits, AHangOnEveryInputCostsSecondsOnTheSmallCases) {
    SKIP_UNLESS_LIMIT_TESTS();
    struct Row {
        std::string solution, figures;
    };
    const std::vector<Row> rows = {
        {"hang_busy_quirky_add", " s of processor time), on case 1 of 500"},
        {"hang_sleep_quirky_add", "ended by the backstop of 3 s of wall time, having used "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.solution);
        const auto start = std::chrono::steady_clock::now();
        const CheckRun r = check({"quirky_add", "--", kSolutions + "/" + row.solution}, true);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 40s);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("quirky_add: time limit exceeded: it did not end within the time limit of 1 s (this "
                             "case's limit: 10 times the collection's "),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(", at least 1 s; "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(row.figures), std::string::npos) << r.out;
        std::remove(field(r.out, "input written to ").c_str());
    }
}

// The README's session of a solution that spins on every input is the report
// exercise_check writes in a default run (its cost in time is the test above's).
TEST(ExerciseCheckLimits, TheReadmeSessionOfAHangIsTheReportItShows) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::string session =
        readme_session("<!-- the session below, of a hang, is replayed by tests/check_test.cpp -->\n",
                       "$ build/bin/exercise_check quirky_add -- ./my_quirky_add\n");
    ASSERT_FALSE(session.empty());
    const std::string solution = kSolutions + "/hang_busy_quirky_add";
    const CheckRun run = check({"quirky_add", "--", solution}, true);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::pair<std::string, std::string>> names = {
        {kCheck, "build/bin/exercise_check"}, {solution, "./my_quirky_add"}, {"/tmp/exercise_check-quirky_add-", ""}};
    EXPECT_EQ(as_shown(session, names), as_shown(run.out, names)) << "the session as it runs now:\n" << run.out;
    std::remove(field(run.out, "input written to ").c_str());
}

// ---- a folder, and a class ------------------------------------------------------------------

// `folder` with the given entries: a symbolic link to a program, a copy of a
// Python file, or (for "") a file that cannot be run.
void make_folder(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, target] : entries) {
        if (target.empty()) {
            std::ofstream(folder / name) << "not compiled yet\n";
            std::filesystem::permissions(folder / name, std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
        } else if (target.size() > 3 && target.compare(target.size() - 3, 3, ".py") == 0) {
            std::filesystem::copy_file(target, folder / name);
        } else {
            std::filesystem::create_symlink(target, folder / name);
        }
    }
}

// The rows of a summary table that starts after `heading`: deliverable -> verdict.
std::map<std::string, std::string> table_rows(const std::string& out, const std::string& heading) {
    std::map<std::string, std::string> rows;
    std::istringstream in(out.substr(out.find(heading) == std::string::npos ? out.size() : out.find(heading)));
    std::string line;
    std::getline(in, line);  // the heading
    std::getline(in, line);  // the column names
    const std::size_t verdict_at = line.find("verdict");
    while (std::getline(in, line) && !line.empty() && verdict_at != std::string::npos && line.size() > verdict_at) {
        const std::string name = line.substr(0, line.find(' '));
        std::string verdict = line.substr(verdict_at);
        verdict = verdict.substr(0, verdict.find("  "));
        rows[name] = verdict;
    }
    return rows;
}

// One learner's folder: a right solution (the collection's own program), a wrong
// one, a Python one, an entry that cannot be run, and none for the rest.
TEST(ExerciseCheckFolder, EveryDeliverableOfAFolderIsSummed) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_folder_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    make_folder(folder, {{"tie_ranks", kBin + "/tie_ranks"},
                         {"activity_pick", kSolutions + "/faulty_activity_pick"},
                         {"quirky_add.py", kSolutionSources + "/quirky_add.py"},
                         {"job_deadlines", ""}});
    std::filesystem::create_directories(folder / "depth_walk");
    const CheckRun r = check({"--all", folder.string(), "--cases", "20"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(": 5 of 22 deliverables with a solution, 2 accepted"), std::string::npos) << r.out;
    const std::map<std::string, std::string> rows = table_rows(r.out, "exercise_check: " + folder.string());
    EXPECT_EQ(rows.size(), 22u) << r.out;
    EXPECT_EQ(rows.at("tie_ranks"), "accepted");
    EXPECT_EQ(rows.at("quirky_add"), "accepted");
    EXPECT_EQ(rows.at("activity_pick"), "wrong answer");
    EXPECT_EQ(rows.at("job_deadlines"), "not executable");
    EXPECT_EQ(rows.at("depth_walk"), "not executable");
    // Why each cannot start, in the words of a single check (ExerciseCheck.UsageErrorsEndWithStatus2AndOneLine).
    EXPECT_NE(r.out.find("\ncannot start " + (folder / "job_deadlines").string() + ": it is not executable\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\ncannot start " + (folder / "depth_walk").string() + ": it is a folder\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(rows.at("subsequence_menu"), "no solution");
    // The report of the wrong one follows the table; progress is one line per deliverable.
    EXPECT_NE(r.out.find("\nexercise_check: activity_pick: wrong answer: its output differs"), std::string::npos);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 22) << r.err;
    EXPECT_NE(r.err.find("] quirky_add: accepted ("), std::string::npos) << r.err;
    std::remove(field(r.out, "input written to ").c_str());

    // Only right solutions: 0; nothing to check: 2, with one line on standard error.
    std::filesystem::remove_all(folder);
    make_folder(folder, {{"tie_ranks", kBin + "/tie_ranks"}});
    EXPECT_EQ(check({"--all", folder.string(), "--cases", "20"}).status, 0);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const CheckRun none = check({"--all", folder.string()});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("exercise_check: no solution found in " + folder.string()), std::string::npos) << none.err;
    std::filesystem::remove_all(folder);
}

// A folder with a failing solution of each kind: the summary's figures (the
// verdict, the time and the peak memory) are those its report names, of one run
// measured once.
TEST(ExerciseCheckFolder, TheSummaryGivesTheFiguresOfEachReport) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_voice_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    make_folder(folder, {{"activity_pick", kSolutions + "/faulty_activity_pick"},
                         {"coin_ways_menu", kSolutions + "/prompt_slip_coin_ways_menu"},
                         {"quirky_add", kSolutions + "/debug_switch_quirky_add"}});
    const auto script = [&](const std::string& name, const std::string& body) {
        std::ofstream(folder / name) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(folder / name, std::filesystem::perms::owner_all);
    };
    script("fibonacci_menu", "while :; do :; done");
    // The program it starts lies in its folder, which a sandboxed run sees.
    std::filesystem::copy_file(kSolutions + "/limits_probe", folder / "limits_probe");
    script("tie_ranks", "exec " + (folder / "limits_probe").string() + " allocate 0");
    const CheckRun r = check({"--all", folder.string(), "--cases", "10", "--time-limit", "0.2", "--memory-limit", "64"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    struct Row {
        std::string deliverable, verdict, figure;  // figure: what the report names of the run
    };
    const std::vector<Row> rows = {
        {"activity_pick", "wrong answer", ""},
        {"coin_ways_menu", "presentation error", ""},
        {"quirky_add", "runtime error (SIGSEGV, segmentation fault)", ""},
        {"fibonacci_menu", "time limit exceeded", " s of processor time)"},
        {"tie_ranks", "memory limit exceeded (64 MiB)", " MiB when it was ended"},
    };
    const std::regex row_form(R"((\S+)\s+(.*\S)\s+(\d+)\s+(\S+ s)\s+(\S+ MiB))");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.deliverable);
        std::smatch m;
        const std::string line = "\n" + row.deliverable + " ";
        const std::size_t at = r.out.find(line);
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string table_line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
        ASSERT_TRUE(std::regex_match(table_line, m, row_form)) << table_line;
        EXPECT_EQ(m[2].str(), row.verdict);
        const std::string head = "\nexercise_check: " + row.deliverable + ": " + row.verdict + ": ";
        const std::size_t report = r.out.find(head);
        ASSERT_NE(report, std::string::npos) << r.out;
        const std::string first = r.out.substr(report + 1, r.out.find('\n', report + 1) - report - 1);
        if (row.figure == " s of processor time)") {
            char shown[32];
            std::snprintf(shown, sizeof shown, "%.3f s", number_before(first, row.figure));
            EXPECT_EQ(m[4].str(), shown) << first;
        } else if (!row.figure.empty()) {
            EXPECT_NE(first.find("(" + m[5].str() + " when it was ended"), std::string::npos) << first;
        }
        std::remove(field(r.out.substr(report), "input written to ").c_str());
    }
    std::filesystem::remove_all(folder);
}

// Reads the JUnit file with a real consumer of it and the JSON file with
// Python's own reader, and prints what they hold, one record a line.
const char* const kReadReports = R"(
import json, sys
from junitparser import JUnitXml, Failure, Error, Skipped
for index, suite in enumerate(JUnitXml.fromfile(sys.argv[1])):
    print("suite", index, ascii(suite.name), suite.tests, suite.failures, suite.errors, suite.skipped)
    for case in suite:
        results = case.result if isinstance(case.result, list) else [case.result] if case.result else []
        kind = "passed"
        message = ""
        for result in results:
            kind = {Failure: "failure", Error: "error", Skipped: "skipped"}[type(result)]
            message = result.message
        print("case", index, case.name, kind, message)
with open(sys.argv[2], encoding="utf-8") as f:
    results = json.load(f)
print("class", results["score"], results["max_score"])
for index, learner in enumerate(results["learners"]):
    print("learner", index, ascii(learner["name"]), learner["score"], learner["max_score"])
    for test in learner["tests"]:
        print("test", index, test["name"], test["score"], test["max_score"], test["status"], test["verdict"])
)";

// A class of two learners, one with a folder name that is not UTF-8 and holds a
// control character and XML's own characters: both summaries, the last table,
// the status, and both report files as their readers read them.
TEST(ExerciseCheckFolder, AClassGetsASummaryPerLearnerAndReportFilesThatReadersRead) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_class_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::string odd = "bob\xff<&\x01";
    make_folder(folder / "alice", {{"tie_ranks", kBin + "/tie_ranks"},
                                   {"activity_pick", kSolutions + "/faulty_activity_pick"},
                                   {"coin_ways_menu", kSolutions + "/prompt_slip_coin_ways_menu"}});
    make_folder(folder / odd, {{"activity_pick", kSolutions + "/solution_activity_pick"}});
    const std::string junit = (folder / "junit.xml").string(), json = (folder / "results.json").string();
    const CheckRun r = check({"--all-learners", folder.string(), "--cases", "20", "--junit", junit, "--json", json});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    std::map<std::string, std::map<std::string, std::string>> tables = {
        {"alice", table_rows(r.out, "learner alice: ")}, {odd, table_rows(r.out, "learner " + odd + ": ")}};
    EXPECT_EQ(tables["alice"].at("tie_ranks"), "accepted");
    EXPECT_EQ(tables["alice"].at("activity_pick"), "wrong answer");
    EXPECT_EQ(tables["alice"].at("coin_ways_menu"), "presentation error");
    EXPECT_EQ(tables[odd].at("activity_pick"), "accepted");
    EXPECT_EQ(tables[odd].at("tie_ranks"), "no solution");
    // The last table: a row per learner, a code per deliverable (coin_ways_menu is 5th, activity_pick
    // 13th, tie_ranks 18th), and the key of the codes.
    std::istringstream last(r.out.substr(r.out.find("the class: 2 learners")));
    std::map<std::string, std::vector<std::string>> codes;
    for (std::string line; std::getline(last, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.size() == 24) codes[w[0]] = w;
    }
    ASSERT_EQ(codes["alice"].size(), 24u) << r.out;
    EXPECT_EQ(codes["alice"][1], "1/22");
    EXPECT_EQ(codes["alice"][2 + 12], "WA");
    EXPECT_EQ(codes["alice"][2 + 4], "PE");
    EXPECT_NE(r.out.find(", PE presentation error, "), std::string::npos) << r.out;
    EXPECT_EQ(codes["alice"][2 + 17], "AC");
    EXPECT_EQ(codes["alice"][2], "-");

    // The reader is Debian's python3-junitparser: CI installs it; elsewhere the test is skipped without it.
    const Outcome probe = run_command({"/usr/bin/python3", "-c", "import junitparser"}, "", wall_limit(60s, 1 << 20));
    const char* ci = std::getenv("CI");
    if (probe.exit_status != 0 && !(ci && std::string(ci) == "true")) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "reading the JUnit file needs Debian's python3-junitparser";
    }
    const Outcome read =
        run_command({"/usr/bin/python3", "-c", kReadReports, junit, json}, "", wall_limit(60s, 1 << 20));
    ASSERT_EQ(read.exit_status, 0) << read.err;
    const std::vector<std::string> learners = {"alice", odd};
    std::istringstream lines(read.out);
    std::size_t cases = 0, tests = 0;
    for (std::string kind; lines >> kind;) {
        if (kind == "class") {
            std::size_t score = 0, max_score = 0;
            lines >> score >> max_score;
            EXPECT_EQ(score, 2u);
            EXPECT_EQ(max_score, 44u);
            continue;
        }
        std::size_t index = 0;
        lines >> index;
        ASSERT_LT(index, 2u);
        std::map<std::string, std::string>& table = tables[learners[index]];
        std::size_t not_accepted = 0, missing = 0;
        for (const auto& [name, verdict] : table) {
            not_accepted += verdict != "accepted" && verdict != "no solution";
            missing += verdict == "no solution";
        }
        std::string rest;
        if (kind == "suite" || kind == "learner") {
            std::string name;
            lines >> name;
            // Invalid UTF-8 and the control character are shown as \xNN; JSON keeps the control character.
            EXPECT_EQ(name, index == 0 ? "'alice'"
                            : kind == "suite" ? R"('bob\\xFF<&\\x01')" : R"('bob\\xFF<&\x01')");
            std::size_t a = 0, b = 0;
            lines >> a >> b;
            if (kind == "suite") {
                std::size_t errors = 0, skipped = 0;
                lines >> errors >> skipped;
                EXPECT_EQ(a, 22u);
                EXPECT_EQ(b, not_accepted);
                EXPECT_EQ(errors, 0u);
                EXPECT_EQ(skipped, missing);
            } else {
                EXPECT_EQ(a, 22 - not_accepted - missing);
                EXPECT_EQ(b, 22u);
            }
        } else if (kind == "case") {
            ++cases;
            std::string name, result, message;
            lines >> name >> result;
            std::getline(lines, message);
            message = message.empty() ? message : message.substr(1);
            const std::string& verdict = table.at(name);
            EXPECT_EQ(result, verdict == "accepted" ? "passed" : verdict == "no solution" ? "skipped" : "failure")
                << name;
            if (verdict != "accepted") {
                EXPECT_EQ(message, verdict) << name;
            }
        } else if (kind == "test") {
            ++tests;
            std::string name, status, verdict;
            int score = 0, max_score = 0;
            lines >> name >> score >> max_score >> status;
            std::getline(lines, verdict);
            EXPECT_EQ(verdict.substr(1), table.at(name)) << name;
            EXPECT_EQ(score, table.at(name) == "accepted" ? 1 : 0) << name;
            EXPECT_EQ(max_score, 1);
            EXPECT_EQ(status, score ? "passed" : "failed");
        } else {
            ADD_FAILURE() << "an unknown record " << kind << " in " << read.out;
            std::getline(lines, rest);
        }
    }
    EXPECT_EQ(cases, 44u) << read.out;
    EXPECT_EQ(tests, 44u) << read.out;
    std::filesystem::remove_all(folder);
}

// Removes every input file that the reports in `text` name.
void remove_inputs(const std::string& text) {
    const std::string key = "input written to ";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        std::remove(field(text.substr(at), key).c_str());
}

// The text of a run with what differs from one run to the next made one: times,
// memory figures, the names of temporary files, and the widths they set.
std::string without_figures(const std::string& text) {
    static const std::regex figures(
        R"(([0-9]+\.[0-9]+|\?) (s|MiB)\b|[0-9]+ MiB|time="[0-9.]+"|exercise_check-[a-z_]+-[A-Za-z0-9]{6})");
    static const std::regex spaces(" +");
    return std::regex_replace(std::regex_replace(text, figures, "#"), spaces, " ");
}

// A teacher's run: the report of every solution not accepted, under its learner's
// name, or with --reports a file per solution checked and none on standard output.
TEST(ExerciseCheckFolder, EveryReportNotAcceptedIsPrintedOrWritten) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_reports_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    make_folder(folder / "class" / "alice", {{"tie_ranks", kBin + "/tie_ranks"},
                                             {"activity_pick", kSolutions + "/faulty_activity_pick"}});
    make_folder(folder / "class" / "bob", {{"quirky_add", kSolutions + "/exit_3_quirky_add"}});
    const std::string class_folder = (folder / "class").string();

    const CheckRun printed = check({"--all-learners", class_folder, "--cases", "20", "-j", "2"});
    EXPECT_EQ(printed.status, 1) << printed.out << printed.err;
    const std::size_t alice = printed.out.find("\nalice, activity_pick:\n");
    const std::size_t bob = printed.out.find("\nbob, quirky_add:\n");
    ASSERT_NE(alice, std::string::npos) << printed.out;
    ASSERT_NE(bob, std::string::npos) << printed.out;
    // Each report as a check alone writes it, its sandbox's line first.
    EXPECT_EQ(after_isolation_line(printed.out.substr(alice + std::string("\nalice, activity_pick:\n").size()))
                  .rfind("exercise_check: activity_pick: wrong answer: ", 0),
              0u)
        << printed.out;
    EXPECT_EQ(after_isolation_line(printed.out.substr(bob + std::string("\nbob, quirky_add:\n").size()))
                  .rfind("exercise_check: quirky_add: runtime error (exit status 3)", 0),
              0u)
        << printed.out;
    // Each under its learner's table, and no report of an accepted solution.
    EXPECT_LT(printed.out.find("learner alice: "), alice);
    EXPECT_LT(alice, printed.out.find("learner bob: "));
    EXPECT_LT(printed.out.find("learner bob: "), bob);
    EXPECT_EQ(printed.out.find("tie_ranks: accepted"), std::string::npos) << printed.out;
    remove_inputs(printed.out);

    const std::filesystem::path reports = folder / "reports";
    const CheckRun written =
        check({"--all-learners", class_folder, "--cases", "20", "-j", "2", "--reports", reports.string()});
    EXPECT_EQ(written.status, 1) << written.out << written.err;
    EXPECT_EQ(written.out.find("wrong answer: its output differs"), std::string::npos) << written.out;
    EXPECT_NE(written.out.find("reports: 2 files in " + (reports / "alice").string() +
                               "; not accepted: activity_pick.txt\n"),
              std::string::npos)
        << written.out;
    const std::string wrong = file_text((reports / "alice" / "activity_pick.txt").string());
    const std::size_t report_at = alice + std::string("\nalice, activity_pick:\n").size();
    EXPECT_EQ(without_figures(wrong),
              without_figures(printed.out.substr(report_at, printed.out.find("\nlearner bob: ") - report_at)))
        << "the file holds the report as printed";
    EXPECT_NE(file_text((reports / "alice" / "tie_ranks.txt").string()).find("tie_ranks: accepted: 20 inputs"),
              std::string::npos);
    EXPECT_EQ(after_isolation_line(file_text((reports / "bob" / "quirky_add.txt").string()))
                  .rfind("exercise_check: quirky_add: runtime error (exit status 3)", 0),
              0u);
    EXPECT_FALSE(std::filesystem::exists(reports / "bob" / "tie_ranks.txt")) << "a report of no solution";
    remove_inputs(wrong);
    remove_inputs(file_text((reports / "bob" / "quirky_add.txt").string()));

    // One learner's folder, in the checker's own process (-j 1): DIR/<deliverable>.txt.
    const std::filesystem::path one = folder / "one";
    const CheckRun alone =
        check({"--all", (folder / "class" / "alice").string(), "--cases", "20", "-j", "1", "--reports", one.string()});
    EXPECT_EQ(alone.status, 1) << alone.out << alone.err;
    const std::string again = file_text((one / "activity_pick.txt").string());
    EXPECT_EQ(without_figures(again), without_figures(wrong));
    remove_inputs(again);
    std::filesystem::remove_all(folder);
}

// --python names the interpreter of the .py solutions, which the summary names
// with its version; one that cannot be one is a usage error before any run.
TEST(ExerciseCheckFolder, PythonSolutionsRunWithTheInterpreterNamed) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_python_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    make_folder(folder / "learner", {{"quirky_add.py", kSolutionSources + "/quirky_add.py"}});
    // An interpreter outside the learner's folder that notes each start before it hands over
    // to Debian's. A sandboxed run may not write the note (nothing outside the sandbox is
    // writable): there the interpreter must be in sight for the solution to be accepted at
    // all, and without the sandbox the notes count the starts.
    const std::string log = (folder / "started.txt").string(), wrapper = (folder / "python").string();
    std::ofstream(wrapper) << "#!/bin/sh\necho started >> " << log << " 2>/dev/null\nexec /usr/bin/python3 \"$@\"\n";
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    const std::string learner = (folder / "learner").string();
    for (const std::string sandbox : {"auto", "off"}) {
        SCOPED_TRACE(sandbox);
        std::remove(log.c_str());
        const CheckRun r = check({"--all", learner, "--cases", "10", "-j", "2", "--python", wrapper, "--sandbox", sandbox});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("1 accepted; the .py ones ran with " + wrapper + " (Python 3."), std::string::npos) << r.out;
        // The version, then the ten cases, and the traced reruns of the edge cases.
        if (sandbox == "off") {
            EXPECT_GE(token_count(file_text(log)), 11u);
        }
    }

    struct Row {
        std::string python, message;
    };
    const std::vector<Row> rows = {
        {"/no/such/python3", "--python /no/such/python3: does not exist"},
        {folder.string(), "--python " + folder.string() + ": is a folder"},
        {log, "--python " + log + ": is not executable"},
        {"/bin/true", "--python /bin/true: is not a Python 3 interpreter (/bin/true --version says"},
        {"no-such-python-on-the-path", "--python no-such-python-on-the-path: does not exist or cannot be started"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.python);
        const CheckRun bad = check({"--all", learner, "--python", row.python});
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err.rfind("exercise_check: " + row.message, 0), 0u) << bad.err;
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << "more than one line: " << bad.err;
    }
    std::filesystem::remove_all(folder);
}

// -j 1 runs each check in the checker's own process, -j 4 as jobs of their own:
// four learners of right, wrong and missing solutions get the same tables,
// reports, JUnit and JSON either way, the times and memory figures aside.
TEST(ExerciseCheckFolder, AClassOnFourCoresIsJudgedAsOnOne) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_cores_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    make_folder(folder / "class" / "ann", {{"tie_ranks", kBin + "/tie_ranks"},
                                           {"activity_pick", kSolutions + "/faulty_activity_pick"},
                                           {"quirky_add.py", kSolutionSources + "/quirky_add.py"}});
    make_folder(folder / "class" / "ben", {{"tie_ranks", kSolutions + "/faulty_tie_ranks"},
                                           {"char_overlap", kSolutions + "/solution_char_overlap"},
                                           {"job_deadlines", ""}});
    make_folder(folder / "class" / "cy", {{"quirky_add", kSolutions + "/debug_switch_quirky_add"},
                                          {"fraction_fill", kSolutions + "/faulty_fraction_fill"},
                                          {"job_deadlines", kSolutions + "/faulty_job_deadlines"}});
    make_folder(folder / "class" / "dee", {{"quirky_add", kSolutions + "/exit_3_quirky_add"},
                                           {"job_deadlines", kSolutions + "/reordered_job_deadlines"},
                                           {"char_overlap", kSolutions + "/faulty_char_overlap"}});
    struct Run {
        CheckRun r;
        std::string junit, json;
    };
    std::map<std::string, Run> runs;
    for (const std::string jobs : {"1", "4"}) {
        const std::string junit = (folder / ("junit" + jobs + ".xml")).string();
        const std::string json = (folder / ("results" + jobs + ".json")).string();
        const CheckRun r = check({"--all-learners", (folder / "class").string(), "--cases", "20", "-j", jobs,
                                  "--junit", junit, "--json", json});
        runs[jobs] = {r, file_text(junit), file_text(json)};
        remove_inputs(r.out);
    }
    const Run &one = runs["1"], &four = runs["4"];
    EXPECT_EQ(one.r.status, 1) << one.r.out << one.r.err;
    EXPECT_EQ(four.r.status, one.r.status);
    EXPECT_EQ(without_figures(four.r.out), without_figures(one.r.out));
    EXPECT_EQ(without_figures(four.junit), without_figures(one.junit));
    EXPECT_EQ(without_figures(four.json), without_figures(one.json));
    // The verdicts themselves, so that the same fault in both is no agreement.
    std::istringstream last(one.r.out.substr(one.r.out.find("the class: 4 learners")));
    std::map<std::string, std::string> codes;
    for (std::string line; std::getline(last, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.size() == 24) codes[w[0]] = w[1] + " " + w[2 + 10] + w[2 + 11] + w[2 + 12] + w[2 + 16] + w[2 + 17] +
                                          w[2 + 21];
    }
    // job_deadlines, fraction_fill, activity_pick, quirky_add, tie_ranks, char_overlap
    EXPECT_EQ(codes["ann"], "2/22 --WAACAC-") << one.r.out;
    EXPECT_EQ(codes["ben"], "1/22 NX---PEAC") << one.r.out;
    EXPECT_EQ(codes["cy"], "0/22 WAWA-RE--") << one.r.out;
    EXPECT_EQ(codes["dee"], "2/22 AC--RE-AC") << one.r.out;
    // Progress: every one of the 88 entries once, the time left estimated.
    for (const std::string& err : {one.r.err, four.r.err}) {
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 88) << err;
        for (int k = 1; k <= 88; ++k)
            EXPECT_NE(err.find("exercise_check: [" + std::to_string(k) + "/88] "), std::string::npos) << k;
        EXPECT_NE(err.find(" left\n"), std::string::npos) << err;
    }
    std::filesystem::remove_all(folder);
}

// The README's loop for --all, run as written: it compiles a solution with trace
// points (the header's folder and the deliverable it traces given), says which
// file does not compile, and the folder is then checked.
TEST(ExerciseCheckFolder, TheReadmeLoopCompilesSolutionsWithTheirTracePoints) {
    SKIP_UNLESS_LIMIT_TESTS();
    const std::string root = kSolutionSources + "/../..";
    const Outcome compiler = run_command({"g++", "--version"}, "", wall_limit(60s, 1 << 20));
    if (compiler.exit_status != 0) GTEST_SKIP() << "the README's loop needs g++";
    const std::string readme = file_text(root + "/README.md");
    const std::size_t at = readme.find("\nfor f in DIR/*.cpp; do ");
    ASSERT_NE(at, std::string::npos);
    std::string loop = readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_loop_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (std::size_t k = loop.find("DIR"); k != std::string::npos; k = loop.find("DIR", k))
        loop.replace(k, 3, folder.string());
    std::filesystem::copy_file(root + "/tests/learner_trace/lcs.cpp", folder / "subsequence_menu.cpp");
    std::ofstream(folder / "tie_ranks.cpp") << "int main() { return }\n";
    const Outcome compiled = run_command({"/bin/sh", "-c", "cd " + root + " && " + loop}, "", wall_limit(300s, 1 << 20));
    EXPECT_EQ(compiled.out, (folder / "tie_ranks.cpp").string() + " does not compile\n") << compiled.err;
    // Its trace points are in: a run writes its steps.
    const std::string steps = (folder / "steps.txt").string();
    const Outcome traced = run_command({(folder / "subsequence_menu").string()}, "ab\nb\n2\n", wall_limit(60s, 1 << 20),
                                       {{"EXERCISE_TRACE_FILE", steps}});
    EXPECT_EQ(traced.exit_status, 0) << traced.err;
    EXPECT_NE(file_text(steps).find("subsequence_menu"), std::string::npos) << file_text(steps);
    const CheckRun r = check({"--all", folder.string(), "--cases", "20", "-j", "1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(": 1 of 22 deliverables with a solution, 1 accepted"), std::string::npos) << r.out;
    std::filesystem::remove_all(folder);
}

// SIGTERM to a class checked by jobs reaches every job: each ends its run and
// all it started, and the checker then ends by the same signal.
TEST(ExerciseCheckFolder, NoProcessOutlivesAnInterruptedClass) {
#if !defined(__linux__)
    GTEST_SKIP() << "a child in a session of its own is found through the subreaper of Linux only";
#endif
    SKIP_UNLESS_LIMIT_TESTS();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_stopped_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::string pids = (folder / "pids").string();
    for (const std::string learner : {"ann", "ben"}) {
        std::filesystem::create_directories(folder / "class" / learner);
        const std::vector<std::string> command = leaving_children(pids, "exec sleep 30");
        const std::string script = (folder / "class" / learner / "fibonacci_menu").string();
        std::ofstream(script) << "#!/bin/sh\n" << command[2] << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // The children write their ids where the test reads them, and those ids are this
    // namespace's: the jobs' own ending, without a sandbox (CheckIsolation has its own).
    std::vector<std::string> argv = {kCheck, "--all-learners", (folder / "class").string(), "--no-scale",
                                     "--time-limit", "60", "-j", "2", "--sandbox", "off"};
    const pid_t checker = start_quietly(argv);
    ASSERT_GT(checker, 0);
    // Both learners' runs under way, each with its two children.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (token_count(file_text(pids)) < 4 && std::chrono::steady_clock::now() < until) usleep(20000);
    EXPECT_GE(token_count(file_text(pids)), 4u);
    kill(checker, SIGTERM);
    int status = 0;
    waitpid(checker, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    expect_every_child_ended(pids);
    std::filesystem::remove_all(folder);
}

// Whatever bytes reach a report (a learner's output, a folder's name), the
// report files hold valid UTF-8, and XML only what XML can hold; JSON, read
// back, holds the valid UTF-8 text.
TEST(CheckReportFiles, AnyBytesBecomeWellFormedText) {
    struct Row {
        std::string label, bytes, utf8, xml;
    };
    const std::vector<Row> rows = {
        {"plain text", "a b", "a b", "a b"},
        {"XML's and JSON's own characters", "<&>\"\\", "<&>\"\\", "&lt;&amp;&gt;&quot;\\"},
        {"line ends and tabs", "a\tb\r\nc", "a\tb\r\nc", "a&#9;b&#13;&#10;c"},
        {"control characters", std::string("\x01\x1b\x7f", 3), std::string("\x01\x1b\x7f", 3),
         std::string("\\x01\\x1B\x7f", 9)},
        {"a NUL byte", std::string("a\0b", 3), std::string("a\0b", 3), "a\\x00b"},
        {"well-formed multi-byte text", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"a stray continuation byte and a lone lead byte", "\x80x\xc3", "\\x80x\\xC3", "\\x80x\\xC3"},
        {"an overlong form and a surrogate", "\xc0\xaf\xed\xa0\x80", "\\xC0\\xAF\\xED\\xA0\\x80",
         "\\xC0\\xAF\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
        {"a non-character XML cannot hold", "\xef\xbf\xbe", "\xef\xbf\xbe", "\\uFFFE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(valid_utf8(row.bytes), row.utf8);
        EXPECT_EQ(xml_escaped(row.bytes, true), row.xml);
        TestRecord t;
        t.name = row.bytes;
        t.report = row.bytes;
        const std::string json = results_json({LearnerRecord{row.bytes, {t}}}, true);
        EXPECT_EQ(valid_utf8(json), json);
        const nlohmann::json read = nlohmann::json::parse(json);
        EXPECT_EQ(read["learners"][0]["name"], row.utf8);
        EXPECT_EQ(read["learners"][0]["tests"][0]["output"], row.utf8);
    }
    // In element text, a line end and a tab stay as they are.
    EXPECT_EQ(xml_escaped("a\tb\nc", false), "a\tb\nc");
}

// ---- wrong use -------------------------------------------------------------------------

TEST(ExerciseCheck, UsageErrorsEndWithStatus2AndOneLine) {
    const std::string program = kBin + "/tie_ranks";
    struct Row {
        std::vector<std::string> args;
        std::string message;
        bool scale = false;
    };
    const std::vector<Row> rows = {
        {{}, "no deliverable named"},
        {{"no_such_program", "--", program},
         "unknown deliverable no_such_program; the deliverables are subsequence_menu, edit_distance_menu"},
        {{"tie_ranks"}, "no command to check"},
        {{"tie_ranks", "--"}, "no command to check"},
        {{"tie_ranks", "--cases", "0", "--", program}, "--cases takes a count"},
        {{"tie_ranks", "--cases", "x", "--", program}, "--cases takes a count"},
        {{"tie_ranks", "--seed", "-1", "--", program}, "--seed takes a number"},
        {{"tie_ranks", "--time-limit", "0", "--", program}, "--time-limit takes seconds"},
        {{"tie_ranks", "--max-size", "0", "--", program}, "--max-size takes a bound"},
        {{"tie_ranks", "--cases", "--", program}, "--cases needs a value"},
        {{"tie_ranks", "--fast", "--", program}, "unknown option --fast"},
        {{"tie_ranks", "rank", "--", program}, "one deliverable only"},
        {{"tie_ranks", "--", "/no/such/solution"}, "cannot start /no/such/solution: it does not exist"},
        {{"tie_ranks", "--", "/tmp"}, "cannot start /tmp: it is a folder"},
        {{"tie_ranks", "--", kSolutionSources + "/tie_ranks.cpp"},
         "cannot start " + kSolutionSources + "/tie_ranks.cpp: it is not executable"},
        {{"tie_ranks", "--input", "/no/such/file", "--", program}, "cannot read /no/such/file"},
        {{"tie_ranks", "--input", "/tmp", "--", program}, "cannot read /tmp: it is a folder, not a file"},
        {{"tie_ranks", "--time-factor", "0", "--", program}, "--time-factor takes"},
        {{"tie_ranks", "--scale-budget", "x", "--", program}, "--scale-budget takes seconds"},
        {{"tie_ranks", "--scale-memory", "1", "--", program}, "--scale-memory takes MiB from 16"},
        {{"tie_ranks", "--memory-limit", "63", "--", program}, "--memory-limit takes MiB from 64 to 65536, or 0"},
        {{"tie_ranks", "--memory-limit", "65537", "--", program}, "--memory-limit takes MiB from 64"},
        {{"tie_ranks", "--memory-limit", "1g", "--", program}, "--memory-limit takes MiB from 64"},
        {{"tie_ranks", "--max-processes", "0", "--", program}, "--max-processes takes a count from 1 to 4096"},
        {{"tie_ranks", "--max-processes", "4097", "--", program}, "--max-processes takes a count from 1"},
        // Twice the scale tier's tables must fit under the memory limit, where the tier runs.
        {{"tie_ranks", "--memory-limit", "511", "--", program},
         "--memory-limit 511 is below twice --scale-memory (256 MiB): give at least 512",
         true},
        {{"--all", "/no/such/folder"}, "--all /no/such/folder: no such folder"},
        {{"--all-learners", program}, "--all-learners " + program + ": it is a file, not a folder"},
        {{"--all", "/tmp", "tie_ranks"}, "--all checks the solutions in its folder: no deliverable and no command"},
        {{"--all", "/tmp", "--", program}, "--all checks the solutions in its folder"},
        {{"--all", "/tmp", "--all-learners", "/tmp"}, "--all and --all-learners exclude each other"},
        {{"--all", "/tmp", "--input", program}, "--input names one input of one deliverable: not with --all"},
        {{"--all-learners", "/proc/self/fdinfo"}, "no learner folder in /proc/self/fdinfo"},
        {{"tie_ranks", "--junit", "/no/such/folder/junit.xml", "--", program},
         "cannot write the report file of --junit /no/such/folder/junit.xml: "},
        {{"--all", "/tmp", "--json", "/proc/results.json"}, "cannot write the report file of --json /proc/results.json: "},
        {{"--all", "/tmp", "--gradescope", "/proc/results.json"},
         "cannot write the report file of --gradescope /proc/results.json: "},
        {{"--all", "/tmp", "--json-dir", "/tmp"}, "--json-dir writes a file per learner: only with --all-learners"},
        {{"--all-learners", "/tmp", "--json-dir", "/no/such/folder"}, "--json-dir /no/such/folder: no such folder"},
        {{"--all-learners", "/tmp", "--prairielearn", "results.json"},
         "--prairielearn writes the results of one submission: not with --all-learners"},
        {{"--all", "/tmp", "--points", "/no/such/points"}, "--points /no/such/points: cannot be opened"},
        {{"--all", "/tmp", "--reports", "/proc/reports"}, "cannot make the folder of --reports /proc/reports: "},
        {{"--all", "/tmp", "-j", "0"}, "-j takes a count of checks at once from 1 to 4096"},
        {{"tie_ranks", "-j", "2", "--", program}, "-j belongs to --all and --all-learners"},
        {{"tie_ranks", "--reports", "/tmp", "--", program}, "--reports belongs to --all and --all-learners"},
        {{"tie_ranks", "--python", "python3", "--", program}, "--python belongs to --all and --all-learners"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const CheckRun r = check(row.args, row.scale);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("exercise_check: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
    }
}

// A --points file names each fault by its line, before any run.
TEST(ExerciseCheck, AMalformedPointsFileIsNamedByItsLine) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("points_" + std::to_string(getpid()))).string();
    const std::string named = "exercise_check: --points " + path;
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"# the assignment\n\ntie_ranks\n", ":3: a line is `<deliverable> <points>`, not \"tie_ranks\""},
        {"tie_ranks 1 extra\n", ":1: a line is `<deliverable> <points>`"},
        {"tie_ranks 2\nno_such 1\n", ":2: unknown deliverable no_such"},
        {"tie_ranks -1\n", ":1: the points of tie_ranks are a number from 0 to 1000000, not -1"},
        {"tie_ranks 1x\n", ":1: the points of tie_ranks are a number from 0 to 1000000, not 1x"},
        {"tie_ranks nan\n", ":1: the points of tie_ranks are a number"},
        {"tie_ranks 1\r\nactivity_pick 2\r\ntie_ranks 3\r\n", ":3: tie_ranks is named twice (first on line 1)"},
        {"# nothing\n", ": it names no deliverable"},
    };
    for (const auto& [contents, message] : rows) {
        SCOPED_TRACE(contents);
        std::ofstream(path, std::ios::binary) << contents;
        const CheckRun r = check({"--all", "/tmp", "--points", path});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(named, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find(message), named.size()) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
    }
    std::remove(path.c_str());
}

TEST(ExerciseCheck, HelpIsGivenWhereverItIsAsked) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"tie_ranks", "--cases", "5", "--help", "--", "x"}, {"-h"}}) {
        const CheckRun r = check(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("usage: exercise_check <deliverable>", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--scale-budget SECONDS"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("deliverables: subsequence_menu, "), std::string::npos) << r.out;
    }
    // Every option of the README's usage block has a line of its own in --help that says what it does.
    const std::string readme = file_text(README_FILE);
    const std::size_t from = readme.find("options: [", readme.find("build/bin/exercise_check --all-learners DIR"));
    ASSERT_NE(from, std::string::npos);
    std::istringstream block(readme.substr(from, readme.find("```", from) - from));
    const std::string help = check({"--help"}).out;
    std::size_t options = 0;
    for (std::string word; block >> word;) {
        const std::size_t dash = word.find("--");
        if (dash == std::string::npos) continue;
        std::string option = word.substr(dash);
        option = option.substr(0, option.find_first_of(']'));
        ++options;
        const std::size_t line = help.find("\n  " + option + " ");
        ASSERT_NE(line, std::string::npos) << option << " has no line in --help:\n" << help;
        const std::string text = help.substr(line + 3, help.find('\n', line + 1) - line - 3);
        EXPECT_GT(text.size(), option.size() + 30) << "too little said of " << option << ": " << text;
    }
    EXPECT_GE(options, 15u) << "the README's usage block was not read";
}

// The collection's programs are looked for beside exercise_check: a copy in a
// folder of its own finds none, and one beside a broken program reports it.
TEST(ExerciseCheck, AMissingOrMisbehavingCollectionProgramEndsWithStatus2) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("check_alone_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kCheck, folder / "exercise_check",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string solution = kSolutions + "/solution_tie_ranks";
    const auto run_copy = [&] {
        const Outcome o = run_command({(folder / "exercise_check").string(), "tie_ranks", "--", solution}, "",
                                      wall_limit(600s, 1 << 20));
        return CheckRun{o.exit_status, o.out, o.err};
    };
    CheckRun r = run_copy();
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the collection's program " + (folder / "tie_ranks").string() + " is missing"),
              std::string::npos)
        << r.err;

    {
        std::ofstream broken(folder / "tie_ranks");
        broken << "#!/bin/sh\nkill -SEGV $$\n";
    }
    std::filesystem::permissions(folder / "tie_ranks", std::filesystem::perms::owner_all);
    r = run_copy();
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the collection's tie_ranks"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("was ended by SIGSEGV"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    std::string saved = r.err.substr(r.err.find(" in /") + 4, r.err.size() - r.err.find(" in /") - 5);
    std::remove(saved.c_str());

    // A collection program that hangs is its own fault, not the command's: status 2.
    {
        std::ofstream hanging(folder / "tie_ranks");
        hanging << "#!/bin/sh\nexec sleep 300\n";
    }
    r = run_copy();
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("the collection's tie_ranks"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("did not end within 30 s (a fault of the collection's, not of the command checked)"),
              std::string::npos)
        << r.err;
    saved = r.err.substr(r.err.find(" in /") + 4, r.err.size() - r.err.find(" in /") - 5);
    std::remove(saved.c_str());
    std::filesystem::remove_all(folder);
}

// ---- the sandbox of the runs ----------------------------------------------------------------

const char* const kIsolatedLine = "isolated: no network, read-only files, own processes\n";

// exercise_check with `args` (no scale tier), and these variables replacing the test's own.
CheckRun check_in(const std::vector<std::string>& args, const Environment& environment) {
    std::vector<std::string> argv = {kCheck, "--no-scale"};
    argv.insert(argv.end(), args.begin(), args.end());
    const Outcome o = run_command(argv, "", wall_limit(600s, 64u << 20), environment);
    EXPECT_TRUE(o.exited_cleanly()) << o.start_error << " signal " << o.signal;
    return {o.exit_status, o.out, o.err};
}

// The sandboxed runs need bubblewrap; under CI it must be there.
#define SKIP_UNLESS_SANDBOX()                                                                          \
    do {                                                                                               \
        const CheckRun probe = check({"quirky_add", "--cases", "1", "--", kSolutions + "/solution_quirky_add"}); \
        if (probe.out.rfind(kIsolatedLine, 0) != 0) {                                                  \
            const char* ci = std::getenv("CI");                                                        \
            if (ci && std::string(ci) == "true") FAIL() << "under CI the runs must be isolated: " << probe.out; \
            GTEST_SKIP() << "no sandbox here: " << probe.out.substr(0, probe.out.find('\n'));         \
        }                                                                                              \
    } while (false)

std::string planted_intruder(const std::string& misdeed) { return kSolutions + "/" + misdeed + "_quirky_add"; }

// A connection to a listener that accepts nothing stays in its queue: whether one came.
bool connection_came(int listener) {
    const int got = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
    if (got >= 0) close(got);
    return got >= 0;
}

TEST(ExerciseCheckIsolation, NoConnectionGetsOutAndTheAnswerIsStillJudged) {
    SKIP_UNLESS_SANDBOX();
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 16), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size), 0);
    const std::string port = std::to_string(ntohs(at.sin_port));
    // The switch works: without the sandbox, the same solution gets through.
    for (const std::string mode : {"auto", "off"}) {
        SCOPED_TRACE(mode);
        const CheckRun r = check({"quirky_add", "--cases", "5", "--sandbox", mode, "--", planted_intruder("connect"), port});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out.rfind(mode == "off" ? "not isolated: --sandbox off\n" : kIsolatedLine, 0), 0u) << r.out;
        EXPECT_EQ(connection_came(listener), mode == "off");
        while (connection_came(listener)) {
        }
    }
    close(listener);
}

// Writes and deletions in the learner's folder and in $HOME change nothing there,
// and the parent of the learner's folder shows no other learner.
TEST(ExerciseCheckIsolation, TheFilesOfTheTeacherAndTheLearnersStayAsTheyWere) {
    SKIP_UNLESS_SANDBOX();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("check_isolation_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    const std::filesystem::path home = root / "home", alice = root / "class" / "alice", bob = root / "class" / "bob";
    for (const auto& folder : {home, alice, bob}) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "keep.txt") << "kept\n";
    }
    const Environment environment{{"HOME", home.string()}};
    for (const std::string misdeed : {"write", "delete"}) {
        SCOPED_TRACE(misdeed);
        std::filesystem::copy_file(planted_intruder(misdeed), alice / "quirky_add",
                                   std::filesystem::copy_options::overwrite_existing);
        // The learner's folder is the current one of a single check.
        const Outcome o = run_command({"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" quirky_add --no-scale --cases 5 -- ./quirky_add",
                                       kCheck, alice.string()},
                                      "", wall_limit(600s, 1 << 20), environment);
        EXPECT_EQ(o.exit_status, 0) << o.out << o.err;
        EXPECT_EQ(o.out.rfind(kIsolatedLine, 0), 0u) << o.out;
        for (const auto& folder : {home, alice}) {
            EXPECT_EQ(file_text((folder / "keep.txt").string()), "kept\n") << folder;
            EXPECT_FALSE(std::filesystem::exists(folder / "intruded.txt")) << folder;
        }
    }
    // A class: alice's solution answers wrong if it sees bob's folder. The report files say it was isolated.
    std::filesystem::copy_file(planted_intruder("list"), alice / "quirky_add",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string json = (root / "class.json").string(), junit = (root / "class.xml").string();
    const CheckRun r = check_in({"--all-learners", (root / "class").string(), "--cases", "5", "--json", json,
                                 "--junit", junit}, environment);
    const std::map<std::string, std::string> rows = table_rows(r.out, "learner alice: ");
    EXPECT_EQ(rows.count("quirky_add") ? rows.at("quirky_add") : "", "accepted") << r.out << r.err;
    EXPECT_NE(file_text(json).find("\"isolation\": \"isolated: no network, read-only files, own processes\""),
              std::string::npos) << file_text(json);
    EXPECT_NE(file_text(junit).find("<property name=\"isolation\" value=\"isolated: no network, read-only files, own "
                                    "processes\"/>"),
              std::string::npos) << file_text(junit);
    std::filesystem::remove_all(root);
}

// Whether a process whose command line holds `marker` is alive.
bool alive_with(const std::string& marker) {
    DIR* proc = opendir("/proc");
    bool found = false;
    while (const dirent* entry = proc ? readdir(proc) : nullptr) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos || std::to_string(getpid()) == name) continue;
        std::string command = file_text("/proc/" + name + "/cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        const std::string stat = file_text("/proc/" + name + "/stat");
        const bool zombie = stat.rfind(')') != std::string::npos && stat.size() > stat.rfind(')') + 2 &&
                            stat[stat.rfind(')') + 2] == 'Z';
        found = found || (!zombie && command.find(marker) != std::string::npos);
    }
    if (proc) closedir(proc);
    return found;
}

// Nothing a run starts outlives it; `kill -9 -1` ends the run and nothing else;
// and the limits hold inside as outside.
TEST(ExerciseCheckIsolation, ARunEndsWholeAndReachesNothingOfTheChecker) {
    SKIP_UNLESS_SANDBOX();
    const std::string marker = "left-behind-" + std::to_string(getpid());
    const CheckRun forked = check({"quirky_add", "--cases", "5", "--", planted_intruder("fork"), marker});
    EXPECT_EQ(forked.status, 0) << forked.out << forked.err;
    EXPECT_FALSE(alive_with(marker)) << "a child of the solution outlived its run";

    const CheckRun killer = check({"quirky_add", "--cases", "5", "--", planted_intruder("kill")});
    EXPECT_EQ(killer.status, 1) << killer.out << killer.err;
    EXPECT_NE(killer.out.find("quirky_add: runtime error (SIGKILL, killed): it was ended by SIGKILL, on case 1 of 5"),
              std::string::npos) << killer.out;
    // Its runs went on after the first: the shrinking tried smaller inputs, each in a new run.
    EXPECT_NE(field(killer.out, "shrunk in "), "") << killer.out;
    EXPECT_NE(field(killer.out, "shrunk in ").rfind("0 tries", 0), 0u) << killer.out;
    std::remove(field(killer.out, "input written to ").c_str());

    struct Row {
        std::string label;
        std::vector<std::string> command;
        std::string verdict;
    };
    const std::vector<Row> rows = {
        {"processes", {kSolutions + "/forker", "/tmp/pids"}, "quirky_add: started more than 32 processes"},
        {"file size", {"/bin/sh", "-c", "cd /tmp && exec \"$0\"", kSolutions + "/trace_log_quirky_add"},
         "quirky_add: file size limit exceeded: it wrote a file past 64 MiB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> args = {"quirky_add", "--cases", "5", "--"};
        args.insert(args.end(), row.command.begin(), row.command.end());
        const CheckRun r = check(args);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(r.out.rfind(kIsolatedLine, 0), 0u) << r.out;
        EXPECT_NE(r.out.find(row.verdict), std::string::npos) << r.out;
        std::remove(field(r.out, "input written to ").c_str());
    }
}

// A Python installed outside the system's folders (a copy of the system's interpreter
// with its library beside it), named as the command's first word: a sandboxed run
// sees that installation, not only the interpreter's file (which alone falls back to
// the system's library, under its prefix).
TEST(ExerciseCheckIsolation, APythonOutsideTheSystemFoldersRunsFromItsOwnInstallation) {
    SKIP_UNLESS_SANDBOX();
    // Debian's, whose library lies in its prefix alone (a version manager's needs its own shared library too).
    const std::string executable = "/usr/bin/python3";
    const Outcome found = run_command({executable, "-c", "import sys; print(sys.version_info[0], sys.version_info[1])"},
                                      "", wall_limit(60s, 1 << 16));
    std::istringstream said(found.out);
    std::string major, minor;
    if (found.exit_status != 0 || !(said >> major >> minor)) GTEST_SKIP() << "no " << executable << " here";
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("check_own_python_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    const std::filesystem::path install = root / "python", learner = root / "learner";
    const std::string library = "python" + major + "." + minor;
    std::filesystem::create_directories(install / "bin");
    std::filesystem::create_directories(install / "lib");
    std::filesystem::create_directories(learner);
    std::filesystem::copy_file(executable, install / "bin" / "python3");
    std::filesystem::create_directory_symlink(std::filesystem::canonical(executable).parent_path().parent_path() /
                                                  "lib" / library,
                                              install / "lib" / library);
    // It says where it runs from, and fails, so that the report shows what it said.
    std::ofstream(learner / "quirky_add.py") << "import sys\nsys.stderr.write('prefix ' + sys.prefix + '\\n')\n"
                                                "sys.exit(7)\n";
    const std::string script = "cd \"$1\" && exec \"$0\" quirky_add --no-scale --cases 1 -- \"$2\" quirky_add.py";
    const Outcome o = run_command({"/bin/sh", "-c", script, kCheck, learner.string(),
                                   (install / "bin" / "python3").string()},
                                  "", wall_limit(600s, 1 << 20));
    EXPECT_EQ(o.exit_status, 1) << o.out << o.err;
    EXPECT_EQ(o.out.rfind(kIsolatedLine, 0), 0u) << o.out;
    EXPECT_NE(o.out.find("prefix " + install.string() + "\\n"), std::string::npos) << o.out;
    std::remove(field(o.out, "input written to ").c_str());
    std::filesystem::remove_all(root);
}

// Without bubblewrap on PATH: auto says why and runs as before; on refuses in one line.
TEST(ExerciseCheckIsolation, WithoutBubblewrapAutoRunsAndOnRefuses) {
    const Environment no_bubblewrap{{"PATH", "/nonexistent"}};
    const std::string solution = kSolutions + "/solution_quirky_add";
    const CheckRun automatic = check_in({"quirky_add", "--cases", "5", "--", solution}, no_bubblewrap);
    EXPECT_EQ(automatic.status, 0) << automatic.out << automatic.err;
    EXPECT_EQ(automatic.out.rfind("not isolated: bubblewrap is not installed (Debian: bubblewrap)\n", 0), 0u)
        << automatic.out;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"quirky_add", "--cases", "5", "--sandbox", "on", "--", solution},
          std::vector<std::string>{"--all", kSolutions, "--sandbox", "on"}}) {
        const CheckRun on = check_in(args, no_bubblewrap);
        EXPECT_EQ(on.status, 2);
        EXPECT_EQ(on.out, "");
        EXPECT_EQ(on.err,
                  "exercise_check: --sandbox on, but the runs cannot be isolated: bubblewrap is not installed "
                  "(Debian: bubblewrap)\n");
    }
}

}  // namespace

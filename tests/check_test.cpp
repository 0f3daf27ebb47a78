// exercise_check: its parts (the choices behind every input, the shrinking, the
// runner) and the whole tool against the collection's own programs, against
// small solutions with one planted fault each, against commands that misbehave,
// and against wrong use.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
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
};

// Tokens of the smallest showing input: tie_ranks "1 v" (one rank and its tab),
// job_deadlines "1 1 d p" (one job, one slot), activity_pick "1 2 s f s f" (two
// touching activities), fraction_fill "1 2 w v w v c" (two whole items whose
// values add up beyond int).
const std::vector<Fault> kFaults = {
    {"tie_ranks", "the tab after the last rank is missing", 2},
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
    EXPECT_NE(r.out.find(f.deliverable + ": wrong answer: its output differs from the collection's"),
              std::string::npos)
        << r.out;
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

TEST(ExerciseCheckScale, RightSolutionsPassWithTheirTimes) {
    SKIP_UNLESS_SCALE_TESTS();
    for (const std::string deliverable : {"char_overlap", "quirky_add"}) {
        SCOPED_TRACE(deliverable);
        const std::string solution = kSolutions + "/solution_" += deliverable;
        const CheckRun r = check({deliverable, "--cases", "20", "--scale-budget", "30", "--", solution}, true);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("\": agrees, "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" against the collection's "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("scale tier: "), std::string::npos) << r.out;
    }
    // --no-scale leaves the tier out; a budget spent before the first instance runs none.
    const CheckRun none = check({"quirky_add", "--cases", "5", "--", kBin + "/quirky_add"});
    EXPECT_EQ(none.out.find("scale tier"), std::string::npos) << none.out;
}

// A solution that goes less deep than the collection (here one that gives up on
// a path of more than 5000 vertices, as a recursion limit or a small stack
// would) gets a note with the depth it reached, not a difference.
TEST(ExerciseCheckScale, ASolutionThatGoesLessDeepGetsANote) {
    SKIP_UNLESS_SCALE_TESTS();
    const std::string shallow = "in=$(cat); n=${in%% *}; second=$(printf '%s\\n' \"$in\" | sed -n 2p); "
                                "[ \"$n\" -gt 5000 ] && [ \"$second\" != '0 1' ] && kill -SEGV $$; "
                                "printf '%s\\n' \"$in\" | exec \"$0\"";
    const CheckRun r = check(
        {"depth_walk", "--cases", "20", "--scale-budget", "30", "--", "/bin/sh", "-c", shallow, kBin + "/depth_walk"},
        true);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("note: it was ended by SIGSEGV at 200000 vertices; your solution goes as deep as 5000 "
                         "vertices, the collection's as deep as 200000"),
              std::string::npos)
        << r.out;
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
// output open is judged on what it wrote; a long shrink (every try a time-out)
// shows its progress on standard error.
TEST(ExerciseCheck, AHeldOutputIsJudgedAndALongShrinkShowsProgress) {
    const auto start = std::chrono::steady_clock::now();
    const CheckRun held = check(
        {"fibonacci_menu", "--cases", "10", "--", "/bin/sh", "-c", "sleep 30 & exec \"$0\"", kBin + "/fibonacci_menu"});
    EXPECT_EQ(held.status, 0) << held.out << held.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 25s);

    // It hangs on an input of six tokens or more, and agrees on smaller ones.
    const std::string hangs_on_six =
        "program=$0; in=$(cat); set -- $in; [ $# -ge 6 ] && exec sleep 30; printf '%s\\n' \"$in\" | exec \"$program\"";
    const CheckRun slow = check(
        {"job_deadlines", "--time-limit", "0.34", "--", "/bin/sh", "-c", hangs_on_six, kBin + "/job_deadlines"});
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
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const pid_t checker = fork();
        if (checker == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execv(args[0], args.data());
            _exit(127);
        }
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
            const double cpu = number_before(r.out, " s of processor time)");
            EXPECT_GE(cpu, 1.0) << r.out;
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
    const CheckRun r = check({"--all", folder.string(), "--cases", "20"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(": 4 of 22 deliverables with a solution, 2 accepted"), std::string::npos) << r.out;
    const std::map<std::string, std::string> rows = table_rows(r.out, "exercise_check: " + folder.string());
    EXPECT_EQ(rows.size(), 22u) << r.out;
    EXPECT_EQ(rows.at("tie_ranks"), "accepted");
    EXPECT_EQ(rows.at("quirky_add"), "accepted");
    EXPECT_EQ(rows.at("activity_pick"), "wrong answer");
    EXPECT_EQ(rows.at("job_deadlines"), "not executable");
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
                                   {"activity_pick", kSolutions + "/faulty_activity_pick"}});
    make_folder(folder / odd, {{"activity_pick", kSolutions + "/solution_activity_pick"}});
    const std::string junit = (folder / "junit.xml").string(), json = (folder / "results.json").string();
    const CheckRun r = check({"--all-learners", folder.string(), "--cases", "20", "--junit", junit, "--json", json});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    std::map<std::string, std::map<std::string, std::string>> tables = {
        {"alice", table_rows(r.out, "learner alice: ")}, {odd, table_rows(r.out, "learner " + odd + ": ")}};
    EXPECT_EQ(tables["alice"].at("tie_ranks"), "accepted");
    EXPECT_EQ(tables["alice"].at("activity_pick"), "wrong answer");
    EXPECT_EQ(tables[odd].at("activity_pick"), "accepted");
    EXPECT_EQ(tables[odd].at("tie_ranks"), "no solution");
    // The last table: a row per learner, a code per deliverable (activity_pick is 13th, tie_ranks 18th).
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

// Whatever bytes reach a report (a learner's output, a folder's name), the
// report files hold valid UTF-8, and XML only what XML can hold.
TEST(CheckReportFiles, AnyBytesBecomeWellFormedText) {
    struct Row {
        std::string label, bytes, utf8, xml, json;
    };
    const std::vector<Row> rows = {
        {"plain text", "a b", "a b", "a b", "a b"},
        {"XML's and JSON's own characters", "<&>\"\\", "<&>\"\\", "&lt;&amp;&gt;&quot;\\", "<&>\\\"\\\\"},
        {"line ends and tabs", "a\tb\r\nc", "a\tb\r\nc", "a&#9;b&#13;&#10;c", "a\\tb\\u000d\\nc"},
        {"control characters", std::string("\x01\x1b\x7f", 3), std::string("\x01\x1b\x7f", 3),
         std::string("\\x01\\x1B\x7f", 9), "\\u0001\\u001b\\u007f"},
        {"a NUL byte", std::string("a\0b", 3), std::string("a\0b", 3), "a\\x00b", "a\\u0000b"},
        {"well-formed multi-byte text", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"a stray continuation byte and a lone lead byte", "\x80x\xc3", "\\x80x\\xC3", "\\x80x\\xC3",
         "\\\\x80x\\\\xC3"},
        {"an overlong form and a surrogate", "\xc0\xaf\xed\xa0\x80", "\\xC0\\xAF\\xED\\xA0\\x80",
         "\\xC0\\xAF\\xED\\xA0\\x80", "\\\\xC0\\\\xAF\\\\xED\\\\xA0\\\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80",
         "\\\\xF4\\\\x90\\\\x80\\\\x80"},
        {"a non-character XML cannot hold", "\xef\xbf\xbe", "\xef\xbf\xbe", "\\uFFFE", "\xef\xbf\xbe"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(valid_utf8(row.bytes), row.utf8);
        EXPECT_EQ(xml_escaped(row.bytes, true), row.xml);
        EXPECT_EQ(json_escaped(row.bytes), row.json);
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
        {{"tie_ranks", "--", "/no/such/solution"}, "cannot start /no/such/solution"},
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

TEST(ExerciseCheck, HelpIsGivenWhereverItIsAsked) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"tie_ranks", "--cases", "5", "--help", "--", "x"}, {"-h"}}) {
        const CheckRun r = check(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("usage: exercise_check <deliverable>", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--scale-budget SECONDS"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("deliverables: subsequence_menu, "), std::string::npos) << r.out;
    }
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

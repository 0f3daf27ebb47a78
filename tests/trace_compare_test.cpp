// The trace reader and the comparison of exercise_check: the reader against the
// shared table of good and bad traces (tests/traces/readers.tsv, which the
// judge's module in the practice page is held to as well, under Node and in
// the page) and against the bounds; the comparison against the shared table of
// parting steps (tests/traces/parting.tsv, the module's too), whose traces are those of the planted learner solutions in
// tests/solutions/ and of the collection's traced programs on each row's input.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check/system/files.h"
#include "check/system/process.h"
#include "check/trace/trace_compare.h"
#include "check/trace/trace_read.h"

namespace {

using namespace exercise_check;

const std::string kTraces = TRACES_DIR;

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of a table of tests/traces/, its columns split at tabs, comment lines left out.
std::vector<std::vector<std::string>> table_rows(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(file_text(kTraces + "/" + name));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> columns;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            columns.push_back(line.substr(from, tab - from));
        columns.push_back(line.substr(from));
        rows.push_back(columns);
    }
    return rows;
}

TEST(TraceReader, NamesTheLineOfEveryBadTraceOfTheSharedTable) {
    const auto rows = table_rows("readers.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        trace_file::Trace trace;
        std::string error;
        const bool good = trace_file::read(file_text(kTraces + "/readers/" + row[0]), trace, error);
        if (row.size() == 2 && row[1] == "ok") {
            EXPECT_TRUE(good) << error;
        } else {
            ASSERT_EQ(row.size(), 3u) << "a row is <file> ok or <file> <line> <message>";
            EXPECT_FALSE(good);
            EXPECT_EQ(error, "line " + row[1] + ": " + row[2]);
        }
    }
}

TEST(TraceReader, DecodesFieldsAsWritten) {
    trace_file::Trace trace;
    std::string error;
    ASSERT_TRUE(trace_file::read(file_text(kTraces + "/readers/good-learner-cells-without-rule.trace"), trace, error))
        << error;
    EXPECT_EQ(trace.deliverable, "knapsack_menu");
    ASSERT_EQ(trace.events.size(), 7u);
    EXPECT_EQ(trace.events[1].texts, (std::vector<std::string>{"dp", "row", "w=10 v=60"}));
    EXPECT_EQ(trace.events[2].texts.back(), "100%");
    EXPECT_EQ(trace.events[4].texts, (std::vector<std::string>{"dp", ""}));  // a cell without its rule
    EXPECT_EQ(trace.events[4].numbers, (std::vector<long long>{1, 2, 60, 0, 2, 0, 0}));
    EXPECT_TRUE(trace.events[5].args.empty());
    EXPECT_EQ(trace.events[6].numbers, (std::vector<long long>{0, -7}));
    EXPECT_EQ(trace.events[6].line, 8u);
}

// Every good trace of the table with one byte changed, anywhere, into each of
// a few bytes that matter to the format: read, it is accepted or named by a
// line within the file, and compared with the good one (as a learner's trace),
// it gives an answer; never a crash.
TEST(TraceReader, AnswersEveryOneByteChangeOfTheGoodTraces) {
    for (const auto& row : table_rows("readers.tsv")) {
        if (row.size() != 2) continue;
        const std::string good = file_text(kTraces + "/readers/" + row[0]);
        trace_file::Trace original;
        std::string error;
        ASSERT_TRUE(trace_file::read(good, original, error)) << row[0];
        const std::size_t lines = static_cast<std::size_t>(std::count(good.begin(), good.end(), '\n'));
        for (std::size_t at = 0; at < good.size(); ++at) {
            for (const char byte : std::string(" %\n\r-09,x\0", 10)) {
                std::string changed = good;
                changed[at] = byte;
                trace_file::Trace trace;
                if (trace_file::read(changed, trace, error)) {
                    trace_compare::compare(original.deliverable, original, trace);
                    continue;
                }
                const std::size_t line = std::strtoul(error.c_str() + 5, nullptr, 10);
                EXPECT_TRUE(error.compare(0, 5, "line ") == 0 && line >= 1 && line <= lines + 2)
                    << row[0] << " byte " << at << ": " << error;
            }
        }
    }
}

// The bounds, on traces too large to keep in the repository.
TEST(TraceReader, HoldsTheBoundsOfEventsAndBytes) {
    const std::string head = "trace trace.cpp:136 breadth_walk 1\n";
    std::string events;
    for (std::size_t k = 0; k <= trace_file::kMaxEvents; ++k) events += "push bfs.cpp:22 0\n";
    trace_file::Trace trace;
    std::string error;
    EXPECT_FALSE(trace_file::read(head + events + "end trace.cpp:81 100001 100001\n", trace, error));
    EXPECT_EQ(error, "line 100002: more than 100000 events");

    const std::string line = "result x.cpp:1 " + std::string(60000, '7') + "\n";
    std::string big = head;
    while (big.size() <= trace_file::kMaxBytes) big += line;
    const std::size_t lines = (big.size() - head.size()) / line.size();
    EXPECT_FALSE(trace_file::read(big + "end trace.cpp:81 1 1\n", trace, error));
    EXPECT_EQ(error, "line " + std::to_string(lines + 1) + ": the trace is larger than 16777216 bytes");
}

TEST(TraceReader, TakesAStoppedRunAsFarAsItsLastWholeLine) {
    const std::string cut = "trace trace.cpp:136 fibonacci_menu 1\ncall fib.cpp:23 recfib 0 40\ncall fib.cpp:23 rec";
    trace_file::Trace trace;
    std::string error;
    EXPECT_FALSE(trace_file::read(cut, trace, error));
    ASSERT_TRUE(trace_file::read(cut, trace, error, true)) << error;
    EXPECT_TRUE(trace.cut);
    EXPECT_EQ(trace.events.size(), 1u);
}

// ---- the shared table of parting steps ------------------------------------------------

struct PartingRow {
    std::string name, deliverable, input, collection, yours, words;
};

std::vector<PartingRow> parting_rows() {
    std::vector<PartingRow> rows;
    for (const auto& r : table_rows("parting.tsv")) {
        EXPECT_EQ(r.size(), 6u) << "a row of parting.tsv has six columns: " << r[0];
        if (r.size() == 6) rows.push_back({r[0], r[1], r[2], r[3], r[4], r[5]});
    }
    return rows;
}

trace_file::Trace read_trace(const std::string& file) {
    trace_file::Trace trace;
    std::string error;
    EXPECT_TRUE(trace_file::read(file_text(kTraces + "/parting/" + file), trace, error)) << file << ": " << error;
    return trace;
}

TEST(TraceComparison, NamesTheFirstPartingOfEveryRowOfTheSharedTable) {
    const auto rows = parting_rows();
    ASSERT_FALSE(rows.empty());
    for (const PartingRow& row : rows) {
        SCOPED_TRACE(row.name);
        const trace_compare::Parting parting =
            trace_compare::compare(row.deliverable, read_trace(row.collection), read_trace(row.yours));
        EXPECT_EQ(parting.step, row.words);
    }
}

// The rules of matching and the lines of what is left out, on small traces
// written here (the events after the first line; the end line is added).
TEST(TraceComparison, MatchesWhatTheRulesMatchAndNamesWhatItLeavesOut) {
    struct Case {
        const char* label;
        const char* deliverable;
        std::string collection, yours;
        std::string step;
        std::vector<std::string> notes;
        bool compared;
    };
    const std::string table = "table a.cpp:1 T 2 2\n";
    const std::string cells = "cell a.cpp:2 T 0 0 0 base\ncell a.cpp:2 T 0 1 0 base\ncell a.cpp:2 T 1 0 0 base\n";
    const std::string knapsack = "item a.cpp:2 0 1 3\nitem a.cpp:2 1 2 1\n";  // (weight, value), by ratio
    const std::vector<Case> cases = {
        {"a learner's only function is the collection's only one, whatever its name", "subsequence_menu",
         "call a.cpp:1 reclcs 0 1,1\ncall a.cpp:1 reclcs 1 0,0\nreturn a.cpp:2 reclcs 1 0\nreturn a.cpp:2 reclcs 0 1\n",
         "call b.cpp:1 lcs 0 1,1\ncall b.cpp:1 lcs 1 0,0\nreturn b.cpp:2 lcs 1 0\nreturn b.cpp:2 lcs 0 2\n",
         "reclcs(1, 1) returns yours 2, the collection's 1; calls: yours 2, the collection's 2", {}, true},
        {"a call the collection makes and the learner does not", "fibonacci_menu",
         "call a.cpp:1 recfib 0 2\ncall a.cpp:1 recfib 1 1\nreturn a.cpp:2 recfib 1 1\nreturn a.cpp:2 recfib 0 1\n",
         "call b.cpp:1 recfib 0 2\nreturn b.cpp:2 recfib 0 1\n",
         "inside recfib(2): the collection's calls recfib(1), yours returns 1; calls: yours 1, the collection's 2", {},
         true},
        {"the learner's order of writing does not count", "subsequence_menu", table + cells,
         table + "cell b.cpp:2 T 1 0 0 base\ncell b.cpp:2 T 0 1 0 %\ncell b.cpp:2 T 0 0 0 %\n", "", {}, true},
        {"a table the collection does not know is one line, and the rest is compared", "subsequence_menu",
         table + cells + "cell a.cpp:3 T 1 1 1 match 0 0\n",
         table + "table b.cpp:1 seen 1 1\n" + cells + "cell b.cpp:3 T 1 1 0 max 0 1 1 0\n",
         "T[1][1]: yours 0, the collection's 1 (rule match, from T[0][0] = 0; yours: rule max, from your T[0][1] = 0 "
         "and your T[1][0] = 0)",
         {"your table seen is not one the collection's trace has; it is left out"}, true},
        {"an event the collection's program never reports is one line", "breadth_walk",
         "push a.cpp:1 0\nvisit a.cpp:2 0\n", "push b.cpp:1 0\nvisit b.cpp:2 0\npop b.cpp:3 0\n", "",
         {"your trace has events the collection's breadth_walk does not report (pop); they are left out"}, true},
        {"traces with no step of one kind in common compare nothing", "subsequence_menu",
         "call a.cpp:1 reclcs 0 0,0\nreturn a.cpp:2 reclcs 0 0\n", table + cells, "",
         {"your table T is not one the collection's trace has; it is left out"}, false},
        {"a trace without rounds stands for each pass of the menu, and the one that parts is named", "knapsack_menu",
         "round a.cpp:1 1 recursion\ncall a.cpp:2 rec_kp 0 0,0\nreturn a.cpp:3 rec_kp 0 0\n"
         "round a.cpp:1 2 tabulation\n" + table + cells + "cell a.cpp:3 T 1 1 4 max 0 1 0 0\n",
         table + cells + "cell b.cpp:3 T 1 1 3 max 0 1 0 0\n",
         "round 2 (tabulation): T[1][1]: yours 3, the collection's 4 (rule max, from T[0][1] = 0 and T[0][0] = 0; "
         "yours: rule max, from your T[0][1] = 0 and your T[0][0] = 0)", {}, true},
        {"a larger table than the collection's, agreeing where both are written, is a note", "knapsack_menu",
         table + cells, "table b.cpp:1 T 3 3\ncell b.cpp:2 T 0 0 0 %\ncell b.cpp:2 T 0 1 0 %\ncell b.cpp:2 T 1 0 0 %\n",
         "", {"your T is 3 x 3, the collection's T 2 x 2: yours is larger"}, true},
        {"a shape no border explains is the parting itself", "subsequence_menu", table + cells,
         "table b.cpp:1 T 1 3\ncell b.cpp:2 T 0 0 0 %\ncell b.cpp:2 T 0 1 0 %\n",
         "your T is 1 x 3, the collection's T 2 x 2: its extra row 1 (0 ?)", {}, true},
        // Sorted orders: where they part, the order is the step, whatever the decisions and results say.
        {"a trace of cases, items and results alone: its order is named, not its result", "fraction_fill",
         "case a.cpp:1 1\n" + knapsack + "whole a.cpp:3 0 3\ncut a.cpp:4 1 0.5 3.5\nresult a.cpp:5 3.5\n",
         "case b.cpp:1 1\nitem b.cpp:2 0 2 1\nitem b.cpp:2 1 1 3\nresult b.cpp:5 1\n",
         "case 1: the collection sorts by value per unit of weight, highest first: its 1st item is (weight 1, value 3); "
         "yours is (weight 2, value 1)", {}, true},
        {"a trace without cases is the first case", "fraction_fill", "case a.cpp:1 1\n" + knapsack,
         "item b.cpp:2 0 1 3\nitem b.cpp:2 1 2 1\nitem b.cpp:2 2 4 1\n",
         "case 1: the collection sorts by value per unit of weight, highest first: it has 2 items; your 3rd item is "
         "(weight 4, value 1)", {}, true},
        {"an item of no value and no weight counts as ratio 0, below any of value", "fraction_fill",
         "case a.cpp:1 1\nitem a.cpp:2 0 2 3\nitem a.cpp:2 1 0 0\n",
         "case b.cpp:1 1\nitem b.cpp:2 0 0 0\nitem b.cpp:2 1 2 3\n",
         "case 1: the collection sorts by value per unit of weight, highest first: its 1st item is (weight 2, value 3); "
         "yours is (weight 0, value 0)", {}, true},
        {"an order of equal ratios is no parting", "fraction_fill",
         "case a.cpp:1 1\nitem a.cpp:2 0 1 2\nitem a.cpp:2 1 2 4\nitem a.cpp:2 2 1 1\n",
         "case b.cpp:1 1\nitem b.cpp:2 0 2 4\nitem b.cpp:2 1 1 2\nitem b.cpp:2 2 1 1\n", "", {}, true},
        {"a run of equal keys holding another item of that key", "job_deadlines",
         "case a.cpp:1 1\nitem a.cpp:2 0 1 9\nitem a.cpp:2 1 2 9\nitem a.cpp:2 2 3 5\n",
         "case b.cpp:1 1\nitem b.cpp:2 0 2 9\nitem b.cpp:2 1 4 9\nitem b.cpp:2 2 3 5\n",
         "case 1: the collection sorts by profit, highest first: its 2nd job is (deadline 2, profit 9); yours is "
         "(deadline 4, profit 9), which is not among its jobs", {}, true},
        {"a shorter order", "activity_pick", "case a.cpp:1 1\nitem a.cpp:2 0 1 2\nitem a.cpp:2 1 2 3\n",
         "case b.cpp:1 1\nitem b.cpp:2 0 1 2\n",
         "case 1: the collection sorts by finish time, earliest first: its 2nd activity is (start 2, finish 3); yours "
         "has none", {}, true},
        {"a case in another order of equal keys is not compared further, the next one is", "activity_pick",
         "case a.cpp:1 1\nitem a.cpp:2 0 1 3\nitem a.cpp:2 1 3 3\npick a.cpp:3 0\npick a.cpp:3 1\nresult a.cpp:4 2\n"
         "case a.cpp:1 2\nitem a.cpp:2 0 1 2\nitem a.cpp:2 1 2 3\npick a.cpp:3 0\npick a.cpp:3 1\nresult a.cpp:4 2\n",
         "case b.cpp:1 1\nitem b.cpp:2 0 3 3\nitem b.cpp:2 1 1 3\npick b.cpp:3 0\nskip b.cpp:3 1\nresult b.cpp:4 1\n"
         "case b.cpp:1 2\nitem b.cpp:2 0 1 2\nitem b.cpp:2 1 2 3\npick b.cpp:3 0\npick b.cpp:3 1\nresult b.cpp:4 3\n",
         "case 2: the collection's result is 2, yours 3", {}, true},
        {"tie_ranks: values sorted the other way", "tie_ranks",
         "item a.cpp:1 0 10 1\nitem a.cpp:1 1 30 0\ngroup a.cpp:2 0 1 1\n",
         "item b.cpp:1 0 30 0\nitem b.cpp:1 1 10 1\ngroup b.cpp:2 0 1 1\n",
         "the collection sorts the values, lowest first: its 1st value is 10 (input position 1); yours is 30 (input "
         "position 0)", {}, true},
        {"tie_ranks: equal values in another order of input positions", "tie_ranks",
         "item a.cpp:1 0 10 1\nitem a.cpp:1 1 10 2\ngroup a.cpp:2 0 2 1.5\n",
         "item b.cpp:1 0 10 2\nitem b.cpp:1 1 10 1\ngroup b.cpp:2 0 2 1.5\n", "", {}, true},
    };
    const auto traced = [](const std::string& events) {
        std::size_t count = 0;
        for (char c : events) count += c == '\n' ? 1 : 0;
        trace_file::Trace t;
        std::string error;
        EXPECT_TRUE(trace_file::read("trace trace.cpp:1 x 1\n" + events + "end trace.cpp:2 " + std::to_string(count) +
                                         " " + std::to_string(count) + "\n",
                                     t, error))
            << error;
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const trace_compare::Parting p = trace_compare::compare(c.deliverable, traced(c.collection), traced(c.yours));
        EXPECT_EQ(p.step, c.step);
        EXPECT_EQ(p.notes, c.notes);
        EXPECT_EQ(p.compared, c.compared);
    }
}

// The position where two sorted orders part, in words, at the ordinals whose
// suffix is not "th" and those next to them: the learner's last value is
// another than the collection's.
TEST(TraceComparison, NamesThePositionWhereTheOrdersPartAsAnOrdinal) {
    for (const auto& at : std::vector<std::pair<std::size_t, std::string>>{
             {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"},
             {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}}) {
        SCOPED_TRACE(at.second);
        std::string theirs, yours;
        for (std::size_t k = 0; k < at.first; ++k) {
            const std::string line = "item a.cpp:1 " + std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(k) + "\n";
            theirs += line;
            yours += k + 1 < at.first ? line : "item a.cpp:1 " + std::to_string(k) + " 1000 " + std::to_string(k) + "\n";
        }
        const auto traced = [](const std::string& events, std::size_t count) {
            trace_file::Trace t;
            std::string error;
            EXPECT_TRUE(trace_file::read("trace trace.cpp:1 tie_ranks 1\n" + events + "end trace.cpp:2 " +
                                             std::to_string(count) + " " + std::to_string(count) + "\n",
                                         t, error))
                << error;
            return t;
        };
        const std::string last = std::to_string(at.first - 1);
        std::string expected = "the collection sorts the values, lowest first: its ";
        expected.append(at.second).append(" value is ").append(last).append(" (input position ").append(last);
        expected.append("); yours is 1000 (input position ").append(last).append("), which is not among its values");
        EXPECT_EQ(trace_compare::compare("tie_ranks", traced(theirs, at.first), traced(yours, at.first)).step, expected);
    }
}

// Traces at the event bound, in the shapes that would cost most: a queue
// emptied from its back, a row of cells each written twice, calls nested as
// deep as the bound allows. Compared, each gives its step (a replay that cost
// more than a logarithm per step would make this test take hours).
TEST(TraceComparison, ComparesTracesAtTheEventBound) {
    const long long half = static_cast<long long>(trace_file::kMaxEvents) / 2;
    const auto trace = [](const std::string& events, long long count) {
        trace_file::Trace t;
        std::string error;
        EXPECT_TRUE(trace_file::read("trace trace.cpp:1 x 1\n" + events + "end trace.cpp:2 " + std::to_string(count) +
                                         " " + std::to_string(count) + "\n",
                                     t, error))
            << error;
        return t;
    };
    std::string pushes, forwards, backwards, cells, changed, calls, returns;
    for (long long v = 0; v < half; ++v) {
        pushes += "push a.cpp:1 " + std::to_string(v) + "\n";
        forwards += "visit a.cpp:2 " + std::to_string(v) + "\n";
        backwards += "visit a.cpp:2 " + std::to_string(half - 1 - v) + "\n";
        cells += "cell a.cpp:3 T 0 " + std::to_string(v) + " 1 base\n";
        changed += "cell a.cpp:3 T 0 " + std::to_string(v) + (v == half - 1 ? " 2" : " 1") + " base\n";
        calls += "call a.cpp:4 recfib " + std::to_string(v) + " " + std::to_string(v) + "\n";
    }
    for (long long v = half - 1; v >= 0; --v) returns += "return a.cpp:5 recfib " + std::to_string(v) + (v == 0 ? " 1\n" : " 0\n");
    const std::string table = "table a.cpp:1 T 1 " + std::to_string(half) + "\n";
    EXPECT_NE(trace_compare::compare("breadth_walk", trace(pushes + forwards, 2 * half),
                                     trace(pushes + backwards, 2 * half)).step, "");
    EXPECT_EQ(trace_compare::compare("subsequence_menu", trace(table + cells, half + 1),
                                     trace(table + changed, half + 1)).step,
              "T[0][" + std::to_string(half - 1) + "]: yours 2, the collection's 1 (rule base; yours: rule base)");
    EXPECT_NE(trace_compare::compare("fibonacci_menu", trace(calls + returns, 2 * half),
                                     trace(calls, half)).step.find("recfib("), std::string::npos);
}

#ifdef PLANTED_DIR
// The traces of the table, made again: the collection's traced program and the
// planted solution on the row's input. TRACES_REGENERATE=1 writes them into
// tests/traces/parting/ instead of comparing.
TEST(TraceComparison, TheTablesTracesAreThoseOfThePlantedSolutions) {
    using namespace std::chrono_literals;
    const bool regenerate = std::getenv("TRACES_REGENERATE") != nullptr;
    for (const PartingRow& row : parting_rows()) {
        SCOPED_TRACE(row.name);
        const std::string input = file_text(kTraces + "/parting/" + row.input);
        const bool python = row.name.size() > 3 && row.name.compare(row.name.size() - 3, 3, "_py") == 0;
        const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
            {{std::string(PROGRAM_DIR) + "/trace/" + row.deliverable}, row.collection},
            {python ? std::vector<std::string>{PYTHON, std::string(PLANTED_SOURCES) + "/" + row.deliverable + ".py"}
                    : std::vector<std::string>{std::string(PLANTED_DIR) + "/" + row.name},
             row.yours}};
        for (const auto& run : runs) {
            const std::string file = save_temporary("trace_compare_test-", "");
            ASSERT_FALSE(file.empty());
            const Outcome o = run_command(run.first, input, wall_limit(60s, 1u << 20),
                                          {{"EXERCISE_TRACE_FILE", file}, {"PYTHONPATH", MODULE_DIR}});
            EXPECT_TRUE(o.exited_cleanly() && o.exit_status == 0) << run.first[0] << ": " << o.err;
            const std::string made = file_text(file);
            std::remove(file.c_str());
            const std::string committed = kTraces + "/parting/" + run.second;
            if (regenerate) {
                std::string error;
                EXPECT_TRUE(write_whole_file(committed, made, error)) << error;
            } else {
                EXPECT_EQ(made, file_text(committed))
                    << run.second << " is not the trace its program writes now (TRACES_REGENERATE=1 "
                    << "build/tests/trace_compare_test writes them again)";
            }
        }
    }
}

// ---- exercise_check's reports ---------------------------------------------------------

struct CheckRun {
    int status = -1;
    std::string out;
};

CheckRun check(std::vector<std::string> args) {
    using namespace std::chrono_literals;
    args.insert(args.begin(), {std::string(PROGRAM_DIR) + "/exercise_check", "--no-scale"});
    const Outcome o = run_command(args, "", wall_limit(300s, 16u << 20), {{"PYTHONPATH", MODULE_DIR}});
    EXPECT_TRUE(o.exited_cleanly()) << o.err;
    return {o.exit_status, o.out};
}

std::string planted(const std::string& name) { return std::string(PLANTED_DIR) + "/" + name; }

// Every row of the table, through exercise_check on the row's input: a
// difference's report names the row's step; where the output agrees, a note
// does (a walk that queues a vertex twice, a memo that never stores), or
// nothing is said of traces where the runs agree.
TEST(TraceJudge, EachRowOfTheTableIsWhatItsReportSays) {
    for (const PartingRow& row : parting_rows()) {
        SCOPED_TRACE(row.name);
        const bool python = row.name.compare(row.name.size() - 3, 3, "_py") == 0;
        std::vector<std::string> args = {row.deliverable, "--input", kTraces + "/parting/" + row.input, "--"};
        if (python)
            args.insert(args.end(), {PYTHON, std::string(PLANTED_SOURCES) + "/" + row.deliverable + ".py"});
        else
            args.push_back(planted(row.name));
        const CheckRun run = check(args);
        const bool agrees = run.out.find(": agrees on ") != std::string::npos;
        if (row.words.empty()) {
            EXPECT_TRUE(agrees) << run.out;
            EXPECT_EQ(run.out.find("parts"), std::string::npos) << run.out;
        } else if (agrees) {
            EXPECT_NE(run.out.find("but your run parts from its run: " + row.words + "\n"), std::string::npos)
                << run.out;
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.out.find("\nfirst parting step: " + row.words + "\n"), std::string::npos) << run.out;
        }
        EXPECT_EQ(run.status, agrees ? 0 : 1);
    }
}

// Outputs that agree everywhere: a right solution with trace points is accepted
// with nothing said of traces; a walk that queues a vertex twice and a memo that
// never stores get a note on the edge cases where their runs part, and pass.
TEST(TraceJudge, AgreeingOutputGetsANoteWhereTheRunParts) {
    const CheckRun right = check({"subsequence_menu", "--", planted("lcs_right")});
    EXPECT_EQ(right.status, 0);
    EXPECT_EQ(right.out.find("trace"), std::string::npos) << right.out;
    EXPECT_EQ(right.out.find("note"), std::string::npos) << right.out;

    const CheckRun walk = check({"breadth_walk", "--cases", "30", "--", planted("breadth_walk_queued_twice")});
    EXPECT_EQ(walk.status, 0);
    EXPECT_NE(walk.out.find("your output agrees with the collection's, but your run parts from its run: step 8 of "
                            "the walk: the collection's visits 2, yours queues 2 a second time (it is in the queue "
                            "already); the queue just before: the collection's [2 3], yours [2 3]\n"),
              std::string::npos)
        << walk.out;

    const CheckRun memo = check({"fibonacci_menu", "--cases", "6", "--", planted("fibonacci_never_stores")});
    EXPECT_EQ(memo.status, 0);
    EXPECT_NE(memo.out.find("note: on the edge case \"index 30\" your output agrees with the collection's, but "
                            "your run parts from its run: inside memfib(2): yours calls memfib(1), the collection's "
                            "returns 1 (found in its table: mem[0][2] = 1); calls: yours at least "),
              std::string::npos)
        << memo.out;
    EXPECT_NE(memo.out.find(", the collection's 59\n"), std::string::npos) << memo.out;
}

// The memo that never stores, run on the default cases with a short limit:
// index 46 takes too long, and the report of the shrunk time-out has the step.
TEST(TraceJudge, ATimeOutGetsTheStepOfItsCutTrace) {
    const CheckRun run = check({"fibonacci_menu", "--cases", "7", "--time-limit", "1", "--",
                                planted("fibonacci_never_stores")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("did not end within the time limit"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("first parting step: inside memfib(2): yours calls memfib(1), the collection's returns 1"),
              std::string::npos)
        << run.out;
}

// What a report says without the collection's traced program, without a trace
// from the command, or with a trace that cannot be read; and --trace-out.
TEST(TraceJudge, SaysWhyThereIsNoStepAndKeepsTheTracesAsked) {
    namespace fs = std::filesystem;
    const std::string input = kTraces + "/parting/lcs_match_from_above.input";
    const CheckRun untraced = check({"subsequence_menu", "--input", input, "--", "sh", "-c", "echo 7"});
    EXPECT_NE(untraced.out.find("\ntrace: your command writes no trace; add trace points to see the first step at "
                                "which your run parts from the collection's (docs/trace.md, \"In your own "
                                "solution\")\n"),
              std::string::npos)
        << untraced.out;

    const CheckRun bad = check({"subsequence_menu", "--input", input, "--", "sh", "-c",
                                "printf 'trace x.cpp:1 subsequence_menu 1\\npush x.cpp:2\\n' > \"$EXERCISE_TRACE_FILE\"; echo 7"});
    EXPECT_NE(bad.out.find("\ntrace: your trace cannot be read: line 2: push takes 1 field, not 0\n"),
              std::string::npos)
        << bad.out;

    const CheckRun huge = check({"subsequence_menu", "--input", input, "--", "sh", "-c",
                                 "head -c 17000000 /dev/zero | tr '\\0' 7 > \"$EXERCISE_TRACE_FILE\"; echo 7"});
    EXPECT_NE(huge.out.find("\ntrace: your trace cannot be read: line 1: the trace is larger than 16777216 bytes\n"),
              std::string::npos)
        << huge.out;

    const fs::path folder = fs::temp_directory_path() /
                            ("trace_compare_test-" +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(folder);
    const CheckRun kept = check({"subsequence_menu", "--input", input, "--trace-out", (folder / "kept").string(),
                                 "--", planted("lcs_match_from_above")});
    EXPECT_EQ(file_text((folder / "kept" / "input.txt").string()), file_text(input));
    EXPECT_EQ(file_text((folder / "kept" / "yours.trace").string()),
              file_text(kTraces + "/parting/lcs_match_from_above.yours.trace"));
    EXPECT_EQ(file_text((folder / "kept" / "collection.trace").string()),
              file_text(kTraces + "/parting/lcs_match_from_above.collection.trace"));

    // A copy of exercise_check beside the collection's program, without trace/.
    fs::create_directories(folder / "bin");
    fs::copy_file(std::string(PROGRAM_DIR) + "/exercise_check", folder / "bin" / "exercise_check");
    fs::copy_file(std::string(PROGRAM_DIR) + "/subsequence_menu", folder / "bin" / "subsequence_menu");
    using namespace std::chrono_literals;
    const Outcome alone = run_command({(folder / "bin" / "exercise_check").string(), "subsequence_menu", "--input",
                                       input, "--", planted("lcs_match_from_above")},
                                      "", wall_limit(60s, 1u << 20));
    EXPECT_EQ(alone.exit_status, 1);
    EXPECT_NE(alone.out.find("\ntrace: the collection's traced program trace/subsequence_menu is not beside "
                             "exercise_check, so the runs were not compared step by step\n"),
              std::string::npos)
        << alone.out;
    fs::remove_all(folder);
}

// exercise_check sets PYTHONPATH for every run of the command, its own trace
// module's folder first and then the learner's own: a traced Python solution
// runs without a PYTHONPATH of its own and its parting step is named; with one,
// both folders' modules import (exit status 3 is the command's own, a failed
// import would end it with 1 and name the exception).
TEST(TraceJudge, EveryPythonRunCanImportTheTraceModule) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    const std::vector<PartingRow> rows = parting_rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const PartingRow& r) { return r.name == "activity_pick_py"; });
    ASSERT_NE(row, rows.end()) << "parting.tsv has no row activity_pick_py";
    const std::string check = std::string(PROGRAM_DIR) + "/exercise_check";
    const Outcome traced = run_command({"/usr/bin/env", "-u", "PYTHONPATH", check, "activity_pick", "--no-scale",
                                        "--input", kTraces + "/parting/" + row->input, "--", PYTHON,
                                        std::string(PLANTED_SOURCES) + "/activity_pick.py"},
                                       "", wall_limit(120s, 1u << 20));
    EXPECT_EQ(traced.exit_status, 1) << traced.out << traced.err;
    EXPECT_NE(traced.out.find("\nfirst parting step: " + row->words + "\n"), std::string::npos) << traced.out;

    // The learner's own modules in a folder of the learner's folder, the current one of the
    // check, which is in sight of a sandboxed run (other folders are not); not the current
    // folder itself, so that only PYTHONPATH finds them.
    const fs::path learner = fs::temp_directory_path() /
                             ("trace_compare_test-own-" +
                              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    const fs::path own = learner / "modules";
    fs::create_directories(own);
    std::ofstream(own / "learner_helper.py") << "STATUS = 3\n";
    const Outcome both = run_command(
        {"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", learner.string(), check, "fibonacci_menu",
         "--no-scale", "--input", kTraces + "/parting/fibonacci_never_stores.input", "--", PYTHON, "-c",
         "import sys, exercise_trace, learner_helper; sys.stdin.read(); sys.exit(learner_helper.STATUS)"},
        "", wall_limit(120s, 1u << 20), {{"PYTHONPATH", own.string()}});
    EXPECT_NE(both.out.find(": runtime error (exit status 3): "), std::string::npos) << both.out << both.err;
    fs::remove_all(learner);
}

// The hint to add trace points follows a wrong answer only; a crash, a time
// limit and a Python exception get what fits them instead (the exception's last
// line). A trace that cannot be read is named in a note even where the output
// is accepted.
TEST(TraceJudge, HintsFollowTheVerdictTheyCanHelp) {
    const std::string input = kTraces + "/parting/lcs_match_from_above.input";
    const std::string how_to_trace = "add trace points";
    struct Row {
        std::string label;
        std::vector<std::string> options, command;
        std::string says;
        bool hint;
    };
    const std::vector<Row> rows = {
        {"a wrong answer", {}, {"sh", "-c", "echo 7"}, ": wrong answer: ", true},
        {"a crash", {}, {"sh", "-c", "kill -SEGV $$"}, ": runtime error (SIGSEGV, segmentation fault): ", false},
        {"a time limit", {"--time-limit", "0.1"}, {"sh", "-c", "exec sleep 30"}, ": time limit exceeded: ", false},
        {"a Python exception",
         {},
         {PYTHON, "-c", "import sys\ndef menu(text):\n    return int(text)\nmenu(sys.stdin.read())"},
         "\nhint: your command ended with a Python exception: ValueError: invalid literal for int() with base 10: ",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> args = {"subsequence_menu", "--input", input};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.push_back("--");
        args.insert(args.end(), row.command.begin(), row.command.end());
        const CheckRun run = check(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(row.says), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(how_to_trace) != std::string::npos, row.hint) << run.out;
    }

    const CheckRun garbled = check(
        {"subsequence_menu", "--cases", "30", "--", "sh", "-c",
         "[ -n \"$EXERCISE_TRACE_FILE\" ] && printf 'trace x.cpp:1 subsequence_menu 1\\npush x.cpp:2\\n' > "
         "\"$EXERCISE_TRACE_FILE\"; exec \"$0\"",
         // Named as a word of the command, the program is in sight of a sandboxed run.
         std::string(PROGRAM_DIR) + "/subsequence_menu"});
    EXPECT_EQ(garbled.status, 0) << garbled.out;
    EXPECT_NE(garbled.out.find("note: on the edge case \""), std::string::npos) << garbled.out;
    EXPECT_NE(garbled.out.find("\" your output agrees with the collection's, but your trace cannot be read: line 2: "
                               "push takes 1 field, not 0\n"),
              std::string::npos)
        << garbled.out;
}

// Replaces every "<prefix>" followed by six characters of a temporary name.
std::string without_temporary_names(std::string text, const std::string& prefix) {
    for (std::size_t at = 0; (at = text.find(prefix, at)) != std::string::npos;)
        text.replace(at, prefix.size() + 6, "<temporary file>");
    return text;
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

// The README's session of a learner's wrong LCS: the code it shows is in the
// planted solution, and the report it shows is the one exercise_check writes.
TEST(TraceJudge, TheReadmeSessionIsTheReportItShows) {
    const std::string readme = file_text(README_FILE);
    const std::string marker = "<!-- the session below is replayed by tests/trace_compare_test.cpp -->\n```text\n";
    const std::size_t at = readme.find(marker);
    ASSERT_NE(at, std::string::npos) << "README.md has no session after the marker";
    const std::size_t from = at + marker.size(), to = readme.find("```\n", from);
    const std::string session = readme.substr(from, to - from);
    const std::string command = "$ build/bin/exercise_check subsequence_menu -- ./my_lcs\n";
    ASSERT_EQ(session.compare(0, command.size(), command), 0) << session;

    const CheckRun run = check({"subsequence_menu", "--", planted("lcs_match_from_above")});
    std::string shown = replaced(run.out, std::string(PROGRAM_DIR) + "/exercise_check", "build/bin/exercise_check");
    shown = replaced(shown, planted("lcs_match_from_above"), "./my_lcs");
    const std::string prefix = "/tmp/exercise_check-subsequence_menu-";
    EXPECT_EQ(without_temporary_names(session.substr(command.size()), prefix), without_temporary_names(shown, prefix))
        << "the session as it runs now:\n" << shown;

    const std::size_t code = readme.rfind("```cpp\n", at);
    ASSERT_NE(code, std::string::npos);
    const std::string source = file_text(std::string(PLANTED_SOURCES) + "/subsequence_menu.cpp");
    std::istringstream lines(readme.substr(code + 7, readme.find("```\n", code + 7) - code - 7));
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(source.find(line + "\n"), std::string::npos) << "README.md shows a line the solution lacks: " << line;
}

// The README's session of a fraction_fill sorted by weight: the report it shows,
// on the input of the table's row, is the one exercise_check writes.
TEST(TraceJudge, TheReadmeSessionOfAnOrderIsTheReportItShows) {
    const std::string readme = file_text(README_FILE);
    const std::string marker =
        "<!-- the session below, of an order, is replayed by tests/trace_compare_test.cpp -->\n```text\n";
    const std::size_t at = readme.find(marker);
    ASSERT_NE(at, std::string::npos) << "README.md has no session of an order after the marker";
    const std::size_t from = at + marker.size(), to = readme.find("```\n", from);
    const std::string session = readme.substr(from, to - from);
    const std::string command = "$ build/bin/exercise_check fraction_fill --input two_items.txt -- ./my_knapsack\n";
    ASSERT_EQ(session.compare(0, command.size(), command), 0) << session;

    const std::string input = kTraces + "/parting/fraction_fill_by_weight.input";
    const CheckRun run = check({"fraction_fill", "--input", input, "--", planted("fraction_fill_by_weight")});
    std::string shown = replaced(run.out, std::string(PROGRAM_DIR) + "/exercise_check", "build/bin/exercise_check");
    shown = replaced(replaced(shown, planted("fraction_fill_by_weight"), "./my_knapsack"), input, "two_items.txt");
    EXPECT_EQ(session.substr(command.size()), shown) << "the session as it runs now:\n" << shown;
}
#endif

}  // namespace

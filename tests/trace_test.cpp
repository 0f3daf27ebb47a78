// The traced executables (bin/trace/, docs/trace.md) against the ordinary
// programs: the same standard output and status on every input, and a trace
// whose events are well formed, lie inside their structures and replay to
// what the program printed. Tables are replayed cell by cell with each
// program's own rule checked on the cells it read; recursions are counted
// against their recurrences; walks, decisions and steps are followed to the
// printed order, distances, totals and counts. Each program is run on its
// example, on small random instances and on one named input per strategy.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

namespace {

using ll = long long;

// ---- Running and reading a trace ---------------------------------------------

struct Event {
    std::string name, file;
    int line = 0;
    std::vector<std::string> fields;
    // A missing field or one that does not start with a number throws, so a malformed event ends
    // the test with an exception instead of passing as some value.
    ll n(std::size_t k) const { return std::stoll(fields.at(k)); }
    std::string text(std::size_t k) const;  // the field decoded
};

// Reverses the escaping of a text field. A lone "%" stands for the empty text, because a field
// between two separating spaces must not itself be empty.
std::string decode(const std::string& field) {
    if (field == "%") return "";
    std::string out;
    for (std::size_t k = 0; k < field.size(); ++k) {
        // An escape takes three characters: "%25a" gives "%a". The two digits are skipped here and
        // the percent sign by the loop's own step.
        if (field[k] == '%' && k + 2 < field.size()) {
            out += static_cast<char>(std::stoi(field.substr(k + 1, 2), nullptr, 16));
            k += 2;
        } else {
            out += field[k];
        }
    }
    return out;
}

std::string Event::text(std::size_t k) const { return decode(fields.at(k)); }

struct Trace {
    std::vector<Event> events;  // without the first and the last line
    // total is what the program says it counted and sent is what it says it wrote; the two differ
    // once a run passes the bound on sent events.
    ll total = 0, sent = 0;
    std::string out;
    int status = -1;
};

// The pointers lead into the events of a Trace, so that Trace has to outlive its rounds and its
// vector must not change meanwhile.
struct Round {
    std::string strategy;  // empty: a program without rounds
    std::vector<const Event*> events;
};

// Binary mode keeps each byte as it was written. A file that cannot be opened yields an empty
// string, which traced_run reports as a missing trace.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps empty parts: n separators give n + 1 parts, so "a\n" gives "a" and "", and an empty text
// gives one empty part. Line and field checks rely on this to notice doubled separators.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == by) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Unlike split, treats a run of whitespace as one separator and returns no empty word, which suits
// printed number lists with trailing blanks.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The sources each program's trace points stand in, by base name.
const std::map<std::string, std::set<std::string>> kSources = {
    {"subsequence_menu", {"lcs.cpp"}},
    {"edit_distance_menu", {"editdis.cpp"}},
    {"knapsack_menu", {"knapsack01.cpp"}},
    {"fibonacci_menu", {"fib.cpp"}},
    {"coin_ways_menu", {"coinex.cpp"}},
    {"min_coins", {"coin.cpp"}},
    {"frog_hops", {"frogjump.cpp"}},
    {"breadth_walk", {"bfs.cpp", "adjacency_list.cpp"}},
    {"depth_walk", {"dfs.cpp", "adjacency_list.cpp"}},
    {"hop_distance", {"shortestpath.cpp", "adjacency_list.cpp"}},
    {"matrix_links", {"adjlist.cpp"}},
    {"island_tally", {"islandcountmatrix.cpp"}},
    {"job_deadlines", {"jobscheduling.cpp"}},
    {"fraction_fill", {"fractionalknap.cpp"}},
    {"activity_pick", {"activityselection.cpp"}},
    {"least_number", {"smallesNum.cpp"}},
    {"quirky_add", {"swa.cpp"}},
    {"tie_ranks", {"rank.cpp"}},
    {"vote_tally", {"chef.cpp"}},
    {"interval_chains", {"interval.cpp"}},
    {"string_ops", {"stringfun.cpp"}},
    {"char_overlap", {"small_sub.cpp"}},
};

// The events of a trace's text, every line "<name> <file>:<line> <field>...".
std::vector<Event> parse_lines(const std::string& text) {
    std::vector<std::string> lines = split(text, '\n');
    // split returns at least one part, so there is one to remove even for an empty text.
    lines.pop_back();  // after the last '\n'
    std::vector<Event> all;
    for (const std::string& line : lines) {
        const std::vector<std::string> parts = split(line, ' ');
        Event event;
        event.name = parts[0];
        EXPECT_GE(parts.size(), 2U) << line;
        // An ASSERT would return without a value, which a function that returns a vector cannot
        // do; hence an EXPECT followed by its own test, here and in the other helpers that return
        // something.
        if (parts.size() < 2) continue;
        const std::size_t colon = parts[1].rfind(':');
        EXPECT_NE(colon, std::string::npos) << line;
        if (colon == std::string::npos) continue;
        // The split is at the last colon, so the rest of the location may contain colons itself.
        event.file = parts[1].substr(0, colon);
        event.line = std::stoi(parts[1].substr(colon + 1));
        event.fields.assign(parts.begin() + 2, parts.end());
        // An empty field means two spaces in a row or one at the end of the line; empty text has
        // to be written as "%".
        for (const std::string& field : event.fields) EXPECT_FALSE(field.empty()) << line;
        all.push_back(event);
    }
    return all;
}

// Runs the traced and the ordinary program on `input`; checks that both print
// the same bytes with the same status, and that the trace is well formed: its
// first and last lines, the count of lines sent, every location, the nesting
// of calls. Returns the trace; a failure is recorded, not thrown.
Trace traced_run(const std::string& deliverable, const std::string& input,
                 const std::string& trace_file_name = "") {
    // The counter keeps the runs of one process apart and the process id keeps test processes that
    // run side by side apart.
    static int runs = 0;
    const std::string path = trace_file_name.empty() ? ::testing::TempDir() + "trace_test_" +
                                                           std::to_string(getpid()) + "_" + std::to_string(++runs)
                                                     : trace_file_name;
    // The child inherits the variable through the environment. It is unset again before the
    // ordinary program runs, so the two runs differ in it.
    setenv("EXERCISE_TRACE_FILE", path.c_str(), 1);
    const testing_support::RunResult traced =
        testing_support::run_command({std::string(TRACED_DIR) + "/" + deliverable}, input);
    unsetenv("EXERCISE_TRACE_FILE");
    const testing_support::RunResult ordinary = testing_support::run_program(
        testing_support::program_path(deliverable), input);
    Trace trace;
    trace.out = traced.out;
    trace.status = traced.exit_status;
    // The ordinary program supplies the expected output and status, so refusals and error exits
    // are compared as strictly as successful runs.
    EXPECT_EQ(traced.out, ordinary.out) << deliverable << " on\n" << input;
    EXPECT_EQ(traced.exit_status, ordinary.exit_status) << deliverable;
    EXPECT_EQ(traced.err, "") << deliverable;

    const std::string text = read_file(path);
    // Removed before the checks below, because several of them return early and would leave the
    // file behind.
    std::remove(path.c_str());
    EXPECT_FALSE(text.empty()) << deliverable << ": no trace";
    if (text.empty()) return trace;
    EXPECT_EQ(text.back(), '\n');
    const std::vector<Event> all = parse_lines(text);
    EXPECT_GE(all.size(), 2U);
    if (all.size() < 2) return trace;
    const Event& first = all.front();
    const Event& last = all.back();
    EXPECT_EQ(first.name, "trace");
    EXPECT_EQ(first.fields, (std::vector<std::string>{deliverable, "1"}));
    EXPECT_EQ(last.name, "end");
    EXPECT_EQ(last.fields.size(), 2U);
    // The two counts are read only when the line has the expected form; otherwise the Trace goes
    // back without events.
    if (last.name != "end" || last.fields.size() != 2) return trace;
    trace.total = last.n(0);
    trace.sent = last.n(1);
    // The first and last lines are stripped here, so the checks of the single programs see nothing
    // but events.
    trace.events.assign(all.begin() + 1, all.end() - 1);
    EXPECT_EQ(trace.sent, static_cast<ll>(trace.events.size()));
    EXPECT_LE(trace.sent, 100000);
    // Two outcomes are allowed: everything was sent, or exactly 100000 events were sent and more
    // were counted.
    EXPECT_TRUE(trace.total == trace.sent || (trace.sent == 100000 && trace.total > trace.sent))
        << trace.total << " events, " << trace.sent << " sent";

    // at throws for a name that kSources lacks, so a new traced program needs an entry there
    // before it can be run here.
    const std::set<std::string>& sources = kSources.at(deliverable);
    std::vector<std::pair<std::string, ll>> open;  // the calls entered and not left
    for (const Event& event : trace.events) {
        EXPECT_TRUE(sources.count(event.file) > 0) << deliverable << ": " << event.file;
        EXPECT_GT(event.line, 0);
        EXPECT_NE(event.name, "trace");
        EXPECT_NE(event.name, "end");
        if (event.name == "call") {
            // A call carries the number of calls already open as its depth: the outermost has 0, a
            // call made inside it has 1, and so on.
            EXPECT_EQ(event.n(1), static_cast<ll>(open.size())) << "call depth";
            open.emplace_back(event.fields[0], event.n(1));
        } else if (event.name == "return") {
            EXPECT_FALSE(open.empty()) << "a return without its call";
            // back and pop_back need an element, so an unmatched return is reported and then
            // skipped.
            if (open.empty()) continue;
            // A return must repeat the name and the depth of the innermost open call, which rules
            // out crossed or missing returns.
            EXPECT_EQ(open.back(), std::make_pair(event.fields[0], event.n(1))) << "return of another call";
            open.pop_back();
        }
    }
    // A cut trace may stop between a call and its return, and a refused or failed run may leave
    // its recursion early, so the stack has to be empty only for complete, successful runs.
    if (trace.total == trace.sent && trace.status == 0 && trace.out.find("Refused") == std::string::npos) {
        EXPECT_TRUE(open.empty()) << "calls left open";
    }
    return trace;
}

// Splits the events at each "round" line. A program that sends no such line gets a single round
// with an empty strategy, and a run without events gets no round at all.
std::vector<Round> rounds(const Trace& trace) {
    std::vector<Round> out;
    for (const Event& event : trace.events) {
        if (event.name == "round") {
            EXPECT_EQ(event.n(0), static_cast<ll>(out.size()) + 1) << "rounds are numbered from 1";
            out.push_back({event.fields.at(1), {}});
        } else {
            // Events ahead of the first "round" line also open a nameless round; the first
            // numbered round then finds one in the list and fails the numbering check.
            if (out.empty()) out.push_back({"", {}});
            out.back().events.push_back(&event);
        }
    }
    return out;
}

// Keeps the events in the order they were sent, which the callers need when they compare them with
// printed sequences.
std::vector<const Event*> named(const std::vector<const Event*>& events, const std::string& name) {
    std::vector<const Event*> out;
    for (const Event* event : events)
        if (event->name == name) out.push_back(event);
    return out;
}

// The same pointer form as a round's events, for programs whose whole trace is one run. The
// pointers stay valid as long as the trace does.
std::vector<const Event*> all_of(const Trace& trace) {
    std::vector<const Event*> out;
    for (const Event& event : trace.events) out.push_back(&event);
    return out;
}

// The integers of the printed lines that hold `marker`, in order.
std::vector<ll> answers_after(const std::string& out, const std::string& marker) {
    std::vector<ll> values;
    for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1)) {
        std::size_t end = out.find('\n', at);
        // On a last line without a newline, npos goes in as the count and takes the rest. With the
        // marker " is: ", the text "... is: 3" leaves "3".
        const std::string line = out.substr(at + marker.size(), end == std::string::npos ? end : end - at - marker.size());
        // stoll skips leading blanks and stops at the first character that is no digit, but it
        // throws when no number follows the marker.
        values.push_back(std::stoll(line));
    }
    return values;
}

// ---- Tables --------------------------------------------------------------------

struct Table {
    ll rows = 0, cols = 0;
    // Sparse on purpose: a key that is absent is a cell not written yet, which lets the replay
    // notice reads of unset cells.
    std::map<std::pair<ll, ll>, ll> value;
    std::map<ll, std::string> row_label, col_label;
    bool filled = false;
    ll fill = 0;
    // After a fill every cell has a value, whether it was written one by one or not.
    bool known(ll i, ll j) const { return filled || value.count({i, j}) > 0; }
    // A cell that is neither written nor filled also reads as 0, so known has to be asked where
    // the difference matters.
    ll at(ll i, ll j) const {
        auto found = value.find({i, j});
        return found != value.end() ? found->second : fill;
    }
    bool inside(ll i, ll j) const { return i >= 0 && i < rows && j >= 0 && j < cols; }
};

// A cell written, with the values it read, as the rule of a program sees it.
struct Written {
    const Event* event;
    // how is the case the program says it took, such as "base", "match" or "max"; the rules use it
    // to choose what to check.
    std::string table, how;
    ll i, j, value, before;  // before: the cell's value before (or the fill), -1e18 when unknown
    std::vector<std::pair<ll, ll>> reads;
    std::vector<ll> read;  // their values
};

using Rule = std::function<void(const Written&, const Table&)>;

// Replays the tables of one round: every index inside its table, every cell
// read known before it is read, every hit the value the cell holds, and the
// program's rule on every cell written.
std::map<std::string, Table> replay_tables(const std::vector<const Event*>& events, const Rule& rule) {
    // Rebuilds the tables in event order, so each check sees the contents at that moment of the
    // run and not the final ones.
    std::map<std::string, Table> tables;
    for (const Event* event : events) {
        const std::string& name = event->name;
        // Calls, returns, answers and other events pass through untouched; callers can hand over a
        // whole round without sorting it out first.
        if (name != "table" && name != "fill" && name != "label" && name != "cell" && name != "hit") continue;
        const std::string table_name = event->fields.at(0);
        if (name == "table") {
            Table table;
            table.rows = event->n(1);
            table.cols = event->n(2);
            EXPECT_GE(table.rows, 1);
            EXPECT_GE(table.cols, 1);
            // Declaring a name again replaces the old table, its labels and its values with an
            // empty one.
            tables[table_name] = table;
            continue;
        }
        EXPECT_TRUE(tables.count(table_name) > 0) << table_name << " used before it is declared";
        // Going on would let operator[] create a table of 0 by 0 and turn one error into many.
        if (tables.count(table_name) == 0) continue;
        Table& table = tables[table_name];
        if (name == "fill") {
            table.filled = true;
            table.fill = event->n(1);
            // A fill overrides what was written before it, so the single values are dropped and
            // each lookup falls back to the fill.
            table.value.clear();
        } else if (name == "label") {
            const std::string axis = event->fields.at(1);
            const ll index = event->n(2);
            EXPECT_TRUE(axis == "row" || axis == "col") << axis;
            EXPECT_TRUE(index >= 0 && index < (axis == "row" ? table.rows : table.cols)) << "label " << index;
            (axis == "row" ? table.row_label : table.col_label)[index] = event->text(3);
        } else if (name == "hit") {
            const ll i = event->n(1), j = event->n(2);
            EXPECT_TRUE(table.inside(i, j)) << "hit " << i << " " << j;
            EXPECT_TRUE(table.known(i, j)) << "hit on a cell never written";
            // A hit must repeat the value the table holds at this moment, which ties each memo
            // lookup to the cell written earlier.
            EXPECT_EQ(table.at(i, j), event->n(3)) << "hit value";
        } else {
            // A cell event holds the table, row, column, value and case, then the row and column
            // of each cell read. "T 1 2 2 match 0 1" stores 2 in T[1][2] after reading T[0][1].
            Written w{event, table_name, event->fields.at(4), event->n(1), event->n(2), event->n(3), 0, {}, {}};
            EXPECT_TRUE(table.inside(w.i, w.j)) << "cell " << w.i << " " << w.j << " of " << table.rows << "x"
                                                << table.cols;
            // Five fixed fields plus two for each read always make an odd number.
            EXPECT_EQ(event->fields.size() % 2, 1U) << "reads come in pairs";
            for (std::size_t k = 5; k + 1 < event->fields.size(); k += 2) {
                const ll ri = event->n(k), rj = event->n(k + 1);
                EXPECT_TRUE(table.inside(ri, rj)) << "read " << ri << " " << rj;
                EXPECT_TRUE(table.known(ri, rj)) << "read of a cell never written: " << ri << " " << rj;
                w.reads.emplace_back(ri, rj);
                // The value read is taken from the replayed table, not from the trace, so a
                // program cannot report a value other than the one it stored.
                w.read.push_back(table.at(ri, rj));
            }
            w.before = table.known(w.i, w.j) ? table.at(w.i, w.j) : -1000000000000000000LL;
            // The rule runs before the new value is stored. A cell that reads itself, as in
            // min_coins, is therefore judged against its old value.
            if (rule) rule(w, table);
            table.value[{w.i, w.j}] = w.value;
        }
    }
    return tables;
}

void expect_reads(const Written& w, std::size_t count) {
    ASSERT_EQ(w.reads.size(), count) << w.table << "[" << w.i << "][" << w.j << "] " << w.how;
}

// The number of calls of a recursion, worked out by its own recurrence.
ll calls_of(const std::function<ll(ll, ll, const std::function<ll(ll, ll)>&)>& recurrence, ll a, ll b) {
    // The memo is what makes this affordable: each pair is worked out once, while the recursion
    // being counted may visit it thousands of times.
    std::map<std::pair<ll, ll>, ll> memo;
    // The recurrence receives this function and calls it for its smaller cases. It must reach a
    // base case for each pair, or the counting would not end.
    std::function<ll(ll, ll)> count = [&](ll x, ll y) -> ll {
        auto found = memo.find({x, y});
        if (found != memo.end()) return found->second;
        const ll c = recurrence(x, y, count);
        memo[{x, y}] = c;
        return c;
    };
    return count(a, b);
}

// The one cell a round reports as its printed answer.
void expect_answer(const std::vector<const Event*>& events, const std::string& table, ll i, ll j) {
    const std::vector<const Event*> answers = named(events, "answer");
    ASSERT_EQ(answers.size(), 1U) << "one answer cell";
    // The fields are compared as text, so the event has to hold exactly these three and nothing
    // more.
    EXPECT_EQ(answers[0]->fields, (std::vector<std::string>{table, std::to_string(i), std::to_string(j)}));
}

// A recursion round: the call count its recurrence gives, and the answer.
void expect_recursion(const Round& round, ll expected_calls, ll answer) {
    const std::vector<const Event*> calls = named(round.events, "call");
    EXPECT_EQ(static_cast<ll>(calls.size()), expected_calls) << "calls of the recursion";
    const std::vector<const Event*> returns = named(round.events, "return");
    // The checks below use the last element, so an empty list ends the helper here.
    ASSERT_FALSE(returns.empty());
    // The outermost call returns last and at depth 0, so its third field is the result of the
    // whole recursion.
    EXPECT_EQ(returns.back()->n(1), 0);
    EXPECT_EQ(returns.back()->n(2), answer) << "the first call's result";
    // Plain recursion keeps no table; a cell event would mean that another strategy ran under this
    // name.
    EXPECT_TRUE(named(round.events, "cell").empty());
}

// A memoization round: every call is answered by a hit or one new cell (a call
// beyond the table, such as the knapsack's negative capacity, by neither), and
// no cell is written twice.
void expect_memo_calls(const Round& round, ll calls_without_cell = 0) {
    std::set<std::pair<ll, ll>> written;
    // insert reports false for a pair already present, which is how a second write of the same
    // cell shows.
    for (const Event* cell : named(round.events, "cell"))
        EXPECT_TRUE(written.insert({cell->n(1), cell->n(2)}).second) << "memo cell written twice";
    // The balance holds because a call either finds its value or computes and stores it once. A
    // subproblem solved twice would break it.
    EXPECT_EQ(named(round.events, "call").size(),
              named(round.events, "hit").size() + written.size() + static_cast<std::size_t>(calls_without_cell));
}

// ---- The table programs ---------------------------------------------------------

// subsequence_menu and edit_distance_menu: the words and the menu's choice.
struct Words {
    std::string x, y;
    int choice;
};

// Whether row i's character (of the first word) and column j's (of the second) are equal.
bool same_characters(const Table& table, ll i, ll j) {
    // Row 0 and column 0 stand for empty prefixes; where a label is missing, the characters count
    // as different.
    const auto r = table.row_label.find(i), c = table.col_label.find(j);
    return r != table.row_label.end() && c != table.col_label.end() && r->second == c->second;
}

// The longest common subsequence's rule, on a cell of `memo` or `T`.
void lcs_rule(const Written& w, const Table& table) {
    const bool equal = same_characters(table, w.i, w.j);
    if (w.how == "base") {
        expect_reads(w, 0);
        // Base cells lie on the top or left edge, where one prefix is empty and the common length
        // is 0.
        EXPECT_TRUE(w.i == 0 || w.j == 0);
        EXPECT_EQ(w.value, 0);
    } else if (w.how == "match") {
        expect_reads(w, 1);
        EXPECT_TRUE(equal) << "match on different characters";
        // A match must extend the diagonal cell, the two prefixes without their shared last
        // character.
        EXPECT_EQ(w.reads[0], std::make_pair(w.i - 1, w.j - 1));
        EXPECT_EQ(w.value, w.read[0] + 1);
    } else {
        // The last branch takes each remaining case name, so this check is what catches an unknown
        // one.
        EXPECT_EQ(w.how, "max");
        expect_reads(w, 2);
        EXPECT_FALSE(equal);
        // The maximum does not depend on which of the two cells was read first, so their order is
        // left open.
        EXPECT_EQ(w.value, std::max(w.read[0], w.read[1]));
    }
}

void check_lcs(const Words& words) {
    // Adds the input to each failure message below, which is what identifies a failing random
    // instance.
    SCOPED_TRACE("subsequence_menu " + words.x + " " + words.y + " " + std::to_string(words.choice));
    const Trace trace = traced_run("subsequence_menu", words.x + "\n" + words.y + "\n" + std::to_string(words.choice) + "\n");
    const std::vector<Round> all = rounds(trace);
    const ll n = static_cast<ll>(words.x.size()), m = static_cast<ll>(words.y.size());
    // Equal words are answered without a strategy, so no round exists and the checks below would
    // have nothing to look at.
    if (words.x == words.y) {
        EXPECT_TRUE(all.empty()) << "the shortcut for equal words runs no strategy";
        return;
    }
    ASSERT_EQ(all.size(), 1U);
    const std::vector<ll> printed = answers_after(trace.out, " is: ");
    ASSERT_EQ(printed.size(), 1U);
    const Round& round = all[0];
    // Choices 1 and 2 name the two table strategies and any other value means recursion, which
    // follows the menu's own wording.
    const std::string strategy = words.choice == 1 ? "memoization" : words.choice == 2 ? "tabulation" : "recursion";
    EXPECT_EQ(round.strategy, strategy);
    if (strategy == "recursion") {
        const ll calls = calls_of(
            [&](ll i, ll j, const std::function<ll(ll, ll)>& c) -> ll {
                // An empty prefix costs one call, equal last characters lead to one further call
                // and different ones to two. For "ab" and "ca" that is 1 + 5 + 2 = 8 calls.
                if (i == 0 || j == 0) return 1;
                if (words.x[i - 1] == words.y[j - 1]) return 1 + c(i - 1, j - 1);
                return 1 + c(i, j - 1) + c(i - 1, j);
            },
            n, m);
        expect_recursion(round, calls, printed[0]);
        return;
    }
    const std::string name = strategy == "memoization" ? "memo" : "T";
    const std::map<std::string, Table> tables = replay_tables(round.events, lcs_rule);
    ASSERT_EQ(tables.count(name), 1U);
    const Table& table = tables.at(name);
    // One more row and column than characters, because index 0 is the empty prefix.
    EXPECT_EQ(table.rows, n + 1);
    EXPECT_EQ(table.cols, m + 1);
    // Label i belongs to character i - 1 of the word, since row 0 has no character.
    for (ll i = 1; i <= n; ++i) EXPECT_EQ(table.row_label.at(i), std::string(1, words.x[i - 1]));
    for (ll j = 1; j <= m; ++j) EXPECT_EQ(table.col_label.at(j), std::string(1, words.y[j - 1]));
    // The cell for both whole words, reached through checked rules, must equal the number the
    // program printed.
    EXPECT_EQ(table.at(n, m), printed[0]) << "the answer's cell";
    expect_answer(round.events, name, n, m);
    if (strategy == "tabulation") {
        // Tabulation writes each cell, 8 * 7 = 56 for words of 7 and 6 letters. A memo may skip
        // cells it does not need, so this is not asked of it.
        EXPECT_EQ(static_cast<ll>(table.value.size()), (n + 1) * (m + 1));
    }
    if (strategy == "memoization") expect_memo_calls(round);
}

void check_edit(const Words& words) {
    SCOPED_TRACE("edit_distance_menu " + words.x + " " + words.y + " " + std::to_string(words.choice));
    // Both words go on one line here; there is no shortcut for equal words, so one round is
    // expected for each input.
    const Trace trace = traced_run("edit_distance_menu", words.x + " " + words.y + "\n" + std::to_string(words.choice) + "\n");
    const std::vector<Round> all = rounds(trace);
    ASSERT_EQ(all.size(), 1U);
    // This program's marker has no blank after the colon; stoll copes with one if it follows.
    const std::vector<ll> printed = answers_after(trace.out, " is:");
    ASSERT_EQ(printed.size(), 1U);
    const ll n = static_cast<ll>(words.x.size()), m = static_cast<ll>(words.y.size());
    const Round& round = all[0];
    const std::string strategy = words.choice == 1 ? "memoization" : words.choice == 2 ? "tabulation" : "recursion";
    EXPECT_EQ(round.strategy, strategy);
    if (strategy == "recursion") {
        const ll calls = calls_of(
            [&](ll i, ll j, const std::function<ll(ll, ll)>& c) -> ll {
                // As for the common subsequence, but different characters lead to three further
                // calls. For "ab" and "ca" that is 1 + 4 + 2 + 7 = 14 calls.
                if (i == 0 || j == 0) return 1;
                if (words.x[i - 1] == words.y[j - 1]) return 1 + c(i - 1, j - 1);
                return 1 + c(i - 1, j - 1) + c(i - 1, j) + c(i, j - 1);
            },
            n, m);
        expect_recursion(round, calls, printed[0]);
        return;
    }
    const auto rule = [](const Written& w, const Table& table) {
        const bool equal = same_characters(table, w.i, w.j);
        if (w.how == "base") {
            expect_reads(w, 0);
            EXPECT_TRUE(w.i == 0 || w.j == 0);
            // Turning an empty prefix into one of length j takes j insertions and the reverse
            // takes i deletions, so the cell holds the other prefix's length.
            EXPECT_EQ(w.value, w.i == 0 ? w.j : w.i);
        } else if (w.how == "match") {
            expect_reads(w, 1);
            EXPECT_TRUE(equal);
            // Equal characters cost nothing, so the value is carried over without the added 1.
            EXPECT_EQ(w.value, w.read[0]);
        } else {
            EXPECT_EQ(w.how, "min");
            expect_reads(w, 3);
            EXPECT_FALSE(equal);
            // One edit on top of the cheapest of the three neighbours; the order in which they
            // were read does not matter.
            EXPECT_EQ(w.value, 1 + std::min({w.read[0], w.read[1], w.read[2]}));
        }
    };
    const std::string name = strategy == "memoization" ? "memo" : "T";
    const std::map<std::string, Table> tables = replay_tables(round.events, rule);
    ASSERT_EQ(tables.count(name), 1U);
    EXPECT_EQ(tables.at(name).at(n, m), printed[0]);
    expect_answer(round.events, name, n, m);
    if (strategy == "memoization") expect_memo_calls(round);
}

struct Knapsack {
    std::vector<int> wt, val;
    int W;
    // Each choice of a table or recursion adds a round to the same trace, so one instance can test
    // several strategies and the return to the menu between them.
    std::string choices;  // the menu choices, one per line, ending with one outside the menu
};

// With no items the two item lines stay empty. The example gives "3", "10 20 30 ", "60 100 120 ",
// "50" and then the choices.
std::string knapsack_input(const Knapsack& k) {
    std::string in = std::to_string(k.wt.size()) + "\n";
    for (int w : k.wt) in += std::to_string(w) + " ";
    in += "\n";
    for (int v : k.val) in += std::to_string(v) + " ";
    return in + "\n" + std::to_string(k.W) + "\n" + k.choices;
}

void check_knapsack(const Knapsack& k) {
    const std::string input = knapsack_input(k);
    SCOPED_TRACE("knapsack_menu\n" + input);
    const Trace trace = traced_run("knapsack_menu", input);
    const std::vector<Round> all = rounds(trace);
    const std::vector<ll> printed = answers_after(trace.out, " is: ");
    // Round r is matched with answer r below, so the counts must agree first; the choice that
    // leaves the menu adds neither.
    ASSERT_EQ(all.size(), printed.size()) << "one round per strategy run";
    const ll n = static_cast<ll>(k.wt.size());
    ll total_weight = 0;
    for (int w : k.wt) total_weight += w;
    // The tables are expected to stop at the total weight plus 1, since more room changes no
    // answer. With no items and capacity 3 this is min(3, 0 + 1) = 1, hence two columns.
    const ll capacity = k.W < 0 ? 0 : std::min<ll>(k.W, total_weight + 1);
    // Item k of a row label "w=<weight> v=<value>".
    const auto item = [](const Table& table, ll row) {
        int w = 0, v = 0;
        // The label has already been decoded by the replay, so the blank between the two numbers
        // is a real blank here.
        EXPECT_EQ(std::sscanf(table.row_label.at(row).c_str(), "w=%d v=%d", &w, &v), 2);
        return std::make_pair(w, v);
    };
    for (std::size_t r = 0; r < all.size(); ++r) {
        const Round& round = all[r];
        SCOPED_TRACE("round " + std::to_string(r + 1) + ": " + round.strategy);
        if (round.strategy == "recursion") {
            const ll calls = calls_of(
                [&](ll W, ll i, const std::function<ll(ll, ll)>& c) -> ll {
                    // The pair is capacity first, then the number of items. A negative capacity
                    // admits no item, so the recursion is a single chain: two items at capacity -1
                    // give 3 calls.
                    if (i == 0 || W == 0) return 1;
                    return 1 + c(W, i - 1) + (k.wt[i - 1] > W ? 0 : c(W - k.wt[i - 1], i - 1));
                },
                k.W, n);
            expect_recursion(round, calls, printed[r]);
            continue;
        }
        const bool memo = round.strategy == "memoization";
        ASSERT_TRUE(memo || round.strategy == "tabulation") << round.strategy;
        const auto rule = [&](const Written& w, const Table& table) {
            if (w.how == "base") {
                expect_reads(w, 0);
                EXPECT_EQ(w.value, 0);
                return;
            }
            // Looked up only after the base case has returned, as row 0 stands for no items and
            // has no weight to read.
            const auto [weight, value] = item(table, w.i);
            if (w.how == "nofit") {
                expect_reads(w, 1);
                // An item that does not fit leaves the answer of the row above at the same
                // capacity.
                EXPECT_EQ(w.reads[0], std::make_pair(w.i - 1, w.j));
                EXPECT_EQ(w.value, w.read[0]);
            } else {
                EXPECT_EQ(w.how, "max");
                expect_reads(w, 2);
                // For tabulation the second read is tied to the column that remains after the item
                // is taken. For the memo only the relation between the values is checked.
                if (!memo) {
                    EXPECT_EQ(w.reads[1], std::make_pair(w.i - 1, w.j - weight));
                }
                // In the example T[3][50] is max(T[2][50], T[2][20] + 120) = max(160, 100 + 120) =
                // 220.
                EXPECT_EQ(w.value, std::max(w.read[0], w.read[1] + value));
            }
        };
        const std::map<std::string, Table> tables = replay_tables(round.events, rule);
        const std::string name = memo ? "memo" : "T";
        // A negative capacity has no column to stand for it, so the printed 0 is checked and no
        // table is required.
        if (k.W < 0) {
            EXPECT_EQ(printed[r], 0);
            continue;
        }
        ASSERT_EQ(tables.count(name), 1U);
        const Table& table = tables.at(name);
        EXPECT_EQ(table.rows, n + 1);
        EXPECT_EQ(table.cols, capacity + 1);
        // Makes sure that the weights and values used by the rule are the ones that were typed,
        // not merely consistent with each other.
        for (ll i = 1; i <= n; ++i) EXPECT_EQ(item(table, i), std::make_pair(k.wt[i - 1], k.val[i - 1]));
        EXPECT_EQ(table.at(n, capacity), printed[r]) << "the answer's cell";
        expect_answer(round.events, name, n, capacity);
        if (memo) expect_memo_calls(round);
    }
}

void check_fibonacci(int n, int choice) {
    SCOPED_TRACE("fibonacci_menu " + std::to_string(n) + " " + std::to_string(choice));
    const Trace trace = traced_run("fibonacci_menu", std::to_string(n) + "\n" + std::to_string(choice) + "\n");
    const std::vector<Round> all = rounds(trace);
    ASSERT_EQ(all.size(), 1U);
    const std::vector<ll> printed = answers_after(trace.out, " is ");
    ASSERT_EQ(printed.size(), 1U);
    // Filled up to index n + 1, one past the answer, because the call count needs the next number
    // as well.
    std::vector<ll> fib = {0, 1};
    while (static_cast<int>(fib.size()) <= n + 1) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
    EXPECT_EQ(printed[0], fib[n]);
    if (choice != 1 && choice != 2) {
        EXPECT_EQ(all[0].strategy, "recursion");
        // Calls follow c(n) = 1 + c(n - 1) + c(n - 2) with c(0) = c(1) = 1, which solves to 2 *
        // F(n + 1) - 1; for n = 2 that is 3.
        expect_recursion(all[0], 2 * fib[n + 1] - 1, fib[n]);
        return;
    }
    const auto rule = [](const Written& w, const Table&) {
        // A sequence is traced as a table of one row, so the index n is the column.
        EXPECT_EQ(w.i, 0);
        if (w.how == "base") {
            expect_reads(w, 0);
            // The base values equal their index: F(0) = 0 and F(1) = 1.
            EXPECT_EQ(w.value, w.j);
        } else {
            EXPECT_EQ(w.how, "sum");
            expect_reads(w, 2);
            EXPECT_EQ(w.value, w.read[0] + w.read[1]);
        }
    };
    const std::string name = choice == 1 ? "mem" : "T";
    const std::map<std::string, Table> tables = replay_tables(all[0].events, rule);
    ASSERT_EQ(tables.count(name), 1U);
    EXPECT_EQ(tables.at(name).at(0, n), printed[0]);
    expect_answer(all[0].events, name, 0, n);
    if (choice == 1) expect_memo_calls(all[0]);
}

struct Coins {
    std::vector<int> coins;
    int amount;
    int choice;
};

void check_coin_ways(const Coins& c) {
    std::string input = std::to_string(c.coins.size()) + "\n";
    for (int coin : c.coins) input += std::to_string(coin) + " ";
    input += "\n" + std::to_string(c.amount) + "\n" + std::to_string(c.choice) + "\n";
    SCOPED_TRACE("coin_ways_menu\n" + input);
    const Trace trace = traced_run("coin_ways_menu", input);
    const std::vector<Round> all = rounds(trace);
    ASSERT_EQ(all.size(), 1U);
    const std::vector<ll> printed = answers_after(trace.out, " is: ");
    ASSERT_EQ(printed.size(), 1U);
    const ll n = static_cast<ll>(c.coins.size());
    // The numbering differs from the other menus: here 1 is the recursion and any other choice is
    // the table.
    if (c.choice == 1) {
        EXPECT_EQ(all[0].strategy, "recursion");
        const ll calls = calls_of(
            [&](ll j, ll s, const std::function<ll(ll, ll)>& count) -> ll {
                // The pair is the number of usable coins and the sum left. One branch drops the
                // last coin and the other spends it once and keeps it. Coins 1 and 2 with the sum
                // 4 give 1 + 9 + 7 = 17 calls.
                if (s == 0 || j == 0) return 1;
                return 1 + count(j - 1, s) + (c.coins[j - 1] <= s ? count(j, s - c.coins[j - 1]) : 0);
            },
            n, c.amount);
        expect_recursion(all[0], calls, printed[0]);
        return;
    }
    EXPECT_EQ(all[0].strategy, "dp");
    const auto rule = [](const Written& w, const Table& table) {
        if (w.how == "base") {
            expect_reads(w, 0);
            // There is one way to pay 0, with no coin, and no way to pay a positive sum without
            // coins.
            EXPECT_EQ(w.value, w.i == 0 ? 1 : 0);
            return;
        }
        // The coin is taken from the column's label, so the labels have to carry the values the
        // program used.
        const ll coin = std::stoll(table.col_label.at(w.j));
        if (w.how == "sum") {
            expect_reads(w, 2);
            // The second read stays in the same column because a coin may be used again after it
            // has been spent.
            EXPECT_EQ(w.reads[1], std::make_pair(w.i - coin, w.j));
            EXPECT_EQ(w.value, w.read[0] + w.read[1]);
        } else {
            EXPECT_EQ(w.how, "left");
            expect_reads(w, 1);
            // The case without the coin is right only when the coin is larger than the sum of this
            // row.
            EXPECT_GT(coin, w.i);
            EXPECT_EQ(w.value, w.read[0]);
        }
    };
    const std::map<std::string, Table> tables = replay_tables(all[0].events, rule);
    if (c.amount < 0) {
        EXPECT_EQ(printed[0], 0);
        return;
    }
    ASSERT_EQ(tables.count("T"), 1U);
    // Rows are sums and columns are coins, the reverse of the pair the recursion counts with.
    EXPECT_EQ(tables.at("T").at(c.amount, n), printed[0]);
    expect_answer(all[0].events, "T", c.amount, n);
}

void check_min_coins(const std::vector<int>& coins, int amount) {
    std::string input = std::to_string(coins.size()) + "\n";
    for (int coin : coins) input += std::to_string(coin) + " ";
    input += "\n" + std::to_string(amount) + "\n";
    SCOPED_TRACE("min_coins\n" + input);
    const Trace trace = traced_run("min_coins", input);
    const std::vector<Round> all = rounds(trace);
    // The answer stands after the last tab. Without a tab, npos + 1 wraps to 0 and the whole
    // output is taken.
    const std::string printed = trace.out.substr(trace.out.rfind('\t') + 1);
    // With no coins the program answers at once, so there is no round and no table to replay.
    if (coins.empty()) {
        EXPECT_TRUE(all.empty());
        EXPECT_EQ(trace.out, "op:-1");
        return;
    }
    ASSERT_EQ(all.size(), 1U);
    std::vector<ll> passes;
    for (const Event* event : named(all[0].events, "coin")) passes.push_back(event->n(0));
    // One pass per coin, in the order typed, repeated coins included.
    EXPECT_EQ(passes, std::vector<ll>(coins.begin(), coins.end()));
    // A cell event does not name its coin, so the latest "coin" event is remembered while walking
    // on.
    ll coin = 0;
    for (const Event* event : all[0].events) {
        if (event->name == "coin") coin = event->n(0);
        if (event->name != "cell" || event->fields[4] == "base") continue;
        const ll k = event->n(2);
        // A coin can be used exactly for the amounts that are at least its own value; smaller ones
        // may only be marked.
        EXPECT_EQ(event->fields[4] == "min", k >= coin) << "the case follows the coin of the pass";
    }
    const auto rule = [](const Written& w, const Table&) {
        if (w.how == "base") {
            EXPECT_EQ(w.value, 0);
        } else if (w.how == "min") {
            expect_reads(w, 2);
            // One row serves all passes: the second read is the cell's own value from before,
            // which already covers the earlier coins.
            EXPECT_EQ(w.reads[1], std::make_pair(w.i, w.j));
            EXPECT_EQ(w.value, std::min(w.read[1], w.read[0] + 1));
        } else {
            EXPECT_EQ(w.how, "mark");
            // The largest int means not reached so far, and only such a cell may be marked with
            // -1.
            EXPECT_EQ(w.before, 2147483647);
            EXPECT_EQ(w.value, -1);
        }
    };
    const std::map<std::string, Table> tables = replay_tables(all[0].events, rule);
    ASSERT_EQ(tables.count("table"), 1U);
    EXPECT_EQ(std::to_string(tables.at("table").at(0, amount)), printed);
    expect_answer(all[0].events, "table", 0, amount);
}

void check_frog(const std::vector<int>& heights) {
    std::string input = std::to_string(heights.size()) + "\n";
    for (int h : heights) input += std::to_string(h) + " ";
    SCOPED_TRACE("frog_hops\n" + input);
    const Trace trace = traced_run("frog_hops", input + "\n");
    const std::vector<const Event*> events = all_of(trace);
    const std::vector<const Event*> results = named(events, "result");
    ASSERT_EQ(results.size(), 1U);
    // The result event has to match the complete output, which is one line, so this covers the
    // short inputs without a table too.
    EXPECT_EQ(results[0]->text(0) + "\n", trace.out);
    const ll n = static_cast<ll>(heights.size());
    // Heights come from the column labels, which count stones from 1, while the input vector
    // counts from 0.
    const auto height = [](const Table& table, ll s) { return std::stoll(table.col_label.at(s)); };
    const auto rule = [&](const Written& w, const Table& table) {
        if (w.how == "base") {
            EXPECT_EQ(w.value, 0);
        } else if (w.how == "hop") {
            // Stone 2 can be reached only from stone 1, so its cost is one difference and needs no
            // minimum.
            EXPECT_EQ(w.j, 2);
            EXPECT_EQ(w.value, std::llabs(height(table, 2) - height(table, 1)));
        } else {
            EXPECT_EQ(w.how, "min");
            expect_reads(w, 2);
            const ll s = w.j;
            // The jump over two stones is read first, then the single step. For 30 10 60 10 60 50
            // the costs are 0, 20, 30, 20, 30 and min(20 + 40, 30 + 10) = 40.
            EXPECT_EQ(w.value, std::min(w.read[0] + std::llabs(height(table, s) - height(table, s - 2)),
                                        w.read[1] + std::llabs(height(table, s) - height(table, s - 1))));
        }
    };
    const std::map<std::string, Table> tables = replay_tables(events, rule);
    if (n < 3) {
        EXPECT_TRUE(tables.empty()) << "short cuts need no table";
        return;
    }
    ASSERT_EQ(tables.count("cost"), 1U);
    EXPECT_EQ(tables.at("cost").at(0, n), results[0]->n(0));
    expect_answer(events, "cost", 0, n);
}

// ---- Graphs ------------------------------------------------------------------------

using Edges = std::vector<std::pair<int, int>>;

// The number of edges is taken from the list, so the header and the lines that follow agree.
std::string graph_input(int V, const Edges& edges) {
    std::string in = std::to_string(V) + " " + std::to_string(edges.size()) + "\n";
    for (auto [u, v] : edges) in += std::to_string(u) + " " + std::to_string(v) + "\n";
    return in;
}

// The graph the trace reports, checked against the input; adjacency in the
// order the lists hold it.
std::vector<std::vector<int>> reported_graph(const std::vector<const Event*>& events, int V, const Edges& edges) {
    const std::vector<const Event*> graph = named(events, "graph");
    EXPECT_EQ(graph.size(), 1U);
    if (graph.size() == 1) {
        EXPECT_EQ(graph[0]->n(0), V);
        EXPECT_EQ(graph[0]->n(1), static_cast<ll>(edges.size()));
    }
    // Built from the trace's own edge events and returned for the walk checks, which then test
    // neighbours against what the program really linked.
    std::vector<std::vector<int>> adj(V);
    Edges added;
    for (const Event* e : named(events, "edge")) {
        const int u = static_cast<int>(e->n(0)), v = static_cast<int>(e->n(1));
        EXPECT_TRUE(u >= 0 && u < V && v >= 0 && v < V);
        added.emplace_back(u, v);
        // Edges work in both directions, so each is entered twice; a self-loop puts a vertex into
        // its own list twice.
        adj[u].push_back(v);
        adj[v].push_back(u);
    }
    // The comparison includes the order, so a repeated or reordered edge is noticed.
    EXPECT_EQ(added, edges);
    return adj;
}

void check_breadth_walk(int V, const Edges& edges) {
    const std::string input = graph_input(V, edges);
    SCOPED_TRACE("breadth_walk\n" + input);
    const Trace trace = traced_run("breadth_walk", input);
    const std::vector<const Event*> events = all_of(trace);
    const std::vector<std::vector<int>> adj = reported_graph(events, V, edges);
    // The queue: pushed and not yet visited, first in first out; each vertex
    // pushed once, from the vertex visited last or as a component's start.
    std::vector<int> queue, order;
    std::set<int> pushed;
    int current = -1, components = 0;
    for (const Event* e : events) {
        if (e->name == "component") {
            // A new component may start only after the queue has run dry, or vertices of the
            // previous one would be counted in it.
            EXPECT_TRUE(queue.empty());
            EXPECT_EQ(e->n(0), ++components);
            // No vertex has been visited in the new component yet, so its first push needs no
            // neighbour to come from.
            current = -1;
        } else if (e->name == "push") {
            const int v = static_cast<int>(e->n(0));
            // Marking at the push, not at the visit, is what keeps a vertex with two visited
            // neighbours from entering the queue twice.
            EXPECT_TRUE(pushed.insert(v).second) << "pushed twice: " << v;
            if (current >= 0) {
                // A pushed vertex must be linked to the one visited last, which shows that the
                // walk follows edges.
                EXPECT_NE(std::find(adj[current].begin(), adj[current].end(), v), adj[current].end());
            }
            queue.push_back(v);
        } else if (e->name == "visit") {
            ASSERT_FALSE(queue.empty());
            // Leaving the queue in the order of entry is what makes the walk breadth first; a
            // stack would fail here.
            EXPECT_EQ(e->n(0), queue.front()) << "the queue's front is visited";
            current = queue.front();
            queue.erase(queue.begin());
            order.push_back(current);
        }
    }
    const std::size_t walk = trace.out.find("BFS traversal of the graph\n");
    ASSERT_NE(walk, std::string::npos);
    std::vector<int> printed;
    // 27 is the length of the heading with its newline; the vertices run from there to the next
    // heading, which starts with "Separate".
    for (const std::string& w : words(trace.out.substr(walk + 27, trace.out.find("Separate") - walk - 27)))
        printed.push_back(std::stoi(w));
    EXPECT_EQ(order, printed);
    // Exactly one count must be printed, and it equals the number of component events.
    EXPECT_EQ(answers_after(trace.out, "count: "), std::vector<ll>{components});
}

void check_depth_walk(int V, const Edges& edges) {
    const std::string input = graph_input(V, edges);
    SCOPED_TRACE("depth_walk\n" + input);
    const Trace trace = traced_run("depth_walk", input);
    const std::vector<const Event*> events = all_of(trace);
    const std::vector<std::vector<int>> adj = reported_graph(events, V, edges);
    // The path: visited and not yet popped; each visit a neighbour of the top.
    std::vector<int> path, order;
    int components = 0;
    for (const Event* e : events) {
        if (e->name == "component") {
            // Each walk has to unwind completely before the next start, so that the path holds
            // vertices of one component.
            EXPECT_TRUE(path.empty());
            EXPECT_EQ(e->n(0), ++components);
        } else if (e->name == "visit") {
            const int v = static_cast<int>(e->n(0));
            EXPECT_EQ(std::count(order.begin(), order.end(), v), 0) << "visited twice";
            // The start of a component has nothing above it on the path; each later visit must be
            // a neighbour of the vertex on top.
            if (!path.empty()) {
                EXPECT_NE(std::find(adj[path.back()].begin(), adj[path.back()].end(), v), adj[path.back()].end());
            }
            path.push_back(v);
            order.push_back(v);
        } else if (e->name == "pop") {
            ASSERT_FALSE(path.empty());
            // Only the top may leave, which makes the path a stack and the walk depth first.
            EXPECT_EQ(e->n(0), path.back());
            // Popped only when every neighbour is visited.
            for (int w : adj[path.back()]) EXPECT_NE(std::count(order.begin(), order.end(), w), 0);
            path.pop_back();
        }
    }
    EXPECT_TRUE(path.empty());
    const std::vector<std::string> lines = split(trace.out, '\n');
    ASSERT_GE(lines.size(), 3U);
    std::vector<int> printed;
    // When the output ends in a newline, split adds an empty last part, so size - 3 is the last
    // line but one.
    for (const std::string& w : words(lines[lines.size() - 3])) printed.push_back(std::stoi(w));
    EXPECT_EQ(order, printed);
    // Vertices without edges count as well: each forms a component of its own and must be in the
    // order.
    EXPECT_EQ(static_cast<int>(order.size()), V);
    EXPECT_EQ(answers_after(trace.out, "count: "), std::vector<ll>{components});
}

void check_hop_distance(int V, const Edges& edges, int source) {
    const std::string input = graph_input(V, edges) + std::to_string(source) + "\n";
    SCOPED_TRACE("hop_distance\n" + input);
    const Trace trace = traced_run("hop_distance", input);
    const std::vector<const Event*> events = all_of(trace);
    const std::vector<std::vector<int>> adj = reported_graph(events, V, edges);
    // Vertices that are not reached keep the largest int, and the program is expected to print
    // that number for them.
    std::vector<ll> distance(V, 2147483647);
    std::vector<int> queue;
    int current = -1;
    for (const Event* e : events) {
        if (e->name == "distance") {
            const int v = static_cast<int>(e->n(0));
            EXPECT_EQ(distance[v], 2147483647) << "a distance set twice";
            // The first distance is set before anything is popped and must be 0; the others are
            // one more than the vertex just popped. From vertex 0 of a ring of four they are 0, 1,
            // 2, 1.
            EXPECT_EQ(e->n(1), current < 0 ? 0 : distance[current] + 1);
            if (current >= 0) {
                EXPECT_NE(std::find(adj[current].begin(), adj[current].end(), v), adj[current].end());
            }
            distance[v] = e->n(1);
        } else if (e->name == "push") {
            // The distance comes before the push, so a queued vertex is already marked and cannot
            // be found a second time.
            EXPECT_NE(distance[e->n(0)], 2147483647) << "queued without a distance";
            queue.push_back(static_cast<int>(e->n(0)));
        } else if (e->name == "pop") {
            ASSERT_FALSE(queue.empty());
            EXPECT_EQ(e->n(0), queue.front());
            current = queue.front();
            queue.erase(queue.begin());
        }
    }
    std::vector<ll> printed;
    for (const std::string& w : words(trace.out)) printed.push_back(std::stoll(w));
    // The output holds nothing but the distances, in vertex order, so the whole of it is compared.
    EXPECT_EQ(printed, distance);
}

void check_island(const std::vector<int>& grid) {
    std::string input;
    for (int v : grid) input += std::to_string(v) + " ";
    SCOPED_TRACE("island_tally " + input);
    const Trace trace = traced_run("island_tally", input + "\n");
    const std::vector<const Event*> events = all_of(trace);
    const std::map<std::string, Table> tables = replay_tables(events, [](const Written& w, const Table&) {
        // The grid is copied in and not computed, so each cell carries the same case and there is
        // no value rule.
        EXPECT_EQ(w.how, "input");
    });
    ASSERT_EQ(tables.count("grid"), 1U);
    const Table& g = tables.at("grid");
    EXPECT_EQ(g.rows, 5);
    EXPECT_EQ(g.cols, 4);
    // The 20 numbers fill five rows of four from left to right: index 6 is row 1, column 2.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(g.at(k / 4, k % 4), grid[k]);
    const std::vector<const Event*> counts = named(events, "count");
    ASSERT_FALSE(counts.empty());
    // The count starts with the value of the top-left cell itself, so a 2 there counts as 2.
    EXPECT_EQ(counts.front()->n(0), grid[0]);
    ll count = grid[0];
    for (const Event* corner : named(events, "corner")) {
        const ll i = corner->n(0), j = corner->n(1);
        EXPECT_TRUE(g.inside(i, j));
        EXPECT_EQ(g.at(i, j), 1);
        // A corner is a 1 with no 1 to its left or above it; outside the grid counts as empty.
        EXPECT_TRUE(j == 0 || g.at(i, j - 1) == 0);
        EXPECT_TRUE(i == 0 || g.at(i - 1, j) == 0);
        ++count;
    }
    // The last count reported must be the starting value plus one for each corner, and the printed
    // line must agree.
    EXPECT_EQ(counts.back()->n(0), count);
    EXPECT_EQ(std::to_string(count) + "\n", trace.out);
}

// ---- Greedy -------------------------------------------------------------------------

using Pairs = std::vector<std::pair<int, int>>;

// Without capacities the line after each case is left out, so the same format serves all three
// greedy programs.
std::string greedy_input(const std::vector<Pairs>& cases, const std::vector<int>& capacities = {}) {
    std::string in = std::to_string(cases.size()) + "\n";
    for (std::size_t k = 0; k < cases.size(); ++k) {
        in += std::to_string(cases[k].size()) + "\n";
        for (auto [a, b] : cases[k]) in += std::to_string(a) + " " + std::to_string(b) + "\n";
        if (!capacities.empty()) in += std::to_string(capacities[k]) + "\n";
    }
    return in;
}

// The events of each test case, after its `case` line; the sorted array is
// checked to be the case's items in an order `before` allows.
std::vector<std::vector<const Event*>> cases_of(const Trace& trace, const std::vector<Pairs>& input,
                                                const std::function<bool(std::pair<int, int>, std::pair<int, int>)>& before,
                                                std::vector<Pairs>& sorted) {
    std::vector<std::vector<const Event*>> out;
    for (const Event& e : trace.events) {
        // Each "case" event opens a new list and the following events belong to it; the number
        // must count up from 1.
        if (e.name == "case") {
            EXPECT_EQ(e.n(0), static_cast<ll>(out.size()) + 1);
            out.emplace_back();
        } else {
            EXPECT_FALSE(out.empty()) << "an event before the first case";
            if (!out.empty()) out.back().push_back(&e);
        }
    }
    EXPECT_EQ(out.size(), input.size());
    sorted.clear();
    // Stops at the shorter of the two, so a wrong number of cases is one failure and not an access
    // beyond the end.
    for (std::size_t k = 0; k < out.size() && k < input.size(); ++k) {
        Pairs items;
        for (const Event* e : named(out[k], "item")) {
            // Items are numbered by their place in the sorted array, the same positions that the
            // later decisions refer to.
            EXPECT_EQ(e->n(0), static_cast<ll>(items.size()));
            items.emplace_back(static_cast<int>(e->n(1)), static_cast<int>(e->n(2)));
        }
        Pairs a = items, b = input[k];
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // Both copies are sorted fully before the comparison, so the order does not matter but an
        // item lost or doubled does.
        EXPECT_EQ(a, b) << "the sorted array holds the case's items";
        // Only a strict reversal fails: items that compare equal may stand in either order, which
        // leaves the program free in its choice of sort.
        for (std::size_t i = 1; i < items.size(); ++i) EXPECT_FALSE(before(items[i], items[i - 1])) << "order at " << i;
        sorted.push_back(items);
    }
    return out;
}

// Decisions name an item by its place in the sorted array, so the position must lie within the
// current case.
ll decision_position(const Event* e, std::size_t items) {
    const ll pos = e->n(0);
    EXPECT_TRUE(pos >= 0 && pos < static_cast<ll>(items)) << e->name << " " << pos;
    return pos;
}

void check_jobs(const std::vector<Pairs>& input) {
    const std::string in = greedy_input(input);
    SCOPED_TRACE("job_deadlines\n" + in);
    const Trace trace = traced_run("job_deadlines", in);
    std::vector<Pairs> sorted;
    // Pairs are deadline and profit, expected with the highest profit first.
    const auto cases = cases_of(trace, input, [](auto a, auto b) { return a.second > b.second; }, sorted);
    const std::vector<std::string> lines = split(trace.out, '\n');
    // Runs on through all cases: each prints one line per job and then one with its total.
    std::size_t line = 0;
    for (std::size_t k = 0; k < cases.size() && k < sorted.size(); ++k) {
        // The printed jobs are the sorted array; the replayed slots give the total.
        for (auto [d, p] : sorted[k]) EXPECT_EQ(lines.at(line++), std::to_string(d) + "\t" + std::to_string(p));
        int slots = 0;
        // The largest deadline sets the number of slots, numbered from 0, so a slot index stays
        // below it.
        for (auto [d, p] : sorted[k]) slots = std::max(slots, d);
        std::map<ll, ll> slot;
        for (const Event* e : cases[k]) {
            if (e->name == "slot") {
                const ll pos = decision_position(e, sorted[k].size());
                EXPECT_TRUE(e->n(1) >= 0 && e->n(1) < slots) << "slot " << e->n(1);
                // Kept by slot, so a later event for the same slot replaces the profit; slots with
                // profits 40 and 20 add up to 60.
                slot[e->n(1)] = sorted[k][pos].second;
            } else if (e->name == "noslot") {
                decision_position(e, sorted[k].size());
            }
        }
        ll total = 0;
        for (auto [s, p] : slot) total += p;
        const std::vector<const Event*> results = named(cases[k], "result");
        ASSERT_EQ(results.size(), 1U);
        EXPECT_EQ(results[0]->n(0), total);
        EXPECT_EQ(lines.at(line++), std::to_string(total));
    }
}

void check_fractions(const std::vector<Pairs>& input, const std::vector<int>& capacities) {
    const std::string in = greedy_input(input, capacities);
    SCOPED_TRACE("fraction_fill\n" + in);
    const Trace trace = traced_run("fraction_fill", in);
    std::vector<Pairs> sorted;
    const auto ratio = [](std::pair<int, int> p) {
        // An item of 0 and 0 would give NaN, which compares false with everything and would hide a
        // wrong order; it counts as 0. A value with weight 0 becomes infinity and sorts first.
        return p.first == 0 && p.second == 0 ? 0.0 : static_cast<double>(p.second) / p.first;
    };
    const auto cases = cases_of(trace, input, [&](auto a, auto b) { return ratio(a) > ratio(b); }, sorted);
    const std::vector<std::string> lines = split(trace.out, '\n');
    for (std::size_t k = 0; k < cases.size() && k < sorted.size(); ++k) {
        // Whole items in sorted order while they fit, then at most one cut, the last decision.
        ll expected = 0, capacity = capacities[k];
        // The total expected when a case has no decision at all, as with an empty list.
        std::string last_total = "0";
        bool cut = false;
        for (const Event* e : cases[k]) {
            if (e->name != "whole" && e->name != "cut") continue;
            EXPECT_FALSE(cut) << "a decision after the cut";
            // Decisions must go through the sorted items without a gap, so each position is the
            // next number.
            EXPECT_EQ(decision_position(e, sorted[k].size()), expected++);
            const int weight = sorted[k][e->n(0)].first;
            if (e->name == "whole") {
                // An item is taken whole only while it fits, and the capacity left shrinks by its
                // weight. With capacity 50, weights 10 and 20 leave 20, so 30 has to be cut.
                EXPECT_GE(capacity, weight);
                capacity -= weight;
                last_total = e->text(1);
            } else {
                EXPECT_LT(capacity, weight);
                cut = true;
                // A cut carries an extra field ahead of its total, so the total is field 2 here
                // and field 1 for a whole item.
                last_total = e->text(2);
            }
        }
        const std::vector<const Event*> results = named(cases[k], "result");
        ASSERT_EQ(results.size(), 1U);
        EXPECT_EQ(results[0]->text(0), lines.at(k));
        EXPECT_EQ(last_total, lines.at(k)) << "the last decision's total is the printed one";
    }
}

void check_activities(const std::vector<Pairs>& input) {
    const std::string in = greedy_input(input);
    SCOPED_TRACE("activity_pick\n" + in);
    const Trace trace = traced_run("activity_pick", in);
    std::vector<Pairs> sorted;
    // Pairs are start and finish, expected with the earliest finish first, on which the greedy
    // choice rests.
    const auto cases = cases_of(trace, input, [](auto a, auto b) { return a.second < b.second; }, sorted);
    const std::vector<std::string> lines = split(trace.out, '\n');
    for (std::size_t k = 0; k < cases.size() && k < sorted.size(); ++k) {
        // An empty case is expected to report 1, so the count starts there when nothing can be
        // picked.
        ll picked = sorted[k].empty() ? 1 : 0, expected = 0;
        int finish = 0;
        for (const Event* e : cases[k]) {
            if (e->name != "pick" && e->name != "skip") continue;
            const ll pos = decision_position(e, sorted[k].size());
            EXPECT_EQ(pos, expected++) << "one decision per activity, in order";
            // The first activity always fits; a later one may start at the very moment the last
            // picked one ends.
            const bool fits = pos == 0 || sorted[k][pos].first >= finish;
            // The decision is worked out again and compared in both directions, so a wrong skip
            // fails as well as a wrong pick.
            EXPECT_EQ(e->name == "pick", fits);
            if (e->name == "pick") {
                ++picked;
                finish = sorted[k][pos].second;
            }
        }
        // No activity may be passed over in silence. The first example picks 1-2, 3-4, 5-7 and 8-9
        // and skips the other two.
        EXPECT_EQ(expected, static_cast<ll>(sorted[k].size()));
        const std::vector<const Event*> results = named(cases[k], "result");
        ASSERT_EQ(results.size(), 1U);
        EXPECT_EQ(results[0]->n(0), picked);
        EXPECT_EQ(lines.at(k), std::to_string(picked));
    }
}

// ---- Numbers and sequences ---------------------------------------------------------------

void check_least_number(const std::vector<std::pair<int, int>>& queries) {
    std::string in = std::to_string(queries.size()) + "\n";
    for (auto [s, d] : queries) in += std::to_string(s) + " " + std::to_string(d) + "\n";
    SCOPED_TRACE("least_number\n" + in);
    const Trace trace = traced_run("least_number", in);
    std::vector<std::string> lines = split(trace.out, '\n');
    std::size_t line = 0;
    std::vector<const Event*> events = all_of(trace);
    std::size_t at = 0;
    // The events of one query come in a fixed order: a case, then possibly digits, then a result.
    // The index at moves through them and line through the printed lines.
    for (std::size_t q = 0; q < queries.size(); ++q) {
        ASSERT_LT(at, events.size());
        EXPECT_EQ(events[at]->name, "case");
        EXPECT_EQ(events[at]->n(0), static_cast<ll>(q) + 1);
        ++at;
        std::map<ll, ll> digits;
        for (; at < events.size() && events[at]->name == "digit"; ++at) {
            // Positions run from 0 to one less than the number of digits asked for.
            EXPECT_TRUE(events[at]->n(0) >= 0 && events[at]->n(0) < queries[q].second);
            EXPECT_TRUE(digits.emplace(events[at]->n(0), events[at]->n(1)).second) << "a digit placed twice";
        }
        // A query answered without building digits prints no digit line, so the output index must
        // not move for it.
        if (!digits.empty()) {
            EXPECT_EQ(static_cast<int>(digits.size()), queries[q].second);
            std::string digit_line;
            // The map sorts by position, so the digits may be placed in any order and still
            // compare from left to right: 2, 9, 9 make "2\t9\t9\t".
            for (auto [p, d] : digits) digit_line += std::to_string(d) + "\t";
            EXPECT_EQ(lines.at(line++), digit_line);
        }
        ASSERT_LT(at, events.size());
        EXPECT_EQ(events[at]->name, "result");
        EXPECT_EQ(events[at]->text(0), lines.at(line++));
        ++at;
    }
    // Events left over would belong to no query.
    EXPECT_EQ(at, events.size());
}

void check_quirky_add(int a, int b) {
    SCOPED_TRACE("quirky_add " + std::to_string(a) + " " + std::to_string(b));
    const Trace trace = traced_run("quirky_add", std::to_string(a) + " " + std::to_string(b) + "\n");
    const std::vector<const Event*> events = all_of(trace);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()->name, "result");
    EXPECT_EQ(events.back()->text(0) + "\n", trace.out);
    // The digits, least significant first, each with the carry into the next.
    std::string sum;
    ll carry = 0;
    for (const Event* e : named(events, "digit")) {
        EXPECT_EQ(e->n(0), static_cast<ll>(sum.size()));
        // A position's sum of 11 has to give the digit 1 and the carry 1.
        EXPECT_EQ(e->n(2), e->n(1) % 10) << "the digit of the position's sum";
        EXPECT_EQ(e->n(3), e->n(1) / 10) << "its carry";
        // Digits arrive from the right, so each goes in front of those before it.
        sum.insert(sum.begin(), static_cast<char>('0' + e->n(2)));
        carry = e->n(3);
    }
    // A carry left at the end would mean that a leading digit is missing.
    EXPECT_EQ(carry, 0);
    // Without digit events there is nothing to rebuild, and the result has been compared with the
    // output above.
    if (!sum.empty()) {
        EXPECT_EQ(std::stoll(sum), events.back()->n(0));
    }
}

void check_tie_ranks(const std::vector<int>& values) {
    std::string in = std::to_string(values.size()) + "\n";
    for (int v : values) in += std::to_string(v) + " ";
    SCOPED_TRACE("tie_ranks\n" + in);
    const Trace trace = traced_run("tie_ranks", in + "\n");
    const std::vector<const Event*> events = all_of(trace);
    Pairs sorted;
    // An item holds its sorted place, its value and its place in the input; the last two make the
    // pair.
    for (const Event* e : named(events, "item")) sorted.emplace_back(static_cast<int>(e->n(1)), static_cast<int>(e->n(2)));
    Pairs expected;
    for (std::size_t k = 0; k < values.size(); ++k) expected.emplace_back(values[k], static_cast<int>(k));
    // Pairs sort by value and then by input place, so ties have one right order: 10 20 10 becomes
    // (10, 0), (10, 2), (20, 1).
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    // Groups cover the sorted values in order, each of equal values; its rank
    // is the printed rank of every input position in it.
    const std::vector<std::string> printed = split(split(trace.out, '\n').at(0), '\t');
    ll next = 0;
    for (const Event* e : named(events, "group")) {
        // A group starts where the previous one ended, which rules out gaps and overlaps.
        EXPECT_EQ(e->n(0), next);
        const ll size = e->n(1);
        for (ll k = next; k < next + size && k < static_cast<ll>(sorted.size()); ++k) {
            EXPECT_EQ(sorted[k].first, sorted[next].first);
            // The ranks are printed in input order, so the sorted item's stored place leads back
            // to its column.
            EXPECT_EQ(printed.at(sorted[k].second), e->text(2));
        }
        next += size;
    }
    EXPECT_EQ(next, static_cast<ll>(values.size()));
    // The tallies of the second line: groups, and the values of the groups of two or more, twice.
    ll in_groups = 0;
    for (const Event* e : named(events, "group"))
        if (e->n(1) > 1) in_groups += e->n(1);
    const std::string f = std::to_string(in_groups);
    EXPECT_EQ(split(trace.out, '\n').at(1),
              "w: " + std::to_string(named(events, "group").size()) + "\tf1: " + f + "\tf2: " + f);
}

void check_vote_tally(const std::vector<std::pair<std::string, std::string>>& registry,
                      const std::vector<std::string>& votes) {
    std::string in = std::to_string(registry.size()) + " " + std::to_string(votes.size()) + "\n";
    for (const auto& [m, g] : registry) in += m + " " + g + "\n";
    for (const std::string& v : votes) in += v + " ";
    SCOPED_TRACE("vote_tally\n" + in);
    const Trace trace = traced_run("vote_tally", in + "\n");
    const std::vector<const Event*> events = all_of(trace);
    const std::vector<const Event*> pairs = named(events, "pair");
    ASSERT_EQ(pairs.size(), registry.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(pairs[k]->n(0), static_cast<ll>(k));
        // Names are compared after decoding, since a name may hold bytes that the trace escapes.
        EXPECT_EQ(std::make_pair(pairs[k]->text(1), pairs[k]->text(2)), registry[k]);
    }
    const std::vector<const Event*> read = named(events, "vote");
    ASSERT_EQ(read.size(), votes.size());
    // Each vote is reported as typed, including one for a name that nobody registered.
    for (std::size_t k = 0; k < read.size(); ++k) EXPECT_EQ(read[k]->text(1), votes[k]);
    // The last tally of each name is its printed tally.
    std::map<std::string, ll> members, groups;
    for (const Event* e : named(events, "tally")) {
        auto& tally = e->fields[0] == "member" ? members : groups;
        // A name not seen before starts at 0 in the map, so its first tally must be 1 and each
        // later one exactly one more.
        EXPECT_EQ(e->n(2), tally[e->text(1)] + 1) << "one vote at a time";
        tally[e->text(1)] = e->n(2);
    }
    for (const auto& [member, tally] : members)
        EXPECT_NE(trace.out.find("r1\n" + member + "\t" + std::to_string(tally) + "\n"), std::string::npos) << member;
    // Stays 0 when no member receives a vote; the groups do not take part in this maximum.
    ll largest = 0;
    for (const auto& [member, tally] : members) largest = std::max(largest, tally);
    const std::vector<const Event*> results = named(events, "result");
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0]->n(0), largest);
    // The largest tally ends the output without a newline after it.
    EXPECT_EQ(trace.out.substr(trace.out.rfind('\n') + 1), std::to_string(largest));
}

void check_interval_chains(const std::vector<std::vector<int>>& triples) {
    std::string in = std::to_string(triples.size()) + "\n";
    for (const auto& t : triples) in += std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) + "\n";
    SCOPED_TRACE("interval_chains\n" + in);
    const Trace trace = traced_run("interval_chains", in);
    const std::vector<const Event*> events = all_of(trace);
    // The printed list is the scans' weights and the matches' totals, in order.
    std::string list;
    ll total = 0;
    for (const Event* e : events) {
        if (e->name == "scan") {
            // A scan names a triple by its input index and repeats its third number.
            EXPECT_EQ(e->n(1), triples.at(e->n(0))[2]);
            list += std::to_string(e->n(1)) + " ";
        } else if (e->name == "match") {
            const auto& a = triples.at(e->n(0));
            const auto& b = triples.at(e->n(1));
            EXPECT_LT(e->n(0), e->n(1));
            // The first two numbers of b must lie below a's first and above a's second. For (10,
            // 0, 5) and (6, 2, 7) this holds: 6 and 2 lie between 0 and 10.
            EXPECT_TRUE(b[0] < a[0] && b[1] < a[0] && a[1] < b[0] && a[1] < b[1]) << "not a match";
            // The total runs on through all matches: the example reaches 5 + 7 = 12 and then 12 +
            // 5 + 1 = 18.
            EXPECT_EQ(e->n(2), total + a[2] + b[2]);
            total = e->n(2);
            list += std::to_string(total) + " ";
        }
    }
    EXPECT_EQ(trace.out, list + "\n" + std::to_string(total) + "\n");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()->name, "result");
}

void check_char_overlap(const std::string& first, const std::string& second) {
    SCOPED_TRACE("char_overlap " + first + " " + second);
    const Trace trace = traced_run("char_overlap", first + " " + second + "\n");
    const std::vector<const Event*> events = all_of(trace);
    std::map<ll, ll> count;
    for (const Event* e : named(events, "count")) {
        // The counts of the first word's characters grow one at a time, each character on its own.
        EXPECT_EQ(e->n(1), ++count[e->n(0)]);
    }
    ll total = 0;
    const std::vector<const Event*> adds = named(events, "add");
    // One event for each character of the second word, repeated ones included; the loop below
    // relies on equal lengths.
    ASSERT_EQ(adds.size(), second.size());
    for (std::size_t k = 0; k < adds.size(); ++k) {
        // The cast makes the expected code non-negative where char is signed.
        EXPECT_EQ(adds[k]->n(0), static_cast<unsigned char>(second[k]));
        // By now count holds the final numbers, and a character absent from the first word adds 0.
        // "aa" and "aaa" give 2 + 2 + 2 = 6.
        EXPECT_EQ(adds[k]->n(1), count[adds[k]->n(0)]);
        total += adds[k]->n(1);
        EXPECT_EQ(adds[k]->n(2), total);
    }
    EXPECT_EQ(std::to_string(total) + "\n", trace.out);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()->name, "result");
    EXPECT_EQ(events.back()->n(0), total);
}

// ---- Random instances ---------------------------------------------------------------------

constexpr int kRandomInstances = 6;  // per program; small, so that the tests stay cheap

std::string random_word(std::mt19937& random, int longest, const std::string& alphabet) {
    // The length starts at 1, so a word is never empty and always forms a readable input.
    std::uniform_int_distribution<int> length(1, longest), letter(0, static_cast<int>(alphabet.size()) - 1);
    std::string word;
    for (int k = length(random); k > 0; --k) word += alphabet[letter(random)];
    return word;
}

// Both ends are included, so low may equal high but must not exceed it.
int uniform(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

Edges random_edges(std::mt19937& random, int V) {
    Edges edges;
    // For one vertex the limit is 0 and the graph has no edge; for three it is 4. Self-loops and
    // repeated edges can be drawn.
    const int limit = (V * V - 1) / 2;
    for (int k = uniform(random, 0, std::min(limit, 9)); k > 0; --k)
        edges.emplace_back(uniform(random, 0, V - 1), uniform(random, 0, V - 1));
    return edges;
}

std::vector<Pairs> random_cases(std::mt19937& random, int low_first, int high_first, int high_second,
                                bool second_after_first) {
    // One to three cases of up to six pairs each, so empty cases turn up as well.
    std::vector<Pairs> cases(uniform(random, 1, 3));
    for (Pairs& c : cases)
        for (int k = uniform(random, 0, 6); k > 0; --k) {
            const int a = uniform(random, low_first, high_first);
            // For activities the second number is the first plus 0 to 4, so none ends before it
            // starts, and high_second goes unused.
            c.emplace_back(a, second_after_first ? a + uniform(random, 0, 4) : uniform(random, 0, high_second));
        }
    return cases;
}

// ---- The tests ---------------------------------------------------------------------------------

TEST(TracedTables, SubsequenceMenuReplaysEveryStrategy) {
    check_lcs({"abcbdab", "bdcaba", 2});  // the example
    check_lcs({"ab", "ca", 3});           // the call tree of the guide
    check_lcs({"abc", "cab", 1});
    check_lcs({"same", "same", 1});
    // The fixed seed repeats the same instances in each run with the same standard library; the
    // distributions may draw other numbers with a different one.
    std::mt19937 random(19);
    for (int k = 0; k < kRandomInstances; ++k)
        for (int choice : {1, 2, 3}) check_lcs({random_word(random, 6, "abc"), random_word(random, 6, "abc"), choice});
}

TEST(TracedTables, EditDistanceMenuReplaysEveryStrategy) {
    // The distance is 3: insert "a" and "t" and replace "n" by "r". The test needs no such
    // constant, because the rules build the answer up from the base cells.
    check_edit({"sunday", "saturday", 2});
    check_edit({"ab", "ca", 3});
    check_edit({"abc", "cab", 1});
    std::mt19937 random(20);
    for (int k = 0; k < kRandomInstances; ++k)
        for (int choice : {1, 2, 3}) check_edit({random_word(random, 5, "ab"), random_word(random, 5, "abc"), choice});
}

TEST(TracedTables, KnapsackMenuReplaysEachMenuPass) {
    check_knapsack({{10, 20, 30}, {60, 100, 120}, 50, "3\n"});        // the example, then an invalid choice ends it
    // All three strategies in one process, so the rounds have to be numbered 1 to 3 and agree on
    // the answer 22.
    check_knapsack({{1, 2, 3}, {6, 10, 12}, 5, "1\n2\n3\n4\n"});
    check_knapsack({{0, 2, 0}, {5, 3, 4}, 2, "2\n1\n3\n0\n"});        // items of weight 0
    check_knapsack({{2, 1}, {3, 4}, -1, "1\n2\n3\n9\n"});             // a negative capacity answers 0
    check_knapsack({{}, {}, 3, "3\n2\n1\n5\n"});
    std::mt19937 random(21);
    for (int k = 0; k < kRandomInstances; ++k) {
        // Capacities from -1 up cover the refusal of all items, the empty knapsack and sizes
        // beyond the total weight.
        Knapsack instance{{}, {}, uniform(random, -1, 12), "1\n2\n3\n4\n"};
        for (int n = uniform(random, 0, 5); n > 0; --n) {
            instance.wt.push_back(uniform(random, 0, 6));
            instance.val.push_back(uniform(random, 0, 20));
        }
        check_knapsack(instance);
    }
}

TEST(TracedTables, FibonacciMenuCountsItsCalls) {
    check_fibonacci(5, 3);  // 2·F(6) − 1 = 15 calls
    // 0 and 1 are the base cases themselves, 2 is the first real sum and 20 makes the recursion
    // take 21891 calls.
    for (int n : {0, 1, 2, 9, 20})
        for (int choice : {1, 2, 3}) check_fibonacci(n, choice);
}

TEST(TracedTables, CoinWaysMenuReplaysBothStrategies) {
    // The table should end with 4 ways: 1+1+1+1, 1+1+2, 2+2 and 1+3.
    check_coin_ways({{1, 2, 3}, 4, 2});
    check_coin_ways({{1, 2}, 4, 1});  // the call tree of the guide
    check_coin_ways({{2, 5}, -3, 1});
    check_coin_ways({{2, 5}, -3, 2});
    std::mt19937 random(22);
    for (int k = 0; k < kRandomInstances; ++k) {
        // The choice is a placeholder until the loop below sets it, so both strategies see the
        // same coins and amount.
        Coins c{{}, uniform(random, 0, 9), 0};
        for (int n = uniform(random, 1, 3); n > 0; --n) c.coins.push_back(uniform(random, 1, 4));
        for (int choice : {1, 2}) {
            c.choice = choice;
            check_coin_ways(c);
        }
    }
}

TEST(TracedTables, MinCoinsAndFrogHopsReplayTheirTables) {
    check_min_coins({1, 2, 5}, 11);
    // Coin 5 marks the amounts 1 to 3 with -1, and the pass of coin 1 then keeps the smaller
    // number: min(-1, 0 + 1) = -1.
    check_min_coins({5, 1}, 3);  // -1 counts like any other count
    check_min_coins({2}, 3);
    check_min_coins({}, 4);
    check_frog({30, 10, 60, 10, 60, 50});
    // Lengths 0 to 3 surround the point where the table begins; for 5 1 8 it is used and the cost
    // is min(0 + 3, 4 + 7) = 3.
    for (const std::vector<int>& heights : std::vector<std::vector<int>>{{}, {7}, {3, 9}, {5, 1, 8}})
        check_frog(heights);
    std::mt19937 random(23);
    for (int k = 0; k < kRandomInstances; ++k) {
        std::vector<int> coins, heights;
        for (int m = uniform(random, 1, 3); m > 0; --m) coins.push_back(uniform(random, 1, 5));
        check_min_coins(coins, uniform(random, 0, 10));
        for (int n = uniform(random, 0, 9); n > 0; --n) heights.push_back(uniform(random, 0, 50));
        check_frog(heights);
    }
}

TEST(TracedGraphs, WalksReplayToThePrintedOrderAndDistances) {
    check_breadth_walk(5, {{0, 1}, {0, 2}, {3, 4}});
    check_depth_walk(4, {{0, 1}, {0, 2}, {1, 3}});
    check_hop_distance(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 0);
    check_breadth_walk(3, {{1, 1}, {1, 2}, {2, 1}});  // a self-loop and a repeated edge
    check_depth_walk(1, {});
    check_hop_distance(5, {{0, 1}}, 4);                // unreachable vertices keep the largest int
    std::mt19937 random(24);
    for (int k = 0; k < kRandomInstances; ++k) {
        // At least one vertex, since the source below is drawn from 0 to V - 1.
        const int V = uniform(random, 1, 7);
        const Edges edges = random_edges(random, V);
        check_breadth_walk(V, edges);
        check_depth_walk(V, edges);
        check_hop_distance(V, edges, uniform(random, 0, V - 1));
    }
}

TEST(TracedGraphs, MatrixLinksShowsItsMatrixAndNeighbours) {
    // This program needs no input, so there is one run and nothing to vary.
    const Trace trace = traced_run("matrix_links", "");
    const std::vector<const Event*> events = all_of(trace);
    const std::map<std::string, Table> tables = replay_tables(events, [](const Written& w, const Table&) {
        // The case has to agree with the value: "zero" for an empty entry and "fixed" for any
        // other.
        EXPECT_EQ(w.how, w.value == 0 ? "zero" : "fixed");
    });
    ASSERT_EQ(tables.count("adj"), 1U);
    const std::vector<std::string> lines = split(trace.out, '\n');
    for (int i = 0; i < 5; ++i) {
        std::string row, neighbours;
        for (int j = 0; j < 5; ++j) row += std::to_string(tables.at("adj").at(i, j)) + "\t";
        for (const Event* e : named(events, "neighbour"))
            if (e->n(0) == i) neighbours += std::to_string(e->n(1)) + " ";
        EXPECT_EQ(lines.at(i), row);
        // The output has the five matrix rows first and then one line of neighbours per vertex,
        // hence the offset of 5.
        EXPECT_EQ(lines.at(5 + i), neighbours);
    }
    EXPECT_EQ(named(events, "edge").size(), 4U);
}

TEST(TracedGraphs, IslandTallyCountsItsCorners) {
    check_island({1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1});
    // The count starts at 2, and the cells (0, 2), (1, 1) and (1, 3) meet the conditions for a
    // corner.
    check_island({2, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // the top-left cell as it stands
    std::mt19937 random(25);
    for (int k = 0; k < kRandomInstances; ++k) {
        std::vector<int> grid;
        for (int c = 0; c < 20; ++c) grid.push_back(uniform(random, 0, 1));
        check_island(grid);
    }
}

TEST(TracedGreedy, DecisionsReplayToThePrintedResults) {
    check_jobs({{{4, 20}, {1, 10}, {1, 40}, {1, 30}}});
    check_fractions({{{10, 60}, {20, 100}, {30, 120}}}, {50});
    // The second case is empty and stands for the expected answer of 1.
    check_activities({{{1, 2}, {3, 4}, {0, 6}, {5, 7}, {8, 9}, {5, 9}}, {}});
    // A capacity of -2 is below even the weight 0, so the checks accept a cut at the first item
    // but no item taken whole.
    check_fractions({{{0, 5}, {0, 0}, {4, 8}}}, {-2});  // weight 0: taken whole, or an infinite fraction
    std::mt19937 random(26);
    for (int k = 0; k < kRandomInstances; ++k) {
        check_jobs(random_cases(random, 0, 5, 50, false));
        const std::vector<Pairs> items = random_cases(random, 0, 10, 50, false);
        std::vector<int> capacities;
        // One capacity for each case, because greedy_input reads them by the same index.
        for (std::size_t c = 0; c < items.size(); ++c) capacities.push_back(uniform(random, 0, 30));
        check_fractions(items, capacities);
        check_activities(random_cases(random, 0, 10, 0, true));
    }
}

TEST(TracedSteps, NumbersAndSequencesListTheirSteps) {
    check_least_number({{20, 3}, {9, 1}, {28, 3}, {0, 2}, {50, 2}, {4, 1}, {1, 0}});
    check_quirky_add(56, 55);
    check_quirky_add(19, 2);
    check_quirky_add(5, 6);  // one-digit operands: only the result
    // The sum, 4294967294, does not fit a 32-bit int; the digits are read back as a long long.
    check_quirky_add(2147483647, 2147483647);
    check_tie_ranks({10, 20, 10});
    check_tie_ranks({});
    check_vote_tally({{"a", "X"}, {"b", "X"}, {"c", "Y"}}, {"a", "X", "X", "c"});
    check_interval_chains({{10, 0, 5}, {6, 2, 7}, {8, 1, 1}});
    check_char_overlap("aa", "aaa");
    const Trace ops = traced_run("string_ops", "");
    const std::vector<const Event*> steps = named(all_of(ops), "op");
    // The steps are picked by index below, so their number is checked first.
    ASSERT_EQ(steps.size(), 7U);
    const std::vector<std::string> lines = split(ops.out, '\n');
    EXPECT_EQ(steps[1]->text(1), lines[0]);
    EXPECT_EQ(steps[2]->text(1), lines[1]);
    EXPECT_EQ(steps[4]->text(1), lines[3]);
    EXPECT_EQ(steps[5]->text(1), lines[4]);
    // The last step's text is printed with a tab and "Hello" behind it, so it is compared as part
    // of its line.
    EXPECT_EQ(steps[6]->text(1) + "\tHello", lines[6]);
    std::mt19937 random(27);
    for (int k = 0; k < kRandomInstances; ++k) {
        std::vector<std::pair<int, int>> queries;
        for (int q = uniform(random, 1, 4); q > 0; --q) queries.emplace_back(uniform(random, 0, 40), uniform(random, 0, 5));
        check_least_number(queries);
        check_quirky_add(uniform(random, 0, 99999), uniform(random, 0, 999));
        std::vector<int> values;
        for (int n = uniform(random, 0, 8); n > 0; --n) values.push_back(uniform(random, 0, 4));
        check_tie_ranks(values);
        std::vector<std::pair<std::string, std::string>> registry;
        const std::vector<std::string> names = {"a", "b", "c"};
        // Each name joins with even odds, so the registry can be empty and some votes go to
        // unregistered names.
        for (const std::string& name : names)
            if (uniform(random, 0, 1) == 1) registry.emplace_back(name, uniform(random, 0, 1) ? "X" : "Y");
        std::vector<std::string> votes;
        // Votes may name a member, a group or "z", which is neither.
        const std::vector<std::string> ballots = {"a", "b", "c", "X", "Y", "z"};
        for (int m = uniform(random, 0, 5); m > 0; --m) votes.push_back(ballots[uniform(random, 0, 5)]);
        check_vote_tally(registry, votes);
        std::vector<std::vector<int>> triples;
        for (int n = uniform(random, 0, 5); n > 0; --n)
            triples.push_back({uniform(random, 0, 9), uniform(random, 0, 9), uniform(random, 0, 9)});
        check_interval_chains(triples);
        check_char_overlap(random_word(random, 6, "ab"), random_word(random, 6, "abc"));
    }
}

// ---- The channel ---------------------------------------------------------------------------------

// However a run ends, its trace ends with the `end` line (traced_run checks it).
TEST(TraceChannel, EveryWayOfEndingWritesTheLastLine) {
    struct Ending {
        std::string label, deliverable, input;
    };
    // Each input leaves the program by another way, so a path that skips the closing line shows
    // under its own label.
    const std::vector<Ending> endings = {
        {"an invalid menu choice ends the process by exit", "knapsack_menu", "1\n3\n4\n5\n"},
        {"a refusal before the menu", "knapsack_menu", "-1\n"},
        {"a refusal inside the menu", "knapsack_menu", "2\n-1 1\n1 1\n3\n2\n"},
        {"an edge count beyond the limit exits", "breadth_walk", "2 5\n"},
        {"a refusal found deep in a walk's input", "hop_distance", "3 1\n0 7\n0\n"},
        {"a refusal of a table too large", "coin_ways_menu", "1\n1\n2147483647\n3\n"},
        {"no input at all", "quirky_add", ""},
        {"a refusal of the digit sum", "least_number", "1\n-2147483648 3\n"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.label);
        // The returned trace is not needed: traced_run has already compared output and status and
        // looked for the last line.
        traced_run(ending.deliverable, ending.input);
    }
}

// Past the bound the program only counts: the total is exact, 100000 are sent.
TEST(TraceChannel, ARunBeyondTheBoundSendsItsFirstPartAndCountsTheRest) {
    // Ten letters each with none in common give 2 * 184756 - 1 = 369511 calls, well past the
    // bound.
    const std::string x = "abcdefghij", y = "klmnopqrst";  // no common character: every call branches
    const Trace trace = traced_run("subsequence_menu", x + "\n" + y + "\n3\n");
    const ll calls = calls_of(
        [](ll i, ll j, const std::function<ll(ll, ll)>& c) -> ll { return i == 0 || j == 0 ? 1 : 1 + c(i, j - 1) + c(i - 1, j); },
        10, 10);
    EXPECT_EQ(trace.sent, 100000);
    // Here that is 1 + 2 * 369511 = 739023 events, although the trace stops at 100000.
    EXPECT_EQ(trace.total, 1 + 2 * calls) << "the round, and a call and a return per call";
    EXPECT_EQ(trace.out.substr(trace.out.rfind(' ') + 1), "0\n");
}

// Without the variable the traced program writes no trace, and prints as ever.
TEST(TraceChannel, WithoutTheVariableNothingIsWritten) {
    // Calls run_command directly, because traced_run would set the variable.
    const testing_support::RunResult run =
        testing_support::run_command({std::string(TRACED_DIR) + "/fibonacci_menu"}, "7\n2\n");
    EXPECT_EQ(run.out, "Enter the value for n\nEnter your choice\n1. Memoization\n2. Tabulation\notherwise Recursion\n"
                       "Fibonacci of 7 using Tabulation is 13\n");
    EXPECT_EQ(run.err, "");
}

// Text fields escape every byte that would break a line or a field.
TEST(TraceChannel, TextFieldsAreEscaped) {
    // The names hold a percent sign and two bytes beyond ASCII, the characters that have to
    // survive the way through the trace and back.
    const Trace trace = traced_run("vote_tally", "2 2\n%a\xC3\xA9 g%\nb X\n%a\xC3\xA9 X\n");
    const std::vector<const Event*> pairs = named(all_of(trace), "pair");
    ASSERT_EQ(pairs.size(), 2U);
    // The raw field is compared first, so that an error in decode cannot hide one in the escaping.
    EXPECT_EQ(pairs[0]->fields[1], "%25a%C3%A9");
    EXPECT_EQ(pairs[0]->text(1), "%a\xC3\xA9");
    const Trace knapsack = traced_run("knapsack_menu", "1\n10\n60\n10\n3\n0\n");
    bool found = false;
    for (const Event* e : named(all_of(knapsack), "label"))
        if (e->fields[1] == "row") found = found || e->fields[3] == "w=10%20v=60";
    EXPECT_TRUE(found) << "an item's label escapes its space";
}

// ---- The traced recursion budgets -----------------------------------------------------------------

// The traced builds' frames are larger, and their budgets their own: each
// recursion at exactly the depth its refusal names runs, trace and all, under
// stacks of 256 KiB and 1 MiB (a Windows program's), and one level more is refused.
TEST(TracedBudgets, TheDeepestRecursionEachTracedBudgetServesRuns) {
    struct Deepest {
        std::string deliverable, strategy;
        std::function<std::string(long long)> input;  // the input of depth n
    };
    // No item of weight 2 fits a capacity of 1, so each level drops one item and the depth grows
    // with n, while the weights keep the recursion from ending early.
    const auto items = [](long long n, const std::string& choices) {
        std::string weights, values;
        for (long long k = 0; k < n; ++k) {
            weights += "2 ";
            values += "1 ";
        }
        return std::to_string(n) + "\n" + weights + "\n" + values + "\n1\n" + choices + "\n";
    };
    // Each input makes a recursion whose depth grows with n. With "a" and n - 1 letters "b", the
    // second word shrinks by one per call; with one coin of 1 and the amount n - 1, the sum does.
    const std::vector<Deepest> cases = {
        {"subsequence_menu", "reclcs", [](long long n) { return "a " + std::string(n - 1, 'b') + "\n3\n"; }},
        {"edit_distance_menu", "receD", [](long long n) { return "a " + std::string(n - 1, 'b') + "\n3\n"; }},
        {"subsequence_menu", "memlcs", [](long long n) { return std::string(n, 'a') + " " + std::string(n, 'b') + "\n1\n"; }},
        {"edit_distance_menu", "memeD", [](long long n) { return std::string(n, 'a') + " " + std::string(n, 'b') + "\n1\n"; }},
        {"knapsack_menu", "rec_kp", [&](long long n) { return items(n, "1 4"); }},
        {"knapsack_menu", "mem_kp", [&](long long n) { return items(n, "2 4"); }},
        {"coin_ways_menu", "recgetCount", [](long long n) { return "1\n1\n" + std::to_string(n - 1) + "\n1\n"; }},
    };
    // The two sizes are 262144 and 1048576 bytes.
    for (const std::uint64_t stack : {std::uint64_t{256} << 10, std::uint64_t{1} << 20}) {
        for (const Deepest& c : cases) {
            SCOPED_TRACE(c.deliverable + " " + c.strategy + ", stack of " + std::to_string(stack >> 10) + " KiB");
            testing_support::RunOptions options;
            options.stack_bytes = stack;
            const std::string path = ::testing::TempDir() + "trace_test_deepest_" + std::to_string(getpid());
            setenv("EXERCISE_TRACE_FILE", path.c_str(), 1);
            const auto run = [&](const std::string& input) {
                return testing_support::run_command({std::string(TRACED_DIR) + "/" + c.deliverable}, input, options);
            };
            // 200000 is far beyond what is served, so the program refuses and names its own limit.
            // The test reads it from there and needs no copy of the number.
            const testing_support::RunResult over = run(c.input(200000));
            const std::size_t at = over.out.find("at most ");
            // If the refusal is missing, the last 300 characters of the output are shown, or all
            // of it when it is shorter.
            ASSERT_NE(at, std::string::npos) << over.out.substr(over.out.size() > 300 ? over.out.size() - 300 : 0);
            // 8 is the length of "at most ", so the number starts right behind it.
            long long depth = std::stoll(over.out.substr(at + 8));
            // For the two memo strategies the size of the table may set the limit before the stack
            // does, so the smaller of the two is used.
            if (c.strategy == "memlcs" || c.strategy == "memeD") depth = std::min(depth, 99LL);  // the memo's side
            const testing_support::RunResult deepest = run(c.input(depth));
            if (depth < 99) {
                EXPECT_NE(run(c.input(depth + 1)).out.find("Refused"), std::string::npos);
            }
            unsetenv("EXERCISE_TRACE_FILE");
            EXPECT_EQ(deepest.exit_status, 0);
            EXPECT_EQ(deepest.err, "");
            EXPECT_EQ(deepest.out.find("Refused"), std::string::npos) << "depth " << depth;
            const std::string text = read_file(path);
            std::remove(path.c_str());
            // The search starts before the final newline, so it finds the one ahead of the last
            // line; the next four characters must open the closing line.
            EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1, 4), "end ");
        }
    }
}

// ---- A planted fault ---------------------------------------------------------------------------

// A copy of subsequence_menu whose tabulation adds 2 on a match: its trace shows
// the changed values, and the rule the replay checks finds them, and only them.
TEST(TracedPlantedFault, AChangedCellRuleShowsInTheTrace) {
    const std::string input = "abc\ncab\n2\n";
    setenv("EXERCISE_TRACE_FILE", (::testing::TempDir() + "trace_test_fault").c_str(), 1);
    const testing_support::RunResult faulty = testing_support::run_command({FAULTY_LCS}, input);
    unsetenv("EXERCISE_TRACE_FILE");
    const std::string text = read_file(::testing::TempDir() + "trace_test_fault");
    // The correct answer is 2, for "ab"; with 2 added for each of its two matches it becomes 4.
    EXPECT_NE(faulty.out.find("using tabulation is: 4"), std::string::npos) << faulty.out;
    // T[1][2] ('a' = 'a') reads T[0][1] = 0 and holds 2, where the program holds 1.
    EXPECT_NE(text.find(" T 1 2 2 match 0 1\n"), std::string::npos) << text;
    std::vector<Event> events = parse_lines(text);
    std::vector<const Event*> cells;
    // The first and last lines stay in the list here, since the replay passes over event names
    // that it does not know.
    for (const Event& e : events) cells.push_back(&e);
    // The replay's rule finds exactly the cells of the three matches (T[1][2], T[2][3], T[3][1]).
    ::testing::TestPartResultArray failures;
    {
        // While this object lives, failures of this thread go into the array and do not fail the
        // test. The inner braces end its life before the real checks follow.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        replay_tables(cells, lcs_rule);
    }
    // Three and not more, because each cell is judged against the values it read, already changed
    // ones included, so an error does not spread to the cells after it.
    EXPECT_EQ(failures.size(), 3);
    // The message contains the source text of the comparison, so renaming w.read in lcs_rule would
    // also need a change here.
    for (int k = 0; k < failures.size(); ++k)
        EXPECT_NE(std::string(failures.GetTestPartResult(k).message()).find("w.read[0] + 1"), std::string::npos);
    // The same input through the unchanged program must hold 1 in T[1][2], which shows that the
    // difference comes from the planted rule.
    const Trace right = traced_run("subsequence_menu", input);
    bool found = false;
    for (const Event& e : right.events)
        found = found || (e.name == "cell" && e.fields[1] == "1" && e.fields[2] == "2" && e.fields[3] == "1");
    EXPECT_TRUE(found);
}

}  // namespace

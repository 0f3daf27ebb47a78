// The comparison of two traces: each kind of step replayed on both sides, its
// first parting found and put into words, and the earliest of them (by the
// collection's trace) kept.

#include "check/trace/trace_compare.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace exercise_check {
namespace trace_compare {
namespace {

using trace_file::Event;
using trace_file::Trace;
using Index = std::pair<long long, long long>;

// Larger than any event index, so a Candidate that has found nothing loses to one that has.
// compare_order also uses it for "no position found yet".
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
// A filled table is counted cell by cell up to this size; beyond it only the
// cells written one by one are compared.
constexpr long long kFilledCells = 1000000;
// The values of a border row or column that a report shows.
constexpr long long kShownValues = 12;

// What one kind of comparison found. An empty `step` means no parting, whatever the other fields
// hold; the callers test that and not `at`.
struct Candidate {
    std::size_t at = kNever;  // the collection's event where they part (within its round)
    std::string step;
    bool compared = false;    // both traces had steps of this kind
    const Event* collection = nullptr;  // each side's event at the parting, where it has one
    const Event* yours = nullptr;
    std::vector<Mark> collection_marks, yours_marks;
};

// The cells a parting table marks at most: it may part in every cell.
constexpr std::size_t kMostMarks = 2000;

Mark cell_mark(const std::string& table, long long i, long long j) {
    Mark m;
    m.kind = Mark::cell;
    m.table = table;
    m.a = i;
    m.b = j;
    return m;
}

Mark mark(Mark::Kind kind, long long a, long long b = 0) {
    Mark m;
    m.kind = kind;
    m.a = a;
    m.b = b;
    return m;
}

// Merges one comparison's result into the best so far. `compared` is joined before the move, which
// would otherwise overwrite it. The test is strict, so on equal positions the result kept first
// stays, and the order of calls in compare_rounds settles ties.
void keep_earliest(Candidate& best, Candidate found) {
    const bool compared = best.compared || found.compared;
    if (!found.step.empty() && found.at < best.at) best = std::move(found);
    best.compared = compared;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k)
        text += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
    return text;
}

std::string cell_name(const std::string& table, long long i, long long j) {
    return table + "[" + std::to_string(i) + "][" + std::to_string(j) + "]";
}

// ---- rounds ------------------------------------------------------------------------

struct Round {
    std::string strategy;
    // Pointers into the trace's own events: the Trace must outlive its rounds and its event list
    // must not change meanwhile. The indices used throughout as `at` count within this list, not
    // within the whole trace.
    std::vector<const Event*> events;
};

// Splits a trace at its `round` events, which are themselves dropped. The result holds at least
// one round, even for an empty trace, so callers may take element 0 without a check.
std::vector<Round> rounds_of(const Trace& t, bool& has_rounds) {
    std::vector<Round> rounds(1);
    has_rounds = false;
    for (const Event& e : t.events) {
        if (e.name == "round") {
            // The first `round` event takes over the empty round made at the start. Events that
            // come before it keep a round of their own without a strategy: x, round A, y gives {x}
            // and A with {y}. A later `round` opens a new one even if the last is empty.
            if (has_rounds || !rounds.back().events.empty()) rounds.emplace_back();
            has_rounds = true;
            rounds.back().strategy = e.texts[0];
            continue;
        }
        rounds.back().events.push_back(&e);
    }
    return rounds;
}

// ---- tables ------------------------------------------------------------------------

struct Read {
    Index at;
    // Empty where the cell had neither been written nor covered by a fill.
    std::optional<long long> value;  // as it stood when read
};

// The state of one cell after the events replayed so far. A later write or fill replaces it whole,
// so value, rule, reads and event belong to the same write.
struct Cell {
    long long value = 0;
    std::string how;
    std::vector<Read> reads;
    std::size_t at = 0;    // the event of its last write
    bool filled = false;   // its value is the table's fill, never written one by one
};

struct Table {
    std::string name;
    long long rows = 0, cols = 0;
    // Index of the `table` event in the round, the place where a parting of shapes alone is put.
    std::size_t declared = 0;
    std::map<Index, Cell> cells;
    std::vector<Index> order;  // in the order of their first writing
    std::optional<long long> fill;

    const Cell* find(Index at) const {
        const auto found = cells.find(at);
        return found == cells.end() ? nullptr : &found->second;
    }
    // Falls back to the fill for a cell without an entry. This is what gives values to a table too
    // large to be filled cell by cell.
    std::optional<long long> value(Index at) const {
        if (const Cell* c = find(at)) return c->value;
        return fill;
    }
};

// Replays a round's `table`, `fill` and `cell` events into the tables as they stand at its end.
// Declaring a name again discards the earlier table of that name, so only its last declaration and
// what follows it are compared.
std::vector<Table> tables_of(const Round& round) {
    std::vector<Table> tables;
    std::map<std::string, std::size_t> by_name;
    for (std::size_t k = 0; k < round.events.size(); ++k) {
        const Event& e = *round.events[k];
        if (e.name == "table") {
            const auto known = by_name.find(e.texts[0]);
            if (known != by_name.end()) tables.erase(tables.begin() + static_cast<std::ptrdiff_t>(known->second));
            // Erasing moves the later tables down, so the name index is built anew. With A and B,
            // declaring A again leaves B at 0, and the new A goes to 1.
            by_name.clear();
            for (std::size_t t = 0; t < tables.size(); ++t) by_name[tables[t].name] = t;
            Table t;
            t.name = e.texts[0];
            t.rows = e.numbers[0];
            t.cols = e.numbers[1];
            t.declared = k;
            by_name[t.name] = tables.size();
            tables.push_back(std::move(t));
            continue;
        }
        if (e.name != "fill" && e.name != "cell") continue;
        const auto known = by_name.find(e.texts[0]);
        // Writes to a table that was never declared have no shape to compare and are ignored.
        if (known == by_name.end()) continue;
        Table& t = tables[known->second];
        if (e.name == "fill") {
            t.fill = e.numbers[0];
            // Dividing avoids an overflow of rows times columns. With 1000 columns, 1000 rows are
            // still filled cell by cell and 1001 are not; the fill value is already stored, so
            // Table::value answers for the unlisted cells.
            if (t.cols > 0 && t.rows > kFilledCells / t.cols) continue;
            for (long long i = 0; i < t.rows; ++i)
                for (long long j = 0; j < t.cols; ++j) {
                    Cell& c = t.cells[{i, j}];
                    // Tells a cell just created by the lookup from a known one, so that `order`
                    // holds each cell once. A write always comes after its table's declaration, so
                    // a written cell has an index above 0.
                    if (c.at == 0 && !c.filled) t.order.push_back({i, j});
                    // A fill wipes earlier writes too: their value, rule and reads are gone, and
                    // the cell counts as filled from this event on.
                    c = Cell{e.numbers[0], "", {}, k, true};
                }
            continue;
        }
        const Index at{e.numbers[0], e.numbers[1]};
        Cell c{e.numbers[2], e.texts[1], {}, k, false};
        // After row, column and value come pairs of coordinates, the cells read; a last number
        // without a partner is ignored. Their values are taken before this write is stored, so a
        // cell that reads itself, as in a table of one row, shows its old value.
        for (std::size_t r = 3; r + 1 < e.numbers.size(); r += 2) {
            const Index read{e.numbers[r], e.numbers[r + 1]};
            c.reads.push_back({read, t.value(read)});
        }
        // Asked before the assignment below, which creates the entry. A cell written again keeps
        // its first place in `order`, while its value and event become those of the last write.
        if (t.cells.find(at) == t.cells.end()) t.order.push_back(at);
        t.cells[at] = std::move(c);
    }
    return tables;
}

// How the learner's cells stand for the collection's.
struct Mapping {
    // `shift` moves both coordinates by di and dj. The other two pair a learner's single row with
    // the collection's last column or last row, and ignore di and dj.
    enum Kind { shift, last_column, last_row } kind = shift;
    long long di = 0, dj = 0;
    bool explained = true;  // the shapes differ by a border or a rolled table only

    // Gives the learner's cell for a collection's cell, or nothing where it has no counterpart.
    // With di and dj both 1, the collection's [2][3] is the learner's [1][2], and its [0][3] would
    // be row -1, so it has none.
    std::optional<Index> yours(Index at, const Table& coll, const Table& mine) const {
        long long i = at.first - di, j = at.second - dj;
        if (kind == last_column) {
            if (at.second != coll.cols - 1) return std::nullopt;
            i = 0;
            j = at.first;
        } else if (kind == last_row) {
            if (at.first != coll.rows - 1) return std::nullopt;
            i = 0;
            j = at.second;
        }
        if (i < 0 || j < 0 || i >= mine.rows || j >= mine.cols) return std::nullopt;
        return Index{i, j};
    }
};

// Whether the learner's cell for `at` parts from the collection's.
bool parts_at(const Table& coll, const Table& mine, const Mapping& m, Index at) {
    // A cell without a counterpart does not part here; the difference of shapes is told by
    // map_tables. `at` must be a cell the collection's table lists, since at() throws for others.
    const std::optional<Index> y = m.yours(at, coll, mine);
    if (!y) return false;
    const Cell& c = coll.cells.at(at);
    const std::optional<long long> v = mine.value(*y);
    if (!v) return !c.filled;  // a cell only filled: a learner's table made with that value need not say so
    return *v != c.value;
}

// The cells on which a mapping finds the learner's table agreeing with the collection's.
std::size_t agreements(const Table& coll, const Table& mine, const Mapping& m) {
    // The score by which map_tables chooses among shifts. Cells that are unmapped, or that have no
    // value on the learner's side, count as no agreement.
    std::size_t count = 0;
    for (const Index& at : coll.order) {
        const std::optional<Index> y = m.yours(at, coll, mine);
        const std::optional<long long> v = y ? mine.value(*y) : std::nullopt;
        count += v && *v == coll.cells.at(at).value ? 1 : 0;
    }
    return count;
}

// One row or column in words, with "?" for a cell of unknown value and " ..." after the first
// twelve.
std::string values_of(const Table& t, bool row, long long index) {
    std::string text;
    const long long count = row ? t.cols : t.rows;
    for (long long k = 0; k < count && k < kShownValues; ++k) {
        const std::optional<long long> v = t.value(row ? Index{index, k} : Index{k, index});
        text += (k == 0 ? "" : " ") + (v ? std::to_string(*v) : std::string("?"));
    }
    if (count > kShownValues) text += " ...";
    return text;
}

std::string shape(const Table& t) { return std::to_string(t.rows) + " x " + std::to_string(t.cols); }

// The mapping of two tables of different shapes, and the words that name it.
Mapping map_tables(const Table& coll, const Table& mine, std::string& words) {
    Mapping best;
    words.clear();
    // Equal shapes give the mapping of each cell to itself and leave `words` empty. compare_table
    // reads empty words as "the shapes match".
    if (coll.rows == mine.rows && coll.cols == mine.cols) return best;
    const std::string yours = "your " + mine.name + " is " + shape(mine) + ", the collection's " + coll.name + " " +
                              shape(coll);
    // A table rolled into one row keeps only the last state, so it is set against an edge of the
    // full table. Against 4 x 11, a row of 4 is compared with the last column and a row of 11 with
    // the last row; where the full table is square, the column is taken.
    if (mine.rows == 1 && coll.rows > 1 && coll.cols > 1 && (mine.cols == coll.rows || mine.cols == coll.cols)) {
        best.kind = mine.cols == coll.rows ? Mapping::last_column : Mapping::last_row;
        const bool column = best.kind == Mapping::last_column;
        const long long last = (column ? coll.cols : coll.rows) - 1;
        words = yours + " (one row, compared with its last " + (column ? "column" : "row") + ": your " +
                mine.name + "[0][k] is its " +
                (column ? coll.name + "[k][" + std::to_string(last) + "]" : coll.name + "[" + std::to_string(last) + "][k]") +
                ")";
        return best;
    }
    // Each dimension may be equal or one short. Equal shapes have returned already, so at least
    // one is short here and the list of borders is not empty.
    const bool row_short = mine.rows == coll.rows - 1, col_short = mine.cols == coll.cols - 1;
    if ((row_short || mine.rows == coll.rows) && (col_short || mine.cols == coll.cols)) {
        // The shift under which most cells agree; a border row or column first on a tie.
        std::size_t most = 0;
        bool first = true;
        // Larger shifts are tried first and only a higher score replaces one, which is how a tie
        // goes to the border at the start. For 4 x 6 against 5 x 7 the order is (1,1), (1,0),
        // (0,1), (0,0).
        for (long long di = row_short ? 1 : 0; di >= 0; --di)
            for (long long dj = col_short ? 1 : 0; dj >= 0; --dj) {
                const Mapping m{Mapping::shift, di, dj};
                const std::size_t count = agreements(coll, mine, m);
                if (first || count > most) {
                    most = count;
                    best = m;
                    first = false;
                }
            }
        std::vector<std::string> borders;
        if (row_short) {
            // A shift of 1 means the learner lacks the first row. Without a shift it lacks the
            // last, which is row 4 of a table with 5 rows.
            const long long r = best.di == 1 ? 0 : coll.rows - 1;
            borders.push_back("row " + std::to_string(r) + " holds " + values_of(coll, true, r));
        }
        if (col_short) {
            const long long c = best.dj == 1 ? 0 : coll.cols - 1;
            borders.push_back((borders.empty() ? "column " : "its column ") + std::to_string(c) + " holds " +
                              values_of(coll, false, c));
        }
        words = yours + ": its " + listed(borders) + ", which yours has not";
        if (best.di != 0 || best.dj != 0)
            words += " (your " + mine.name + "[i][j] is its " + coll.name + "[i" + (best.di ? "+1" : "") + "][j" +
                     (best.dj ? "+1" : "") + "])";
        return best;
    }
    // The shapes differ in some other way. The mapping stays unshifted, so the cells both tables
    // have are still compared. For 6 x 8 against 4 x 8 the words name rows 4 to 5 and show the
    // values of row 4 only.
    std::vector<std::string> extra;
    if (coll.rows > mine.rows)
        extra.push_back((coll.rows - mine.rows == 1 ? "row " : "rows ") + std::to_string(mine.rows) +
                        (coll.rows - mine.rows == 1 ? "" : " to " + std::to_string(coll.rows - 1)) + " (" +
                        values_of(coll, true, mine.rows) + (coll.rows - mine.rows == 1 ? "" : ", ...") + ")");
    if (coll.cols > mine.cols)
        extra.push_back((coll.cols - mine.cols == 1 ? "column " : "columns ") + std::to_string(mine.cols) +
                        (coll.cols - mine.cols == 1 ? "" : " to " + std::to_string(coll.cols - 1)) + " (" +
                        values_of(coll, false, mine.cols) + (coll.cols - mine.cols == 1 ? "" : ", ...") + ")");
    // Leaves it to compare_table whether the difference is a parting or only a note.
    best.explained = false;
    // Nothing is listed where the learner's table is at least as large in both dimensions.
    words = yours + (extra.empty() ? ": yours is larger" : ": its extra " + listed(extra));
    return best;
}

std::string reads_words(const std::vector<Read>& reads, const std::string& prefix, const std::string& table) {
    std::vector<std::string> parts;
    parts.reserve(reads.size());
    for (const Read& r : reads)
        parts.push_back(prefix + cell_name(table, r.at.first, r.at.second) +
                        (r.value ? " = " + std::to_string(*r.value) : ", not yet written"));
    return listed(parts);
}

std::string how_words(const Cell& c, const std::string& prefix, const std::string& table) {
    // Either part may be missing: a write without a rule gives only its reads, one without reads
    // only its rule. Both missing give an empty text, on which the callers leave out the brackets.
    std::vector<std::string> parts;
    if (!c.how.empty()) parts.push_back("rule " + c.how);
    if (!c.reads.empty()) parts.push_back("from " + reads_words(c.reads, prefix, table));
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text;
}

Candidate compare_table(const Table& coll, const Table& mine, const Round& coll_round, const Round& mine_round,
                        std::vector<std::string>& notes) {
    std::string shape_words;
    // The words are also put before the first parting cell, so the reader knows how the two sets
    // of coordinates belong together.
    const Mapping m = map_tables(coll, mine, shape_words);
    Candidate found;
    // Goes through the cells in the order the collection first wrote them, so the step names the
    // first wrong cell and not one that merely follows from it. The values compared are the final
    // ones.
    for (const Index& at : coll.order) {
        if (!parts_at(coll, mine, m, at)) continue;
        // parts_at is true only where a counterpart exists, so the optional holds a value.
        const Index y = *m.yours(at, coll, mine);
        // Every cell that parts is marked; the first is the step.
        if (found.collection_marks.size() < kMostMarks) {
            found.collection_marks.push_back(cell_mark(coll.name, at.first, at.second));
            found.yours_marks.push_back(cell_mark(mine.name, y.first, y.second));
        }
        // Once the step is worded, the loop goes on only to collect marks.
        if (!found.step.empty()) continue;
        const Cell& c = coll.cells.at(at);
        std::string step = cell_name(coll.name, at.first, at.second);
        if (y != at || mine.name != coll.name) step += " (your " + cell_name(mine.name, y.first, y.second) + ")";
        const Cell* own = mine.find(y);
        // A cell known only through the fill has no write to show, so it is worded like a cell
        // without an entry, and no event of the learner's is given.
        if (own && own->filled) own = nullptr;  // made with the fill, never written
        if (own)
            step += ": yours " + std::to_string(own->value);
        else if (mine.fill)
            step += ": you never write it (it keeps your fill, " + std::to_string(*mine.fill) + ")";
        else
            step += ": you never write it";
        step += ", the collection's " + std::to_string(c.value);
        std::string why = c.filled ? "the fill of " + coll.name : how_words(c, "", coll.name);
        const std::string own_why = own ? how_words(*own, "your ", mine.name) : "";
        if (!own_why.empty()) why += (why.empty() ? "yours: " : "; yours: ") + own_why;
        if (!why.empty()) step += " (" + why + ")";
        if (!shape_words.empty()) step.insert(0, shape_words + "; ");
        // The place is the cell's last write, since that gave the value compared. The index fits
        // `coll_round` only because the table was built from that same round.
        found.at = c.at;
        found.step = step;
        found.collection = coll_round.events[c.at];
        found.yours = own ? mine_round.events[own->at] : nullptr;
    }
    // A parting cell already carries the shape words, and equal shapes leave nothing to say.
    if (!found.step.empty() || shape_words.empty()) return found;
    // Shapes no border explains part only where the collection wrote a cell the learner's table has no room for;
    // a larger table of the learner's (the collection's may be cut to what its answer needs) is a note.
    bool outside = false;
    // The collection's filled cells are listed in `order` too, so a fill that reaches beyond the
    // learner's table counts here as well.
    for (const Index& at : coll.order) outside = outside || at.first >= mine.rows || at.second >= mine.cols;
    if (m.explained || !outside) {
        notes.push_back(shape_words);
    } else {
        // Placed at the declaration, ahead of the collection's writes to this table. No event or
        // mark is given, since no single cell is at fault.
        found.at = coll.declared;
        found.step = shape_words;
    }
    return found;
}

// Pairs the tables of two rounds and keeps the earliest parting among them. The loop runs over the
// learner's tables, so one that only the collection has brings no note.
Candidate compare_tables(const Round& coll, const Round& mine, std::vector<std::string>& notes) {
    const std::vector<Table> theirs = tables_of(coll), yours = tables_of(mine);
    Candidate best;
    for (const Table& y : yours) {
        const Table* match = nullptr;
        for (const Table& t : theirs)
            if (t.name == y.name) match = &t;
        // With one table on each side a different name does not matter; the two are taken as the
        // same table.
        if (!match && theirs.size() == 1 && yours.size() == 1) match = &theirs[0];
        if (!match) {
            notes.push_back("your table " + y.name + " is not one the collection's trace has; it is left out");
            continue;
        }
        Candidate found = compare_table(*match, y, coll, mine, notes);
        found.compared = true;
        keep_earliest(best, std::move(found));
    }
    return best;
}

// ---- calls -------------------------------------------------------------------------

struct Calls {
    std::vector<std::pair<const Event*, std::size_t>> steps;  // call and return events, with their index
    std::vector<long long> numbers;  // per step: a call's number among the calls (from 0), or -1
    // The calls of the kept functions in the round, also used as the number for the next call.
    std::size_t count = 0;
};

std::set<std::string> functions_of(const Round& r) {
    std::set<std::string> names;
    for (const Event* e : r.events)
        if (e->name == "call") names.insert(e->texts[0]);
    return names;
}

// Picks out the calls and returns of the functions in `kept`. Numbers are given after this choice,
// so functions left out do not shift them: call, call, return, call is numbered 0, 1, -1, 2. The
// index stored beside each event is still its place in the whole round.
Calls calls_of(const Round& r, const std::set<std::string>& kept) {
    Calls calls;
    for (std::size_t k = 0; k < r.events.size(); ++k) {
        const Event& e = *r.events[k];
        if ((e.name != "call" && e.name != "return") || !kept.count(e.texts[0])) continue;
        calls.steps.push_back({&e, k});
        calls.numbers.push_back(e.name == "call" ? static_cast<long long>(calls.count) : -1);
        if (e.name == "call") ++calls.count;
    }
    return calls;
}

std::string call_words(const std::string& fn, const std::vector<long long>& args) {
    std::string text = fn + "(";
    for (std::size_t k = 0; k < args.size(); ++k) text += (k ? ", " : "") + std::to_string(args[k]);
    return text + ")";
}

std::string count_words(std::size_t count, const Trace& t) {
    // A trace that was cut, or that reported more events than it sent, holds only part of the
    // calls, so the count is a lower bound.
    const bool bounded = t.cut || t.reported > t.sent;
    return bounded ? "at least " + std::to_string(count) + " (the trace stops before the run's end)"
                   : std::to_string(count);
}

Candidate compare_calls(const Round& coll, const Round& mine, const Trace& coll_trace, const Trace& mine_trace,
                        std::vector<std::string>& notes) {
    const std::set<std::string> theirs = functions_of(coll), yours = functions_of(mine);
    Candidate found;
    // Calls are compared only where both sides report some; a learner's loop version against a
    // recursive one is no parting.
    if (yours.empty() || theirs.empty()) return found;
    std::map<std::string, std::string> as_theirs;  // a learner's function name -> the collection's
    for (const std::string& f : yours)
        if (theirs.count(f)) as_theirs[f] = f;
    // A single function on each side is paired whatever its name. Otherwise only equal names are,
    // and the learner's other functions are noted and left out.
    if (yours.size() == 1 && theirs.size() == 1) as_theirs[*yours.begin()] = *theirs.begin();
    std::set<std::string> kept_yours, kept_theirs;
    for (const std::string& f : yours) {
        if (as_theirs.count(f)) {
            kept_yours.insert(f);
            kept_theirs.insert(as_theirs[f]);
        } else {
            notes.push_back("your function " + f + " is not one the collection's trace has; its calls are left out");
        }
    }
    const Calls a = calls_of(coll, kept_theirs), b = calls_of(mine, kept_yours);
    found.compared = !a.steps.empty() && !b.steps.empty();
    // The calls open on each side, with names as the collection has them. Both stacks grow and
    // shrink together, on matching steps only, so they have the same height at the parting.
    std::vector<std::pair<std::string, std::vector<long long>>> stack_a, stack_b;
    std::vector<long long> open_a, open_b;  // the numbers of the calls open on each side
    const auto name_of = [&](const Event& e, bool learner) { return learner ? as_theirs[e.texts[0]] : e.texts[0]; };
    for (std::size_t k = 0;; ++k) {
        const Event* ea = k < a.steps.size() ? a.steps[k].first : nullptr;
        const Event* eb = k < b.steps.size() ? b.steps[k].first : nullptr;
        // Both sides ended together without a difference.
        if (!ea && !eb) return found;
        if (ea && eb && ea->name == eb->name) {
            // A call matches by function and arguments. The learner's name is first turned into
            // the collection's, or a renamed function would part at its first call.
            if (ea->name == "call" && name_of(*ea, false) == name_of(*eb, true) && ea->args == eb->args) {
                stack_a.push_back({name_of(*ea, false), ea->args});
                stack_b.push_back({name_of(*eb, true), eb->args});
                open_a.push_back(a.numbers[k]);
                open_b.push_back(b.numbers[k]);
                continue;
            }
            // For a return only the value counts here; the call it closes was matched when it was
            // pushed.
            if (ea->name == "return" && ea->numbers[1] == eb->numbers[1]) {
                stack_a.pop_back();
                stack_b.pop_back();
                open_a.pop_back();
                open_b.pop_back();
                continue;
            }
        }
        // The totals cover the whole round and not just the steps before the parting, so they show
        // how much more work one side does.
        const std::string counts = "; calls: yours " + count_words(b.count, mine_trace) + ", the collection's " +
                                   count_words(a.count, coll_trace);
        const auto caller = [](const std::vector<std::pair<std::string, std::vector<long long>>>& s) {
            return s.empty() ? std::string("from main") : "inside " + call_words(s.back().first, s.back().second);
        };
        // What one side does where the other parts: its call, its return, or nothing more.
        const auto doing = [&](const Event* e, bool learner, const std::size_t index,
                               const std::vector<std::pair<std::string, std::vector<long long>>>& s) {
            if (!e) return std::string("makes no more calls");
            if (e->name == "call") return "calls " + call_words(name_of(*e, learner), e->args);
            std::string text = "returns " + std::to_string(e->numbers[1]);
            const Round& r = learner ? mine : coll;
            // A `hit` directly before a return means the value came from the memo table. `index`
            // is therefore the place in the round's events, as the filtered list of steps contains
            // no hits.
            if (index > 0 && r.events[index - 1]->name == "hit") {
                const Event& hit = *r.events[index - 1];
                text += " (found in its table: " + cell_name(hit.texts[0], hit.numbers[0], hit.numbers[1]) +
                        " = " + std::to_string(hit.numbers[2]) + ")";
            }
            (void)s;
            return text;
        };
        // A side that has run out is placed after its last event, so its parting ranks behind
        // those found inside the collection's round.
        const std::size_t ia = ea ? a.steps[k].second : coll.events.size();
        const std::size_t ib = eb ? b.steps[k].second : mine.events.size();
        std::string step;
        // Both sides return from the same matched call with different values. The call is still on
        // top of the stacks, which gives its arguments and its number for the marks.
        if (ea && eb && ea->name == "return" && eb->name == "return") {
            step = call_words(stack_a.back().first, stack_a.back().second) + " returns yours " +
                   std::to_string(eb->numbers[1]) + ", the collection's " + std::to_string(ea->numbers[1]);
            found.collection_marks.push_back(mark(Mark::call, open_a.back()));
            found.yours_marks.push_back(mark(Mark::call, open_b.back()));
        } else {
            // The call that parts, or the one it parts inside; a return of a memo hit, its cell too.
            const auto marks = [&](const Event* e, std::size_t index, const Calls& c, const std::vector<long long>& open,
                                   const Round& r, std::vector<Mark>& into) {
                // `k` is the step where the sides part, so c.numbers[k] is the number of the call
                // about to be made. For a return or an ended trace the innermost open call is
                // marked instead, and outside all calls nothing is.
                if (e && e->name == "call")
                    into.push_back(mark(Mark::call, c.numbers[k]));
                else if (!open.empty())
                    into.push_back(mark(Mark::call, open.back()));
                if (e && e->name == "return" && index > 0 && r.events[index - 1]->name == "hit") {
                    const Event& hit = *r.events[index - 1];
                    into.push_back(cell_mark(hit.texts[0], hit.numbers[0], hit.numbers[1]));
                }
            };
            marks(ea, ia, a, open_a, coll, found.collection_marks);
            marks(eb, ib, b, open_b, mine, found.yours_marks);
            // Where one calls, its call comes first in the words.
            const bool yours_first = eb && eb->name == "call" && !(ea && ea->name == "call");
            const std::string a_words = "the collection's " + doing(ea, false, ia, stack_a);
            const std::string b_words = "yours " + doing(eb, true, ib, stack_b);
            // The stacks have equal height here, so the collection's names the call in which the
            // sides part.
            step = caller(stack_a.size() >= stack_b.size() ? stack_a : stack_b);
            step += ": ";
            step += yours_first ? b_words : a_words;
            step += ", ";
            step += yours_first ? a_words : b_words;
        }
        found.at = ia;
        found.step = step + counts;
        found.collection = ea;
        found.yours = eb;
        return found;
    }
}

// ---- walks -------------------------------------------------------------------------

bool is_walk_event(const std::string& n) {
    // Only these kinds are matched step by step by compare_walks and replayed through Container.
    return n == "push" || n == "visit" || n == "pop" || n == "distance" || n == "component";
}

// The queue (or, for depth_walk, the stack of open calls) as a trace builds it:
// a vertex leaves at its first place in a queue, its last in a stack. Each
// step costs a logarithm, so that a learner's trace at the event bound is
// replayed at once.
struct Container {
    // Set before the first step and not changed afterwards, since it decides which end of `places`
    // a removal takes from.
    bool stack = false;
    // Entries are never erased, only flagged as gone, so the positions stored in `places` stay
    // valid.
    std::vector<std::pair<long long, bool>> held;            // vertex, still held
    std::map<long long, std::vector<std::size_t>> places;    // a vertex's places in `held`, in order
    std::map<long long, std::size_t> first_alive;             // per vertex: its places before this have left
    std::set<long long> visited;

    // A queue removal raises first_alive and a stack removal shortens the list of places. In both
    // cases the vertex is held while the first living place lies below the length of the list.
    bool holds(long long v) const {
        const auto p = places.find(v);
        if (p == places.end()) return false;
        const auto f = first_alive.find(v);
        return (f == first_alive.end() ? 0 : f->second) < p->second.size();
    }
    void step(const Event& e, const std::string& deliverable) {
        // A `component` event carries its own number first and the vertex second; the other kinds
        // have the vertex first.
        const long long v = e.name == "component" ? e.numbers[1] : e.numbers[0];
        const bool depth = deliverable == "depth_walk";
        const bool adds = depth ? e.name == "visit" : e.name == "push";
        // What takes a vertex out depends on the program: `pop` for depth_walk and hop_distance,
        // `visit` for the others. In depth_walk a visit is what adds it.
        const bool removes = depth || deliverable == "hop_distance" ? e.name == "pop" : e.name == "visit";
        if (e.name == "visit") visited.insert(v);
        if (adds) {
            // The size before the push is the position the new entry will get, so this line must
            // come first.
            places[v].push_back(held.size());
            held.push_back({v, true});
        }
        // A removal of a vertex that is not held changes nothing.
        if (removes && holds(v)) {
            std::vector<std::size_t>& at = places[v];
            std::size_t& first = first_alive[v];
            if (stack) {
                held[at.back()].second = false;
                at.pop_back();
            } else {
                // Takes the oldest copy. If 3 is queued twice at places 0 and 1, the first removal
                // clears place 0 and moves the start to 1, and the second copy is still held.
                held[at[first++]].second = false;
            }
        }
    }
    std::string shown() const {
        std::string text = "[";
        for (const auto& h : held)
            if (h.second) text += (text.size() > 1 ? " " : "") + std::to_string(h.first);
        return text + "]";
    }
};

// `side` must be the state before this event, since the words "a second time" and "again" ask what
// it held and had visited by then. A null event means the trace has ended.
std::string walk_words(const Event* e, const std::string& deliverable, const Container& side) {
    if (!e) return "ends its walk";
    const long long v = e->numbers[0];
    if (e->name == "push") {
        std::string text = "queues " + std::to_string(v);
        if (side.holds(v))
            text += " a second time (it is in the queue already)";
        else if (side.visited.count(v))
            text += " again (it was visited already)";
        return text;
    }
    if (e->name == "visit") return "visits " + std::to_string(v);
    if (e->name == "pop")
        return deliverable == "depth_walk" ? "leaves " + std::to_string(v) : "takes " + std::to_string(v) + " from the queue";
    if (e->name == "distance") return "gives " + std::to_string(v) + " the distance " + std::to_string(e->numbers[1]);
    return "starts component " + std::to_string(v) + " at " + std::to_string(e->numbers[1]);
}

std::vector<std::pair<const Event*, std::size_t>> events_named(const Round& r, const std::set<std::string>& names) {
    // Each event keeps its index in the full round, so that partings found in different filtered
    // lists can be ranked against each other.
    std::vector<std::pair<const Event*, std::size_t>> kept;
    for (std::size_t k = 0; k < r.events.size(); ++k)
        if (names.count(r.events[k]->name)) kept.push_back({r.events[k], k});
    return kept;
}

std::set<std::string> names_of(const Round& r) {
    std::set<std::string> names;
    for (const Event* e : r.events) names.insert(e->name);
    return names;
}

std::set<std::string> shared(const std::set<std::string>& a, const std::set<std::string>& b, bool (*kind)(const std::string&)) {
    // A kind that only one side reports is left out, so a learner who does not trace, say, `pop`
    // does not part for that reason alone.
    std::set<std::string> both;
    for (const std::string& n : a)
        if (b.count(n) && kind(n)) both.insert(n);
    return both;
}

Candidate compare_walks(const std::string& deliverable, const Round& coll, const Round& mine) {
    const std::set<std::string> names = shared(names_of(coll), names_of(mine), is_walk_event);
    Candidate found;
    if (names.empty()) return found;
    const auto a = events_named(coll, names), b = events_named(mine, names);
    found.compared = true;
    Container ca, cb;
    ca.stack = cb.stack = deliverable == "depth_walk";
    for (std::size_t k = 0;; ++k) {
        const Event* ea = k < a.size() ? a[k].first : nullptr;
        const Event* eb = k < b.size() ? b[k].first : nullptr;
        if (!ea && !eb) return found;
        // Kind and numbers must both match before either container moves. At the parting the
        // containers therefore show the state just before the differing step.
        if (ea && eb && ea->name == eb->name && ea->numbers == eb->numbers) {
            ca.step(*ea, deliverable);
            cb.step(*eb, deliverable);
            continue;
        }
        const std::string what = deliverable == "depth_walk" ? "stack" : "queue";
        // If the collection's walk has ended, the place is after the last event of its round.
        found.at = ea ? a[k].second : coll.events.size();
        found.collection = ea;
        found.yours = eb;
        const auto vertex_of = [](const Event& e) { return e.name == "component" ? e.numbers[1] : e.numbers[0]; };
        if (ea) found.collection_marks.push_back(mark(Mark::vertex, vertex_of(*ea)));
        if (eb) found.yours_marks.push_back(mark(Mark::vertex, vertex_of(*eb)));
        found.step = "step " + std::to_string(k + 1) + " of the walk: the collection's " +
                     walk_words(ea, deliverable, ca) + ", yours " + walk_words(eb, deliverable, cb) + "; the " +
                     what + " just before: the collection's " + ca.shown() + ", yours " + cb.shown();
        return found;
    }
}

// ---- sorted orders and greedy decisions --------------------------------------------

bool is_decision(const std::string& n) {
    // What a greedy program may decide about one item; the first number of such an event is the
    // item's sorted position.
    return n == "slot" || n == "noslot" || n == "whole" || n == "cut" || n == "pick" || n == "skip";
}

bool is_greedy(const std::string& deliverable) {
    return deliverable == "job_deadlines" || deliverable == "fraction_fill" || deliverable == "activity_pick";
}

// A program whose trace reports its sorted array as `item pos first second`:
// how the collection's program sorts it, in words and as the key whose equal
// values leave the order open (its sort is not stable, and the dialogue
// allows any order of equal keys).
struct SortRule {
    const char* rule;    // "sorts by ..., ... first"
    const char* noun;    // one element, and many
    const char* nouns;
    const char* first;   // the pair's names
    const char* second;
};

// Null for programs that report no sorted array. compare_greedy asks this first, and compare_order
// and item_words rely on that: they use the result unchecked.
const SortRule* sort_rule(const std::string& deliverable) {
    static const std::map<std::string, SortRule> rules = {
        {"job_deadlines", {"sorts by profit, highest first", "job", "jobs", "deadline", "profit"}},
        {"fraction_fill", {"sorts by value per unit of weight, highest first", "item", "items", "weight", "value"}},
        {"activity_pick", {"sorts by finish time, earliest first", "activity", "activities", "start", "finish"}},
        {"tie_ranks", {"sorts the values, lowest first", "value", "values", "value", "input position"}},
    };
    const auto found = rules.find(deliverable);
    return found == rules.end() ? nullptr : &found->second;
}

// The key the collection's program sorts by. fraction_fill's is its ratio in
// double, as the program computes it (0/0 counted as 0); a learner's number
// beyond the ints the program reads loses only digits, as it would there.
double sort_key(const std::string& deliverable, Index item) {
    if (deliverable == "fraction_fill") {
        // 0/0 would give NaN, which is not equal even to itself, and such an item could then never
        // match its own run of equal keys.
        if (item.first == 0 && item.second == 0) return 0.0;
        return static_cast<double>(item.second) / static_cast<double>(item.first);
    }
    if (deliverable == "tie_ranks") return static_cast<double>(item.first);
    return static_cast<double>(item.second);  // job_deadlines: profit; activity_pick: finish time
}

bool equal_keys(const std::string& deliverable, Index a, Index b) {
    if (deliverable != "fraction_fill") {  // the numbers themselves, exact beyond 2^53 too
        return deliverable == "tie_ranks" ? a.first == b.first : a.second == b.second;
    }
    // Different pairs may share a ratio: weight 2 with value 6 and weight 3 with value 9 both give
    // 3, so their order is open.
    return sort_key(deliverable, a) == sort_key(deliverable, b);
}

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", ...
std::string ordinal(std::size_t n) {
    // The last two digits are looked at first: 112 ends in 2 but has 12 as its last two, so it
    // takes "th".
    const std::size_t tens = n % 100, ones = n % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

std::string pair_words(const std::string& deliverable, Index item) {
    const SortRule* r = sort_rule(deliverable);
    const std::string a = std::to_string(item.first), b = std::to_string(item.second);
    if (deliverable == "tie_ranks") return a + " (input position " + b + ")";
    return std::string("(") + r->first + " " + a + ", " + r->second + " " + b + ")";
}

std::string item_words(const std::string& deliverable, Index item) {
    return std::string(sort_rule(deliverable)->noun) + " " + pair_words(deliverable, item);
}

// One test case as its trace tells it. `items`, `item_at` and `item_events` run in parallel and
// grow together, and `start`, `end` and the other indices count within the round.
struct Case {
    long long number = 0;
    bool numbered = false;      // begun by a `case` event (else the whole round)
    std::vector<Index> items;   // (first, second) by sorted position
    std::vector<std::size_t> item_at;  // the event of each
    std::vector<const Event*> item_events;
    std::vector<std::pair<const Event*, std::size_t>> decisions;
    const Event* result = nullptr;  // its first `result`
    std::size_t result_at = 0;
    std::size_t start = 0;  // its first event
    std::size_t end = 0;    // the index after its last event
};

// The test cases of a round, each begun by `case`; a round without any is one
// case (tie_ranks has one array; a learner's trace may leave `case` out).
std::vector<Case> cases_of(const Round& r) {
    bool numbered = false;
    for (const Event* e : r.events) numbered = numbered || e->name == "case";
    std::vector<Case> cases;
    // A round without `case` events still yields one case, numbered 1, even if it is empty.
    // case_words leaves that number out of the report.
    if (!numbered) {
        cases.emplace_back();
        cases.back().number = 1;
    }
    for (std::size_t k = 0; k < r.events.size(); ++k) {
        const Event& e = *r.events[k];
        if (e.name == "case") {
            cases.emplace_back();
            cases.back().number = e.numbers[0];
            cases.back().numbered = true;
            cases.back().start = k;
        }
        // In a numbered round, events before the first `case` belong to no case and are skipped.
        if (cases.empty()) continue;
        Case& c = cases.back();
        if (e.name == "item") {
            // An item is taken only at the next free position, so a vector index is also the
            // sorted position. From positions 0, 1, 1, 2 the second 1 is dropped; after 0, a 2 is
            // dropped.
            if (e.numbers[0] == static_cast<long long>(c.items.size())) {
                c.items.push_back({e.numbers[1], e.numbers[2]});
                c.item_at.push_back(k);
                c.item_events.push_back(&e);
            }
        } else if (is_decision(e.name)) {
            c.decisions.push_back({&e, k});
        } else if (e.name == "result" && !c.result) {
            c.result = &e;
            c.result_at = k;
        }
        c.end = k + 1;
    }
    return cases;
}

std::string case_words(const Case& c) { return c.numbered ? "case " + std::to_string(c.number) : ""; }

// How the learner's sorted order stands to the collection's.
enum class Sorted { same, ties, parts };

// The first position where the learner's order parts from the collection's
// beyond an order of equal keys: within each run of equal keys of the
// collection's order, the learner's must hold items of that key, and the same
// ones. Where it parts, `found` has the words.
Sorted compare_order(const std::string& deliverable, const Case& a, const Case& b, Candidate& found) {
    // Identical orders are the only ones after which compare_case goes on to decisions and
    // results.
    if (a.items == b.items) return Sorted::same;
    const SortRule& r = *sort_rule(deliverable);
    const std::size_t n = a.items.size(), m = b.items.size();
    // Used only for the wording, to tell an item in the wrong place from one the collection does
    // not have at all.
    std::map<Index, std::size_t> all;  // the collection's items, counted
    for (const Index& item : a.items) ++all[item];
    std::size_t at = kNever;
    // Each pass handles one run of equal keys, from s up to e, and the loop stops at the first
    // position that parts.
    for (std::size_t s = 0; s < n && at == kNever;) {
        std::size_t e = s + 1;
        while (e < n && equal_keys(deliverable, a.items[e], a.items[s])) ++e;
        std::map<Index, std::size_t> run;
        for (std::size_t k = s; k < e; ++k) ++run[a.items[k]];
        for (std::size_t k = s; k < e && at == kNever; ++k) {
            // The length is tested first, as the learner's list may be shorter. With runs of
            // (1,30) and (3,30), the order (3,30), (1,30) passes, while (1,30), (1,30) parts at
            // the second: its count has already dropped to 0.
            if (k >= m || !equal_keys(deliverable, b.items[k], a.items[s]) || run[b.items[k]] == 0)
                at = k;
            else
                --run[b.items[k]];
        }
        s = e;
    }
    // Every position matched within its run and the lengths are equal, so only equal keys have
    // changed places.
    if (at == kNever && m == n) return Sorted::ties;
    if (at == kNever) at = n;  // yours has more
    const std::string where = case_words(a);
    std::string step = (where.empty() ? "" : where + ": ") + "the collection " + r.rule + ": ";
    if (at >= n) {
        step += "it has " + (n == 0 ? std::string("no ") + r.nouns
                                    : std::to_string(n) + " " + (n == 1 ? r.noun : r.nouns)) +
                "; your " + ordinal(at + 1) + " " + r.noun + " is " + pair_words(deliverable, b.items[at]);
        // The learner has an item too many, so the place is just after the collection's last item,
        // or the start of the case where it has none.
        found.at = n == 0 ? a.start : a.item_at.back() + 1;
    } else {
        step += "its " + ordinal(at + 1) + " " + r.noun + " is " + pair_words(deliverable, a.items[at]) + "; yours ";
        if (at >= m) {
            step += "has none";
        } else {
            step += "is " + pair_words(deliverable, b.items[at]);
            if (!all.count(b.items[at])) step += std::string(", which is not among its ") + r.nouns;
        }
        found.at = a.item_at[at];
    }
    found.step = step;
    // What differs: a greedy case's rows, or the steps of tie_ranks's order.
    const auto item_mark = [&](const Case& c) {
        // Marks for greedy programs name the case and the sorted position. For tie_ranks they name
        // the event in the round, counted from 1.
        return is_greedy(deliverable) ? mark(Mark::row, c.number, static_cast<long long>(at))
                                      : mark(Mark::step, static_cast<long long>(c.item_at[at]) + 1);
    };
    // A side gets an event and a mark only where it has an item at this position.
    if (at < n) {
        found.collection = a.item_events[at];
        found.collection_marks.push_back(item_mark(a));
    }
    if (at < m) {
        found.yours = b.item_events[at];
        found.yours_marks.push_back(item_mark(b));
    }
    return Sorted::parts;
}

// The running total after each decision, as the step shows it.
std::vector<std::string> totals(const std::string& deliverable, const Case& c) {
    // Holds exactly one text per decision, so an index into the case's decisions also fits this
    // list.
    std::vector<std::string> out;
    std::map<long long, long long> slots;  // job_deadlines: slot -> profit held
    long long picks = 0;
    unsigned long long sum = 0;  // wraps, never overflows, on a trace's absurd profits
    for (const auto& d : c.decisions) {
        const Event& e = *d.first;
        if (deliverable == "job_deadlines") {
            if (e.name == "slot" && e.numbers[0] >= 0 && e.numbers[0] < static_cast<long long>(c.items.size())) {
                // A slot may be given again, so the profit it held leaves the sum first. Profit 50
                // into slot 2 gives 50; profit 20 into the same slot then gives 20 and not 70.
                long long& held = slots[e.numbers[1]];
                sum -= static_cast<unsigned long long>(held);
                held = c.items[static_cast<std::size_t>(e.numbers[0])].second;
                sum += static_cast<unsigned long long>(held);
            }
            out.push_back("total so far " + std::to_string(static_cast<long long>(sum)));
        } else if (deliverable == "fraction_fill") {
            // This total is the one the program itself reported with its decision; it is not
            // worked out here.
            out.push_back(e.texts.empty() ? "" : "total so far " + e.texts.back());
        } else {
            picks += e.name == "pick" ? 1 : 0;
            out.push_back(std::to_string(picks) + " picked so far");
        }
    }
    return out;
}

std::string decision_words(const Event* e) {
    if (!e) return "never looks at it";
    if (e->name == "slot") return "puts it into slot " + std::to_string(e->numbers[1]);
    if (e->name == "noslot") return "finds no slot for it";
    if (e->name == "whole") return "takes it whole";
    if (e->name == "cut") return "takes " + e->texts[0] + " of it";
    if (e->name == "pick") return "picks it";
    return "skips it";
}

bool same_decision(const Event& a, const Event& b) {
    if (a.name != b.name) return false;
    // The caller has already paired the two by sorted position, so only the slot chosen is left to
    // compare. A `cut` is compared by its amount as text.
    if (a.name == "slot") return a.numbers[1] == b.numbers[1];
    if (a.name == "cut") return a.texts[0] == b.texts[0];
    return true;
}

// One test case: its order where the learner reports one (`ordered`), then,
// where the orders agree, its decisions position by position and its result.
// An order of equal keys is no parting, and its decisions and result may
// differ as the dialogue allows: they are not compared.
Candidate compare_case(const std::string& deliverable, const Case& a, const Case& b, bool ordered, bool decides) {
    Candidate found;
    // Returns in two cases: with the words in `found` where the orders part, and with `found`
    // empty where only equal keys have changed places.
    if (ordered && compare_order(deliverable, a, b, found) != Sorted::same) return found;
    if (!is_greedy(deliverable)) return found;
    // A learner who reports decisions but no items is taken to use the collection's order, so the
    // words can still name the item.
    const std::vector<Index>& items = b.items.empty() ? a.items : b.items;
    std::map<long long, std::size_t> decided;  // learner's position -> its decision
    // emplace keeps the learner's first decision on a position; a later one on the same position
    // does not replace it.
    for (std::size_t k = 0; k < b.decisions.size(); ++k) decided.emplace(b.decisions[k].first->numbers[0], k);
    const std::vector<std::string> ta = totals(deliverable, a), tb = totals(deliverable, b);
    std::set<std::size_t> matched;
    const std::string where = case_words(a);
    const std::string prefix = where.empty() ? "" : where + ", ";
    // Goes by the collection's decisions. Without any decision from the learner in the whole round
    // the loop is skipped, as otherwise each item would be told as one it never looks at.
    for (std::size_t k = 0; decides && k < a.decisions.size(); ++k) {
        const Event& d = *a.decisions[k].first;
        const long long pos = d.numbers[0];
        // The position comes from the trace and is used as an index below, so one outside the
        // items is passed over.
        if (pos < 0 || pos >= static_cast<long long>(a.items.size())) continue;
        const auto own = decided.find(pos);
        const Event* e = own == decided.end() ? nullptr : b.decisions[own->second].first;
        if (own != decided.end()) matched.insert(own->second);
        if (e && same_decision(d, *e)) continue;
        found.at = a.decisions[k].second;
        found.collection = &d;
        found.yours = e;
        found.collection_marks.push_back(mark(Mark::row, a.number, pos));
        if (e) found.yours_marks.push_back(mark(Mark::row, b.number, pos));
        found.step = prefix + item_words(deliverable, a.items[static_cast<std::size_t>(pos)]) +
                     ": the collection's " + decision_words(&d) + " (" + ta[k] + "), yours " + decision_words(e) +
                     (e ? " (" + tb[own->second] + ")" : "");
        return found;
    }
    // Reached only when the collection's decisions have found their match. What is left over on
    // the learner's side is extra, and is placed at the end of the collection's case.
    for (std::size_t k = 0; k < b.decisions.size(); ++k) {
        if (matched.count(k)) continue;
        const Event& e = *b.decisions[k].first;
        const long long pos = e.numbers[0];
        if (pos < 0 || pos >= static_cast<long long>(items.size())) continue;
        found.at = a.end;
        found.yours = &e;
        found.yours_marks.push_back(mark(Mark::row, b.number, pos));
        found.step = prefix + item_words(deliverable, items[static_cast<std::size_t>(pos)]) + ": yours " +
                     decision_words(&e) + " (" + tb[k] + "), the collection's never looks at it";
        return found;
    }
    // The result is compared last, as text, and only where both sides report one. An earlier
    // difference in a decision explains more than a wrong total.
    if (a.result && b.result && a.result->texts[0] != b.result->texts[0]) {
        found.at = a.result_at;
        found.step = (where.empty() ? "" : where + ": ") + "the collection's result is " + a.result->texts[0] +
                     ", yours " + b.result->texts[0];
        found.collection = a.result;
        found.yours = b.result;
        found.collection_marks.push_back(mark(Mark::result, a.number));
        found.yours_marks.push_back(mark(Mark::result, b.number));
    }
    return found;
}

// The sorted orders of the programs that report one, and the greedy programs'
// decisions and results, case by case.
Candidate compare_greedy(const std::string& deliverable, const Round& coll, const Round& mine) {
    Candidate found;
    if (!sort_rule(deliverable)) return found;
    const std::vector<Case> a = cases_of(coll), b = cases_of(mine);
    // Gathered over all the learner's cases. A kind that is never reported is not held against the
    // learner, but one reported in any case is expected in every case compared.
    bool ordered = false, decides = false, results = false;
    for (const Case& c : b) {
        ordered = ordered || !c.items.empty();
        decides = decides || !c.decisions.empty();
        results = results || c.result;
    }
    if (!ordered && !((decides || results) && is_greedy(deliverable))) return found;
    // Cases are paired by their place in the round and not by their number, up to the shorter
    // list. The first that parts ends the comparison, so later cases are not looked at.
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        found = compare_case(deliverable, a[k], b[k], ordered, decides);
        found.compared = true;
        if (!found.step.empty()) return found;
    }
    return found;
}

// ---- everything else, event by event ------------------------------------------------

bool is_other(const std::string& n) {
    // Names in this set stay out of the event by event comparison. A `hit` still serves
    // compare_calls, where it explains a returned value.
    static const std::set<std::string> compared_elsewhere = {
        "table", "fill", "label", "cell", "hit",  "answer", "call", "return", "push", "visit", "pop",
        "distance", "component", "slot", "noslot", "whole", "cut", "pick", "skip", "item"};
    return compared_elsewhere.count(n) == 0;
}

std::string event_words(const Event* e) {
    // A null event stands for a side that has no more events of the shared kinds.
    if (!e) return "ends";
    std::string text = e->name;
    for (const std::string& f : e->fields) text += " " + f;
    return "\"" + text + "\"";
}

Candidate compare_others(const std::string& deliverable, const Round& coll, const Round& mine) {
    // Only kinds that both rounds contain are lined up, so one side's additional kinds do not push
    // the others out of step.
    std::set<std::string> names = shared(names_of(coll), names_of(mine), is_other);
    if (is_greedy(deliverable)) {  // compared case by case above
        names.erase("case");
        names.erase("result");
    }
    Candidate found;
    if (names.empty()) return found;
    const auto a = events_named(coll, names), b = events_named(mine, names);
    found.compared = true;
    for (std::size_t k = 0;; ++k) {
        const Event* ea = k < a.size() ? a[k].first : nullptr;
        const Event* eb = k < b.size() ? b[k].first : nullptr;
        if (!ea && !eb) return found;
        // Compares all fields as they stand in the trace. The step number in the words counts the
        // shared kinds only, while the marks count all events of the round.
        if (ea && eb && ea->name == eb->name && ea->fields == eb->fields) continue;
        found.at = ea ? a[k].second : coll.events.size();
        found.collection = ea;
        found.yours = eb;
        if (ea) found.collection_marks.push_back(mark(Mark::step, static_cast<long long>(a[k].second) + 1));
        if (eb) found.yours_marks.push_back(mark(Mark::step, static_cast<long long>(b[k].second) + 1));
        found.step = "event " + std::to_string(k + 1) + " of the kinds both report: the collection's " +
                     event_words(ea) + ", yours " + event_words(eb);
        return found;
    }
}

// ---- one round against another ----------------------------------------------------
// The events each program of the collection reports (docs/trace.md); for a
// name not among them, those its trace has.
std::set<std::string> vocabulary(const std::string& deliverable, const Round& coll) {
    // Used only for the note on unknown events; what is compared is decided by the kinds both
    // traces really have. A program new to the collection needs an entry here if its trace may
    // leave out a kind it can report.
    static const std::map<std::string, std::set<std::string>> known = {
        {"subsequence_menu", {"table", "label", "cell", "hit", "answer", "call", "return"}},
        {"edit_distance_menu", {"table", "label", "cell", "hit", "answer", "call", "return"}},
        {"knapsack_menu", {"table", "fill", "label", "cell", "hit", "answer", "call", "return"}},
        {"fibonacci_menu", {"table", "cell", "hit", "answer", "call", "return"}},
        {"coin_ways_menu", {"table", "label", "cell", "answer", "call", "return"}},
        {"min_coins", {"table", "fill", "label", "cell", "coin", "answer"}},
        {"frog_hops", {"table", "label", "cell", "answer", "result"}},
        {"breadth_walk", {"graph", "edge", "component", "push", "visit"}},
        {"depth_walk", {"graph", "edge", "component", "visit", "pop"}},
        {"hop_distance", {"graph", "edge", "distance", "push", "pop"}},
        {"matrix_links", {"table", "cell", "edge", "neighbour"}},
        {"island_tally", {"table", "cell", "count", "corner"}},
        {"job_deadlines", {"case", "item", "slot", "noslot", "result"}},
        {"fraction_fill", {"case", "item", "whole", "cut", "result"}},
        {"activity_pick", {"case", "item", "pick", "skip", "result"}},
        {"least_number", {"case", "digit", "result"}},
        {"quirky_add", {"digit", "result"}},
        {"tie_ranks", {"item", "group"}},
        {"vote_tally", {"pair", "vote", "tally", "result"}},
        {"interval_chains", {"scan", "match", "result"}},
        {"string_ops", {"op"}},
        {"char_overlap", {"count", "add", "result"}},
    };
    const auto found = known.find(deliverable);
    if (found == known.end()) return names_of(coll);
    std::set<std::string> names = found->second;
    names.insert("result");  // a learner may report what it prints wherever it prints
    return names;
}


Candidate compare_rounds(const std::string& deliverable, const Round& coll, const Round& mine,
                         const Trace& coll_trace, const Trace& mine_trace, std::vector<std::string>& notes) {
    // Each comparison looks at its own kinds of events, and keep_earliest chooses among them by
    // the place in the collection's round. Where two part at the same place, the one called first
    // here wins.
    Candidate best;
    keep_earliest(best, compare_tables(coll, mine, notes));
    keep_earliest(best, compare_calls(coll, mine, coll_trace, mine_trace, notes));
    keep_earliest(best, compare_walks(deliverable, coll, mine));
    keep_earliest(best, compare_greedy(deliverable, coll, mine));
    keep_earliest(best, compare_others(deliverable, coll, mine));
    // Events of a kind the collection's program never reports (tables are named above).
    const std::set<std::string> theirs = vocabulary(deliverable, coll);
    // Names outside the vocabulary are gathered into a single note. They do not make the rounds
    // part.
    std::vector<std::string> unknown;
    for (const std::string& n : names_of(mine))
        if (!theirs.count(n)) unknown.push_back(n);
    if (!unknown.empty())
        notes.push_back("your trace has events the collection's " + deliverable + " does not report (" +
                        listed(unknown) + "); they are left out");
    return best;
}

}  // namespace

// Pairs the rounds of the two traces, compares them in order and stops at the first that parts.
// The result copies words, marks and line numbers out of the events, so it does not depend on the
// local rounds.
Parting compare(const std::string& deliverable, const Trace& collection, const Trace& yours) {
    Parting parting;
    bool coll_rounds = false, own_rounds = false;
    const std::vector<Round> theirs = rounds_of(collection, coll_rounds), mine = rounds_of(yours, own_rounds);
    std::vector<std::pair<const Round*, const Round*>> pairs;
    Round whole;  // the learner's trace as one round, where the collection's has none
    // The learner's rounds are joined into one here. `whole` is declared outside this block
    // because `pairs` keeps its address until the end of the loop below.
    if (own_rounds && !coll_rounds) {
        for (const Round& r : mine) whole.events.insert(whole.events.end(), r.events.begin(), r.events.end());
        pairs.push_back({&theirs[0], &whole});
    } else if (!own_rounds) {
        // Every pass of a menu solves the same instance: the learner's trace stands for each in turn.
        for (const Round& r : theirs) pairs.push_back({&r, &mine[0]});
    } else {
        // Rounds are paired by place. Those beyond the shorter list have no partner and are not
        // compared.
        for (std::size_t k = 0; k < theirs.size() && k < mine.size(); ++k) pairs.push_back({&theirs[k], &mine[k]});
    }
    // The notes of the round that parts; where none does, of the first that had steps in common.
    std::vector<std::string> kept;
    bool kept_compared = false;
    // `p` must stay a reference: its distance from the first pair gives the round's number, which
    // a copy would not.
    for (const auto& p : pairs) {
        std::vector<std::string> notes;
        if (own_rounds && coll_rounds && p.first->strategy != p.second->strategy)
            notes.push_back("your round " + std::to_string(&p - &pairs[0] + 1) + " is " + p.second->strategy +
                            ", the collection's " + p.first->strategy);
        const Candidate found = compare_rounds(deliverable, *p.first, *p.second, collection, yours, notes);
        // With rounds of its own, the learner's notes add up over all of them. Otherwise the same
        // trace is compared again and again, so one set is held: the first pair's, replaced once
        // by that of the first pair with steps in common.
        if (own_rounds || &p == &pairs[0] || (found.compared && !kept_compared)) {
            if (!own_rounds) kept.clear();
            kept.insert(kept.end(), notes.begin(), notes.end());
            kept_compared = kept_compared || found.compared;
        }
        parting.compared = parting.compared || found.compared;
        if (!found.step.empty()) {
            // The single learner's trace parts in this round, so the notes of other rounds no
            // longer matter.
            if (!own_rounds) kept = notes;
            parting.step = pairs.size() > 1 && coll_rounds
                               ? "round " + std::to_string(&p - &pairs[0] + 1) + " (" + p.first->strategy + "): " +
                                     found.step
                               : found.step;
            // 0 stands for a side that has no event at the parting, for instance because its trace
            // ended first.
            parting.collection_line = found.collection ? found.collection->line : 0;
            parting.yours_line = found.yours ? found.yours->line : 0;
            // The last line of each round tells how far it reaches in its trace; 0 where the round
            // is empty.
            parting.collection_last = p.first->events.empty() ? 0 : p.first->events.back()->line;
            parting.yours_last = p.second->events.empty() ? 0 : p.second->events.back()->line;
            parting.collection_marks = found.collection_marks;
            parting.yours_marks = found.yours_marks;
            break;
        }
    }
    parting.notes = kept;
    // Keeps the first of equal notes in their order, since several rounds may bring the same one.
    std::vector<std::string> once;  // a note of every round said once
    for (const std::string& note : parting.notes)
        if (std::find(once.begin(), once.end(), note) == once.end()) once.push_back(note);
    parting.notes = std::move(once);
    return parting;
}

}  // namespace trace_compare
}  // namespace exercise_check

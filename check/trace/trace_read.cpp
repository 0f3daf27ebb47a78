// The trace reader: one pass over the lines, each checked in a fixed order
// (the file's bounds, the line's own form, its fields against the event's
// layout, then its indices against what was declared before it), so that a
// bad file is always named by the same line with the same words.

#include "check/trace/trace_read.h"

#include "check/system/files.h"

#include <cstdint>
#include <map>
#include <utility>

namespace exercise_check {
namespace trace_file {
namespace {

// The fields of each event after its location: n an integer, t a text,
// a a comma-separated list of integers (a call's arguments), p any number of
// integer pairs (a cell's reads). Some events have two layouts.
const std::map<std::string, std::vector<std::string>>& layouts() {
    // Built once, on the first call, and then shared by every line read. Layouts cover only what
    // follows the location. For cell, "tnnntp" means a text, three integers, a text and then
    // pairs. Where an event has two layouts their lengths differ, so the field count alone picks
    // one. Layouts must not be empty strings, because layout_words looks at their last character.
    static const std::map<std::string, std::vector<std::string>> known = {
        {"trace", {"tn"}},    {"end", {"nn"}},      {"round", {"nt"}},   {"table", {"tnn"}},
        {"fill", {"tn"}},     {"label", {"ttnt"}},  {"cell", {"tnnntp"}}, {"hit", {"tnnn"}},
        {"answer", {"tnn"}},  {"call", {"tna"}},    {"return", {"tnn"}}, {"case", {"n"}},
        {"item", {"nnn"}},    {"result", {"t"}},    {"graph", {"nn"}},   {"edge", {"nn"}},
        {"push", {"n"}},      {"pop", {"n"}},       {"visit", {"n"}},    {"distance", {"nn"}},
        {"component", {"nn"}}, {"neighbour", {"nn"}}, {"corner", {"nn"}}, {"count", {"n", "nn"}},
        {"slot", {"nn"}},     {"noslot", {"n"}},    {"whole", {"nt"}},   {"cut", {"ntt"}},
        {"pick", {"n"}},      {"skip", {"n"}},      {"coin", {"n"}},     {"digit", {"nn", "nnnn"}},
        {"group", {"nnt"}},   {"pair", {"ntt"}},    {"vote", {"nt"}},    {"tally", {"ttn"}},
        {"scan", {"nn"}},     {"match", {"nnn"}},   {"op", {"tt"}},      {"add", {"nnn"}},
    };
    return known;
}

// Thrown by the helpers below and caught in read, which puts the line number in front; the text
// therefore never carries one itself.
struct Bad {
    std::string what;
};

// Cuts at each single space and always gives at least one field. Two spaces in a row, or one at
// the end, make an empty field rather than being skipped; parse_line refuses those except for a
// call's arguments, so "call a.cpp:3 f 0 " with its trailing space is a call with none.
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t space = line.find(' ', from);
        fields.push_back(line.substr(from, space == std::string::npos ? std::string::npos : space - from));
        if (space == std::string::npos) return fields;
        from = space + 1;
    }
}

// Accepts one decimal integer in the range of long long and sets `value` only on success. There is
// no plus sign and no blank.
bool is_integer(const std::string& text, long long& value) {
    std::size_t k = text[0] == '-' ? 1 : 0;
    // The first test catches a lone "-" and also an empty text, whose text[0] is the terminating
    // null. The second refuses leading zeros such as "007" or "-01", while "0" and "-0" pass as
    // zero.
    if (k == text.size() || (text[k] == '0' && text.size() > k + 1)) return false;
    std::uint64_t magnitude = 0;
    // The negative side reaches one further than the positive: 2^63 against 2^63 - 1.
    const std::uint64_t most = text[0] == '-' ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(text[k] - '0');
        // Tests magnitude * 10 + digit > most without computing a product that could wrap. For a
        // positive number at magnitude 922337203685477580, digit 7 gives (most - 7) / 10 =
        // 922337203685477580 and passes; digit 8 gives ...579 and is refused.
        if (magnitude > (most - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negated while still unsigned, because a magnitude of 2^63 has no positive long long to
    // negate.
    value = text[0] == '-' ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
    return true;
}

// Only upper-case digits count, so "%4A" is an escape and "%4a" is not.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `k` counts from 1 and starts after the location, so callers pass their index plus one.
std::string field_name(std::size_t k, const std::string& event) {
    return "field " + std::to_string(k) + " of " + event;
}

long long number_field(const std::string& text, std::size_t k, const std::string& event) {
    long long value = 0;
    if (!is_integer(text, value)) throw Bad{field_name(k, event) + " is not a whole number"};
    return value;
}

std::string text_field(const std::string& text, std::size_t k, const std::string& event) {
    // An empty text is written as a single "%", since a field with nothing in it is refused before
    // it gets here. Elsewhere a "%" must start an escape.
    if (text == "%") return "";
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        // The check is on bytes as written; an escape may decode to any byte, so "%20" gives a
        // space and "%25" a percent sign.
        if (byte <= 0x20 || byte >= 0x7F) throw Bad{field_name(k, event) + " has a byte that must be escaped"};
        if (byte != '%') {
            decoded += static_cast<char>(byte);
            continue;
        }
        // Both digits must be there before they are read. In "a%4" the escape starts at 1 and 1 +
        // 3 > 3, so it is refused; "a%41" just fits and gives "aA".
        if (at + 3 > text.size()) throw Bad{field_name(k, event) + " has a wrong escape"};
        const int hi = hex_digit(text[at + 1]), lo = hex_digit(text[at + 2]);
        if (hi < 0 || lo < 0) throw Bad{field_name(k, event) + " has a wrong escape"};
        decoded += static_cast<char>(hi * 16 + lo);
        // Steps over the two digits; the loop's own increment steps over the "%".
        at += 2;
    }
    return decoded;
}

std::vector<long long> list_field(const std::string& text, std::size_t k, const std::string& event) {
    std::vector<long long> values;
    if (text.empty()) return values;  // a call without arguments
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        long long value = 0;
        // The empty part stands for a doubled or trailing comma, as in "1,,2" or "1,".
        if (part.empty() || !is_integer(part, value))
            throw Bad{field_name(k, event) + " is not a list of whole numbers"};
        values.push_back(value);
        if (comma == std::string::npos) return values;
        from = comma + 1;
    }
}

// "takes 3 fields", "takes 1 or 2 fields", "takes 5 fields and pairs of indices".
std::string layout_words(const std::vector<std::string>& alternatives) {
    std::string words;
    for (std::size_t k = 0; k < alternatives.size(); ++k) {
        const std::string& layout = alternatives[k];
        // The trailing p is not a field of its own, so "tnnntp" is reported as 5 fields.
        words += (k == 0 ? "" : " or ") + std::to_string(layout.size() - (layout.back() == 'p' ? 1 : 0));
    }
    const std::string& last = alternatives.back();
    if (last.back() == 'p') return words + " fields and pairs of indices";
    return words + (alternatives.size() == 1 && last.size() == 1 ? " field" : " fields");
}

// Returns a pointer into the static table of layouts, valid for the whole run, or null when no
// layout takes `count` fields.
const std::string* fitting_layout(const std::vector<std::string>& alternatives, std::size_t count) {
    for (const std::string& layout : alternatives) {
        if (!layout.empty() && layout.back() == 'p') {
            const std::size_t fixed = layout.size() - 1;
            // The first test must come first, as count - fixed is unsigned and would wrap. A cell,
            // with five fixed fields, may have 5, 7 or 9 fields but not 6.
            if (count >= fixed && (count - fixed) % 2 == 0) return &layout;
        } else if (layout.size() == count) {
            return &layout;
        }
    }
    return nullptr;
}

bool lower_case_word(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c < 'a' || c > 'z') return false;
    return true;
}

void check_location(const std::string& where) {
    const std::size_t colon = where.rfind(':');
    bool good = colon != std::string::npos && colon > 0 && colon + 1 < where.size() &&
                where[colon + 1] != '0' && where.size() - colon - 1 <= 9;
    for (std::size_t k = 0; good && k < where.size(); ++k) {
        const unsigned char byte = static_cast<unsigned char>(where[k]);
        if (k > colon)
            good = byte >= '0' && byte <= '9';
        else
            good = byte > 0x20 && byte < 0x7F;
    }
    if (!good) throw Bad{"the location is not <file>:<line>"};
}

struct Shape {
    long long rows = 0, cols = 0;
};

// What the lines declared so far: tables, the graph, the open calls.
class Declared {
public:
    // Must be called once per event, in file order, since declarations and calls change the state
    // that later lines are checked against. It indexes numbers and texts unchecked, relying on
    // parse_line having matched the layout. Decoded values are compared; messages mostly quote
    // `raw`, the fields as written. Events not named here pass with their layout check alone.
    void check(const Event& e, const std::vector<std::string>& raw) {
        const std::string& n = e.name;
        if (n == "round") {
            static const char* const strategies[] = {"recursion", "memoization", "tabulation", "dp"};
            bool known = false;
            for (const char* s : strategies) known = known || e.texts[0] == s;
            if (!known) throw Bad{"field 2 of round is not a strategy (recursion, memoization, tabulation, dp)"};
        } else if (n == "table") {
            if (e.numbers[0] < 0 || e.numbers[1] < 0) throw Bad{"table " + raw[0] + " has a negative size"};
            // Declaring a name again replaces its size for the lines that follow. A size of zero
            // is allowed and leaves no valid index in that direction.
            tables_[e.texts[0]] = {e.numbers[0], e.numbers[1]};
        } else if (n == "fill") {
            table(e.texts[0], raw[0]);
        } else if (n == "label") {
            const Shape& s = table(e.texts[0], raw[0]);
            if (e.texts[1] != "row" && e.texts[1] != "col") throw Bad{"field 2 of label is neither row nor col"};
            const long long bound = e.texts[1] == "row" ? s.rows : s.cols;
            if (e.numbers[0] < 0 || e.numbers[0] >= bound)
                throw Bad{"label " + e.texts[1] + " " + raw[2] + " lies outside table " + raw[0] + ", declared " +
                          std::to_string(s.rows) + " x " + std::to_string(s.cols)};
        } else if (n == "cell" || n == "hit" || n == "answer") {
            const Shape& s = table(e.texts[0], raw[0]);
            inside(s, raw[0], e.numbers[0], e.numbers[1]);
            // numbers[0] and numbers[1] are the cell itself and numbers[2] is no index, so the
            // reads start at 3. With numbers 2 1 5 1 1 2 0, the pairs checked are (1, 1) and (2,
            // 0).
            if (n == "cell")
                for (std::size_t k = 3; k + 1 < e.numbers.size(); k += 2) inside(s, raw[0], e.numbers[k], e.numbers[k + 1]);
        } else if (n == "call") {
            // The outermost call is at depth 0, so a call's depth equals the number of calls
            // already open.
            if (e.numbers[0] != static_cast<long long>(open_.size()))
                throw Bad{"call of " + raw[0] + " at depth " + raw[1] + ", where the depth is " +
                          std::to_string(open_.size())};
            open_.push_back(raw[0]);
        } else if (n == "return") {
            // Has to precede the next test, which looks at open_.back().
            if (open_.empty()) throw Bad{"return of " + raw[0] + " with no call open"};
            // Only the innermost open call can be closed, under the same name and depth. With
            // three calls open, the return must say depth 2.
            if (open_.back() != raw[0] || e.numbers[0] != static_cast<long long>(open_.size()) - 1)
                throw Bad{"return of " + raw[0] + " at depth " + raw[1] + " does not close the open call of " +
                          open_.back() + " at depth " + std::to_string(open_.size() - 1)};
            open_.pop_back();
        } else if (n == "graph") {
            if (e.numbers[0] < 0 || e.numbers[1] < 0) throw Bad{"the graph has a negative size"};
            vertices_ = e.numbers[0];
        } else if (n == "push" || n == "pop" || n == "visit" || n == "distance") {
            vertex(e.numbers[0]);
        } else if (n == "component") {
            // Here the vertex is the second number; the first is not checked against the graph.
            vertex(e.numbers[1]);
        } else if (n == "edge") {
            vertex(e.numbers[0]);
            vertex(e.numbers[1]);
        }
    }

private:
    // Looks up the decoded name and reports the raw one. Unlike a vertex, which is accepted before
    // any graph line, a table has to be declared first.
    const Shape& table(const std::string& name, const std::string& raw) const {
        const auto found = tables_.find(name);
        if (found == tables_.end()) throw Bad{"table " + raw + " is not declared"};
        return found->second;
    }
    static void inside(const Shape& s, const std::string& raw, long long i, long long j) {
        if (i < 0 || j < 0 || i >= s.rows || j >= s.cols)
            throw Bad{raw + "[" + std::to_string(i) + "][" + std::to_string(j) + "] lies outside table " + raw +
                      ", declared " + std::to_string(s.rows) + " x " + std::to_string(s.cols)};
    }
    void vertex(long long v) const {
        if (vertices_ >= 0 && (v < 0 || v >= vertices_))
            throw Bad{"vertex " + std::to_string(v) + " lies outside the graph of " + std::to_string(vertices_) +
                      " vertices"};
    }

    std::map<std::string, Shape> tables_;
    long long vertices_ = -1;  // none declared: any vertex
    // Names as written, innermost last; the size is the current depth.
    std::vector<std::string> open_;
};

// One event line: its name, location and fields against the layout.
Event parse_line(const std::string& line, std::size_t number, std::vector<std::string>& raw) {
    // The checks run from the name to the location, the field count and then each field from left
    // to right, which decides the message when a line has several faults. `raw` is handed back for
    // the checks and messages that follow.
    std::vector<std::string> fields = split_fields(line);
    Event e;
    e.line = number;
    e.name = fields[0];
    if (!lower_case_word(e.name)) throw Bad{"the event name is not a lower-case word"};
    const auto known = layouts().find(e.name);
    if (known == layouts().end()) throw Bad{"unknown event " + e.name};
    if (fields.size() < 2 || fields[1].empty()) throw Bad{e.name + " has no location"};
    e.where = fields[1];
    check_location(e.where);
    raw.assign(fields.begin() + 2, fields.end());
    e.fields = raw;
    const std::string* layout = fitting_layout(known->second, raw.size());
    if (!layout) throw Bad{e.name + " takes " + layout_words(known->second) + ", not " + std::to_string(raw.size())};
    for (std::size_t k = 0; k < raw.size(); ++k) {
        // Fields past the end of the layout can only be further pairs, as fitting_layout accepts
        // extra fields for a layout ending in p alone.
        const char kind = k < layout->size() ? (*layout)[k] : 'p';
        if (raw[k].empty() && kind != 'a') throw Bad{field_name(k + 1, e.name) + " is empty"};
        // Integers and texts are numbered separately: a label, "ttnt", ends up with texts[0] to
        // texts[2] and numbers[0], whatever their places in the line.
        if (kind == 'n' || kind == 'p')
            e.numbers.push_back(number_field(raw[k], k + 1, e.name));
        else if (kind == 't')
            e.texts.push_back(text_field(raw[k], k + 1, e.name));
        else
            e.args = list_field(raw[k], k + 1, e.name);
    }
    return e;
}

}  // namespace

bool read(const std::string& bytes, Trace& trace, std::string& error, bool stopped) {
    // Drops whatever the caller's trace held. After a failure it keeps the events read before the
    // bad line, so the result counts only when true is returned.
    trace = Trace{};
    std::size_t number = 0;
    bool ended = false;
    Declared declared;
    try {
        if (bytes.empty()) {
            // The loop below would not run at all, so the line to blame is set by hand. This
            // applies to a stopped run too.
            number = 1;
            throw Bad{"the trace is empty"};
        }
        for (std::size_t from = 0; from < bytes.size();) {
            ++number;
            if (ended) throw Bad{"a line after the end line"};
            const std::size_t newline = bytes.find('\n', from);
            const std::size_t length = (newline == std::string::npos ? bytes.size() : newline) - from;
            // The 1 on the left counts the line end; the 1 on the right takes it back for a last
            // line without one. A file of exactly kMaxBytes passes, and the line that crosses the
            // bound is the one named.
            if (from + length + 1 > kMaxBytes + (newline == std::string::npos ? 1 : 0))
                throw Bad{"the trace is larger than " + std::to_string(kMaxBytes) + " bytes"};
            if (length > kMaxLineBytes) throw Bad{"longer than " + std::to_string(kMaxLineBytes) + " bytes"};
            if (newline == std::string::npos) {
                // The partial line is dropped unread. If it was the first line, the result is a
                // cut trace with no deliverable and no events.
                if (stopped) break;  // the run was stopped while writing it
                throw Bad{"the last line has no line end"};
            }
            std::string line = bytes.substr(from, length);
            from = newline + 1;
            if (line.empty()) throw Bad{"an empty line"};
            if (line.back() == '\r') throw Bad{"a carriage return before the line end (write the trace in binary mode)"};
            std::vector<std::string> raw;
            if (number == 1) {
                // Guarantees that the event parsed next is a trace line, whose layout provides the
                // text and the number used below.
                if (line.compare(0, 6, "trace ") != 0) throw Bad{"the first line is not a trace line"};
                const Event first = parse_line(line, number, raw);
                if (first.numbers[0] != 1)
                    throw Bad{"unknown version " + raw[1] + " (this reader knows version 1)"};
                trace.deliverable = first.texts[0];
                continue;
            }
            Event e = parse_line(line, number, raw);
            if (e.name == "trace") throw Bad{"a second trace line"};
            if (e.name == "end") {
                const long long have = static_cast<long long>(trace.events.size());
                // The first line and the end line are not in `events`, so the count covers only
                // what lies between. "end 250 200" needs exactly 200 events and passes the next
                // test, as a run may report more than it wrote.
                if (e.numbers[1] != have)
                    throw Bad{"the end line counts " + raw[1] + " events sent, the trace has " + std::to_string(have)};
                if (e.numbers[0] < e.numbers[1])
                    throw Bad{"the end line counts " + raw[0] + " events reported, fewer than the " + raw[1] + " sent"};
                trace.reported = e.numbers[0];
                trace.sent = e.numbers[1];
                ended = true;
                continue;
            }
            // Tested after the end line has been dealt with, so a trace with exactly kMaxEvents
            // events can still be closed.
            if (trace.events.size() == kMaxEvents) throw Bad{"more than " + std::to_string(kMaxEvents) + " events"};
            declared.check(e, raw);
            trace.events.push_back(std::move(e));
        }
        if (!ended) {
            if (!stopped) {
                // Names the line after the last one, where the end line was expected.
                ++number;
                throw Bad{"the trace ends without its end line"};
            }
            // Without an end line the totals are unknown, so both are set to the number of events
            // kept. A stopped run that did write its end line is not marked as cut.
            trace.cut = true;
            trace.reported = trace.sent = static_cast<long long>(trace.events.size());
        }
    } catch (const Bad& bad) {
        error = "line " + std::to_string(number) + ": " + bad.what;
        return false;
    }
    return true;
}

bool read_bounded_file(const std::string& path, std::string& bytes, std::string& error) {
    return read_file(path, kMaxBytes + 1, bytes, error);
}

}  // namespace trace_file
}  // namespace exercise_check

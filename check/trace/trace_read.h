// trace_read: the one validating reader of a trace file (docs/trace.md,
// version 1). A learner's trace is untrusted input, so every field is checked
// against its event's layout, every index against the table or graph declared
// before it, calls against the returns that close them, and the file against
// bounds on its size, its lines and its events. A bad trace is named by its
// first bad line, "line 12: ...". The practice page reads a learner's trace
// with this reader too, compiled into the judge's module (check/web.cpp).

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace exercise_check {
namespace trace_file {

// The bounds of a trace, the practice page's too.
inline constexpr std::size_t kMaxBytes = std::size_t{16} << 20;  // the whole file
inline constexpr std::size_t kMaxLineBytes = 65536;              // one line, without its line end
inline constexpr std::size_t kMaxEvents = 100000;                // lines between `trace` and `end`

// One event line, its fields decoded: integers in `numbers`, texts (unescaped)
// in `texts`, each in the order the line gives them; a call's arguments in
// `args`, a cell's reads as pairs (i, j) after its own four numbers.
struct Event {
    std::string name;
    std::string where;      // "lcs.cpp:42"
    std::size_t line = 0;   // its line in the file, from 1
    std::vector<long long> numbers;
    std::vector<std::string> texts;
    std::vector<long long> args;
    std::vector<std::string> fields;  // the fields after the location, as written
};

struct Trace {
    std::string deliverable;  // as the first line names it
    std::vector<Event> events;
    long long reported = 0;   // from the end line: events the run reported ...
    long long sent = 0;       // ... and those it wrote
    bool cut = false;         // read as a stopped run's: no end line (see `stopped`)
};

// Reads `bytes` as a trace. On the first bad line returns false with `error`
// "line N: <what is wrong>". With `stopped` (the run was ended from outside)
// a trace without its end line is taken as far as its last whole line.
bool read(const std::string& bytes, Trace& trace, std::string& error, bool stopped = false);

// The file at `path`, read no further than kMaxBytes and one byte more;
// false with `error` when it cannot be read or is larger.
bool read_bounded_file(const std::string& path, std::string& bytes, std::string& error);

}  // namespace trace_file
}  // namespace exercise_check

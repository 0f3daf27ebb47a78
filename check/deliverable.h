// The check of one deliverable: the small cases (named edge cases, then random
// ones), each failure shrunk and reported, then the scale tier; or the one
// input of --input. Its report goes to the stream it is given; what it returns
// is the summary that a folder's table and the report files keep.

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "check/options.h"
#include "check/report/verdict.h"

namespace exercise_check {

struct RunSummary {
    Verdict verdict = Verdict::accepted;
    std::string verdict_name = "accepted";  // with its figure: "memory limit exceeded (1024 MiB)"
    std::size_t cases = 0;                  // inputs judged, small cases and scale instances
    std::chrono::nanoseconds time{0};       // the most processor time of one run (wall time where `wall`)
    bool wall = false;
    std::uint64_t peak_memory = 0;          // the most resident memory of one run, bytes
    std::string isolation;                  // the sandbox's line: "isolated: ..." or "not isolated: ..."
};

// Checks o.command as a solution of o.deliverable against the collection's
// program beside o.self; o.invoked starts the replay lines. Throws Fatal when the collection's program
// is missing or misbehaves, CannotStart when the command cannot be started,
// Interrupted when the checker was.
RunSummary check_deliverable(const Options& o, std::ostream& out);

}  // namespace exercise_check

// The report of a failure, written in one place: the verdict first, then what
// the run did, the input and both outputs as numbered listings, the first
// difference, and the command that replays the input.

#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "check/options.h"
#include "check/trace/trace_judge.h"
#include "check/report/verdict.h"

namespace exercise_check {

// The verdict that a report named, for the summary of a check, with the figures
// of the run it names, so that the summary gives the same numbers as the report.
struct Finding {
    Verdict verdict = Verdict::accepted;
    std::string name = "accepted";  // with its figure: "memory limit exceeded (1024 MiB)"
    bool measured = false;          // the figures below are the reported run's
    std::chrono::nanoseconds time{0};  // its processor time, or wall time where `wall`
    bool wall = false;
    std::uint64_t peak_memory = 0;
};

// A finding with the figures of the run `c`: the time that counts against the limit, its peak memory.
Finding finding_of(Verdict verdict, const std::string& name, const Outcome& c);

// The most of an input or output that a report shows.
inline constexpr std::size_t kShownBytes = std::size_t{8} * 1024;
inline constexpr std::size_t kShownLines = 40;

// `text` as a numbered listing, indented, of at most kShownLines lines and
// kShownBytes bytes, with a line that says how much more there is.
std::string listing(const std::string& text);

// "input written to <path>" and the command that replays it, which starts with
// o.invoked, this program as it was started.
void print_replay(std::ostream& out, const Options& o, const std::string& input);

// The report of a failed run on `input` (`label` says which case it is,
// `shrinking` how it was made small); returns the verdict it names.
// `traces`, when given, adds the first step at which the runs part.
Finding report(std::ostream& out, const Options& o, const std::string& label,
               const std::string& input, const Result& r, const std::string& shrinking,
               TraceJudge* traces = nullptr);

}  // namespace exercise_check

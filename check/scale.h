// The scale tier: after the small cases, a few large and extreme instances per
// exercise (see ScaleCase), within a budget of time for the whole tier. Each is
// judged like a small case and timed against the collection's program (see
// timing.h). A difference on an instance whose size makes it (an overflow) is
// searched down by count to the size at which it first appears; a failure on an
// instance whose size is a depth of recursion becomes a note with the depth the
// solution reached.

#pragma once

#include <chrono>
#include <string>

#include "check/exercises.h"
#include "check/judge.h"

namespace exercise_check {

// Runs the tier and prints its part of the run; 0 when nothing failed, 1 after
// the report of a failure.
int run_scale_tier(const Options& o, const Exercise& exercise, Judge& judge, const std::string& invoked);

// Whether a run that agreed on `input` is too slow, confirmed by a second run of
// both programs; when it is, prints the report and returns true.
bool report_if_too_slow(const Options& o, Judge& judge, const std::string& invoked, const std::string& label,
                        const std::string& size, const std::string& input, const Result& r);

}  // namespace exercise_check

// The scale tier: after the small cases, a few large and extreme instances per
// exercise (see ScaleCase), within a budget of time for the whole tier. Each is
// judged like a small case and timed against the collection's program (see
// timing.h). A difference on an instance whose size makes it (an overflow) is
// searched down by count to the size at which it first appears; a failure on an
// instance whose size is a depth of recursion is reported with the depth the
// solution reached (its stack is as large as its memory limit, limits.h).

#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "check/exercises/exercises.h"
#include "check/judge.h"
#include "check/report/report.h"

namespace exercise_check {

struct TierOutcome {
    std::optional<Finding> failure;  // the verdict of the report written, when one was
    std::size_t judged = 0;          // instances judged
};

// Runs the tier and writes its part of the run to `out`.
TierOutcome run_scale_tier(std::ostream& out, const Options& o, const Exercise& exercise, Judge& judge);

// Whether a run that agreed (or was stopped by the time limit) on `input` is
// too slow, confirmed by a second run of both programs; when it is, writes the
// report to `out` and returns its finding, with the figures the report names first.
std::optional<Finding> report_if_too_slow(std::ostream& out, const Options& o, Judge& judge,
                        const std::string& label, const std::string& size, const std::string& input,
                        const Result& r);

}  // namespace exercise_check

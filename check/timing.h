// Time and memory against the collection's. A run that gives the right output
// is too slow only where it takes more than `factor` times the collection's
// program on the same input (default 10, for compiled solutions) and more than
// kMargin beyond the learner's own start-up (measured on an empty run), both on
// a first run and on a second that confirms it. The collection's time is that of
// its run on the same input right before the learner's (Judge), in the same check:
// where checks run side by side (-j), both runs meet the same load. The times compared are
// processor times where the system gives them, else wall times for both. The
// time limit stays a backstop: a run stopped by it counts as taking the whole limit.

#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "check/system/process.h"

namespace exercise_check {

inline constexpr std::chrono::milliseconds kMargin{500};

bool too_slow(double factor, std::chrono::nanoseconds startup, std::chrono::nanoseconds reference,
              std::chrono::nanoseconds candidate);

// The times of two runs as they are compared: processor times when both have
// one, else wall times (`wall`).
struct ComparedTimes {
    std::chrono::nanoseconds candidate{0}, reference{0};
    bool wall = false;
};
ComparedTimes compared_times(const Outcome& candidate, const Outcome& reference);

// "0.123 s".
std::string seconds_text(std::chrono::nanoseconds time);

// "12 MiB", "3.2 MiB"; "? MiB" for a run whose memory could not be told (0).
std::string mib_text(std::uint64_t bytes);

// "0.420 s against the collection's 0.011 s (38.2 times)", of times compared.
std::string against_text(std::chrono::nanoseconds candidate, std::chrono::nanoseconds reference, bool wall);

// "0.420 s and 12 MiB against the collection's 0.011 s and 3 MiB (38.2 times)";
// "... s wall ..." where processor time is not measured.
std::string against_text(const Outcome& candidate, const Outcome& reference);

}  // namespace exercise_check

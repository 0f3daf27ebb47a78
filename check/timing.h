// Time against the collection's: a run that gives the right output is too slow
// only where it takes more than `factor` times the collection's program on the
// same input (default 10, for compiled solutions) and more than kMargin beyond
// the learner's own start-up (measured on an empty run), both on a first run
// and on a second that confirms it. The wall limit stays a backstop: a run
// stopped by it counts as taking the whole limit.

#pragma once

#include <chrono>
#include <string>

namespace exercise_check {

inline constexpr std::chrono::milliseconds kMargin{500};

bool too_slow(double factor, std::chrono::nanoseconds startup, std::chrono::nanoseconds reference,
              std::chrono::nanoseconds candidate);

// "0.123 s".
std::string seconds_text(std::chrono::nanoseconds time);

// "0.42 s against the collection's 0.011 s (38 times)".
std::string against_text(std::chrono::nanoseconds candidate, std::chrono::nanoseconds reference);

}  // namespace exercise_check

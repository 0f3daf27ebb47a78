/*
 * Holds the rule for a slow run and the wording of times in the checker's messages.
 */
#include "check/timing.h"

#include <cstdio>

namespace exercise_check {

bool too_slow(double factor, std::chrono::nanoseconds startup, std::chrono::nanoseconds reference,
              std::chrono::nanoseconds candidate) {
    const double ratio_bound = factor * static_cast<double>(reference.count());
    // Both bounds must be passed, strictly. With factor 10, a reference of 20 ms and a start-up of
    // 40 ms, 300 ms exceeds the ratio bound of 200 ms but not the 540 ms of the margin.
    return static_cast<double>(candidate.count()) > ratio_bound && candidate > startup + kMargin;
}

std::string seconds_text(std::chrono::nanoseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", std::chrono::duration<double>(time).count());
    return text;
}

std::string against_text(std::chrono::nanoseconds candidate, std::chrono::nanoseconds reference) {
    std::string text = seconds_text(candidate) + " against the collection's " + seconds_text(reference);
    // A reference time of zero leaves the ratio out, since it could not be divided by.
    if (reference.count() > 0) {
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, " (%.1f times)",
                      static_cast<double>(candidate.count()) / static_cast<double>(reference.count()));
        text += ratio;
    }
    return text;
}

}  // namespace exercise_check

/*
 * Judges whether a run is too slow against the collection's and puts times and memory into words
 * for the reports. compared_times picks one clock for both runs, and the against_text that takes
 * two outcomes words that choice, so a processor time is not set beside a wall time there.
 * too_slow and the other against_text work on times the caller has already chosen. No state is
 * kept between calls.
 */
#include "check/timing.h"

#include <cstdio>

namespace exercise_check {

bool too_slow(double factor, std::chrono::nanoseconds startup, std::chrono::nanoseconds reference,
              std::chrono::nanoseconds candidate) {
    // Both bounds must be passed. With factor 10, a reference of 20 ms and a start-up of 30 ms, a
    // candidate of 400 ms is over the 200 ms ratio but within 530 ms, so it is not too slow.
    const double ratio_bound = factor * static_cast<double>(reference.count());
    return static_cast<double>(candidate.count()) > ratio_bound && candidate > startup + kMargin;
}

ComparedTimes compared_times(const Outcome& candidate, const Outcome& reference) {
    ComparedTimes t;
    // One missing processor time moves both runs to wall time.
    t.wall = !candidate.cpu_measured || !reference.cpu_measured;
    t.candidate = t.wall ? candidate.elapsed : candidate.cpu;
    t.reference = t.wall ? reference.elapsed : reference.cpu;
    return t;
}

std::string seconds_text(std::chrono::nanoseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", std::chrono::duration<double>(time).count());
    return text;
}

std::string mib_text(std::uint64_t bytes) {
    // No figure: a run too short to be looked at, whose high-water mark is not its own (process.h).
    if (bytes == 0) return "? MiB";
    const double mib = static_cast<double>(bytes) / (1 << 20);
    char text[32];
    // From 9.95 on, one decimal would round to "10.0", so the text changes to whole numbers there.
    std::snprintf(text, sizeof text, mib < 9.95 ? "%.1f MiB" : "%.0f MiB", mib);
    return text;
}

namespace {

std::string ratio_text(std::chrono::nanoseconds candidate, std::chrono::nanoseconds reference) {
    // No ratio exists for a zero time; the empty text can still be appended by the callers.
    if (reference.count() <= 0) return "";
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, " (%.1f times)",
                  static_cast<double>(candidate.count()) / static_cast<double>(reference.count()));
    return ratio;
}

}  // namespace

std::string against_text(std::chrono::nanoseconds candidate, std::chrono::nanoseconds reference, bool wall) {
    const std::string unit = wall ? " wall" : "";
    return seconds_text(candidate) + unit + " against the collection's " + seconds_text(reference) + unit +
           ratio_text(candidate, reference);
}

std::string against_text(const Outcome& candidate, const Outcome& reference) {
    const ComparedTimes t = compared_times(candidate, reference);
    const std::string unit = t.wall ? " wall" : "";
    return seconds_text(t.candidate) + unit + " and " + mib_text(candidate.peak_memory) +
           " against the collection's " + seconds_text(t.reference) + unit + " and " +
           mib_text(reference.peak_memory) + ratio_text(t.candidate, t.reference);
}

}  // namespace exercise_check

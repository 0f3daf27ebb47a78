/*
 * Takes the exercise's large instances one after another and stops at the first failure it
 * reports. Each is generated at full size and run once; a run that agreed or timed out then goes
 * through the slowness rule, which needs a second run before it reports. For some other failures a
 * binary search over the instance's size finds where they begin. The caller gets the count of
 * judged instances and the finding, if there is one.
 */
#include "check/scale.h"

#include <vector>

#include "check/report/words.h"
#include "check/timing.h"

namespace exercise_check {
namespace {

using Clock = std::chrono::steady_clock;

// The times compared: a run stopped by the time limit counts as the whole limit.
ComparedTimes times_of(const Result& r) {
    ComparedTimes t = compared_times(r.candidate, r.reference);
    if (r.kind == Kind::hang) t.candidate = r.limit;
    return t;
}

std::string named(const ScaleCase& c) {
    return "\"" + c.label + "\"" + (c.strategy.empty() ? "" : " (" + c.strategy + ")");
}

// The smallest n in [1, c.count] at which `fails(n)` holds, given that it holds
// at c.count and that it holds from some size on.
template <class Fails>
std::size_t first_failing(const ScaleCase& c, Fails fails) {
    // Size 0 is taken to pass and c.count to fail, and neither is run here. The gap halves each
    // round: with a count of 10 and failures from 3 on, it tries 5 (fails), 2 (passes) and 3
    // (fails), then returns 3 because 2 and 3 are neighbours.
    std::size_t passes = 0, failing = c.count;
    while (failing - passes > 1) {
        const std::size_t middle = passes + (failing - passes) / 2;
        (fails(middle) ? failing : passes) = middle;
    }
    return failing;
}

}  // namespace

std::optional<Finding> report_if_too_slow(std::ostream& out, const Options& o, Judge& judge,
                                          const std::string& label, const std::string& size,
                                          const std::string& input, const Result& r) {
    if (r.left_out || (r.kind != Kind::agree && r.kind != Kind::hang)) return std::nullopt;
    const ComparedTimes first = times_of(r);
    // The start-up is measured only when the rule could apply without it.
    if (!too_slow(o.time_factor, std::chrono::nanoseconds(0), first.reference, first.candidate)) return std::nullopt;
    const std::chrono::nanoseconds startup = judge.startup();
    if (!too_slow(o.time_factor, startup, first.reference, first.candidate)) return std::nullopt;
    // One slow run may be chance, so both programs run again and the rule is applied to the faster
    // time of each. With a factor of 2, candidate times of 5 s and 1 s against 0.9 s and 0.8 s
    // compare 1 s with 0.8 s, and nothing is reported.
    const ComparedTimes again = judge.time_again(input);
    const std::chrono::nanoseconds reference = std::min(first.reference, again.reference);
    if (!too_slow(o.time_factor, startup, reference, std::min(first.candidate, again.candidate)))
        return std::nullopt;
    // The summary gives the time the report names first: the run's own figure for a time-out.
    Finding finding = finding_of(Verdict::too_slow, verdict_word(Verdict::too_slow), r.candidate);
    // An agreeing run's finding takes the time and wall flag that the text below prints; after a
    // time-out the figures from finding_of stay.
    if (r.kind == Kind::agree) {
        finding.time = first.candidate;
        finding.wall = first.wall;
    }
    const std::string unit = first.wall ? " wall" : "";
    out << "exercise_check: " << o.deliverable << ": too slow on " << label << "\n"
        << (r.kind == Kind::hang ? verdict_line(r, o)
                                 : "its output agrees, but it took " +
                                       against_text(first.candidate, reference, first.wall))
        << ", and " << seconds_text(again.candidate) << unit << " on a second run\n"
        << "the rule: more than " << o.time_factor << " times the collection's time (--time-factor) and "
        << "more than " << seconds_text(kMargin) << " beyond your start-up of " << seconds_text(startup) << "\n"
        << "size: " << size << "\n";
    print_replay(out, o, input);
    out << "seed: " << o.seed << "\n";
    return finding;
}

TierOutcome run_scale_tier(std::ostream& out, const Options& o, const Exercise& exercise, Judge& judge) {
    TierOutcome tier;
    ScaleLimits limits;
    limits.memory_bytes = o.scale_memory;
    const std::vector<ScaleCase> cases = exercise.scale(limits);
    if (cases.empty()) {
        out << "scale tier: none for " << o.deliverable << " (its input is fixed)\n";
        return tier;
    }
    out << "scale tier (" << counted(cases.size(), "instance") << ", budget " << o.scale_budget << " s):\n";
    const Clock::time_point start = Clock::now();
    const auto budget = std::chrono::duration<double>(o.scale_budget);
    std::size_t done = 0;
    for (const ScaleCase& c : cases) {
        // The budget is looked at only between instances, so one already started is not cut short
        // by it and the tier can take longer than the budget. The break still leads to the closing
        // line.
        if (Clock::now() - start > budget) {
            out << "  the budget of " << o.scale_budget << " s was spent after " << done << " of "
                << counted(cases.size(), "instance") << " (--scale-budget)\n";
            break;
        }
        // Counts instances begun, refused ones included, while tier.judged leaves those out: of 5
        // instances with 1 refused, done is 5 and judged is 4.
        ++done;
        const std::string input = c.at(c.count);
        const std::string size = std::to_string(c.count) + " " + c.unit;
        const std::string label = "the scale instance " + named(c);
        const Result r = judge.judge_once(input, false);
        if (r.left_out) {
            out << "  " << named(c) << ": refused by the collection, left out\n";
            continue;
        }
        ++tier.judged;
        if (r.kind == Kind::agree || r.kind == Kind::hang) {
            // An empty optional leaves tier.failure empty and control goes on: an agreement is
            // printed below, but a time-out that the slowness rule did not confirm falls through
            // to the plain report.
            if ((tier.failure = report_if_too_slow(out, o, judge, label, size, input, r))) return tier;
        }
        if (r.kind == Kind::agree) {
            out << "  " << named(c) << ": agrees, " << against_text(r.candidate, r.reference)
                      << "\n";
            continue;
        }
        const Kind kind = r.kind;
        // Searching by size runs the instance again and again: only where each run ends soon.
        const bool searchable = kind == Kind::differ || kind == Kind::crash || kind == Kind::status;
        if (c.deep && searchable) {
            // As deep as it goes: the largest size that still agrees, named in the report.
            const std::size_t failing = first_failing(c, [&](std::size_t n) {
                // Any outcome but agreement counts as failing here, a refusal included, since the
                // question is how deep the solution still works.
                const Result at = judge.judge_once(c.at(n), false);
                return at.left_out || at.kind != Kind::agree;
            });
            // The largest agreeing size is one below the first failing one: a first failure at
            // 40001 is reported as a depth of 40000.
            const std::string depth = "your solution goes as deep as " + std::to_string(failing - 1) + " " + c.unit +
                                      ", the collection's as deep as " + std::to_string(c.count) +
                                      " (a recursion limit, or frames too large for the stack)";
            tier.failure = report(out, o, label, input, r, depth);
            return tier;
        }
        std::string shrinking;
        std::string smallest = input;
        // The run reported is one already judged, so that its figures are the ones measured.
        std::optional<Result> found;
        if (c.overflow && searchable) {
            std::size_t found_at = c.count;
            const std::size_t first = first_failing(c, [&](std::size_t n) {
                Result at = judge.judge_once(c.at(n), false);
                // Only the same kind of failure counts, so that the search does not slide to a
                // different one at a smaller size.
                const bool fails = !at.left_out && at.kind == kind;
                if (fails && n < found_at) {
                    found_at = n;
                    found = std::move(at);
                }
                return fails;
            });
            smallest = c.at(first);
            // The result must belong to the size reported. When no smaller size failed, found is
            // empty and r, judged at c.count, is used.
            if (first != found_at) found.reset();
            shrinking = "it first appears at " + std::to_string(first) + " " + c.unit + " (the instance has " +
                        std::to_string(c.count) + "; below " + std::to_string(first) +
                        " it agrees): a count or a sum that leaves the range of its type there, such as an int";
        }
        tier.failure = report(out, o, label, smallest, found ? *found : r, shrinking);
        return tier;
    }
    const auto spent = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
    out << "scale tier: " << done << " of " << counted(cases.size(), "instance") << " in " << seconds_text(spent)
              << "\n";
    return tier;
}

}  // namespace exercise_check

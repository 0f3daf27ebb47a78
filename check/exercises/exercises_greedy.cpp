// The input grammars of the greedy programs, which read a counted series of test cases:
// job_deadlines, fraction_fill, activity_pick. A deadline below 1 and an item of
// weight and value 0 are left open by the exercise and never drawn.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/exercises/exercises.h"
#include "check/exercises/grammar.h"

namespace exercise_check {
namespace {

using namespace grammar;

// ---- the counted series of the greedy programs ------------------------------------------

struct Series {
    // One inner list per test case. The pair is (deadline, profit) for jobs, (weight, value) for
    // items and (start, finish) for activities.
    std::vector<std::vector<std::pair<int, int>>> cases;
    // Must be as long as cases when the series is rendered with capacities, since render_series
    // indexes both with the same k.
    std::vector<int> capacities;  // fraction_fill only, one per case
};

// The number of cases comes first, then for each case its size, its pairs and, if asked for, its
// capacity on a line of its own after the pairs.
std::string render_series(const Series& s, bool capacity) {
    std::string text = std::to_string(s.cases.size()) + "\n";
    for (std::size_t k = 0; k < s.cases.size(); ++k) {
        text += std::to_string(s.cases[k].size()) + "\n" + pairs_text(s.cases[k]);
        if (capacity) text += std::to_string(s.capacities[k]) + "\n";
    }
    return text;
}

// Jobs: deadlines from 1 (a deadline below 1 names no slot), profits that
// repeat often, so that equal profits meet.
void draw_jobs(Draw& d, Series& s) {
    d.list(
        s.cases, 0, 3,
        [](Draw& d, std::vector<std::pair<int, int>>& jobs) {
            // Taken once per test case and passed to every number in it, so all jobs of a case
            // share the same odds of leaving the small range.
            const unsigned wide = wide_odds(d);
            // A case has at least one job, unlike the item and activity lists, which may be empty.
            d.list(jobs, 1, kAsMaxSize, [wide](Draw& d, std::pair<int, int>& job) {
                d.number(job.first, 1, 6, 1, kIntMax, wide);
                d.number(job.second, -2, 12, kIntMin, kIntMax, wide);
            });
        },
        true);
}

std::optional<std::string> render_jobs(const Series& s) { return render_series(s, false); }

// Gives exactly one test case even when the pairs are empty, and no capacities, so the result
// suits only the renderers that leave capacities out.
Series one_case(std::vector<std::pair<int, int>> pairs) { return {{std::move(pairs)}, {}}; }

// "no test cases" is a default Series, which renders as the single count 0. The last entry spells
// out both members because one_case can hold only one list.
std::vector<std::pair<std::string, Series>> named_jobs() {
    return {{"four jobs, slot 1 overwritten", one_case({{4, 20}, {1, 10}, {1, 40}, {1, 30}})},
            {"one job", one_case({{1, 25}})},
            {"the most profitable job takes slot 0", one_case({{2, 50}, {1, 40}})},
            {"overwriting", one_case({{3, 50}, {1, 40}, {1, 30}})},
            {"fewer slots than jobs", one_case({{1, 50}, {1, 40}, {1, 30}})},
            {"a profit of 0 leaves its slot free", one_case({{4, 50}, {2, 0}, {2, -5}, {2, -7}})},
            {"equal profits", one_case({{3, 10}, {1, 10}, {3, 1}})},
            {"no test cases", {}},
            {"two test cases", {{{{1, 25}}, {{1, 5}, {2, 3}}}, {}}}};
}

// Items: ratios that repeat (an item is often a multiple of the one before), and
// never weight and value 0 together, which has no ratio.
void draw_items(Draw& d, Series& s) {
    // The series is drawn in two passes, all item lists first and then one capacity per list. The
    // pair 0 0 can still come up here, as both small ranges contain 0; render_items then turns the
    // whole series down.
    d.list(
        s.cases, 0, 3,
        [](Draw& d, std::vector<std::pair<int, int>>& items) {
            const unsigned wide = wide_odds(d);
            d.list(items, 0, kAsMaxSize, [&items, wide](Draw& d, std::pair<int, int>& item) {
                // The position is worked out from the address of the item, which holds only while
                // the list hands over a reference into items itself. The element before it must
                // already be filled in.
                const std::size_t at = static_cast<std::size_t>(&item - items.data());
                bool scaled = false;
                // The first item has no predecessor to be a multiple of, so no flag is drawn for
                // it.
                if (at > 0) d.flag(scaled, 30);
                if (scaled) {
                    // Weight and value are multiplied by the same factor, which keeps the ratio:
                    // after (3, 10) the factor 2 gives (6, 20), and the factor 1 repeats the item.
                    int factor = 1;
                    d.integer(factor, 1, 4);
                    const std::pair<int, int> before = items[at - 1];
                    // Computed in long long, because a value near the top of int times 4 overflows
                    // int.
                    const long long weight = 1LL * before.first * factor,
                                    value = 1LL * before.second * factor;
                    const bool fits =
                        weight >= kIntMin && weight <= kIntMax && value >= kIntMin && value <= kIntMax;
                    // A product that does not fit falls back to a plain copy of the item before,
                    // so the ratio is still equal: after a value of 2147483647 with the factor 3
                    // the new item is the same pair again.
                    item = fits ? std::pair<int, int>{static_cast<int>(weight), static_cast<int>(value)}
                                : before;
                    // A scaled item is complete here; going on would draw over it and lose the
                    // equal ratio.
                    return;
                }
                d.number(item.first, 0, 12, -1000, 1000000, wide);
                d.number(item.second, -3, 40, kIntMin, kIntMax, wide);
            });
        },
        true);
    // Sets one capacity per test case before the loop below draws them. When encoding, the
    // capacities s already holds are the values to be encoded and must not be overwritten with 0.
    if (!d.encoding()) s.capacities.assign(s.cases.size(), 0);
    // The capacities are drawn after every list, so that a test case removed in
    // shrinking takes none of the others' choices with it.
    for (int& capacity : s.capacities) d.number(capacity, -2, 60, -1000, kIntMax);
}

std::optional<std::string> render_items(const Series& s) {
    // One such item rejects the whole series, not just its own test case.
    for (const auto& items : s.cases)
        for (const auto& item : items)
            if (item.first == 0 && item.second == 0) return std::nullopt;  // no ratio
    return render_series(s, true);
}

// For 10/60, 20/100 and 30/120 the ratios are 6, 5 and 4. Capacity 50 takes the first two whole
// for 160 and 20 of the last 30 for 80, 240 in all. In the equal-ratio case 9/32 and 27/96 are
// both 0.28125, so either order gives 53 * 0.28125 = 14.90625. A total of 1000000 is printed as
// 1e+06 by a C++ stream with default settings.
std::vector<std::pair<std::string, Series>> named_items() {
    const std::vector<std::pair<int, int>> three = {{10, 60}, {20, 100}, {30, 120}};
    return {{"two items whole and a fraction", {{three}, {50}}},
            {"every item fits", {{three}, {100}}},
            {"capacity 0", {{three}, {0}}},
            {"a fraction that is not whole", {{{{3, 10}}}, {2}}},
            {"a million in exponent form", {{{{2, 1000000}, {1, 1}}}, {2}}},
            {"no items", {{{}}, {5}}},
            {"negative values", {{{{5, -10}, {1, 3}}}, {10}}},
            {"an item of weight 0", {{{{10, 20}, {0, 5}}}, {5}}},
            {"equal ratios, one of them cut", {{{{32, 9}, {96, 27}}}, {53}}},
            {"whole values that add up beyond int", {{{{1, 2147483647}, {1, 1}}}, {2}}},
            {"no test cases", {}}};
}

// Activities: times in a small range, so that finish times are often equal.
void draw_activities(Draw& d, Series& s) {
    // An empty test case is allowed, and named_activities covers it as well.
    d.list(
        s.cases, 0, 3,
        [](Draw& d, std::vector<std::pair<int, int>>& activities) {
            const unsigned wide = wide_odds(d);
            d.list(activities, 0, kAsMaxSize, [wide](Draw& d, std::pair<int, int>& a) {
                int_pair(d, a, -1, 9, kIntMin, kIntMax, wide);
            });
        },
        true);
}

std::optional<std::string> render_activities(const Series& s) { return render_series(s, false); }

// The four picked from the six are 1-2, 3-4, 5-7 and 8-9. With equal finish times the order of the
// tie matters if touching is allowed: after 5-5 the start 3 is too early, while after 3-5 the
// activity 5-5 still fits.
std::vector<std::pair<std::string, Series>> named_activities() {
    return {{"six activities, four picked", one_case({{1, 2}, {3, 4}, {0, 6}, {5, 7}, {8, 9}, {5, 9}})},
            {"no activities count 1", one_case({})},
            {"one activity", one_case({{4, 8}})},
            {"activities that touch", one_case({{1, 3}, {3, 5}, {5, 7}})},
            {"an overlapping activity", one_case({{10, 20}, {12, 25}, {20, 30}})},
            {"equal finish times", one_case({{5, 5}, {3, 5}})},
            {"a finish before the start", one_case({{5, 1}, {0, 3}})},
            {"no test cases", {}}};
}

// ---- the scale tier ------------------------------------------------------------------

// One test case of n pairs made by `pair(k)`, and `tail` after it.
template <class Pair>
std::string one_series(std::size_t n, Pair pair, const std::string& tail = "") {
    // The leading 1 is the number of test cases. The tail goes after the last pair, where
    // render_series puts a capacity.
    std::string text = "1\n" + std::to_string(n) + "\n";
    for (std::size_t k = 0; k < n; ++k) {
        const std::pair<long long, long long> p = pair(static_cast<long long>(k));
        text += std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
    }
    return text + tail;
}

// Deadlines run from 1 to 1000 and start again, while profits fall by one from job to job, so they
// are all different and any two of them add up past int.
std::vector<ScaleCase> scale_jobs(const ScaleLimits&) {
    return {scale_case("a million jobs of profits near the top of int, deadlines up to 1000", "", 1000000, "jobs",
                       [](std::size_t n) {
                           return one_series(n, [](long long k) {
                               return std::pair<long long, long long>{k % 1000 + 1, kIntMax - k};
                           });
                       }, true)};
}

// The weights 1 to 100 repeat 10000 times and add up to 50500000, well below the capacity kIntMax,
// so every item fits. The values then total about 2.1 * 10^15, far past int.
std::vector<ScaleCase> scale_items(const ScaleLimits&) {
    return {scale_case("a million items of values near the top of int", "", 1000000, "items",
                       [](std::size_t n) {
                           return one_series(
                               n, [](long long k) { return std::pair<long long, long long>{k % 100 + 1, kIntMax - k}; },
                               std::to_string(kIntMax) + "\n");
                       }, true)};
}

// Activity k starts at the moment activity k - 1 finishes, and the list is already in order of
// finish time.
std::vector<ScaleCase> scale_activities(const ScaleLimits&) {
    return {scale_case("a million activities that touch", "", 1000000, "activities", [](std::size_t n) {
        return one_series(n, [](long long k) { return std::pair<long long, long long>{k, k + 1}; });
    })};
}

}  // namespace

// Only fraction_fill renders capacities; the other two programs leave that vector empty.
std::vector<Exercise> greedy_exercises() {
    return {
        with_scale(make("job_deadlines", draw_jobs, render_jobs, named_jobs), scale_jobs),
        with_scale(make("fraction_fill", draw_items, render_items, named_items), scale_items),
        with_scale(make("activity_pick", draw_activities, render_activities, named_activities), scale_activities),
    };
}

}  // namespace exercise_check

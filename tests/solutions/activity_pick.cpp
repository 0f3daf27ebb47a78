// A learner's activity_pick: activities by finish time, each picked when it
// starts no earlier than the last picked one finishes, with trace points. Built
// as written and with STRICT_START, which compares with > where >= belongs;
// with BY_START, which sorts by start time (the input that catches it:
// "1 3 1 10 2 3 4 5", where the activity from 1 to 10 goes first and
// overlaps the other two: 1, not 2); and with TIES_REVERSED, which sorts
// activities of equal finish in the other order, as the dialogue allows (on
// "1 2 1 3 3 3" it picks 1 where the collection picks 2, an answer the
// exercise accepts).

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "series.h"

int main() {
    for_each_case([](std::vector<std::pair<int, int>>& activities) {
#ifdef BY_START
        std::stable_sort(activities.begin(), activities.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
#else
        std::stable_sort(activities.begin(), activities.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
#endif
#ifdef TIES_REVERSED
        for (auto run = activities.begin(); run != activities.end();) {
            auto end = std::find_if(run, activities.end(),
                                    [&](const auto& activity) { return activity.second != run->second; });
            std::reverse(run, end);
            run = end;
        }
#endif
        TRACE(items(activities.data(), static_cast<long long>(activities.size())));
        int count = 1, last = 0;
        TRACE_IF(!activities.empty(), pick(0));
        for (std::size_t i = 1; i < activities.size(); ++i) {
#ifdef STRICT_START
            if (activities[i].first > activities[last].second) {
#else
            if (activities[i].first >= activities[last].second) {
#endif
                ++count;
                last = static_cast<int>(i);
                TRACE(pick(static_cast<long long>(i)));
            } else {
                TRACE(skip(static_cast<long long>(i)));
            }
        }
        std::cout << TRACE_RESULT(count) << std::endl;
    });
}

// A learner's activity_pick: activities by finish time, each picked when it
// starts no earlier than the last picked one finishes. Built as written and
// with STRICT_START, which compares with > where >= belongs.

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "series.h"

int main() {
    for_each_case([](std::vector<std::pair<int, int>>& activities) {
        std::stable_sort(activities.begin(), activities.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        int count = 1, last = 0;
        for (std::size_t i = 1; i < activities.size(); ++i) {
#ifdef STRICT_START
            if (activities[i].first > activities[last].second) {
#else
            if (activities[i].first >= activities[last].second) {
#endif
                ++count;
                last = static_cast<int>(i);
            }
        }
        std::cout << count << std::endl;
    });
}

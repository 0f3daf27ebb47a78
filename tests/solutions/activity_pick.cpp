// A learner's activity_pick: activities by finish time, each picked when it
// starts no earlier than the last picked one finishes. Built as written and
// with STRICT_START, which compares with > where >= belongs.

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

int main() {
    int t = 0;
    std::cin >> t;
    while (t-- > 0) {
        int n = 0;
        std::cin >> n;
        std::vector<std::pair<int, int>> activities(n);
        for (auto& a : activities) std::cin >> a.first >> a.second;
        std::stable_sort(activities.begin(), activities.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        int count = 1, last = 0;
        for (int i = 1; i < n; ++i) {
#ifdef STRICT_START
            if (activities[i].first > activities[last].second) {
#else
            if (activities[i].first >= activities[last].second) {
#endif
                ++count;
                last = i;
            }
        }
        std::cout << count << std::endl;
    }
}

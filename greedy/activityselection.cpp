// activity_pick: reads a counted series of test cases, each a list of activities
// given as (start, finish), and prints for each how many activities a greedy pass
// picks: by finish time, earliest first, every activity that starts no earlier
// than the last picked one finishes.
//
// The first activity in finish order is picked without a test and the count
// starts at 1, so an empty list prints 1. An activity that starts exactly when the
// last picked one finishes is picked, and each is compared only with the last
// picked one. Negative counts and a test case that the input cuts short are
// refused.

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

bool cmp(std::pair<int, int> a, std::pair<int, int> b) { return a.second < b.second; }

int activitySelection(std::pair<int, int>* arr, int n) {
    std::sort(arr, arr + n, [](std::pair<int, int> a, std::pair<int, int> b) { return cmp(a, b); });
    TRACE(items(arr, n));
    int count = 1;  // at most n, so it cannot overflow
    int last = 0;
    TRACE_IF(n > 0, pick(0));
    for (int i = 1; i < n; ++i) {
        if (arr[i].first >= arr[last].second) {
            ++count;
            last = i;
            TRACE(pick(i));
        } else {
            TRACE(skip(i));
        }
    }
    return count;
}

int main() {
    std::ios::sync_with_stdio(false);
    int t = 0;
    if (!(std::cin >> t)) t = 0;
    if (t < 0) return guard::refuse_negative_count("the number of test cases", t);
    int test_case = 0;
    while (t--) {
        ++test_case;
        TRACE(test_case(test_case));
        int n = 0;
        if (!(std::cin >> n)) return guard::refuse_cut_short(test_case, "all its activities");
        if (n < 0)
            return guard::refuse_negative_count("the number of activities in test case " + std::to_string(test_case),
                                                n);
        std::vector<std::pair<int, int>> activities;  // grows as activities arrive, never sized from n alone
        if (!guard::read_pairs(n, activities)) return guard::refuse_cut_short(test_case, "all its activities");
        std::cout << TRACE_RESULT(activitySelection(activities.data(), n)) << std::endl;
    }
    return 0;
}

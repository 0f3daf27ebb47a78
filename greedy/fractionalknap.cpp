// fraction_fill: reads a counted series of test cases, each a list of items given
// as (weight, value) followed by a capacity, and prints for each the total value
// of a fractional knapsack: items by value per unit of weight, highest first, are
// taken whole while they fit, and the first one that does not fit is taken in the
// fraction that fills the capacity.
//
// The fraction is capacity / weight, computed in double and only then multiplied
// by the value, and the total prints in the stream's default format (6.66667,
// 1e+06). The walk goes on while the capacity is exactly 0, so the next item of
// positive weight adds a fraction of 0 and ends it. An item of weight 0 has an
// infinite ratio and is taken whole without using capacity (a negative capacity
// makes its fraction, and the total, infinite); one that also has value 0 has no
// ratio at all and is ranked as ratio 0, so the sort keeps a consistent order and
// it adds nothing. A capacity left outside the
// int range, negative counts and a test case that the input cuts short are
// refused.

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

// Value per unit of weight. 0/0 would be NaN, which compares false with every
// ratio and would leave the sort without a consistent order.
double ratio(std::pair<int, int> item) {
    if (item.first == 0 && item.second == 0) return 0.0;
    return static_cast<double>(item.second) / static_cast<double>(item.first);
}

bool cmp(std::pair<int, int> a, std::pair<int, int> b) { return ratio(a) > ratio(b); }

double frac_Knapsack(int n, std::pair<int, int>* arr, int capacity) {
    std::sort(arr, arr + n, [](std::pair<int, int> a, std::pair<int, int> b) { return cmp(a, b); });
    TRACE(items(arr, n));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const int weight = arr[i].first;
        const double value = static_cast<double>(arr[i].second);
        if (capacity >= weight) {
            total += value;
            capacity = guard::checked_sub(capacity, weight, "the capacity left");
            TRACE(whole(i, total));
        } else {
            // An item of weight 0 and value 0 is worth nothing (its ratio counts as 0), where
            // 0 / 0 would make the total NaN. Any other item of weight 0 reaches this branch only
            // with a negative capacity, and its fraction is infinite, as the division gives it.
            if (weight != 0 || arr[i].second != 0)
                total += static_cast<double>(capacity) / static_cast<double>(weight) * value;
            TRACE(cut(i, static_cast<double>(capacity) / static_cast<double>(weight), total));
            break;
        }
    }
    return total;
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
        if (!(std::cin >> n)) return guard::refuse_cut_short(test_case, "all its items and its capacity");
        if (n < 0)
            return guard::refuse_negative_count("the number of items in test case " + std::to_string(test_case), n);
        std::vector<std::pair<int, int>> items;  // grows as items arrive, never sized from n alone
        if (!guard::read_pairs(n, items)) return guard::refuse_cut_short(test_case, "all its items and its capacity");
        int capacity = 0;
        if (!(std::cin >> capacity)) return guard::refuse_cut_short(test_case, "all its items and its capacity");
        const double total = frac_Knapsack(n, items.data(), capacity);
        std::cout << TRACE_RESULT(total) << std::endl;
    }
    return 0;
}

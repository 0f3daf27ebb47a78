// A learner's fraction_fill: items by value per unit of weight, highest first,
// taken whole while they fit, then the fitting fraction of the next one. Built
// as written and with INT_TOTAL, which adds the values of the whole items in a
// 32-bit int that wraps on overflow (kept in unsigned, so the wrap is defined),
// and with BY_VALUE, which sorts the items by value alone, and BY_WEIGHT, which
// sorts them heaviest first. The inputs that catch those: "1 2 10 20 5 15 10"
// (the item of weight 5 and value 15 is the better one per unit; taken first,
// the total is 25, not 20) and "1 2 1 3 2 1 2" (the item of weight 1 and value
// 3 goes first: 3.5, not 1).

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "series.h"

double ratio(const std::pair<int, int>& item) { return static_cast<double>(item.second) / item.first; }

int main() {
    for_each_case([](std::vector<std::pair<int, int>>& items) {  // (weight, value)
        int capacity = 0;
        std::cin >> capacity;
#if defined(BY_VALUE)
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
#elif defined(BY_WEIGHT)
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
#else
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return ratio(a) > ratio(b); });
#endif
        TRACE(items(items.data(), static_cast<long long>(items.size())));
#ifdef INT_TOTAL
        std::uint32_t whole = 0;
#else
        double whole = 0;
#endif
        double fraction = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            if (capacity >= item.first) {
                whole += item.second;
                capacity -= item.first;
                TRACE(whole(i, whole));
                continue;
            }
            fraction = static_cast<double>(capacity) / item.first * item.second;
            TRACE(cut(i, static_cast<double>(capacity) / item.first, whole + fraction));
            break;
        }
#ifdef INT_TOTAL
        std::cout << static_cast<std::int32_t>(whole) + fraction << std::endl;
#else
        std::cout << whole + fraction << std::endl;
#endif
    });
}

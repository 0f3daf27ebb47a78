// A learner's tie_ranks: the fractional rank of every value in input order, then
// the counters of the work on groups of equal values. Built as written and with
// MISSING_LAST_TAB, which drops the tab after the last rank, and with
// POSITION_SUM_INT, which adds up the positions of a group in a 32-bit int that
// wraps from a group of 65,536 equal values on (kept in unsigned, so the wrap is
// defined), and with TEXT_PER_VALUE, which formats every rank into a buffer of
// 1.5 KiB of its own before printing them all: 150 KiB for 100 values, past
// 1 GiB for a million. With trace points; DESCENDING sorts the values highest
// first (the input that catches it: "3 10 30 20", ranked 3 1 2 where 1 3 2 is
// right).

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "exercise/trace.h"

int main() {
    int n = 0;
    std::cin >> n;
    std::vector<int> values;
    values.reserve(n);  // a negative count throws here: this solution trusts its input
    for (int k = 0, v = 0; k < n && std::cin >> v; ++k) values.push_back(v);
    n = static_cast<int>(values.size());

    std::vector<std::pair<int, int>> sorted;  // (value, position)
    sorted.reserve(values.size());
    for (int k = 0; k < n; ++k) sorted.push_back({values[k], k});
#ifdef DESCENDING
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
#else
    std::sort(sorted.begin(), sorted.end());
#endif
    TRACE(items(sorted.data(), n));
    std::vector<double> rank(n);
    int groups = 0, shared = 0;
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && sorted[j].first == sorted[i].first) ++j;
#ifdef POSITION_SUM_INT
        std::uint32_t sum = 0;
        for (int k = i; k < j; ++k) sum += static_cast<std::uint32_t>(k + 1);
        const double mean = static_cast<std::int32_t>(sum) / static_cast<double>(j - i);
#else
        const double mean = (i + 1 + j) / 2.0;
#endif
        for (int k = i; k < j; ++k) rank[sorted[k].second] = mean;
        TRACE(group(i, j - i, mean));
        if (j - i > 1) shared += j - i;
        ++groups;
        i = j;
    }
#ifdef TEXT_PER_VALUE
    std::vector<std::array<char, 1536>> text(values.size());
    for (int k = 0; k < n; ++k) std::snprintf(text[k].data(), text[k].size(), "%g\t", rank[k]);
    for (int k = 0; k < n; ++k) std::cout << text[k].data();
#else
    for (int k = 0; k < n; ++k) {
        std::cout << rank[k];
#ifdef MISSING_LAST_TAB
        if (k + 1 < n)
#endif
            std::cout << "\t";
    }
#endif
    std::cout << std::endl;
    std::cout << "w: " << groups << "\tf1: " << shared << "\tf2: " << shared << std::endl;
}

// tie_ranks: reads a count n and n integers and prints the fractional rank of
// each, in input order: the values are ranked 1 to n ascending, and equal values
// share the mean of the positions they take in the sorted order (10 20 10 ranks
// as 1.5 3 1.5). A second line tallies the work on groups of equal values: `w`
// groups visited, `f1` additions into a group sum, `f2` group means written.
//
// Values that cannot be read (the input ends early, a token is not a number)
// are ranked as zeros, as many as the count asks for. A negative count is
// refused, and so is a count whose arrays would not fit the memory budget. The
// group sum is kept in 64 bits: a group of 65,536 equal values already sums
// beyond int, and within the budget (about 10^8 values) every sum stays a whole
// number below 2^53, so the sum and the printed mean are exact.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

// What one value costs in the arrays sized from the count: main's array and the
// copy handed to ranked, a sorted pair, a rank and a position-rank pair.
constexpr std::size_t kBytesPerValue =
    2 * sizeof(int) + sizeof(std::pair<int, int>) + sizeof(double) + sizeof(std::pair<int, double>);

// Writes a rank in the stream's default format for a double (six significant
// digits by the %g rules, so 1.5, 3 and 1e+06). to_chars gives exactly those
// bytes without a pass through the locale and printf for each of a million
// ranks, which took more time than both sorts together. A standard library
// without floating-point to_chars gets the same bytes from "%.6g".
void print_rank(double rank) {
    char text[32];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const char* end = std::to_chars(text, text + sizeof text, rank, std::chars_format::general, 6).ptr;
    std::cout.write(text, end - text);
#else
    const int length = std::snprintf(text, sizeof text, "%.6g", rank);
    std::cout.write(text, length);
#endif
}

void ranked(std::vector<int> values, int n) {
    std::vector<std::pair<int, int>> sorted(n);  // (value, input position)
    for (int i = 0; i < n; ++i) sorted[i] = {values[i], i};
    std::sort(sorted.begin(), sorted.end());
    TRACE(items(sorted.data(), n));

    std::vector<double> rank(n);
    for (int k = 0; k < n; ++k) rank[k] = k + 1;

    // The values come in ascending order, so each is either the last key
    // counted or a new key after it: counting at the end of the map spares
    // a search from the root for each of the n values.
    std::map<int, int> count;
    for (int j = 0; j < n; ++j) {
        const int value = sorted[j].first;
        if (count.empty() || std::prev(count.end())->first != value)
            count.emplace_hint(count.end(), value, 0);
        ++std::prev(count.end())->second;
    }

    int w = 0, f1 = 0, f2 = 0;
    long long group_sum = 0;
    for (int i = 0; i < n;) {
        const int c = count[sorted[i].first];
        if (c > 1) {
            for (int k = i; k < i + c; ++k) {
                group_sum = static_cast<long long>(static_cast<double>(group_sum) + rank[k]);
                ++f1;
            }
            const double mean = static_cast<double>(group_sum) / c;
            for (int k = i; k < i + c; ++k) {
                rank[k] = mean;
                ++f2;
            }
        }
        TRACE(group(i, c, rank[i]));
        i += c;
        group_sum = 0;
        ++w;
    }

    std::vector<std::pair<int, double>> by_position(n);
    for (int k = 0; k < n; ++k) by_position[k] = {sorted[k].second, rank[k]};
    std::sort(by_position.begin(), by_position.end());

    for (const auto& entry : by_position) {
        print_rank(entry.second);
        std::cout << '\t';
    }
    std::cout << std::endl;
    std::cout << "w: " << w << "\tf1: " << f1 << "\tf2: " << f2 << std::endl;
}

int main() {
    std::ios::sync_with_stdio(false);
    int n = 0;  // a missing or unreadable count stays 0: nothing to rank
    std::cin >> n;
    if (n < 0) return guard::refuse_negative_count("the count of values", n);
    if (!guard::fits_in_memory(n, kBytesPerValue))
        return guard::refuse("ranking serves at most " + std::to_string(guard::kMemoryBudgetBytes / kBytesPerValue) +
                             " values within " + guard::budget_text() + "; the count is " + std::to_string(n));

    // The first value that cannot be read keeps what extraction stored (0, or
    // the nearest int limit for a number out of range); every later one is 0.
    const guard::MemoryUse arrays("the arrays of the ranking", guard::bytes_of(n, kBytesPerValue));
    std::vector<int> values = guard::read_ints(n);
    values.resize(n);

    ranked(values, n);
    return 0;
}

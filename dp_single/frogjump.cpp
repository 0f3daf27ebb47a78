// frog_hops: reads n and n stone heights and prints the least total cost of
// getting from the first stone to the last, moving one or two stones forward at
// a time, where a move costs the difference of the two stones' heights.
//
// The twist is in the short cuts taken before any table is made: no stones cost
// 0, a single stone answers its own height (not 0), two stones the difference
// of their heights.
//
// Limits: a negative n is refused, and the heights and the cost table together
// stay within the shared memory budget. The cost of each move is worked out in
// long long, so a move that would leave int can still lose to the other move;
// only a least cost that an int cannot hold is refused.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

long long move_cost(int from, int to) { return std::llabs(static_cast<long long>(to) - from); }

// The least cost of reaching stone s as the int the cost table holds.
int stored_cost(long long cost, int s) {
    if (!guard::fits_int(cost))
        guard::refuse_and_exit("the least cost of reaching stone " + std::to_string(s) + " leaves the int range");
    return static_cast<int>(cost);
}

int frogJump(const int* height, int n) {
    if (n == 0) return 0;
    if (n == 1) return height[0];
    if (n == 2) return stored_cost(move_cost(height[0], height[1]), 2);
    std::vector<int> cost(static_cast<std::size_t>(n) + 1);  // cost[s]: stone s, counted from 1
    TRACE(table("cost", 1, n + 1));
    TRACE(labels("cost", "col", 1, height, n));
    cost[0] = 0;
    TRACE(cell("cost", 0, 0, 0, "base"));
    cost[1] = 0;
    TRACE(cell("cost", 0, 1, 0, "base"));
    cost[2] = stored_cost(move_cost(height[0], height[1]), 2);
    TRACE(cell("cost", 0, 2, cost[2], "hop"));
    for (int s = 3; s <= n; ++s) {
        const long long two_stones = cost[s - 2] + move_cost(height[s - 3], height[s - 1]);
        const long long one_stone = cost[s - 1] + move_cost(height[s - 2], height[s - 1]);
        cost[s] = stored_cost(std::min(two_stones, one_stone), s);
        TRACE(cell("cost", 0, s, cost[s], "min", {0, s - 2}, {0, s - 1}));
    }
    TRACE(answer("cost", 0, n));
    return cost[n];
}

int main() {
    std::ios::sync_with_stdio(false);
    int n = 0;
    std::cin >> n;
    if (n < 0) return guard::refuse("the number of stones must be 0 or more; n is " + std::to_string(n));
    if (!guard::fits_in_memory(2LL * n + 1, sizeof(int)))
        return guard::refuse("the heights and the cost table serve at most " +
                             std::to_string((guard::kMemoryBudgetBytes / sizeof(int) - 1) / 2) + " stones; n is " +
                             std::to_string(n));
    const guard::MemoryUse arrays("the heights and the cost table",
                                  guard::bytes_of(2LL * n + 1, sizeof(int)));
    std::vector<int> heights = guard::read_ints(n);
    heights.resize(static_cast<std::size_t>(n), 0);  // heights that could not be read count as 0
    std::cout << TRACE_RESULT(frogJump(heights.data(), n)) << std::endl;
    return 0;
}

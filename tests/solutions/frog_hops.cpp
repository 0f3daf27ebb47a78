// A learner's frog_hops: the least cost over the stones, moving one or two stones
// at a time. Built as written (costs in 64 bits) and with WRAPPING_SUM, where
// every difference and sum is kept in 32 bits and wraps as int arithmetic does
// on overflow (computed in unsigned, so the wrap is well defined).

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

#ifdef WRAPPING_SUM
using Cost = std::int32_t;
Cost wrap(long long x) { return static_cast<Cost>(static_cast<std::uint32_t>(x)); }
#else
using Cost = long long;
Cost wrap(long long x) { return x; }
#endif

Cost move_cost(int from, int to) {
    const Cost d = wrap(static_cast<long long>(to) - from);
    return d < 0 ? wrap(-static_cast<long long>(d)) : d;
}

int main() {
    int n = 0;
    std::cin >> n;
    std::vector<int> h(n);
    for (int& x : h) std::cin >> x;
    if (n == 0) {
        std::cout << 0 << std::endl;
        return 0;
    }
    if (n == 1) {
        std::cout << h[0] << std::endl;
        return 0;
    }
    std::vector<Cost> cost(n);
    cost[1] = move_cost(h[0], h[1]);
    for (int s = 2; s < n; ++s)
        cost[s] = std::min(wrap(static_cast<long long>(cost[s - 2]) + move_cost(h[s - 2], h[s])),
                           wrap(static_cast<long long>(cost[s - 1]) + move_cost(h[s - 1], h[s])));
    std::cout << cost[n - 1] << std::endl;
}

// The counted series that the greedy solutions read: t, then for each test case
// n and n pairs of ints, handed to `solve`, which may read more of the case.
// A traced build reports each case as it starts.

#pragma once

#include <iostream>
#include <utility>
#include <vector>

#include "exercise/trace.h"

template <class Solve>
void for_each_case(Solve solve) {
    int t = 0;
    std::cin >> t;
    for (int k = 1; t-- > 0; ++k) {
        TRACE(test_case(k));
        int n = 0;
        std::cin >> n;
        std::vector<std::pair<int, int>> pairs(n);
        for (auto& p : pairs) std::cin >> p.first >> p.second;
        solve(pairs);
    }
}

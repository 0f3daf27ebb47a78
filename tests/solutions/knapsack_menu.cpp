// A learner's knapsack_menu with trace points: one table serves the three
// choices of the menu. Built as written and with CAPACITY_OFF_BY_ONE, whose
// loop over the capacities stops one short (c < W), so the last column, the
// answer's, is never filled. The input that catches it:
// "2 1 2 10 15 3 3 0" (the best value is 25; the faulty table gives 0).

#include <iostream>
#include <vector>

#include "exercise/trace.h"

int best_value(const std::vector<int>& wt, const std::vector<int>& val, int W) {
    int n = wt.size();
    if (W < 0) return 0;
    std::vector<std::vector<int>> T(n + 1, std::vector<int>(W + 1, 0));
    TRACE(table("T", n + 1, W + 1));
    TRACE(fill("T", 0));
    for (int k = 1; k <= n; ++k) {
#ifdef CAPACITY_OFF_BY_ONE
        for (int c = 1; c < W; ++c) {
#else
        for (int c = 1; c <= W; ++c) {
#endif
            T[k][c] = T[k - 1][c];
            if (wt[k - 1] <= c && val[k - 1] + T[k - 1][c - wt[k - 1]] > T[k][c]) T[k][c] = val[k - 1] + T[k - 1][c - wt[k - 1]];
            TRACE_IF(wt[k - 1] > c, cell("T", k, c, T[k][c], "nofit", {k - 1, c}));
            TRACE_IF(wt[k - 1] <= c, cell("T", k, c, T[k][c], "max", {k - 1, c}, {k - 1, c - wt[k - 1]}));
        }
    }
    return T[n][W];
}

int main() {
    int n = 0, W = 0;
    std::cout << "Enter the value of n\n";
    std::cin >> n;
    std::vector<int> wt(n), val(n);
    for (int& w : wt) std::cin >> w;
    for (int& v : val) std::cin >> v;
    std::cout << "Enter capacity: \n";
    std::cin >> W;
    for (;;) {
        std::cout << "----------------------------------------------------------------" << std::endl;
        std::cout << "0/1 Knapsack" << std::endl;
        std::cout << "Enter your choice\n1.Recursive\n2.Memoization\n3.Tabulation\n";
        int choice = 0;
        std::cin >> choice;
        if (choice < 1 || choice > 3) {
            std::cout << "Enter a valid choice \n";
            return 0;
        }
        const char* way = choice == 1 ? "recusion" : choice == 2 ? "memoization" : "tabulation";
        std::cout << "The Maximum capacity of Knapsack using " << way << " is: " << best_value(wt, val, W) << std::endl;
    }
}

// fibonacci_menu: reads an index n and prints the Fibonacci number F(n), with
// F(0) = 0 and F(1) = 1, computed by memoization, tabulation or, for every other
// choice, plain recursion. The memo cells 0..n are reset to unknown as soon as n
// is read, whatever strategy is chosen afterwards.
//
// Limits: F(46) is the largest Fibonacci number an int holds, so indices 0 to 46
// are served by every strategy and any other index is refused with one line
// before the menu. That bound also keeps every `mem` cell inside the table, every
// sum inside int and the recursion 46 calls deep.

#include <iostream>
#include <string>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

int n;         // the index read from the input
int mem[100];  // mem[k]: F(k), -1 while unknown
constexpr int kLargestIndex = 46;

int recfib(int k) {
    TRACE_CALL("recfib", k);
    if (k == 0 || k == 1) return TRACE_RETURN(k);
    return TRACE_RETURN(recfib(k - 1) + recfib(k - 2));
}

int memfib(int k) {
    TRACE_CALL("memfib", k);
    if (mem[k] != -1) {
        TRACE(hit("mem", 0, k, mem[k]));
        return TRACE_RETURN(mem[k]);
    }
    if (k == 0 || k == 1) {
        mem[k] = k;
        TRACE(cell("mem", 0, k, mem[k], "base"));
    } else {
        mem[k] = memfib(k - 1) + memfib(k - 2);
        TRACE(cell("mem", 0, k, mem[k], "sum", {0, k - 1}, {0, k - 2}));
    }
    return TRACE_RETURN(mem[k]);
}

int tabfib(int k) {
    std::vector<int> T(k + 1 < 2 ? 2 : k + 1);
    TRACE(table("T", 1, T.size()));
    T[0] = 0;
    TRACE(cell("T", 0, 0, 0, "base"));
    T[1] = 1;
    TRACE(cell("T", 0, 1, 1, "base"));
    for (int i = 2; i <= k; ++i) {
        T[i] = T[i - 1] + T[i - 2];
        TRACE(cell("T", 0, i, T[i], "sum", {0, i - 1}, {0, i - 2}));
    }
    TRACE(answer("T", 0, k));
    return T[k];
}

int main() {
    std::ios::sync_with_stdio(false);
    std::cout << "Enter the value for n" << std::endl;
    std::cin >> n;  // an index that cannot be read stays 0
    if (n < 0 || n > kLargestIndex)
        return guard::refuse("indices from 0 to 46 are served (F(47) leaves the int range); this one is " +
                             std::to_string(n));
    for (int k = 0; k <= n; ++k) mem[k] = -1;

    std::cout << "Enter your choice\n1. Memoization\n2. Tabulation\notherwise Recursion\n";
    int choice = 0;  // stays 0 when no choice can be read, which selects recursion
    std::cin >> choice;

    if (choice == 1) {
        TRACE(round("memoization"));
        TRACE(table("mem", 1, n + 1));
        std::cout << "Fibonacci of " << n << " using Memoization is " << memfib(n) << std::endl;
        TRACE(answer("mem", 0, n));
    } else if (choice == 2) {
        TRACE(round("tabulation"));
        std::cout << "Fibonacci of " << n << " using Tabulation is " << tabfib(n) << std::endl;
    } else {
        TRACE(round("recursion"));
        std::cout << "Fibonacci of " << n << " using Recursion is " << recfib(n) << std::endl;
    }
    return 0;
}

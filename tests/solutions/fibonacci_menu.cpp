// A learner's fibonacci_menu with trace points, its three strategies as the
// exercise names them. Built as written and with NEVER_STORES, whose memfib
// computes each number but never stores it: the output is right, and every
// call recomputes what it asked before. The inputs that catch it: "30 1"
// (1664079 calls where 59 are made), and "46 1", which takes minutes. And
// with NO_BASE_0, whose plain recursion knows only the base case 1: from 0 (or
// from any index, through k - 2) it recurses without end, until the stack or
// the memory runs out.

#include <iostream>
#include <vector>

#include "exercise/trace.h"

int mem[100];

int recfib(int k) {
    TRACE_CALL("recfib", k);
#ifdef NO_BASE_0
    if (k == 1) return TRACE_RETURN(k);
#else
    if (k < 2) return TRACE_RETURN(k);
#endif
    return TRACE_RETURN(recfib(k - 1) + recfib(k - 2));
}

int memfib(int k) {
    TRACE_CALL("memfib", k);
    if (mem[k] != -1) {
        TRACE(hit("mem", 0, k, mem[k]));
        return TRACE_RETURN(mem[k]);
    }
    int f = k;
    if (k < 2) {
        TRACE(cell("mem", 0, k, f, "base"));
    } else {
        f = memfib(k - 1) + memfib(k - 2);
        TRACE(cell("mem", 0, k, f, "sum", {0, k - 1}, {0, k - 2}));
    }
#ifndef NEVER_STORES
    mem[k] = f;
#endif
    return TRACE_RETURN(f);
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
    return T[k];
}

int main() {
    int n = 0, choice = 0;
    std::cout << "Enter the value for n" << std::endl;
    std::cin >> n;
    for (int k = 0; k <= n; ++k) mem[k] = -1;
    std::cout << "Enter your choice\n1. Memoization\n2. Tabulation\notherwise Recursion\n";
    std::cin >> choice;
    if (choice == 1) {
        TRACE(round("memoization"));
        TRACE(table("mem", 1, n + 1));
        std::cout << "Fibonacci of " << n << " using Memoization is " << memfib(n) << std::endl;
    } else if (choice == 2) {
        TRACE(round("tabulation"));
        std::cout << "Fibonacci of " << n << " using Tabulation is " << tabfib(n) << std::endl;
    } else {
        TRACE(round("recursion"));
        std::cout << "Fibonacci of " << n << " using Recursion is " << recfib(n) << std::endl;
    }
}

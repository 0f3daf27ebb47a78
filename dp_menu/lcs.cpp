// subsequence_menu: reads two words and prints the length of their longest
// common subsequence. Equal words are answered at once with their length; any
// other pair goes through a menu that picks memoization, tabulation or, for every
// other choice, plain recursion. Every strategy takes both words by value, so each
// call, recursive ones included, works on its own copies.
//
// Limits: memoization uses the fixed 100 x 100 `memo` (words of at most 99
// characters), recursion by the stack the process has and by the memory its
// copies of the words take, and the tabulation table lives on the heap within
// the shared memory budget. Input beyond a limit is refused with one line.

#include <iostream>
#include <string>
#include <vector>

#include "common/guard.h"
#include "common/table_storage.h"
#include "common/trace.h"

int memo[100][100];  // memo[i][j]: LCS of the first i and first j characters, -1 while unknown
constexpr int kMemoSide = 100;

// Stack one level of memlcs and of reclcs takes, with a margin, in the
// optimised, unoptimised and AddressSanitizer builds (measured: see docs/robustness.md).
// The traced build's frames hold its trace points too (measured the same way;
// docs/robustness.md).
constexpr std::size_t kMemlcsFrameBytes =
    TRACE_FRAME_BOUND(guard::frame_bound(352, 416, 1024), guard::frame_bound(448, 832, 2048));
constexpr std::size_t kReclcsFrameBytes =
    TRACE_FRAME_BOUND(guard::frame_bound(352, 416, 960), guard::frame_bound(384, 832, 1920));

int maxi(int a, int b) { return a > b ? a : b; }

int reclcs(std::string X, std::string Y, int i, int j) {
    TRACE_CALL("reclcs", i, j);
    if (i == 0 || j == 0) return TRACE_RETURN(0);
    if (X[i - 1] == Y[j - 1]) return TRACE_RETURN(reclcs(X, Y, i - 1, j - 1) + 1);
    int left = reclcs(X, Y, i, j - 1);  // (i, j-1) is explored before (i-1, j)
    return TRACE_RETURN(maxi(reclcs(X, Y, i - 1, j), left));
}

int memlcs(std::string X, std::string Y, int i, int j) {
    TRACE_CALL("memlcs", i, j);
    if (memo[i][j] != -1) {
        TRACE(hit("memo", i, j, memo[i][j]));
        return TRACE_RETURN(memo[i][j]);
    }
    if (i == 0 || j == 0) {
        memo[i][j] = 0;
        TRACE(cell("memo", i, j, memo[i][j], "base"));
    } else if (X[i - 1] == Y[j - 1]) {
        memo[i][j] = memlcs(X, Y, i - 1, j - 1) + 1;
        TRACE(cell("memo", i, j, memo[i][j], "match", {i - 1, j - 1}));
    } else {
        int left = memlcs(X, Y, i, j - 1);
        memo[i][j] = maxi(memlcs(X, Y, i - 1, j), left);
        TRACE(cell("memo", i, j, memo[i][j], "max", {i, j - 1}, {i - 1, j}));
    }
    return TRACE_RETURN(memo[i][j]);
}

int tablcs(std::string X, std::string Y, int n, int m) {
    const std::size_t width = static_cast<std::size_t>(m) + 1;
    table_storage::Table<int> T((static_cast<std::size_t>(n) + 1) * width);  // row i starts at i * width
    TRACE(table("T", n + 1, m + 1));
    TRACE(labels("T", "row", 1, X));
    TRACE(labels("T", "col", 1, Y));
    for (int i = 0; i <= n; ++i) {
        T[i * width] = 0;
        TRACE(cell("T", i, 0, 0, "base"));
    }
    for (int j = 0; j <= m; ++j) {
        T[j] = 0;
        TRACE(cell("T", 0, j, 0, "base"));
    }
    for (int i = 1; i <= n; ++i) {
        const int* above = &T[(i - 1) * width];
        int* row = &T[i * width];
        const char x = X[i - 1];
        for (int j = 1; j <= m; ++j) {
            row[j] = x == Y[j - 1] ? above[j - 1] + 1 : maxi(above[j], row[j - 1]);
            TRACE_IF(x == Y[j - 1], cell("T", i, j, row[j], "match", {i - 1, j - 1}));
            TRACE_IF(x != Y[j - 1], cell("T", i, j, row[j], "max", {i - 1, j}, {i, j - 1}));
        }
    }
    TRACE(answer("T", n, m));
    return T[n * width + m];
}

int main() {
    std::ios::sync_with_stdio(false);
    std::string first, second;
    std::cout << "Input first string\n";
    std::cin >> first;
    std::cout << "Input second string\n";
    std::cin >> second;
    if (!guard::lengths_fit_int(first, second)) return 0;
    const int n = static_cast<int>(first.size());
    const int m = static_cast<int>(second.size());

    if (first == second) {
        std::cout << "The strings are same so length of longest subsequence string is: " << n << std::endl;
        return 0;
    }

    std::cout << "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";
    int choice = 0;  // stays 0 when no choice can be read, which selects recursion
    std::cin >> choice;

    // Each length is computed before its sentence is written, so that a refusal
    // of memory found during the computation stands in the sentence's place.
    if (choice == 1) {
        TRACE(round("memoization"));
        if (!guard::memo_serves_words(n, m, kMemoSide, kMemlcsFrameBytes)) return 0;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= m; ++j) memo[i][j] = -1;
        TRACE(table("memo", n + 1, m + 1));
        TRACE(labels("memo", "row", 1, first));
        TRACE(labels("memo", "col", 1, second));
        const int length = memlcs(first, second, n, m);
        TRACE(answer("memo", n, m));
        std::cout << "The length of longest subsequence string using memoization is: " << length << std::endl;
    } else if (choice == 2) {
        TRACE(round("tabulation"));
        if (!guard::table_serves_words(n, m)) return 0;
        const guard::MemoryUse table("the tabulation table",
                                     guard::bytes_of((n + 1LL) * (m + 1LL), sizeof(int)));
        const int length = tablcs(first, second, n, m);
        std::cout << "The length of longest subsequence string using tabulation is: " << length << std::endl;
    } else {
        TRACE(round("recursion"));
        if (!guard::recursion_serves_words(n, m, kReclcsFrameBytes)) return 0;
        const guard::MemoryUse copies("the copies of the words that every level of the recursion makes",
                                      guard::bytes_of(n + m + 1LL, n + m + 2ULL));
        const int length = reclcs(first, second, n, m);
        std::cout << "The length of longest subsequence string using recursion is: " << length << std::endl;
    }
    return 0;
}

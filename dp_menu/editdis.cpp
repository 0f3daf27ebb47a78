// edit_distance_menu: reads two words and prints their edit distance, the least
// number of single-character insertions, deletions and replacements that turn
// the first word into the second. A menu picks memoization, tabulation or, for
// every other choice, plain recursion; unlike the subsequence program there is no
// shortcut for equal words, so the menu is always shown. Every strategy takes
// both words by value, so each call, recursive ones included, works on its own
// copies.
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

int memo[100][100];  // memo[i][j]: distance of the first i and first j characters, -1 while unknown
constexpr int kMemoSide = 100;

// Stack one level of memeD and of receD takes, with a margin, in the
// optimised, unoptimised and AddressSanitizer builds (measured: see docs/robustness.md).
// The traced build's frames hold its trace points too (measured the same way;
// docs/robustness.md).
constexpr std::size_t kMemeDFrameBytes =
    TRACE_FRAME_BOUND(guard::frame_bound(448, 544, 1280), guard::frame_bound(544, 1088, 2560));
constexpr std::size_t kReceDFrameBytes =
    TRACE_FRAME_BOUND(guard::frame_bound(416, 544, 1088), guard::frame_bound(448, 1088, 2176));

int mini(int a, int b, int c) {
    if (a < b) return a < c ? a : c;
    return b < c ? b : c;
}

// The three sub-distances are computed replace, delete, insert, and handed to
// mini as insert, delete, replace.
int receD(std::string X, std::string Y, int i, int j) {
    TRACE_CALL("receD", i, j);
    if (i == 0) return TRACE_RETURN(j);
    if (j == 0) return TRACE_RETURN(i);
    if (X[i - 1] == Y[j - 1]) return TRACE_RETURN(receD(X, Y, i - 1, j - 1));
    const int replace = receD(X, Y, i - 1, j - 1);
    const int remove = receD(X, Y, i - 1, j);
    const int insert = receD(X, Y, i, j - 1);
    return TRACE_RETURN(1 + mini(insert, remove, replace));
}

int memeD(std::string X, std::string Y, int i, int j) {
    TRACE_CALL("memeD", i, j);
    if (memo[i][j] != -1) {
        TRACE(hit("memo", i, j, memo[i][j]));
        return TRACE_RETURN(memo[i][j]);
    }
    if (i == 0) {
        memo[i][j] = j;
        TRACE(cell("memo", i, j, memo[i][j], "base"));
    } else if (j == 0) {
        memo[i][j] = i;
        TRACE(cell("memo", i, j, memo[i][j], "base"));
    } else if (X[i - 1] == Y[j - 1]) {
        memo[i][j] = memeD(X, Y, i - 1, j - 1);
        TRACE(cell("memo", i, j, memo[i][j], "match", {i - 1, j - 1}));
    } else {
        const int replace = memeD(X, Y, i - 1, j - 1);
        const int remove = memeD(X, Y, i - 1, j);
        const int insert = memeD(X, Y, i, j - 1);
        memo[i][j] = 1 + mini(insert, remove, replace);
        TRACE(cell("memo", i, j, memo[i][j], "min", {i - 1, j - 1}, {i - 1, j}, {i, j - 1}));
    }
    return TRACE_RETURN(memo[i][j]);
}

int tabeD(std::string X, std::string Y, int n, int m) {
    const std::size_t width = static_cast<std::size_t>(m) + 1;
    table_storage::Table<int> T((static_cast<std::size_t>(n) + 1) * width);  // row i starts at i * width
    TRACE(table("T", n + 1, m + 1));
    TRACE(labels("T", "row", 1, X));
    TRACE(labels("T", "col", 1, Y));
    for (int i = 0; i <= n; ++i) {
        T[i * width] = i;
        TRACE(cell("T", i, 0, i, "base"));
    }
    for (int j = 0; j <= m; ++j) {
        T[j] = j;
        TRACE(cell("T", 0, j, j, "base"));
    }
    for (int i = 1; i <= n; ++i) {
        const int* above = &T[(i - 1) * width];
        int* row = &T[i * width];
        const char x = X[i - 1];
        for (int j = 1; j <= m; ++j) {
            row[j] = x == Y[j - 1] ? above[j - 1] : 1 + mini(row[j - 1], above[j], above[j - 1]);
            TRACE_IF(x == Y[j - 1], cell("T", i, j, row[j], "match", {i - 1, j - 1}));
            TRACE_IF(x != Y[j - 1], cell("T", i, j, row[j], "min", {i, j - 1}, {i - 1, j}, {i - 1, j - 1}));
        }
    }
    TRACE(answer("T", n, m));
    return T[n * width + m];
}

int main() {
    std::ios::sync_with_stdio(false);
    std::string first, second;
    std::cout << "Enter 2 strings: " << std::endl;
    std::cin >> first >> second;
    if (!guard::lengths_fit_int(first, second)) return 0;
    const int n = static_cast<int>(first.size());
    const int m = static_cast<int>(second.size());

    std::cout << "Enter your choice\n1.Memoization\n2.Tabulation\nelse. recursion\n" << std::endl;
    int choice = 0;  // stays 0 when no choice can be read, which selects recursion
    std::cin >> choice;

    // Each distance is computed before its sentence is written, so that a
    // refusal of memory found during the computation stands in the sentence's place.
    const std::string sentence = "The minimum elem to be inserted, deleted or replaced using ";
    if (choice == 1) {
        TRACE(round("memoization"));
        if (!guard::memo_serves_words(n, m, kMemoSide, kMemeDFrameBytes)) return 0;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= m; ++j) memo[i][j] = -1;
        TRACE(table("memo", n + 1, m + 1));
        TRACE(labels("memo", "row", 1, first));
        TRACE(labels("memo", "col", 1, second));
        const int distance = memeD(first, second, n, m);
        TRACE(answer("memo", n, m));
        std::cout << sentence << "memoization is:" << distance << std::endl;
    } else if (choice == 2) {
        TRACE(round("tabulation"));
        if (!guard::table_serves_words(n, m)) return 0;
        const guard::MemoryUse table("the tabulation table",
                                     guard::bytes_of((n + 1LL) * (m + 1LL), sizeof(int)));
        const int distance = tabeD(first, second, n, m);
        std::cout << sentence << "tabulation is:" << distance << std::endl;
    } else {
        TRACE(round("recursion"));
        if (!guard::recursion_serves_words(n, m, kReceDFrameBytes)) return 0;
        const guard::MemoryUse copies("the copies of the words that every level of the recursion makes",
                                      guard::bytes_of(n + m + 1LL, n + m + 2ULL));
        const int distance = receD(first, second, n, m);
        std::cout << sentence << "recursion is:" << distance << std::endl;
    }
    return 0;
}

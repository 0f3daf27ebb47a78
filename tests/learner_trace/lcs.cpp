// A learner's solution of subsequence_menu with trace points, as the guide
// suggests writing them: memoization names its rules and the cells it read,
// tabulation names the cells read only, and its base cells nothing at all.
// Equal words are answered and the program ends by exit().

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "exercise/trace.h"

// Finds the length of the longest common subsequence of two words in one of three ways, chosen
// from a menu. In all three, i and j are prefix lengths, so the characters compared are at i - 1
// and j - 1. main sizes this shared table before memlcs runs; tablcs builds its own and reclcs
// keeps none.
std::vector<std::vector<int>> memo;

// Equal last letters add 1 to the answer for both shorter prefixes; otherwise the better of
// dropping one letter wins. For "ab" and "ca", (2, 2) differs, (2, 1) gives 0 and (1, 2) matches
// on 'a', so the result is 1.
int reclcs(const std::string& X, const std::string& Y, int i, int j) {
    TRACE_CALL("reclcs", i, j);
    if (i == 0 || j == 0) return TRACE_RETURN(0);
    if (X[i - 1] == Y[j - 1]) return TRACE_RETURN(reclcs(X, Y, i - 1, j - 1) + 1);
    int left = reclcs(X, Y, i, j - 1);
    int up = reclcs(X, Y, i - 1, j);
    return TRACE_RETURN(left > up ? left : up);
}

int memlcs(const std::string& X, const std::string& Y, int i, int j) {
    TRACE_CALL("memlcs", i, j);
    // This test precedes the base case, so a base cell is filled once and hit afterwards. With
    // "ab" and "ca", (0, 1) is filled below (1, 1), then hit from (1, 2).
    if (memo[i][j] != -1) {
        TRACE(hit("memo", i, j, memo[i][j]));
        return TRACE_RETURN(memo[i][j]);
    }
    if (i == 0 || j == 0) {
        memo[i][j] = 0;
        TRACE(cell("memo", i, j, 0, "base"));
    } else if (X[i - 1] == Y[j - 1]) {
        memo[i][j] = memlcs(X, Y, i - 1, j - 1) + 1;
        TRACE(cell("memo", i, j, memo[i][j], "match", {i - 1, j - 1}));
    } else {
        // The order of these two calls fixes the order of the traced events, though not the
        // length.
        int left = memlcs(X, Y, i, j - 1);
        int up = memlcs(X, Y, i - 1, j);
        memo[i][j] = left > up ? left : up;
        TRACE(cell("memo", i, j, memo[i][j], "max", {i, j - 1}, {i - 1, j}));
    }
    return TRACE_RETURN(memo[i][j]);
}

int tablcs(const std::string& X, const std::string& Y) {
    const std::size_t n = X.size(), m = Y.size();
    std::vector<std::vector<int>> T(n + 1, std::vector<int>(m + 1, 0));
    TRACE(table("T", n + 1, m + 1));
    TRACE(labels("T", "row", 1, X));
    TRACE(labels("T", "col", 1, Y));
    // Going row by row, the cells above, to the left and diagonally before are final when read.
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            if (i == 0 || j == 0) {
                TRACE(cell("T", i, j, 0));
            } else if (X[i - 1] == Y[j - 1]) {
                T[i][j] = T[i - 1][j - 1] + 1;
                TRACE(cell("T", i, j, T[i][j], {i - 1, j - 1}));
            } else {
                T[i][j] = T[i - 1][j] > T[i][j - 1] ? T[i - 1][j] : T[i][j - 1];
                TRACE(cell("T", i, j, T[i][j], {i - 1, j}, {i, j - 1}));
            }
        }
    }
    TRACE(answer("T", n, m));
    return T[n][m];
}

int main() {
    std::string X, Y;
    std::cout << "Input first string\n";
    std::cin >> X;
    std::cout << "Input second string\n";
    std::cin >> Y;
    const int n = static_cast<int>(X.size()), m = static_cast<int>(Y.size());
    if (X == Y) {
        std::cout << "The strings are same so length of longest subsequence string is: " << n << std::endl;
        // std::exit leaves main without destroying its locals, so the last trace line cannot
        // depend on them.
        std::exit(0);
    }
    std::cout << "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";
    int choice = 0;
    // A failed read leaves 0 here, which selects recursion.
    std::cin >> choice;
    if (choice == 1) {
        TRACE(round("memoization"));
        // The mark for an unfilled cell is -1 because 0 is a valid length.
        memo.assign(X.size() + 1, std::vector<int>(Y.size() + 1, -1));
        TRACE(table("memo", n + 1, m + 1));
        TRACE(labels("memo", "row", 1, X));
        TRACE(labels("memo", "col", 1, Y));
        const int length = memlcs(X, Y, n, m);
        TRACE(answer("memo", n, m));
        std::cout << "The length of longest subsequence string using memoization is: " << length << std::endl;
    } else if (choice == 2) {
        TRACE(round("tabulation"));
        std::cout << "The length of longest subsequence string using tabulation is: " << tablcs(X, Y) << std::endl;
    } else {
        TRACE(round("recursion"));
        std::cout << "The length of longest subsequence string using recursion is: " << reclcs(X, Y, n, m)
                  << std::endl;
    }
    return 0;
}

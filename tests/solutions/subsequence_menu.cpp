// A learner's subsequence_menu with trace points: the three strategies as the
// exercise names them, each reporting its steps. Built as written and with
// MATCH_FROM_ABOVE, whose tabulation takes T[i-1][j] + 1 where the characters
// match (T[i-1][j-1] + 1 is the rule). The input that catches it:
// "aa a 2" (T[2][1] becomes 2; the right length is 1). Two more faults are right
// on short words and show only on long ones, the scale tier's: TABLE_PER_ROW keeps
// a copy of the whole table after each row (memory as the cube of the length),
// COLUMN_SCAN finds T[i-1][j] as the largest value of the column above by a scan
// (time as the cube).

#include <iostream>
#include <string>
#include <vector>

#include "exercise/trace.h"

int memo[100][100];

int reclcs(std::string X, std::string Y, int i, int j) {
    TRACE_CALL("reclcs", i, j);
    if (i == 0 || j == 0) return TRACE_RETURN(0);
    if (X[i - 1] == Y[j - 1]) return TRACE_RETURN(reclcs(X, Y, i - 1, j - 1) + 1);
    int left = reclcs(X, Y, i, j - 1);
    int up = reclcs(X, Y, i - 1, j);
    return TRACE_RETURN(left > up ? left : up);
}

int memlcs(std::string X, std::string Y, int i, int j) {
    TRACE_CALL("memlcs", i, j);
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
        int left = memlcs(X, Y, i, j - 1);
        int up = memlcs(X, Y, i - 1, j);
        memo[i][j] = left > up ? left : up;
        TRACE(cell("memo", i, j, memo[i][j], "max", {i, j - 1}, {i - 1, j}));
    }
    return TRACE_RETURN(memo[i][j]);
}

int tablcs(std::string X, std::string Y, int n, int m) {
    std::vector<std::vector<int>> T(n + 1, std::vector<int>(m + 1, 0));
    TRACE(table("T", n + 1, m + 1));
#ifdef TABLE_PER_ROW
    std::vector<std::vector<std::vector<int>>> rows_so_far;  // the table as it stood after each row
#endif
    for (int i = 0; i <= n; ++i) TRACE(cell("T", i, 0, 0, "base"));
    for (int j = 0; j <= m; ++j) TRACE(cell("T", 0, j, 0, "base"));
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            if (X[i - 1] == Y[j - 1]) {
#ifdef MATCH_FROM_ABOVE
                T[i][j] = T[i - 1][j] + 1;
                TRACE(cell("T", i, j, T[i][j], "match", {i - 1, j}));
#else
                T[i][j] = T[i - 1][j - 1] + 1;
                TRACE(cell("T", i, j, T[i][j], "match", {i - 1, j - 1}));
#endif
            } else {
#ifdef COLUMN_SCAN
                int up = 0;
                for (int k = 0; k < i; ++k) up = T[k][j] > up ? T[k][j] : up;
                T[i][j] = up > T[i][j - 1] ? up : T[i][j - 1];
#else
                T[i][j] = T[i - 1][j] > T[i][j - 1] ? T[i - 1][j] : T[i][j - 1];
#endif
                TRACE(cell("T", i, j, T[i][j], "max", {i - 1, j}, {i, j - 1}));
            }
        }
#ifdef TABLE_PER_ROW
        rows_so_far.push_back(T);
#endif
    }
#ifdef TABLE_PER_ROW
    if (!rows_so_far.empty()) return rows_so_far.back()[n][m];
#endif
    return T[n][m];
}

int main() {
    std::string first, second;
    std::cout << "Input first string\n";
    std::cin >> first;
    std::cout << "Input second string\n";
    std::cin >> second;
    int n = static_cast<int>(first.size()), m = static_cast<int>(second.size());
    if (first == second) {
        std::cout << "The strings are same so length of longest subsequence string is: " << n << std::endl;
        return 0;
    }
    std::cout << "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";
    int choice = 0;
    std::cin >> choice;
    if (choice == 1) {
        TRACE(round("memoization"));
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= m; ++j) memo[i][j] = -1;
        TRACE(table("memo", n + 1, m + 1));
        int length = memlcs(first, second, n, m);
        std::cout << "The length of longest subsequence string using memoization is: " << length << std::endl;
    } else if (choice == 2) {
        TRACE(round("tabulation"));
        int length = tablcs(first, second, n, m);
        std::cout << "The length of longest subsequence string using tabulation is: " << length << std::endl;
    } else {
        TRACE(round("recursion"));
        int length = reclcs(first, second, n, m);
        std::cout << "The length of longest subsequence string using recursion is: " << length << std::endl;
    }
    return 0;
}

// A learner's subsequence_menu with trace points whose table has no border
// row or column: T[i][j] is the length for the first i+1 and j+1 characters,
// one table for every choice of the menu. Its edges are filled as if a match
// there were the whole story (1 when the characters match, else 0), without
// carrying what lies before them. The input that catches it: "ab a 2" (the
// length is 1; the faulty first column gives 0 for "ab").

#include <iostream>
#include <string>
#include <vector>

#include "exercise/trace.h"

int lcs(const std::string& X, const std::string& Y) {
    int n = X.size(), m = Y.size();
    if (n == 0 || m == 0) return 0;
    std::vector<std::vector<int>> T(n, std::vector<int>(m));
    TRACE(table("T", n, m));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (i == 0 || j == 0) {
                T[i][j] = X[i] == Y[j] ? 1 : 0;
                TRACE(cell("T", i, j, T[i][j]));  // an edge: no cell before it
            } else if (X[i] == Y[j]) {
                T[i][j] = T[i - 1][j - 1] + 1;
                TRACE(cell("T", i, j, T[i][j], "match", {i - 1, j - 1}));
            } else {
                T[i][j] = T[i - 1][j] > T[i][j - 1] ? T[i - 1][j] : T[i][j - 1];
                TRACE(cell("T", i, j, T[i][j], "max", {i - 1, j}, {i, j - 1}));
            }
        }
    }
    return T[n - 1][m - 1];
}

int main() {
    std::string first, second;
    std::cout << "Input first string\n";
    std::cin >> first;
    std::cout << "Input second string\n";
    std::cin >> second;
    if (first == second) {
        std::cout << "The strings are same so length of longest subsequence string is: " << first.size() << std::endl;
        return 0;
    }
    std::cout << "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";
    int choice = 0;
    std::cin >> choice;
    const char* way = choice == 1 ? "memoization" : choice == 2 ? "tabulation" : "recursion";
    std::cout << "The length of longest subsequence string using " << way << " is: " << lcs(first, second) << std::endl;
}

// A learner's edit_distance_menu with trace points: one table serves every
// choice of the menu. Built as written and with BASE_ROW_AT_0, which leaves
// the base row T[0][j] at 0 (it is j: j insertions). The input that catches
// it: "a ab 2" (the distance is 1; the faulty table gives 0). With TABLE_PER_ROW
// it keeps a copy of the whole table after each row: right, and memory as the
// cube of the length, which only the scale tier's long words show.

#include <iostream>
#include <string>
#include <vector>

#include "exercise/trace.h"

int distance(const std::string& X, const std::string& Y) {
    int n = static_cast<int>(X.size()), m = static_cast<int>(Y.size());
    std::vector<std::vector<int>> T(n + 1, std::vector<int>(m + 1, 0));
    TRACE(table("T", n + 1, m + 1));
#ifdef TABLE_PER_ROW
    std::vector<std::vector<std::vector<int>>> rows_so_far;  // the table as it stood after each row
#endif
    for (int i = 0; i <= n; ++i) {
        T[i][0] = i;
        TRACE(cell("T", i, 0, i, "base"));
    }
#ifndef BASE_ROW_AT_0
    for (int j = 0; j <= m; ++j) {
        T[0][j] = j;
        TRACE(cell("T", 0, j, j, "base"));
    }
#endif
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            if (X[i - 1] == Y[j - 1]) {
                T[i][j] = T[i - 1][j - 1];
                TRACE(cell("T", i, j, T[i][j], "match", {i - 1, j - 1}));
            } else {
                int best = T[i][j - 1];
                if (T[i - 1][j] < best) best = T[i - 1][j];
                if (T[i - 1][j - 1] < best) best = T[i - 1][j - 1];
                T[i][j] = 1 + best;
                TRACE(cell("T", i, j, T[i][j], "min", {i, j - 1}, {i - 1, j}, {i - 1, j - 1}));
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
    std::cout << "Enter 2 strings: " << std::endl;
    std::cin >> first >> second;
    std::cout << "Enter your choice\n1.Memoization\n2.Tabulation\nelse. recursion\n" << std::endl;
    int choice = 0;
    std::cin >> choice;
    const char* way = choice == 1 ? "memoization" : choice == 2 ? "tabulation" : "recursion";
    int d = distance(first, second);
    std::cout << "The minimum elem to be inserted, deleted or replaced using " << way << " is:" << d << std::endl;
}

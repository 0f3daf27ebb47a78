// island_tally: reads a grid of 5 rows and 4 columns of water (0) and land (1)
// and prints the number of islands, counted by their top-left corners: a land
// cell starts an island when the cells to its left and above it are water, a
// neighbour beyond the top or left edge counting as water.
//
// This is not a flood fill, and the difference is deliberate: a filled
// rectangle counts once, an island of another shape once per such corner.
// The top-left cell is added to the count as it stands, so a 2 there adds 2;
// anywhere else only a cell equal to 1 starts an island, while any value
// other than 0 keeps the cells to its right and below from starting one.
// Cells that cannot be read are 0.

#include <iostream>

#include "common/guard.h"
#include "common/trace.h"

constexpr int kRows = 5;
constexpr int kColumns = 4;

int islandCount(int grid[][kColumns]) {
    int count = grid[0][0];  // no left or upper neighbour
    TRACE(count(count));
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            if (i == 0 && j == 0) continue;
            const bool waterLeft = j == 0 || grid[i][j - 1] == 0;
            const bool waterAbove = i == 0 || grid[i - 1][j] == 0;
            if (grid[i][j] == 1 && waterLeft && waterAbove) {
                TRACE(corner(i, j));
                count = guard::checked_add(count, 1, "the island count");  // the top-left cell may be huge
                TRACE(count(count));
            }
        }
    }
    return count;
}

int main() {
    std::ios::sync_with_stdio(false);
    int grid[kRows][kColumns] = {};
    TRACE(table("grid", kRows, kColumns));
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            std::cin >> grid[i][j];
            TRACE(cell("grid", i, j, grid[i][j], "input"));
        }
    }
    std::cout << islandCount(grid) << std::endl;
    return 0;
}

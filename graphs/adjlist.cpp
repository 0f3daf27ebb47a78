// matrix_links: builds a fixed undirected graph of five vertices in a 5 x 5
// adjacency matrix (edges 0-1, 0-2, 1-2, 3-1), prints the matrix, then prints
// for every vertex the vertices its row connects it to. It reads no input, so
// every run prints the same ten lines. Vertex 4 takes part in no edge; its
// row is all zeros and its line of neighbours is empty, yet still printed.

#include <iostream>

#include "common/trace.h"

constexpr int kSide = 5;

// This addEdge works on the matrix: an undirected edge sets both [u][v] and [v][u].
void addEdge(int matrix[][kSide], int u, int v) {
    TRACE(edge(u, v));
    matrix[u][v] = 1;
    TRACE(cell("adj", u, v, 1, "fixed"));
    matrix[v][u] = 1;
    TRACE(cell("adj", v, u, 1, "fixed"));
}

void connected(int matrix[][kSide]) {
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j)
            if (matrix[i][j] == 1) {
                std::cout << j << " ";
                TRACE(neighbour(i, j));
            }
        std::cout << std::endl;
    }
}

int main() {
    std::ios::sync_with_stdio(false);
    int matrix[kSide][kSide];
    const int last = 4;  // the highest vertex number; the loops include it
    TRACE(table("adj", kSide, kSide));
    for (int i = 0; i <= last; ++i) {
        for (int j = 0; j <= last; ++j) {
            matrix[i][j] = 0;
            TRACE(cell("adj", i, j, 0, "zero"));
        }
    }
    addEdge(matrix, 0, 1);
    addEdge(matrix, 0, 2);
    addEdge(matrix, 1, 2);
    addEdge(matrix, 3, 1);
    for (int i = 0; i <= last; ++i) {
        for (int j = 0; j <= last; ++j) std::cout << matrix[i][j] << "\t";
        std::cout << std::endl;
    }
    connected(matrix);
    return 0;
}

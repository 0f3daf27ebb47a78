// A learner's depth_walk with trace points: the graph read into adjacency
// lists, listed, and walked depth-first from each unvisited vertex. Built as
// written and with NEIGHBOURS_REVERSED, which walks each list from its end, as
// a stack of neighbours pushed in their order would. The input that catches it:
// "3 2 0 1 0 2" (0 1 2 is the walk; the faulty one goes 0 2 1).

#include <iostream>
#include <vector>

#include "exercise/trace.h"

void DFS(const std::vector<std::vector<int>>& adj, int u, std::vector<bool>& visited) {
    visited[u] = true;
    std::cout << u << " ";
    TRACE(visit(u));
#ifdef NEIGHBOURS_REVERSED
    for (int k = static_cast<int>(adj[u].size()) - 1; k >= 0; --k) {
        int w = adj[u][k];
#else
    for (int w : adj[u]) {
#endif
        if (!visited[w]) DFS(adj, w, visited);
    }
    TRACE(pop(u));
}

int main() {
    int V = 0, E = 0;
    std::cout << "Enter num of vertices: ";
    std::cin >> V;
    std::cout << "Enter the num of edges: ";
    std::cin >> E;
    if (E > (static_cast<long long>(V) * V - 1) / 2) {
        std::cout << "Edges cannot be more than (v*v-1)/2\n";
        return 0;
    }
    std::cout << "Enter from and to edges\n";
    std::vector<std::vector<int>> adj(V);
    for (int k = 0; k < E; ++k) {
        int u = 0, v = 0;
        std::cin >> u >> v;
        adj[u].push_back(v);
        adj[v].push_back(u);
    }
    std::cout << std::endl << "The contents of graph\n";
    for (int u = 0; u < V; ++u) {
        for (int w : adj[u]) std::cout << w << " ";
        std::cout << std::endl;
    }
    std::vector<bool> visited(V);
    int count = 0;
    for (int i = 0; i < V; ++i) {
        if (!visited[i]) {
            TRACE(component(count + 1, i));
            DFS(adj, i, visited);
            ++count;
        }
    }
    std::cout << "\nSeparate component count: " << count << std::endl;
}

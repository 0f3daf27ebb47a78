// A learner's solution of breadth_walk with trace points named as the
// collection names them: the graph as it is read, then each component's walk,
// every vertex marked and queued when first met and visited as it leaves.

#include <iostream>
#include <queue>
#include <vector>

#include "exercise/trace.h"

int main() {
    int V = 0, E = 0;
    std::cout << "Enter num of vertices: ";
    std::cin >> V;
    std::cout << "Enter the num of edges: ";
    std::cin >> E;
    std::cout << "Enter from and to edges\n";
    TRACE(graph(V, E));
    std::vector<std::vector<int>> adj(V);
    for (int k = 0; k < E; ++k) {
        int u = 0, v = 0;
        std::cin >> u >> v;
        adj[u].push_back(v);
        adj[v].push_back(u);
        TRACE(edge(u, v));
    }
    std::cout << "\nThe contents of graph\n";
    for (const std::vector<int>& list : adj) {
        for (int w : list) std::cout << w << " ";
        std::cout << "\n";
    }
    std::cout << "BFS traversal of the graph\n";
    std::vector<bool> visited(V, false);
    int count = 0;
    for (int s = 0; s < V; ++s) {
        if (visited[s]) continue;
        TRACE(component(++count, s));
        std::queue<int> q;
        visited[s] = true;
        q.push(s);
        TRACE(push(s));
        while (!q.empty()) {
            const int u = q.front();
            q.pop();
            TRACE(visit(u));
            std::cout << u << " ";
            for (int w : adj[u]) {
                if (!visited[w]) {
                    visited[w] = true;
                    q.push(w);
                    TRACE(push(w));
                }
            }
        }
        std::cout << "\n";
    }
    std::cout << "Separate component count: " << count << "\n";
    return 0;
}

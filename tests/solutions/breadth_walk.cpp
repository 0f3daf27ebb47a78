// A learner's breadth_walk with trace points, which marks a vertex visited
// only as it leaves the queue and skips it when it leaves again: a vertex
// reached twice before its turn is queued twice, and the output is still the
// collection's. The input that shows it: "3 3 0 1 0 2 1 2" (2 is queued by 0
// and again by 1).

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
    std::cout << "BFS traversal of the graph\n";
    std::vector<bool> visited(V);
    int count = 0;
    for (int s = 0; s < V; ++s) {
        if (visited[s]) continue;
        TRACE(component(count + 1, s));
        std::queue<int> q;
        q.push(s);
        TRACE(push(s));
        while (!q.empty()) {
            int u = q.front();
            q.pop();
            if (visited[u]) continue;
            visited[u] = true;
            std::cout << u << " ";
            TRACE(visit(u));
            for (int w : adj[u]) {
                if (!visited[w]) {
                    q.push(w);
                    TRACE(push(w));
                }
            }
        }
        std::cout << std::endl;
        ++count;
    }
    std::cout << "Separate component count: " << count << std::endl;
}

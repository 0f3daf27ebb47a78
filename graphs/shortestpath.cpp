// hop_distance: reads an undirected graph and a source vertex without prompts
// and prints, on one line, the number of edges on a shortest path from the
// source to every vertex; a vertex the source cannot reach prints as
// 2147483647, the largest int. An edge count above the limit prints nothing.
//
// Breadth-first order meets every vertex first at its smallest distance, so
// each distance is set once, when the vertex enters the queue, and never lowered.

#include <climits>
#include <iostream>
#include <memory>
#include <queue>
#include <vector>

#include "common/trace.h"
#include "graphs/adjacency_list.h"

std::vector<int> shortestPath(std::vector<int> adj[], int V, int s) {
    std::vector<int> distance(V, INT_MAX);
    std::unique_ptr<bool[]> visited = std::make_unique<bool[]>(V);  // all false
    std::queue<int> q;
    distance[s] = 0;
    TRACE(distance(s, 0));
    visited[s] = true;
    q.push(s);
    TRACE(push(s));
    while (!q.empty()) {
        const int u = q.front();
        q.pop();
        TRACE(pop(u));
        for (int w : adj[u]) {
            if (!visited[w]) {
                visited[w] = true;
                distance[w] = distance[u] + 1;  // at most V - 1
                TRACE(distance(w, distance[w]));
                q.push(w);
                TRACE(push(w));
            }
        }
    }
    return distance;
}

int main() {
    std::ios::sync_with_stdio(false);
    const int V = readVertexCount(GraphInput::silent);
    std::vector<std::vector<int>> adj = emptyLists(V);
    readEdges(adj.data(), V, GraphInput::silent);
    int s = 0;
    std::cin >> s;
    if (!isVertex(s, V)) refuseNonVertex("the source vertex", s, V);
    const std::vector<int> distance = shortestPath(adj.data(), V, s);
    for (int i = 0; i < V; ++i) std::cout << distance[i] << " ";
    std::cout << std::endl;
    return 0;
}

// depth_walk: reads an undirected graph after prompts, lists its adjacency
// lists and walks every connected component depth-first, all vertices of all
// components on one line, then prints how many components there are.
//
// The walk is the recursive pre-order (a vertex, then everything reached
// through its first unvisited neighbour, then through the next, in list
// order), kept on an explicit stack of (vertex, next list position) frames:
// a chain of a million vertices would otherwise nest a million calls deep.

#include <cstddef>
#include <iostream>
#include <memory>
#include <vector>

#include "common/trace.h"
#include "graphs/adjacency_list.h"

void DFS(std::vector<int> adj[], int u, bool visited[]) {
    struct Frame {
        int vertex;
        std::size_t next;  // position in the vertex's list of the entry to look at next
    };
    std::vector<Frame> path;  // the chain of calls the recursion would have open
    visited[u] = true;
    std::cout << u << " ";
    TRACE(visit(u));
    path.push_back({u, 0});
    while (!path.empty()) {
        Frame& top = path.back();
        const std::vector<int>& list = adj[top.vertex];
        while (top.next < list.size() && visited[list[top.next]]) ++top.next;
        if (top.next == list.size()) {
            TRACE(pop(top.vertex));
            path.pop_back();
            continue;
        }
        const int w = list[top.next++];  // on return to this frame, the walk resumes after w
        visited[w] = true;
        std::cout << w << " ";
        TRACE(visit(w));
        path.push_back({w, 0});
    }
}

void DFSRec(std::vector<int> adj[], int V) {
    std::unique_ptr<bool[]> visited = std::make_unique<bool[]>(V);  // all false
    int count = 0;
    for (int i = 0; i < V; ++i) {
        if (!visited[i]) {
            TRACE(component(count + 1, i));
            DFS(adj, i, visited.get());
            ++count;
        }
    }
    std::cout << "\nSeparate component count: " << count << std::endl;
}

int main() {
    std::ios::sync_with_stdio(false);
    const int V = readVertexCount(GraphInput::prompting);
    std::vector<std::vector<int>> adj = emptyLists(V);
    readEdges(adj.data(), V, GraphInput::prompting);
    printGraph(adj.data(), V);
    DFSRec(adj.data(), V);
    return 0;
}

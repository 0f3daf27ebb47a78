// breadth_walk: reads an undirected graph after prompts, lists its adjacency
// lists and walks every connected component breadth-first, one line per
// component, then prints how many components there are.
//
// A vertex is marked when it enters the queue, not when it leaves it, so
// repeated edges and self-loops never queue a vertex twice. Components appear
// in increasing order of their smallest vertex, each line starting with it.

#include <iostream>
#include <memory>
#include <queue>
#include <vector>

#include "common/trace.h"
#include "graphs/adjacency_list.h"

void BFS(std::vector<int> adj[], int s, bool visited[]) {
    std::queue<int> q;
    visited[s] = true;
    q.push(s);
    TRACE(push(s));
    while (!q.empty()) {
        const int u = q.front();
        q.pop();
        std::cout << u << " ";
        TRACE(visit(u));
        for (int w : adj[u]) {
            if (!visited[w]) {
                visited[w] = true;
                q.push(w);
                TRACE(push(w));
            }
        }
    }
    std::cout << std::endl;
}

void BFSDir(std::vector<int> adj[], int V) {
    std::unique_ptr<bool[]> visited = std::make_unique<bool[]>(V);  // all false
    int count = 0;
    for (int i = 0; i < V; ++i) {
        if (!visited[i]) {
            TRACE(component(count + 1, i));
            BFS(adj, i, visited.get());
            ++count;
        }
    }
    std::cout << "Separate component count: " << count << std::endl;
}

int main() {
    std::ios::sync_with_stdio(false);
    const int V = readVertexCount(GraphInput::prompting);
    std::vector<std::vector<int>> adj = emptyLists(V);
    readEdges(adj.data(), V, GraphInput::prompting);
    printGraph(adj.data(), V);
    std::cout << "BFS traversal of the graph\n";
    BFSDir(adj.data(), V);
    return 0;
}

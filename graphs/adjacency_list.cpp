// The shared graph: edge insertion, the graph input with its edge limit and
// refusals, and the listing. See adjacency_list.h for the contract.

#include "graphs/adjacency_list.h"

#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "common/guard.h"
#include "common/trace.h"

void addEdge(std::vector<int> adj[], int u, int v) {
    TRACE(edge(u, v));
    adj[u].push_back(v);
    adj[v].push_back(u);
}

namespace {

// A refusal found after a prompt without a newline starts a line of its own.
[[noreturn]] void refuseAfterPrompt(GraphInput form, const std::string& why) {
    if (form == GraphInput::prompting) std::cout << '\n';
    guard::refuse_and_exit(why);
}

}  // namespace

void refuseNonVertex(const std::string& what, int x, int V) {
    const std::string range =
        V == 0 ? ", but the graph has no vertices" : ", outside the vertices 0 to " + std::to_string(V - 1);
    guard::refuse_and_exit(what + " is " + std::to_string(x) + range);
}

int readVertexCount(GraphInput form) {
    if (form == GraphInput::prompting) std::cout << "Enter num of vertices: ";
    int V = 0;
    std::cin >> V;
    if (V < 0) refuseAfterPrompt(form, "the vertex count cannot be negative; it is " + std::to_string(V));
    if (!guard::fits_in_memory(V, sizeof(std::vector<int>)))
        refuseAfterPrompt(form, "graphs of at most " +
                                    std::to_string(guard::kMemoryBudgetBytes / sizeof(std::vector<int>)) +
                                    " vertices are served; this one has " + std::to_string(V));
    return V;
}

std::vector<std::vector<int>> emptyLists(int V) {
    const guard::MemoryUse lists("the adjacency lists", guard::bytes_of(V, sizeof(std::vector<int>)));
    return std::vector<std::vector<int>>(static_cast<std::size_t>(V));
}

void readEdges(std::vector<int> adj[], int V, GraphInput form) {
    if (form == GraphInput::prompting) std::cout << "Enter the num of edges: ";
    int E = 0;
    std::cin >> E;
    // V*V - 1 cannot overflow 64 bits for any int V, and for V = 0 the
    // truncating division gives 0.
    const long long limit = (static_cast<long long>(V) * V - 1) / 2;
    if (E > limit) {
        if (form == GraphInput::prompting) std::cout << "Edges cannot be more than (v*v-1)/2\n";
        std::exit(0);  // standard output is flushed as the process exits
    }
    if (E < 0) refuseAfterPrompt(form, "the edge count cannot be negative; it is " + std::to_string(E));
    // An edge is held once as its pair while reading and twice in the lists.
    // Pairs that cannot be read are 0 0, so without this bound the count alone
    // could fill memory with self-loops after the input has ended.
    constexpr std::size_t kEdgeBytes = sizeof(std::pair<int, int>) + 2 * sizeof(int);
    if (!guard::fits_in_memory(E, kEdgeBytes))
        refuseAfterPrompt(form, "graphs of at most " +
                                    std::to_string(guard::kMemoryBudgetBytes / kEdgeBytes) +
                                    " edges are served; this one has " + std::to_string(E));
    TRACE(graph(V, E));
    if (form == GraphInput::prompting) std::cout << "Enter from and to edges\n";
    const guard::MemoryUse memory("the edges",
                                  guard::bytes_of(E, kEdgeBytes) + guard::bytes_of(V, sizeof(int)));
    // The pairs are gathered first so that every list can be given its exact
    // size before the edges are added in input order: growing a million lists
    // one entry at a time costs more than reading the input.
    std::vector<std::pair<int, int>> edges;
    std::vector<int> degree(V);
    for (int k = 1; k <= E; ++k) {
        int u = 0, v = 0;
        std::cin >> u >> v;
        if (!isVertex(u, V)) refuseNonVertex("the first vertex of edge " + std::to_string(k), u, V);
        if (!isVertex(v, V)) refuseNonVertex("the second vertex of edge " + std::to_string(k), v, V);
        edges.emplace_back(u, v);
        ++degree[u];
        ++degree[v];
    }
    for (int u = 0; u < V; ++u) adj[u].reserve(degree[u]);
    for (auto [u, v] : edges) addEdge(adj, u, v);
}

void printGraph(const std::vector<int> adj[], int V) {
    std::cout << std::endl << "The contents of graph\n";
    for (int u = 0; u < V; ++u) {
        for (int w : adj[u]) std::cout << w << " ";
        std::cout << std::endl;
    }
}

// adjacency_list: the undirected graph shared by breadth_walk, depth_walk and
// hop_distance. The entry point owns V growable lists of int, one per vertex,
// each holding that vertex's neighbours in insertion order with repeats and
// self-loops kept; functions receive the address of the first list.
//
// The graph input reads V, the edge count E and E pairs; it either shows its
// prompts (breadth_walk, depth_walk) or stays silent (hop_distance). E above
// (V*V - 1) / 2 ends the program with status 0, after the message
// "Edges cannot be more than (v*v-1)/2" in the prompting form and silently
// otherwise. The limit is computed in 64 bits, so it is exact for every int V.
//
// Input that cannot be served (a negative count, a graph beyond the memory
// budget, an edge naming a number that is not a vertex) is refused with one
// line naming the value, nothing more is read, and the program ends with
// status 0, so no list or flag outside the V vertices is ever touched.
#pragma once

#include <string>
#include <vector>

// Appends v to u's list, then u to v's list. Both must be vertices.
void addEdge(std::vector<int> adj[], int u, int v);

enum class GraphInput { prompting, silent };

// Reads V (after its prompt in the prompting form) and returns it; refuses a
// negative V and one whose lists would not fit in the memory budget.
int readVertexCount(GraphInput form);

// The V empty lists of a graph of V vertices (V as readVertexCount returns it).
std::vector<std::vector<int>> emptyLists(int V);

// Reads E and the E pairs, then adds the edges to the V empty lists at adj
// with addEdge in input order. Ends the program on the edge limit or a refusal,
// found as soon as the value in question is read.
void readEdges(std::vector<int> adj[], int V, GraphInput form);

// Writes an empty line, "The contents of graph", then one line per vertex
// with its neighbours in list order, each followed by a space.
void printGraph(const std::vector<int> adj[], int V);

inline bool isVertex(int x, int V) { return 0 <= x && x < V; }

// Refuses a number that is not a vertex of a graph of V vertices and ends the
// program; `what` names the number in the line ("the source vertex").
[[noreturn]] void refuseNonVertex(const std::string& what, int x, int V);

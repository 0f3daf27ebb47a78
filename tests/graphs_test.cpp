// Dialogues of the graph programs, as exact bytes, and a comparison of the
// three list programs with independent computations on small random graphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::Case;
using testing_support::expect_dialogues;
using testing_support::run_clean;
using testing_support::split_lines;

// The vertex prompt is kept apart because a refused vertex count ends the dialogue before the edge
// prompt appears. kPrompts is built from it during start-up, so this definition has to stay first.
const std::string kVertexPrompt = "Enter num of vertices: ";
const std::string kPrompts = kVertexPrompt + "Enter the num of edges: ";
const std::string kEdgesPrompt = "Enter from and to edges\n";
// This message follows the second prompt on the same line, whereas a refusal at that point begins
// with a line end of its own.
const std::string kTooManyEdges = "Edges cannot be more than (v*v-1)/2\n";

// Lines of numbers, each number followed by a space, each line ended.
std::string lines_of(const std::vector<std::string>& lines) {
    // The numbers come with their trailing spaces already in the strings; an empty string becomes
    // a bare line end, as for a vertex without neighbours.
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Element u of `body` is the neighbour list of vertex u, in the order in which the edges were
// read.
std::string listing(const std::vector<std::string>& body) { return "\nThe contents of graph\n" + lines_of(body); }

std::string bfs_run(const std::vector<std::string>& body, const std::vector<std::string>& components, int count) {
    // This is the whole output of an accepted graph. Input is not echoed, so the prompts run
    // together and the listing follows the edge prompt directly.
    return kPrompts + kEdgesPrompt + listing(body) + "BFS traversal of the graph\n" + lines_of(components) +
           "Separate component count: " + std::to_string(count) + "\n";
}

std::string dfs_run(const std::vector<std::string>& body, const std::string& walk, int count) {
    // The line end before the count closes the walk line, so an empty walk still leaves an empty
    // line there. Unlike the breadth-first output, the walk has no heading.
    return kPrompts + kEdgesPrompt + listing(body) + walk + "\nSeparate component count: " + std::to_string(count) +
           "\n";
}

// ---- the shared graph input and listing ------------------------------------

// A graph of V vertices with `edges` copies of the edge 0-1 (none when V < 2),
// and what each list program prints for it.
struct RepeatedEdge {
    // Only input() may be used with edges when V < 2: body() writes to lists 0 and 1, which such a
    // graph does not have. The limit test keeps to this by using just the input of its refused
    // graphs.
    int V, edges;
    std::string input() const {
        std::string in = std::to_string(V) + " " + std::to_string(edges);
        for (int k = 0; k < edges; ++k) in += " 0 1";
        return in + "\n";
    }
    std::vector<std::string> body() const {
        std::vector<std::string> lines(V);
        // Every copy of the edge adds one entry at both ends, so three copies give vertex 0 the
        // line "1 1 1 " and vertex 1 the line "0 0 0 ".
        for (int k = 0; k < edges; ++k) lines[0] += "1 ", lines[1] += "0 ";
        return lines;
    }
    // Copies of one edge join just vertices 0 and 1, so V = 5 has 4 components whether there is 1
    // edge or 12.
    int components() const { return edges > 0 ? V - 1 : V; }
    std::string bfs() const {
        std::vector<std::string> lines;
        // Vertex 1 gets no line of its own once an edge exists, because it is already printed
        // behind 0. For V = 3 the lines are "0 1 " and "2 ".
        for (int u = 0; u < V; ++u)
            if (!(edges > 0 && u == 1)) lines.push_back(edges > 0 && u == 0 ? "0 1 " : std::to_string(u) + " ");
        return bfs_run(body(), lines, components());
    }
    std::string dfs() const {
        std::string walk;
        // Vertex 1 directly follows 0 with or without the edge, and the other vertices are
        // isolated, so the walk is 0 to V - 1 in both cases.
        for (int u = 0; u < V; ++u) walk += std::to_string(u) + " ";
        return dfs_run(body(), walk, components());
    }
};

TEST(GraphInput, EdgeLimitIsVTimesVMinusOneHalvedAcceptingItAndRefusingOneMore) {
    // Pairs of V and (V * V - 1) / 2 in integer division: V = 4 gives 15 / 2 = 7. For V = 0 the -1
    // / 2 truncates to 0, so a graph without vertices accepts zero edges and refuses one.
    const std::vector<std::pair<int, int>> limits = {{0, 0}, {1, 0}, {2, 1},  {3, 4},
                                                      {4, 7}, {5, 12}, {6, 17}, {10, 49}};
    std::vector<Case> bfs, dfs, hop;
    for (auto [V, limit] : limits) {
        const RepeatedEdge at{V, limit}, above{V, limit + 1};
        const std::string name = "V = " + std::to_string(V) + ", E = " + std::to_string(limit);
        bfs.push_back({name + " is accepted", at.input(), at.bfs()});
        dfs.push_back({name + " is accepted", at.input(), at.dfs()});
        bfs.push_back({name + " + 1 is refused", above.input(), kPrompts + kTooManyEdges});
        dfs.push_back({name + " + 1 is refused", above.input(), kPrompts + kTooManyEdges});
        // hop_distance reads a source after the edges and reports too many edges by printing
        // nothing, so its expected output is empty. Its accepted graphs are left to the
        // HopDistance tests.
        hop.push_back({name + " + 1 prints nothing", above.input() + "0\n", ""});
    }
    expect_dialogues("breadth_walk", bfs);
    expect_dialogues("depth_walk", dfs);
    expect_dialogues("hop_distance", hop);
}

TEST(GraphInput, EdgeLimitIsExactWhereVTimesVLeavesTheIntRange) {
    // 46341 * 46341 = 2147488281 > INT_MAX; the limit is 1073744140. An edge
    // count within it is then served or refused by the memory budget.
    const std::string within = "Refused: graphs of at most " +
                               testing_support::by_target("breadth_walk", "268435456", "67108864") +
                               " edges are served; this one has ";
    // For 65536 vertices the limit is (4294967296 - 1) / 2 = 2147483647, the largest int, so no
    // int edge count can exceed it. Both counts that pass the edge limit are above the memory
    // figure of either target and are refused before the edge prompt.
    expect_dialogues("breadth_walk", {
        {"one edge above the limit of 46341 vertices", "46341 1073744141", kPrompts + kTooManyEdges},
        {"the limit of 46341 vertices passes the edge limit", "46341 1073744140",
         kPrompts + "\n" + within + "1073744140\n"},
        {"every int edge count is within the limit of 65536 vertices", "65536 2147483647",
         kPrompts + "\n" + within + "2147483647\n"},
        {"a modest edge count on 46341 vertices reads its edges", "46341 1 46340 0",
         kPrompts + kEdgesPrompt + listing([] {
             // The single edge joins the last vertex to the first, so just these two of the 46341
             // lists are filled.
             std::vector<std::string> body(46341);
             body[0] = "46340 ";
             body[46340] = "0 ";
             return body;
         }()) + "BFS traversal of the graph\n" + [] {
             // The loop stops short of 46340 because that vertex is already on the line of vertex
             // 0. This leaves 46341 - 1 = 46340 lines, the count expected below.
             std::string lines = "0 46340 \n";
             for (int u = 1; u < 46340; ++u) lines += std::to_string(u) + " \n";
             return lines;
         }() + "Separate component count: 46340\n"},
    });
    expect_dialogues("hop_distance", {{"one edge above the limit, silently", "46341 1073744141 0", ""}});
}

TEST(GraphInput, ListingKeepsInsertionOrderRepeatsAndSelfLoops) {
    // An edge is appended at both of its ends, so the self-loop 1-1 puts two 1s into the list of
    // vertex 1. The traversal still prints a vertex once, whatever the list repeats.
    expect_dialogues("breadth_walk", {
        {"repeats and a self-loop stay in the lists", "3 4 0 1 0 1 1 1 2 0",
         bfs_run({"1 1 2 ", "0 0 1 1 ", "0 "}, {"0 1 2 "}, 1)},
        {"edges 0 2 then 0 1 give vertex 0 the line 2 1", "3 2 0 2 0 1",
         bfs_run({"2 1 ", "0 ", "0 "}, {"0 2 1 "}, 1)},
        {"an untouched vertex gives an empty line", "4 2 0 1 1 3",
         bfs_run({"1 ", "0 3 ", "", "1 "}, {"0 1 3 ", "2 "}, 2)},
    });
}

// Refusals are the same in both prompting programs; each ends the dialogue.
TEST(GraphInput, UnservableInputIsRefusedWithOneLineNamingTheValue) {
    // The lists of one vertex take 24 bytes on a 64-bit target and 12 on a 32-bit one,
    // whose memory budget is 1 GiB instead of 4.
    const std::string most_vertices = testing_support::by_target("breadth_walk", "178956970", "89478485");
    // A value is judged as soon as it is read, so the expected text shows how far the dialogue
    // got. Refusals after a prompt start with a line end; those about an edge do not, since the
    // edge prompt ends its line. Edges are numbered from 1 and vertices from 0. The count
    // 178956971 is one above the larger limit and so is refused on both targets.
    const std::vector<Case> cases = {
        {"a negative vertex count", "-3 0", kVertexPrompt + "\nRefused: the vertex count cannot be negative; it is -3\n"},
        {"more vertices than the memory budget holds", "178956971 0",
         kVertexPrompt + "\nRefused: graphs of at most " + most_vertices + " vertices are served; this one has 178956971\n"},
        {"a vertex count beyond int reads as the largest int", "99999999999 0",
         kVertexPrompt + "\nRefused: graphs of at most " + most_vertices + " vertices are served; this one has 2147483647\n"},
        {"a negative edge count", "3 -1", kPrompts + "\nRefused: the edge count cannot be negative; it is -1\n"},
        {"a second vertex beyond the last", "3 2 0 1 1 3",
         kPrompts + kEdgesPrompt + "Refused: the second vertex of edge 2 is 3, outside the vertices 0 to 2\n"},
        {"a negative first vertex", "3 1 -1 0",
         kPrompts + kEdgesPrompt + "Refused: the first vertex of edge 1 is -1, outside the vertices 0 to 2\n"},
        {"a first vertex equal to V, after an edge that was served", "3 2 0 1 3 0",
         kPrompts + kEdgesPrompt + "Refused: the first vertex of edge 2 is 3, outside the vertices 0 to 2\n"},
    };
    // Both programs get the same table, including the vertex limit looked up for breadth_walk, so
    // their messages must stay identical.
    expect_dialogues("breadth_walk", cases);
    expect_dialogues("depth_walk", cases);
}

TEST(GraphInput, ValuesThatCannotBeReadAreZero) {
    // A missing edge becomes the self-loop 0 0, which adds two zeros to the list of vertex 0 and
    // joins nothing. After the x the reading has failed for good: the 2 behind it is not used, and
    // the edge is 0 0 instead of 0 2.
    expect_dialogues("breadth_walk", {
        {"empty input is a graph without vertices", "", bfs_run({}, {}, 0)},
        {"a non-numeric vertex count is 0", "many", bfs_run({}, {}, 0)},
        {"a missing edge count is 0", "2", bfs_run({"", ""}, {"0 ", "1 "}, 2)},
        {"input ending inside the edges adds 0 0 for the rest", "3 2 0 1",
         bfs_run({"1 0 0 ", "0 ", ""}, {"0 1 ", "2 "}, 2)},
        {"a non-numeric vertex ends the reading with zeros", "3 2 0 1 x 2",
         bfs_run({"1 0 0 ", "0 ", ""}, {"0 1 ", "2 "}, 2)},
    });
}

// ---- breadth_walk ----------------------------------------------------------

TEST(BreadthWalk, ComponentsLineByLineInBreadthFirstOrder) {
    // Lines are ordered by the smallest vertex of the component, not by the order of the edges: in
    // "4 2 3 1 2 0" the edge 3-1 comes first, yet the line of 0 does. In the level-by-level case 0
    // queues 2 and 1, then 2 queues 3 and 1 queues 4, which gives 0 2 1 3 4.
    expect_dialogues("breadth_walk", {
        {"the five-vertex example", "5 3 0 1 0 2 3 4\n",
         bfs_run({"1 2 ", "0 ", "0 ", "4 ", "3 "}, {"0 1 2 ", "3 4 "}, 2)},
        {"neighbours in insertion order, level by level", "5 4 0 2 0 1 2 3 1 4",
         bfs_run({"2 1 ", "0 4 ", "0 3 ", "2 ", "1 "}, {"0 2 1 3 4 "}, 1)},
        {"breadth-first on the tree 0-1, 0-2, 1-3", "4 3 0 1 0 2 1 3",
         bfs_run({"1 2 ", "0 3 ", "0 ", "1 "}, {"0 1 2 3 "}, 1)},
        {"V = 0: no component line, count 0", "0 0", bfs_run({}, {}, 0)},
        {"V = 1: one component holding 0", "1 0", bfs_run({""}, {"0 "}, 1)},
        {"no edges: one line per vertex", "4 0", bfs_run({"", "", "", ""}, {"0 ", "1 ", "2 ", "3 "}, 4)},
        {"a component whose smallest vertex comes late", "4 2 3 1 2 0",
         bfs_run({"2 ", "3 ", "0 ", "1 "}, {"0 2 ", "1 3 "}, 2)},
        {"repeats and self-loops queue nobody twice", "3 4 1 1 0 1 1 0 1 2",
         bfs_run({"1 1 ", "1 1 0 0 2 ", "1 "}, {"0 1 2 "}, 1)},
    });
}

// ---- depth_walk ------------------------------------------------------------

TEST(DepthWalk, AllComponentsOnOneLineInPreOrder) {
    // Several graphs are shared with the breadth-first test so that the two orders can be
    // compared: edges 0-2, 0-1, 2-3, 1-4 give 0 2 3 1 4 here. Components run together on the one
    // line, and just the count tells them apart.
    expect_dialogues("depth_walk", {
        {"the five-vertex example", "5 3 0 1 0 2 3 4\n",
         dfs_run({"1 2 ", "0 ", "0 ", "4 ", "3 "}, "0 1 2 3 4 ", 2)},
        {"3, reached through 1, comes before 2", "4 3 0 1 0 2 1 3",
         dfs_run({"1 2 ", "0 3 ", "0 ", "1 "}, "0 1 3 2 ", 1)},
        {"insertion order 2 before 1", "5 4 0 2 0 1 2 3 1 4",
         dfs_run({"2 1 ", "0 4 ", "0 3 ", "2 ", "1 "}, "0 2 3 1 4 ", 1)},
        {"a neighbour visited deeper down is skipped on return", "3 3 0 1 0 2 1 2",
         dfs_run({"1 2 ", "0 2 ", "0 1 "}, "0 1 2 ", 1)},
        {"V = 0: an empty walk line before the count", "0 0", dfs_run({}, "", 0)},
        {"V = 1: the walk holds 0", "1 0", dfs_run({""}, "0 ", 1)},
        {"no edges: every vertex in increasing order", "4 0", dfs_run({"", "", "", ""}, "0 1 2 3 ", 4)},
        {"repeats and self-loops change the listing only", "3 4 1 1 0 1 1 0 1 2",
         dfs_run({"1 1 ", "1 1 0 0 2 ", "1 "}, "0 1 2 ", 1)},
    });
}

// Edges of a path through `order`, in that order: vertex order[k] is joined to order[k + 1].
std::string path_input(const std::vector<int>& order, const std::string& after = "") {
    // `order` must not be empty, since size() - 1 is unsigned and would wrap. `after` is appended
    // unchanged and carries the source line for hop_distance.
    std::ostringstream in;
    in << order.size() << " " << order.size() - 1 << "\n";
    // Comparing k + 1 with the size keeps the last step from reading past the end.
    for (std::size_t k = 0; k + 1 < order.size(); ++k) in << order[k] << " " << order[k + 1] << "\n";
    in << after;
    return in.str();
}

// The last line before the count line of depth_walk.
std::string walk_line(const std::string& out) {
    // The line end in the searched text is the one that closes the walk line, so `count` marks the
    // end of the walk.
    const std::size_t count = out.rfind("\nSeparate component count: ");
    // The search starts at count - 1 so that it passes over that line end and finds the one before
    // the walk. For an empty walk the two are neighbours, and the returned text is empty.
    const std::size_t start = out.rfind('\n', count - 1);
    return out.substr(start + 1, count - start - 1);
}

TEST(DepthWalk, APathOf200000VerticesIsWalkedWithoutDeepRecursion) {
    // The path visits the vertices in a shuffled order, so the walk line is
    // that order and not merely 0 to V - 1.
    std::vector<int> order(200000);
    std::iota(order.begin(), order.end(), 0);
    // Vertex 0 stays in front because the walk starts there. From an end of the path there is one
    // way to go, so the whole order is fixed; from the middle it would depend on which neighbour
    // was listed first.
    std::shuffle(order.begin() + 1, order.end(), std::mt19937(5));
    const std::string out = run_clean("depth_walk", path_input(order)).out;
    std::string expected;
    for (int v : order) expected += std::to_string(v) + " ";
    EXPECT_EQ(walk_line(out), expected);
    // Starting at size - 2 skips the final line end, so the search finds the beginning of the last
    // line.
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "Separate component count: 1\n");
}

// ---- hop_distance ----------------------------------------------------------

const std::string kUnreached = "2147483647 ";

TEST(HopDistance, OneLineOfHopCountsFromTheSource) {
    // The last number of the input is the source, and the output has one number per vertex in
    // vertex order. In the shortcut case the edge 0-4 brings vertex 4 to 1 hop and vertex 3 to 2
    // hops, where the long way round would give 4 and 3.
    expect_dialogues("hop_distance", {
        {"the five-vertex example from 0", "5 3 0 1 0 2 3 4 0",
         "0 1 1 " + kUnreached + kUnreached + "\n"},
        {"the path 0-1-2-3 from 3", "4 3 0 1 1 2 2 3 3", "3 2 1 0 \n"},
        {"a source without edges", "4 2 0 1 1 2 3", kUnreached + kUnreached + kUnreached + "0 \n"},
        {"the 4-cycle from 0", "4 4 0 1 1 2 2 3 3 0 0", "0 1 2 1 \n"},
        {"the 4-cycle from 2", "4 4 0 1 1 2 2 3 3 0 2", "2 1 0 1 \n"},
        {"repeats and self-loops change no distance", "4 7 0 1 0 1 1 1 1 2 2 2 2 3 0 0 0", "0 1 2 3 \n"},
        {"a shortcut found later in the lists still wins", "5 5 0 1 1 2 2 3 3 4 0 4 0", "0 1 2 2 1 \n"},
        {"V = 1 from 0", "1 0 0", "0 \n"},
        {"a missing source is 0", "3 1 1 2", "0 " + kUnreached + kUnreached + "\n"},
    });
}

TEST(HopDistance, RefusalsNameTheValueWithoutPrompts) {
    // Since hop_distance prints no prompts, its refusals have no line end in front. A graph
    // without vertices has its own wording because there is no range from 0 to V - 1 to name.
    expect_dialogues("hop_distance", {
        {"a source equal to V", "5 0 5", "Refused: the source vertex is 5, outside the vertices 0 to 4\n"},
        {"a negative source", "5 0 -1", "Refused: the source vertex is -1, outside the vertices 0 to 4\n"},
        {"any source of a graph without vertices", "0 0 0", "Refused: the source vertex is 0, but the graph has no vertices\n"},
        {"a negative vertex count", "-1 0 0", "Refused: the vertex count cannot be negative; it is -1\n"},
        {"a negative edge count", "2 -4 0", "Refused: the edge count cannot be negative; it is -4\n"},
        {"an edge vertex outside the graph", "2 1 0 2 0",
         "Refused: the second vertex of edge 1 is 2, outside the vertices 0 to 1\n"},
    });
}

TEST(HopDistance, APathOf200000VerticesGivesEveryDistance) {
    std::vector<int> order(200000);
    std::iota(order.begin(), order.end(), 0);
    // Reversing the path makes the edges run from 199999 towards 0, so the source is the last
    // vertex the input mentions. Vertex v is then exactly v hops away, which gives the expected
    // list below.
    std::reverse(order.begin(), order.end());  // from 199999 down to 0; the source is 0
    const std::string out = run_clean("hop_distance", path_input(order, "0\n")).out;
    std::string expected;
    for (int d = 0; d < 200000; ++d) expected += std::to_string(d) + " ";
    EXPECT_EQ(out, expected + "\n");
}

// ---- the three list programs against independent computations --------------

struct Graph {
    int V = 0;
    // The order of the edges matters, because it fixes the order of the neighbours and with it the
    // depth-first walk.
    std::vector<std::pair<int, int>> edges;
};

Graph random_graph(std::mt19937& random) {
    Graph g;
    // V runs from 0 to 9, so graphs without vertices occur as well.
    g.V = static_cast<int>(random() % 10);
    const int limit = (g.V * g.V - 1) / 2;
    // The edge count includes the limit itself, up to 40 for V = 9. For V of 0 or 1 the limit is 0
    // and no edge is drawn, which also keeps the remainder by V below from dividing by zero.
    // Repeated edges and self-loops may come up.
    const int E = limit > 0 ? static_cast<int>(random() % (limit + 1)) : 0;
    for (int k = 0; k < E; ++k)
        g.edges.push_back({static_cast<int>(random() % g.V), static_cast<int>(random() % g.V)});
    return g;
}

std::string input_of(const Graph& g) {
    // The source that hop_distance needs is not part of this text; the test appends it.
    std::string in = std::to_string(g.V) + " " + std::to_string(g.edges.size()) + "\n";
    for (auto [u, v] : g.edges) in += std::to_string(u) + " " + std::to_string(v) + "\n";
    return in;
}

// Hop counts between all pairs by repeated relaxation over the edge list.
std::vector<std::vector<long long>> all_distances(const Graph& g) {
    // The value is large enough to stand for unreachable, yet adding 1 to it cannot overflow.
    // Relaxing from an unreachable vertex offers far + 1, which loses to far, so the comparison
    // with far at the end is exact.
    const long long far = LLONG_MAX / 4;
    std::vector<std::vector<long long>> d(g.V, std::vector<long long>(g.V, far));
    for (int i = 0; i < g.V; ++i) d[i][i] = 0;
    // A shortest path has at most V - 1 edges and each round settles at least one more of them, so
    // V rounds are enough.
    for (int k = 0; k < g.V; ++k)
        for (auto [u, v] : g.edges)
            for (int i = 0; i < g.V; ++i) {
                // An edge is used in both directions because the graph is undirected. A self-loop
                // changes nothing, since d + 1 is never below d.
                d[i][v] = std::min(d[i][v], d[i][u] + 1);
                d[i][u] = std::min(d[i][u], d[i][v] + 1);
            }
    // Unreachable pairs become INT_MAX, the number hop_distance prints for them, so the rows can
    // be compared with its output directly.
    for (auto& row : d)
        for (long long& x : row)
            if (x == far) x = INT_MAX;
    return d;
}

// The recursive pre-order: a vertex, then each unvisited neighbour's subtree in edge order.
std::vector<int> recursive_preorder(const Graph& g) {
    std::vector<std::vector<int>> lists(g.V);
    // Both ends are appended in edge order, the same order the listing tests expect from the
    // programs.
    for (auto [u, v] : g.edges) lists[u].push_back(v), lists[v].push_back(u);
    std::vector<bool> seen(g.V);
    std::vector<int> order;
    // A std::function is used so that the lambda can call itself through the captured name. The
    // recursion is at most 9 deep on these graphs.
    std::function<void(int)> visit = [&](int u) {
        seen[u] = true;
        order.push_back(u);
        // `seen` is tested when the loop reaches w, after the subtrees of the earlier neighbours
        // are done, so a vertex found deeper down is skipped here.
        for (int w : lists[u])
            if (!seen[w]) visit(w);
    };
    for (int i = 0; i < g.V; ++i)
        if (!seen[i]) visit(i);
    return order;
}

std::vector<int> numbers_in(const std::string& line) {
    std::istringstream in(line);
    std::vector<int> xs;
    // Reading stops at the first thing that is not a number, and an empty line gives an empty
    // vector.
    for (int x = 0; in >> x;) xs.push_back(x);
    return xs;
}

TEST(ListPrograms, AgreeWithIndependentComputationsOnRandomGraphs) {
    // The seed is fixed so that a failure can be repeated. Sources are drawn from the same
    // generator as the graphs, so an added or removed draw changes all later rounds.
    std::mt19937 random(20261222);
    for (int round = 0; round < 120; ++round) {
        const Graph g = random_graph(random);
        const std::string in = input_of(g);
        SCOPED_TRACE("graph: " + in);
        const auto d = all_distances(g);
        int components = 0;
        // A vertex opens a component when no smaller vertex reaches it, so each component is
        // counted once, at its smallest vertex. For u = 0 the range is empty and the condition
        // holds.
        for (int u = 0; u < g.V; ++u)
            if (std::none_of(d[u].begin(), d[u].begin() + u, [](long long x) { return x != INT_MAX; })) ++components;
        const std::string count_line = "Separate component count: " + std::to_string(components);

        // breadth_walk: each line is one whole component, started at its smallest
        // vertex, in increasing order of start, with hop counts from the start never falling.
        const std::string bfs = run_clean("breadth_walk", in).out;
        // The 27 is the length of the heading with its line end, so the lines begin with the first
        // component.
        const std::vector<std::string> lines = split_lines(bfs.substr(bfs.find("BFS traversal of the graph\n") + 27));
        // The extra line is the count. This has to stop the test on failure, because the code
        // below relies on the last line being the count and the others components.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(components) + 1);
        EXPECT_EQ(lines.back(), count_line);
        std::vector<bool> printed(g.V);
        // Starting at -1 lets the first component begin at vertex 0.
        int previous_start = -1;
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            const std::vector<int> line = numbers_in(lines[k]);
            ASSERT_FALSE(line.empty());
            const int start = line[0];
            EXPECT_GT(start, previous_start);
            previous_start = start;
            std::vector<int> component;
            // Vertices are added in increasing order, so `component` is sorted and its front is
            // the smallest vertex.
            for (int v = 0; v < g.V; ++v)
                if (d[start][v] != INT_MAX) component.push_back(v);
            // The comparison uses a sorted copy because the printed order is still needed for the
            // distance check. A vertex missing, repeated or taken from another component would
            // make the two lists differ.
            std::vector<int> sorted = line;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, component);
            EXPECT_EQ(start, component.front());
            // Vertices at the same distance may come in any order here; the exact order within a
            // level is checked by the fixed dialogues.
            for (std::size_t i = 1; i < line.size(); ++i) EXPECT_LE(d[start][line[i - 1]], d[start][line[i]]);
        }

        // depth_walk: the same pre-order as a recursive walk, and the same count.
        const std::string dfs = run_clean("depth_walk", in).out;
        // Unlike the breadth-first lines, the walk is compared element by element, since pre-order
        // with a given neighbour order has one result.
        EXPECT_EQ(numbers_in(walk_line(dfs)), recursive_preorder(g));
        EXPECT_EQ(dfs.substr(dfs.rfind('\n', dfs.size() - 2) + 1), count_line + "\n");

        // hop_distance: the shortest hop counts from a random source.
        if (g.V == 0) continue;
        // The source must exist, which is why graphs without vertices leave the round before this
        // remainder by V.
        const int s = static_cast<int>(random() % g.V);
        std::string expected;
        for (int v = 0; v < g.V; ++v) expected += std::to_string(d[s][v]) + " ";
        EXPECT_EQ(run_clean("hop_distance", in + std::to_string(s) + "\n").out, expected + "\n");
    }
}

// ---- matrix_links ----------------------------------------------------------

TEST(MatrixLinks, PrintsTheFixedMatrixAndItsNeighbourLines) {
    // The first five lines are the matrix with tabs. The other five list, for each row, the
    // columns holding a 1: row 1 is 1 0 1 1 0 and gives "0 2 3 ". Row 4 has no 1 and gives an
    // empty line.
    const std::string expected =
        "0\t1\t1\t0\t0\t\n"
        "1\t0\t1\t1\t0\t\n"
        "1\t1\t0\t0\t0\t\n"
        "0\t1\t0\t0\t0\t\n"
        "0\t0\t0\t0\t0\t\n"
        "1 2 \n"
        "0 2 3 \n"
        "0 1 \n"
        "1 \n"
        "\n";
    expect_dialogues("matrix_links", {
        {"no input", "", expected},
        {"input is never read", "5 3 0 1 0 2 3 4\n", expected},
    });
}

// ---- island_tally ----------------------------------------------------------

std::string grid(const std::vector<std::string>& rows) { return lines_of(rows); }

TEST(IslandTally, CountsTopLeftCornersOfLand) {
    const std::string water = "0 0 0 0";
    // The grid has 5 rows of 4 cells. A land cell counts when there is no land directly above it
    // or to its left, so the U-shaped island counts twice, at columns 0 and 2 of its top row. In
    // the checkerboard all 10 land cells meet the condition.
    expect_dialogues("island_tally", {
        {"only water", grid({water, water, water, water, water}), "0\n"},
        {"only land", grid({"1 1 1 1", "1 1 1 1", "1 1 1 1", "1 1 1 1", "1 1 1 1"}), "1\n"},
        {"a square, a vertical pair, a single cell and a horizontal pair",
         grid({"1 1 0 0", "1 1 0 1", "0 0 0 1", "1 0 0 0", "0 0 1 1"}), "4\n"},
        {"land in column 0 below water starts an island", grid({water, "1 0 0 0", "1 0 0 0", water, water}), "1\n"},
        {"a checkerboard starting with land", grid({"1 0 1 0", "0 1 0 1", "1 0 1 0", "0 1 0 1", "1 0 1 0"}), "10\n"},
        {"one connected island with two top-left corners", grid({"1 0 1 0", "1 1 1 0", water, water, water}), "2\n"},
        {"a single cell in the bottom-right corner", grid({water, water, water, water, "0 0 0 1"}), "1\n"},
    });
}

TEST(IslandTally, OtherValuesAndShortInput) {
    const std::string water = "0 0 0 0";
    // The top-left cell contributes its own value, so 2 there plus the 1 in column 2 gives 3, and
    // -3 gives -2. Elsewhere a cell starts an island when it is exactly 1, while any nonzero
    // neighbour above or to the left blocks it. In the last case the second row adds nothing: its
    // first 1 lies under the top-left cell and the others follow a 1, so the sum stays at the
    // largest int.
    expect_dialogues("island_tally", {
        {"a 2 in the top-left cell adds 2", grid({"2 0 1 0", water, water, water, water}), "3\n"},
        {"a negative top-left cell is added as well", grid({"-3 0 1 0", water, water, water, water}), "-2\n"},
        {"a 2 elsewhere starts nothing and blocks its right and lower cells",
         grid({"0 2 1 0", "0 1 0 0", water, water, water}), "0\n"},
        {"input that ends early leaves the other cells water", "0 0 1", "1\n"},
        {"a non-numeric cell ends the reading with water", "0 0 1 x 1 1 1 1", "1\n"},
        {"no input at all", "", "0\n"},
        {"a top-left count that would leave the int range is refused", "2147483647 0 1 0",
         "Refused: the island count leaves the int range\n"},
        {"the largest int with no other island is served", "2147483647 0 0 0 1 1 1 1", "2147483647\n"},
    });
}

}  // namespace

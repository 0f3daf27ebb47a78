// The input grammars of the graph programs: the adjacency-list graphs (breadth_walk,
// depth_walk, hop_distance), matrix_links (which reads nothing) and the grid of
// island_tally.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/exercises/exercises.h"
#include "check/exercises/grammar.h"

namespace exercise_check {
namespace {

using namespace grammar;

// ---- the adjacency-list graphs -----------------------------------------------------

struct Graph {
    // At least 1 when a source is drawn, since the source must name a vertex from 0 to vertices -
    // 1; the plain walks may also have 0.
    int vertices = 0;
    bool over_limit = false;  // an edge count above the limit, which ends the dialogue
    int beyond = 0;           // how far above it
    std::vector<std::pair<int, int>> edges;
    // Written to the input only by the form with a source; the two walks leave it at 0.
    int source = 0;
};

// (V * V - 1) / 2, as the graph input computes it; V stays far below 46341.
int edge_limit(int vertices) { return (vertices * vertices - 1) / 2; }

// The edge bound depends on the vertices and the over-limit flag, so those are drawn first. With 4
// vertices the limit is (16 - 1) / 2 = 7 edges. With 0 vertices it is -1 / 2, which C++ truncates
// to 0, so the cast to std::size_t below gets no negative value.
template <bool with_source>
void draw_graph(Draw& d, Graph& g) {
    const long long least = with_source ? 1 : 0;
    d.integer(g.vertices, least, std::max<long long>(least, static_cast<long long>(d.max_size())));
    d.flag(g.over_limit, 8);
    const int limit = edge_limit(g.vertices);
    // Above the limit only the excess is drawn and the edge list is left alone: the text then
    // announces a count with no edge lines behind it.
    if (g.over_limit) {
        d.integer(g.beyond, 0, 3);
    } else {
        // With no vertices last is -1 and the range 0 to last is empty, but the limit is then 0
        // and no edge is asked for. Ends are drawn independently, so self-loops and repeated edges
        // occur.
        const long long last = g.vertices - 1;
        d.list(g.edges, 0, static_cast<std::size_t>(limit), [last](Draw& d, std::pair<int, int>& e) {
            d.integer(e.first, 0, last);
            d.integer(e.second, 0, last);
        });
    }
    if (with_source) d.integer(g.source, 0, g.vertices - 1);
}

template <bool with_source>
std::optional<std::string> render_graph(const Graph& g) {
    // Above the limit the count is made up rather than taken from the list: too_many(3, 1) has the
    // limit 4 and announces 4 + 1 + 1 = 6 edges.
    const int edges = g.over_limit ? edge_limit(g.vertices) + 1 + g.beyond : static_cast<int>(g.edges.size());
    std::string text = std::to_string(g.vertices) + " " + std::to_string(edges) + "\n" + pairs_text(g.edges);
    if (with_source) text += std::to_string(g.source) + "\n";
    return text;
}

// The edges keep the order given here, which a case such as "insertion order" depends on.
Graph graph(int vertices, std::vector<std::pair<int, int>> edges, int source = 0) {
    return {vertices, false, 0, std::move(edges), source};
}
Graph too_many(int vertices, int beyond) { return {vertices, true, beyond, {}, 0}; }

// Shared by both walks. Four vertices have only six pairs of different vertices, so the seventh
// edge at the limit is the self-loop 3 3. In "depth before breadth" a depth-first walk from 0 goes
// 0 1 3 2 and a breadth-first one 0 1 2 3.
std::vector<std::pair<std::string, Graph>> named_walk() {
    return {
        {"one vertex takes no edge", too_many(1, 0)},
        {"four vertices take 7 edges", graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {3, 3}})},
        {"four vertices refuse 8 edges", too_many(4, 0)},
        {"no vertices", graph(0, {})},
        {"repeats and a self-loop", graph(3, {{0, 1}, {0, 1}, {1, 1}, {2, 0}})},
        {"insertion order", graph(3, {{0, 2}, {0, 1}})},
        {"a vertex no edge touches", graph(3, {{0, 1}})},
        {"two components", graph(5, {{0, 1}, {0, 2}, {3, 4}})},
        {"depth before breadth", graph(4, {{0, 1}, {0, 2}, {1, 3}})},
        {"one vertex", graph(1, {})},
        {"no edges", graph(4, {})}};
}

// In "a path from its end" the source 3 stands only as the second end of an edge, so the other
// vertices are reached only when edges are followed both ways.
std::vector<std::pair<std::string, Graph>> named_hops() {
    return {{"two components", graph(5, {{0, 1}, {0, 2}, {3, 4}}, 0)},
            {"a path from its end", graph(4, {{0, 1}, {1, 2}, {2, 3}}, 3)},
            {"a source without edges", graph(4, {{0, 1}, {1, 2}}, 3)},
            {"a cycle of four", graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 0)},
            {"repeats and self-loops", graph(3, {{0, 1}, {0, 1}, {1, 1}, {1, 2}}, 0)},
            {"too many edges", too_many(3, 1)},
            {"one vertex", graph(1, {}, 0)}};
}

// ---- island_tally ------------------------------------------------------------------

struct Grid {
    std::vector<int> cells;  // 5 rows of 4, row by row
};

// The least and the greatest length are both 20, because render_grid cuts exactly 20 cells into
// rows. Cells are mostly meant to be 0 or 1, with -2 to 9 as the outer range.
void draw_grid(Draw& d, Grid& g) {
    d.list(
        g.cells, 20, 20, [](Draw& d, int& cell) { d.number(cell, 0, 1, -2, 9); }, true);
}

std::optional<std::string> render_grid(const Grid& g) {
    std::string text;
    // Row 4 takes the cells 16 to 19, so a shorter vector would be read past its end.
    for (std::size_t row = 0; row < 5; ++row)
        text += join(std::vector<int>(g.cells.begin() + static_cast<std::ptrdiff_t>(4 * row),
                                      g.cells.begin() + static_cast<std::ptrdiff_t>(4 * row + 4)),
                     " ") +
                "\n";
    return text;
}

// Each grid must list all 20 cells. The uniform ones call the vector constructor with parentheses,
// since {20, 0} would be a vector of two cells. The checkerboard has ten land cells that touch
// only at their corners, and the two corners of the one-island case join only through the second
// row.
std::vector<std::pair<std::string, Grid>> named_grid() {
    return {{"only water", {std::vector<int>(20, 0)}},
            {"only land", {std::vector<int>(20, 1)}},
            {"four islands", {{1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1}}},
            {"a column-0 island below the first row",
             {{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
            {"a checkerboard", {{1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0}}},
            {"one island of two corners", {{1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
            {"a 2 in the top-left cell", {{2, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}};
}

// ---- the scale tier ------------------------------------------------------------------

// A path of n vertices 0 - 1 - ... - n-1 given from its far end, and a source:
// a depth-first walk recurses n deep.
std::string path_graph(std::size_t n, bool with_source) {
    // For n = 3 this gives "3 2", then "1 2" and "0 1". n must be at least 1, because n - 1 is
    // unsigned.
    std::string text = std::to_string(n) + " " + std::to_string(n - 1) + "\n";
    for (std::size_t v = n - 1; v > 0; --v) text += std::to_string(v - 1) + " " + std::to_string(v) + "\n";
    return text + (with_source ? "0\n" : "");
}

// A star of n vertices around vertex 0, each edge given twice.
std::string star_graph(std::size_t n, bool with_source) {
    // Both directions are written, "0 v" and "v 0", hence 2 * (n - 1) edges. The source is the
    // leaf n - 1, one hop from the centre and two from any other leaf.
    std::string text = std::to_string(n) + " " + std::to_string(2 * (n - 1)) + "\n";
    for (std::size_t v = 1; v < n; ++v) text += "0 " + std::to_string(v) + "\n" + std::to_string(v) + " 0\n";
    return text + (with_source ? std::to_string(n - 1) + "\n" : "");
}

// These texts are built without render_graph, so edge_limit is not evaluated for 200000 vertices,
// whose square of 4 * 10^10 does not fit in int.
template <bool with_source>
std::vector<ScaleCase> scale_graph(const ScaleLimits&) {
    return {scale_case("a path of 200000 vertices", "", 200000, "vertices",
                       [](std::size_t n) { return path_graph(n, with_source); }, false, true),
            scale_case("a star of 200000 vertices, every edge twice", "", 200000, "vertices",
                       [](std::size_t n) { return star_graph(n, with_source); })};
}

}  // namespace

// The draw and render templates of one program must agree on with_source: a graph drawn without a
// source may have no vertices, and rendering it with one would name a vertex 0 that does not
// exist.
std::vector<Exercise> graphs_exercises() {
    return {
        with_scale(make("breadth_walk", draw_graph<false>, render_graph<false>, named_walk), scale_graph<false>),
        with_scale(make("depth_walk", draw_graph<false>, render_graph<false>, named_walk), scale_graph<false>),
        with_scale(make("hop_distance", draw_graph<true>, render_graph<true>, named_hops), scale_graph<true>),
        make("matrix_links", draw_ignored, render_ignored, named_ignored),
        make("island_tally", draw_grid, render_grid, named_grid),
    };
}

}  // namespace exercise_check

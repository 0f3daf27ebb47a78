// Every generator draws an instance of its exercise and renders it as the
// program reads it. The generators stay inside what the exercise defines: where
// the dialogue leaves a case open (a deadline below 1, an item of weight and
// value 0, a negative capacity or amount for the tables, frog costs or a
// digit-wise sum beyond int, a byte more than 127 times in the first word of
// char_overlap) they never draw it, and where the collection's limits decide (a
// total beyond int, a table beyond the memory budget) the checker drops the case
// when the collection refuses it. The exponential strategies get small instances
// only: plain recursion runs on words of at most 8 characters (6 for the edit
// distance), 12 knapsack items, index 25, 5 denominations and amounts up to 25.

#include "check/exercises.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace exercise_check {
namespace {

// These are long long so that a range check can compare a wider sum or product with the int limits
// before anything is narrowed, as render_heights and draw_items do.
constexpr long long kIntMin = INT_MIN, kIntMax = INT_MAX;

// Bytes of words, likeliest and simplest first: a few letters (so that words
// repeat and share characters), the other letters of both cases, digits,
// punctuation and bytes above 127.
const std::string kWordBytes =
    "abcAdeBfghijklmnopqrstuvwxyzCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&*+-./:;<=>?@^_~\x80\xa9\xc3\xe9\xff";

// The separator goes between values, never before the first or after the last, so {1, 2, 3} with a
// space gives "1 2 3". An empty list gives an empty string, so a caller that appends a newline
// writes a blank line for it.
std::string join(const std::vector<int>& values, const char* separator) {
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k) text += (k ? separator : "") + std::to_string(values[k]);
    return text;
}

// Unlike join, this ends each pair with its own newline, the last one included, so an empty list
// adds nothing at all, not even a blank line.
std::string pairs_text(const std::vector<std::pair<int, int>>& pairs) {
    std::string text;
    for (const auto& p : pairs) text += std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
    return text;
}

// How often a value of one list leaves its small range: in most lists never, in
// some often, so that an instance is either readable or reaches the extremes.
unsigned wide_odds(Draw& d) { return d.sometimes(25) ? 30 : 0; }

// Both numbers share one pair of ranges and are drawn independently, so the second may be smaller
// than the first. draw_activities relies on this to reach a finish before its start.
void int_pair(Draw& d, std::pair<int, int>& p, long long small_lo, long long small_hi, long long lo,
              long long hi, unsigned wide) {
    d.number(p.first, small_lo, small_hi, lo, hi, wide);
    d.number(p.second, small_lo, small_hi, lo, hi, wide);
}

// A menu choice drawn as one of its tokens; the first is the simplest.
struct Choice {
    // A position in a token list, not the number that is typed: in kThreeWayMenu index 0 is typed
    // as "1" and index 3 as "0".
    int index = 0;
};
// The drawn index is only meaningful together with the list given here. The render function has to
// look it up in the same list, because Choice does not record which one was used.
void choice(Draw& d, Choice& c, const std::vector<std::string>& tokens) {
    d.pick(c.index, static_cast<int>(tokens.size()));
}

// Choices of the menus: the strategies first, then choices that fall through to
// the last strategy (or end the knapsack menu), a token that is not a number last.
const std::vector<std::string> kThreeWayMenu = {"1", "2", "3", "0", "-1", "x"};
// Recursion stands first here, at index 0, while in kThreeWayMenu it is index 2 and everything
// after it. The size limits in the draw functions test these positions, so reordering a list would
// give recursion the large instances.
const std::vector<std::string> kCoinMenu = {"1", "2", "0", "-1", "x"};
// The tokens 1 to 3 are absent because they are strategies and live in Knapsack::strategies. This
// list holds only what ends the dialogue, so that the rendered menu stops exactly at its last
// line.
const std::vector<std::string> kKnapsackEnd = {"0", "4", "-1", "9", "x"};

// ---- two words and a menu ---------------------------------------------------------

struct WordsMenu {
    // When set, the words and the choice are neither drawn nor rendered.
    bool empty_input = false;
    std::string first, second;
    Choice choice;
};

// `equal_shortcut`: equal words are answered without a menu (and, then, an empty
// input too). Recursion, every choice from the third on, gets short words.
template <bool equal_shortcut, std::size_t recursion_word>
void draw_words_menu(Draw& d, WordsMenu& w) {
    // The flag is drawn only for the exercise with the shortcut, so the two instantiations take
    // different sequences of choices, and choices recorded for one do not fit the other.
    if (equal_shortcut) {
        d.flag(w.empty_input, 3);
        if (w.empty_input) return;
    }
    // The menu is drawn before the words, although it is typed after them, because the longest
    // word allowed depends on the strategy.
    choice(d, w.choice, kThreeWayMenu);
    const std::size_t most = w.choice.index >= 2 ? recursion_word : 99;  // memo tables of 100 x 100
    // The flag starts from the words themselves because a named case is encoded from a filled
    // instance: "abcde" twice has to be recorded as equal. In a fresh instance both words are
    // empty and the draw below decides.
    bool equal = w.first == w.second;
    d.word(w.first, 1, most, kWordBytes);
    d.flag(equal, 25);
    if (equal)
        w.second = w.first;
    else
        d.word(w.second, 1, most, kWordBytes);
}

// An empty string is a real input, one with no bytes, and differs from nullopt, which a render
// function returns to refuse an instance. This one refuses nothing.
std::optional<std::string> render_words_menu(const WordsMenu& w) {
    if (w.empty_input) return std::string();
    return w.first + "\n" + w.second + "\n" + kThreeWayMenu[static_cast<std::size_t>(w.choice.index)] + "\n";
}

// choice_index is a position in kThreeWayMenu: words("ab", "b", 3) types the choice "0", not "3".
WordsMenu words(const std::string& a, const std::string& b, int choice_index) {
    return {false, a, b, {choice_index}};
}

// Named cases have to lie inside the bounds of draw_words_menu<true, 8>, since make encodes them
// through it. Those with a choice index from 2 on therefore keep both words at 8 characters or
// fewer, while the pair of 99 characters, which differs only in its last one, uses index 0.
std::vector<std::pair<std::string, WordsMenu>> named_subsequence() {
    const std::string a99(99, 'a'), b99 = std::string(98, 'a') + "b";
    return {{"equal words skip the menu", words("abcde", "abcde", 0)},
            {"a prefix, memoization", words("abc", "abcd", 0)},
            {"a prefix, tabulation", words("abc", "abcd", 1)},
            {"a prefix, recursion", words("abc", "abcd", 2)},
            {"abcde and ace", words("abcde", "ace", 1)},
            {"no common character", words("abc", "xyz", 2)},
            {"reversed", words("ab", "ba", 0)},
            {"letter case", words("abc", "ABC", 1)},
            {"a longer second word", words("ab", "xaxbx", 2)},
            {"choice 0", words("ab", "b", 3)},
            {"choice -1", words("ab", "b", 4)},
            {"a choice that is not a number", words("ab", "b", 5)},
            {"two words of 99 characters, memoization", words(a99, b99, 0)},
            {"empty input", {true, "", "", {0}}}};
}

// Recursion allows 6 characters here, so "saturday" with 8 and "intention" with 9 appear only
// under the first two choices. The long pair differs in its first character alone, so a single
// replacement turns one word into the other.
std::vector<std::pair<std::string, WordsMenu>> named_edit_distance() {
    const std::string a99(99, 'a'), b99 = "b" + std::string(98, 'a');
    return {{"equal words still show the menu", words("abc", "abc", 1)},
            {"horse and ros, memoization", words("horse", "ros", 0)},
            {"horse and ros, tabulation", words("horse", "ros", 1)},
            {"horse and ros, recursion", words("horse", "ros", 2)},
            {"intention and execution", words("intention", "execution", 1)},
            {"sunday and saturday", words("sunday", "saturday", 0)},
            {"one replacement", words("abc", "abd", 2)},
            {"reversed", words("ab", "ba", 2)},
            {"nothing in common", words("abc", "xyz", 0)},
            {"an extension", words("abc", "abcdef", 1)},
            {"letter case", words("abc", "ABC", 2)},
            {"choice 0", words("ab", "b", 3)},
            {"a choice that is not a number", words("ab", "b", 5)},
            {"two words of 99 characters, memoization", words(a99, b99, 0)}};
}

// ---- knapsack_menu -----------------------------------------------------------------

struct Knapsack {
    std::vector<int> strategies;  // choices 1 to 3, stored 0 to 2
    // Rendered after the strategies even when there are none, in which case it is the first choice
    // of the menu.
    Choice end;
    std::vector<std::pair<int, int>> items;  // (weight, value)
    int capacity = 0;
};

void draw_knapsack(Draw& d, Knapsack& k) {
    d.list(
        k.strategies, 0, 4, [](Draw& d, int& s) { d.pick(s, 3); }, true);
    choice(d, k.end, kKnapsackEnd);
    bool recursion = false;
    // All strategies of one dialogue work on the same items, so a single recursion anywhere in the
    // list holds the item count at 12. Twelve items have 4096 subsets; a hundred would never
    // finish.
    for (int s : k.strategies) recursion = recursion || s == 0;
    const unsigned wide = wide_odds(d);
    d.list(k.items, 0, recursion ? 12 : 100, [wide](Draw& d, std::pair<int, int>& item) {
        d.number(item.first, 0, 10, 0, 1000, wide);
        d.number(item.second, -3, 30, kIntMin, kIntMax, wide);
    });
    // A negative capacity is defined for the recursion alone; the tables have no row for it.
    bool tables = false;
    // With no strategies at all this stays false, so a negative capacity can be drawn then too; no
    // strategy runs on it, because the menu ends at once.
    for (int s : k.strategies) tables = tables || s != 0;
    d.number(k.capacity, tables ? 0 : -2, 40, 0, 5000);
}

// The pairs are split into one line of weights and one of values. The case "three items, every
// strategy" becomes 3, then "10 20 30", "60 100 120" and 50, then the choices 1, 2 and 3, then the
// ending token 9, each on its own line.
std::optional<std::string> render_knapsack(const Knapsack& k) {
    std::vector<int> weights, values;
    for (const auto& item : k.items) {
        weights.push_back(item.first);
        values.push_back(item.second);
    }
    std::string text = std::to_string(k.items.size()) + "\n" + join(weights, " ") + "\n" + join(values, " ") +
                       "\n" + std::to_string(k.capacity) + "\n";
    // Strategies are stored from 0 and typed from 1.
    for (int s : k.strategies) text += std::to_string(s + 1) + "\n";
    return text + kKnapsackEnd[static_cast<std::size_t>(k.end.index)] + "\n";
}

// Strategies are given as stored, so {0, 2} types 1 and 3, and the end is an index into
// kKnapsackEnd, so {3} types 9. Cases that run recursion must stay within 12 items, and cases that
// run a table need a capacity of at least 0.
std::vector<std::pair<std::string, Knapsack>> named_knapsack() {
    const std::vector<std::pair<int, int>> three = {{10, 60}, {20, 100}, {30, 120}};
    return {{"three items, every strategy", {{0, 1, 2}, {3}, three, 50}},
            {"four items, memoization", {{1}, {0}, {{1, 1}, {3, 4}, {4, 5}, {5, 7}}, 7}},
            {"an item that fills the capacity", {{2}, {0}, {{5, 9}}, 5}},
            {"an item heavier than the capacity", {{0}, {0}, {{6, 9}}, 5}},
            {"no items", {{0, 1, 2}, {0}, {}, 5}},
            {"capacity 0 with an item of weight 0", {{0, 1, 2}, {0}, {{0, 7}}, 0}},
            {"choices 1, 3 and then 9", {{0, 2}, {3}, three, 50}},
            {"choice 0 first", {{}, {0}, three, 50}},
            {"choice 4 first", {{}, {1}, three, 50}},
            {"choice -1 first", {{}, {2}, three, 50}},
            {"a choice that is not a number first", {{}, {4}, three, 50}}};
}

// ---- fibonacci_menu ------------------------------------------------------------------

struct Fibonacci {
    Choice choice;
    int n = 0;
};

void draw_fibonacci(Draw& d, Fibonacci& f) {
    choice(d, f.choice, kThreeWayMenu);
    // The next one, F(47) = 2971215073, is already above 2147483647. The bound depends on the
    // choice, which is why the choice is drawn first even though it is typed second. Recursion
    // stops at 25 because its number of calls grows as fast as the Fibonacci numbers themselves.
    d.integer(f.n, 0, f.choice.index >= 2 ? 25 : 46);  // F(46) is the last that an int holds
}

std::optional<std::string> render_fibonacci(const Fibonacci& f) {
    return std::to_string(f.n) + "\n" + kThreeWayMenu[static_cast<std::size_t>(f.choice.index)] + "\n";
}

// Index 30 and above appear with memoization or tabulation only, since draw_fibonacci accepts at
// most 25 for any choice index from 2 on.
std::vector<std::pair<std::string, Fibonacci>> named_fibonacci() {
    return {{"index 0", {{2}, 0}},
            {"index 1", {{0}, 1}},
            {"index 2", {{1}, 2}},
            {"index 10", {{1}, 10}},
            {"index 20", {{2}, 20}},
            {"index 30", {{0}, 30}},
            {"index 46, memoization", {{0}, 46}},
            {"index 46, tabulation", {{1}, 46}},
            {"choice 0", {{3}, 5}},
            {"choice -1", {{4}, 5}},
            {"a choice that is not a number", {{5}, 5}}};
}

// ---- coin_ways_menu ----------------------------------------------------------------

struct CoinWays {
    Choice choice;
    std::vector<int> coins;
    int amount = 0;
};

void draw_coin_ways(Draw& d, CoinWays& c) {
    choice(d, c.choice, kCoinMenu);
    // Any other index, from the table strategy to the tokens that select no strategy of their own,
    // may take up to 100 denominations.
    const bool recursion = c.choice.index == 0;
    // Denominations start at 1, since a coin of 0 could be added without end and the number of
    // ways would not be finite. Nothing removes duplicates or sorts the list, so {1, 1} is a
    // possible instance.
    d.list(c.coins, 0, recursion ? 5 : 100, [](Draw& d, int& coin) { d.number(coin, 1, 12, 1, kIntMax); });
    // A negative amount is defined for the recursion only (no way), not for the ways table.
    if (recursion)
        d.integer(c.amount, -3, 25);
    else
        d.number(c.amount, 0, 60, 0, 3000);
}

// With no denominations the second line is blank but still present: the case with no coins and the
// amount 4 renders as 0, a blank line, 4 and the choice 2.
std::optional<std::string> render_coin_ways(const CoinWays& c) {
    return std::to_string(c.coins.size()) + "\n" + join(c.coins, " ") + "\n" + std::to_string(c.amount) +
           "\n" + kCoinMenu[static_cast<std::size_t>(c.choice.index)] + "\n";
}

std::vector<std::pair<std::string, CoinWays>> named_coin_ways() {
    return {{"1 2 3 for 4, recursion", {{0}, {1, 2, 3}, 4}},
            {"1 2 3 for 4, table", {{1}, {1, 2, 3}, 4}},
            {"2 5 3 6 for 10", {{1}, {2, 5, 3, 6}, 10}},
            {"1 2 5 for 5", {{0}, {1, 2, 5}, 5}},
            {"1 2 5 for 100", {{1}, {1, 2, 5}, 100}},
            {"2 alone for 3", {{0}, {2}, 3}},
            {"amount 0", {{1}, {3, 4}, 0}},
            {"no denominations, amount 0", {{0}, {}, 0}},
            {"no denominations, a positive amount", {{1}, {}, 4}},
            {"the same value twice", {{0}, {1, 1}, 2}},
            {"choice 0", {{2}, {1, 2}, 3}},
            {"choice -1", {{3}, {1, 2}, 3}},
            {"a choice that is not a number", {{4}, {1, 2}, 3}}};
}

// ---- the adjacency-list graphs -----------------------------------------------------

struct Graph {
    int vertices = 0;
    // An instance with this set has no edges in its list. Only the count is rendered too large,
    // and no pairs follow it.
    bool over_limit = false;  // an edge count above the limit, which ends the dialogue
    int beyond = 0;           // how far above it
    std::vector<std::pair<int, int>> edges;
    int source = 0;
};

// (V * V - 1) / 2, as the graph input computes it; V stays far below 46341.
int edge_limit(int vertices) { return (vertices * vertices - 1) / 2; }

template <bool with_source>
void draw_graph(Draw& d, Graph& g) {
    // A source has to name an existing vertex, so the exercise with a source needs at least one.
    const long long least = with_source ? 1 : 0;
    // The outer maximum keeps the range from being empty when max_size is below the least count,
    // for example a size of 0 with a source.
    d.integer(g.vertices, least, std::max<long long>(least, static_cast<long long>(d.max_size())));
    d.flag(g.over_limit, 8);
    const int limit = edge_limit(g.vertices);
    if (g.over_limit) {
        d.integer(g.beyond, 0, 3);
    } else {
        // With no vertices this is -1 and the range from 0 to last would be empty, but the edge
        // limit is 0 then, so no edge is drawn from it. Self-loops and repeated edges are allowed,
        // as the two ends are drawn independently.
        const long long last = g.vertices - 1;
        d.list(g.edges, 0, static_cast<std::size_t>(limit), [last](Draw& d, std::pair<int, int>& e) {
            d.integer(e.first, 0, last);
            d.integer(e.second, 0, last);
        });
    }
    // The source is drawn, and rendered, for a graph over the limit as well, so the input has the
    // same closing line either way.
    if (with_source) d.integer(g.source, 0, g.vertices - 1);
}

template <bool with_source>
std::optional<std::string> render_graph(const Graph& g) {
    // A beyond of 0 already means one edge too many: four vertices have a limit of 7, so
    // too_many(4, 0) writes the count 7 + 1 + 0 = 8, and too_many(3, 1) writes 4 + 1 + 1 = 6.
    const int edges = g.over_limit ? edge_limit(g.vertices) + 1 + g.beyond : static_cast<int>(g.edges.size());
    std::string text = std::to_string(g.vertices) + " " + std::to_string(edges) + "\n" + pairs_text(g.edges);
    if (with_source) text += std::to_string(g.source) + "\n";
    return text;
}

// The source matters only to the exercise that renders it; the walks leave it at 0. The edge list
// must not be longer than edge_limit(vertices), or draw_graph cannot produce the case; use
// too_many for that.
Graph graph(int vertices, std::vector<std::pair<int, int>> edges, int source = 0) {
    return {vertices, false, 0, std::move(edges), source};
}
Graph too_many(int vertices, int beyond) { return {vertices, true, beyond, {}, 0}; }

// Both walks share these cases, so they include graphs on which the two orders part. In "depth
// before breadth", starting at 0 and following edges as inserted, depth first gives 0 1 3 2 and
// breadth first gives 0 1 2 3.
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

// Each graph has at least one vertex and a source below the vertex count, as draw_graph<true>
// requires. The case with repeats has four edges on three vertices, which is exactly the limit.
std::vector<std::pair<std::string, Graph>> named_hops() {
    return {{"two components", graph(5, {{0, 1}, {0, 2}, {3, 4}}, 0)},
            {"a path from its end", graph(4, {{0, 1}, {1, 2}, {2, 3}}, 3)},
            {"a source without edges", graph(4, {{0, 1}, {1, 2}}, 3)},
            {"a cycle of four", graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 0)},
            {"repeats and self-loops", graph(3, {{0, 1}, {0, 1}, {1, 1}, {1, 2}}, 0)},
            {"too many edges", too_many(3, 1)},
            {"one vertex", graph(1, {}, 0)}};
}

// ---- programs without input ----------------------------------------------------------

struct Ignored {
    std::vector<int> tokens;
};

void draw_ignored(Draw& d, Ignored& i) {
    d.list(i.tokens, 0, 3, [](Draw& d, int& t) { d.number(t, -2, 9, kIntMin, kIntMax); });
}

// No tokens give an input of no bytes at all, not a lone newline.
std::optional<std::string> render_ignored(const Ignored& i) {
    return i.tokens.empty() ? std::string() : join(i.tokens, " ") + "\n";
}

std::vector<std::pair<std::string, Ignored>> named_ignored() {
    return {{"no input", {}}, {"input that is never read", {{1, 2, 3}}}};
}

// ---- island_tally ------------------------------------------------------------------

struct Grid {
    std::vector<int> cells;  // 5 rows of 4, row by row
};

// The least and the greatest length are both 20, so the list has a fixed size. Cells are mostly 0
// or 1, with an occasional value from -2 to 9 that is neither water nor land in the usual sense.
void draw_grid(Draw& d, Grid& g) {
    d.list(
        g.cells, 20, 20, [](Draw& d, int& cell) { d.number(cell, 0, 1, -2, 9); }, true);
}

// Each row is the slice from 4 * row to 4 * row + 4, which reads cells 0 to 19 without a check. A
// Grid with fewer than 20 cells would be read past its end, so named grids have to list all of
// them.
std::optional<std::string> render_grid(const Grid& g) {
    std::string text;
    for (std::size_t row = 0; row < 5; ++row)
        text += join(std::vector<int>(g.cells.begin() + static_cast<std::ptrdiff_t>(4 * row),
                                      g.cells.begin() + static_cast<std::ptrdiff_t>(4 * row + 4)),
                     " ") +
                "\n";
    return text;
}

// Cells are listed row by row in groups of four. In "one island of two corners" the rows 1 0 1 0
// and 1 1 1 0 join the two top cells through the row below; in the checkerboard no two land cells
// share a side.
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

// ---- the counted series of the greedy programs ------------------------------------------

struct Series {
    std::vector<std::vector<std::pair<int, int>>> cases;
    // Runs parallel to cases. It stays empty for the series that have no capacity.
    std::vector<int> capacities;  // fraction_fill only, one per case
};

// With capacity set, capacities must be at least as long as cases, since it is indexed without a
// check. The capacity follows its own case's pairs, so the cases cannot be rendered first and the
// capacities after them.
std::string render_series(const Series& s, bool capacity) {
    std::string text = std::to_string(s.cases.size()) + "\n";
    for (std::size_t k = 0; k < s.cases.size(); ++k) {
        text += std::to_string(s.cases[k].size()) + "\n" + pairs_text(s.cases[k]);
        if (capacity) text += std::to_string(s.capacities[k]) + "\n";
    }
    return text;
}

// Jobs: deadlines from 1 (a deadline below 1 names no slot), profits that
// repeat often, so that equal profits meet.
void draw_jobs(Draw& d, Series& s) {
    d.list(
        s.cases, 0, 3,
        [](Draw& d, std::vector<std::pair<int, int>>& jobs) {
            // Decided once per test case, so one series can mix a readable list with one that
            // reaches the extremes.
            const unsigned wide = wide_odds(d);
            d.list(jobs, 1, 100, [wide](Draw& d, std::pair<int, int>& job) {
                d.number(job.first, 1, 6, 1, kIntMax, wide);
                d.number(job.second, -2, 12, kIntMin, kIntMax, wide);
            });
        },
        true);
}

std::optional<std::string> render_jobs(const Series& s) { return render_series(s, false); }

// Leaves the capacities empty, so it suits jobs and activities but not items, whose rendering
// reads one capacity per case.
Series one_case(std::vector<std::pair<int, int>> pairs) { return {{std::move(pairs)}, {}}; }

// Pairs are (deadline, profit). A case built here needs at least one job in each list and
// deadlines from 1, the bounds of draw_jobs; "no test cases" is different, a series with no lists
// at all.
std::vector<std::pair<std::string, Series>> named_jobs() {
    return {{"four jobs, slot 1 overwritten", one_case({{4, 20}, {1, 10}, {1, 40}, {1, 30}})},
            {"one job", one_case({{1, 25}})},
            {"the most profitable job takes slot 0", one_case({{2, 50}, {1, 40}})},
            {"overwriting", one_case({{3, 50}, {1, 40}, {1, 30}})},
            {"fewer slots than jobs", one_case({{1, 50}, {1, 40}, {1, 30}})},
            {"a profit of 0 leaves its slot free", one_case({{4, 50}, {2, 0}, {2, -5}, {2, -7}})},
            {"equal profits", one_case({{3, 10}, {1, 10}, {3, 1}})},
            {"no test cases", {}},
            {"two test cases", {{{{1, 25}}, {{1, 5}, {2, 3}}}, {}}}};
}

// Items: ratios that repeat (an item is often a multiple of the one before), and
// never weight and value 0 together, which has no ratio.
void draw_items(Draw& d, Series& s) {
    d.list(
        s.cases, 0, 3,
        [](Draw& d, std::vector<std::pair<int, int>>& items) {
            const unsigned wide = wide_odds(d);
            d.list(items, 0, 100, [&items, wide](Draw& d, std::pair<int, int>& item) {
                // The position is recovered from the element's address, which holds only while the
                // reference passed in points into items itself. Handing the lambda a temporary
                // would make the subtraction meaningless.
                const std::size_t at = static_cast<std::size_t>(&item - items.data());
                // Starts false whatever the item holds, so a named case is encoded through the two
                // direct numbers below, even where one item is a multiple of the one before, such
                // as {96, 27} after {32, 9}. The first item has no predecessor and draws no flag.
                bool scaled = false;
                if (at > 0) d.flag(scaled, 30);
                if (scaled) {
                    int factor = 1;
                    d.integer(factor, 1, 4);
                    const std::pair<int, int> before = items[at - 1];
                    // The factor 1LL widens the product before it can overflow. After {3, 10} a
                    // factor of 4 gives {12, 40}, which has the same ratio.
                    const long long weight = 1LL * before.first * factor,
                                    value = 1LL * before.second * factor;
                    const bool fits =
                        weight >= kIntMin && weight <= kIntMax && value >= kIntMin && value <= kIntMax;
                    // A product that does not fit falls back to an exact copy of the item before,
                    // which still repeats the ratio: {1, 2147483647} doubled becomes {1,
                    // 2147483647} again. The scaled weight is held only by the int range, so it
                    // may exceed the 1000000 that a directly drawn weight is limited to.
                    item = fits ? std::pair<int, int>{static_cast<int>(weight), static_cast<int>(value)}
                                : before;
                    return;
                }
                d.number(item.first, 0, 12, -1000, 1000000, wide);
                d.number(item.second, -3, 40, kIntMin, kIntMax, wide);
            });
        },
        true);
    // A named case arrives with its capacities filled in, and assigning zeros would wipe them out
    // before they are encoded. A fresh instance has none, so it gets one slot per test case here
    // for the loop below to fill.
    if (!d.encoding()) s.capacities.assign(s.cases.size(), 0);
    // The capacities are drawn after every list, so that a test case removed in
    // shrinking takes none of the others' choices with it.
    for (int& capacity : s.capacities) d.number(capacity, -2, 60, -1000, kIntMax);
}

std::optional<std::string> render_items(const Series& s) {
    // draw_items can still produce the pair (0, 0), since both direct ranges contain 0 and scaling
    // keeps it; it is refused here instead. One such item drops the whole series, not just its
    // test case.
    for (const auto& items : s.cases)
        for (const auto& item : items)
            if (item.first == 0 && item.second == 0) return std::nullopt;  // no ratio
    return render_series(s, true);
}

// Pairs are (weight, value), followed by one capacity per case. The first case takes 60 and 100
// whole and 20/30 of 120, which makes 240. With the equal ratios, 53 * 9 / 32 = 14.90625 whichever
// item is cut. "no items" is one test case with an empty list and so still has a capacity.
std::vector<std::pair<std::string, Series>> named_items() {
    const std::vector<std::pair<int, int>> three = {{10, 60}, {20, 100}, {30, 120}};
    return {{"two items whole and a fraction", {{three}, {50}}},
            {"every item fits", {{three}, {100}}},
            {"capacity 0", {{three}, {0}}},
            {"a fraction that is not whole", {{{{3, 10}}}, {2}}},
            {"a million in exponent form", {{{{2, 1000000}, {1, 1}}}, {2}}},
            {"no items", {{{}}, {5}}},
            {"negative values", {{{{5, -10}, {1, 3}}}, {10}}},
            {"an item of weight 0", {{{{10, 20}, {0, 5}}}, {5}}},
            {"equal ratios, one of them cut", {{{{32, 9}, {96, 27}}}, {53}}},
            {"whole values that add up beyond int", {{{{1, 2147483647}, {1, 1}}}, {2}}},
            {"no test cases", {}}};
}

// Activities: times in a small range, so that finish times are often equal.
void draw_activities(Draw& d, Series& s) {
    d.list(
        s.cases, 0, 3,
        [](Draw& d, std::vector<std::pair<int, int>>& activities) {
            const unsigned wide = wide_odds(d);
            d.list(activities, 0, 100, [wide](Draw& d, std::pair<int, int>& a) {
                int_pair(d, a, -1, 9, kIntMin, kIntMax, wide);
            });
        },
        true);
}

std::optional<std::string> render_activities(const Series& s) { return render_series(s, false); }

// Pairs are (start, finish). one_case({}) is a single test case without activities and renders as
// 1 and 0, while the last entry has no test cases and renders as 0 alone.
std::vector<std::pair<std::string, Series>> named_activities() {
    return {{"six activities, four picked", one_case({{1, 2}, {3, 4}, {0, 6}, {5, 7}, {8, 9}, {5, 9}})},
            {"no activities count 1", one_case({})},
            {"one activity", one_case({{4, 8}})},
            {"activities that touch", one_case({{1, 3}, {3, 5}, {5, 7}})},
            {"an overlapping activity", one_case({{10, 20}, {12, 25}, {20, 30}})},
            {"equal finish times", one_case({{5, 5}, {3, 5}})},
            {"a finish before the start", one_case({{5, 1}, {0, 3}})},
            {"no test cases", {}}};
}

// ---- min_coins ---------------------------------------------------------------------

struct Coins {
    std::vector<int> coins;
    int amount = 0;
};

// The coin range does not depend on the amount, so a coin may be larger than the amount, and an
// amount may be impossible to pay.
void draw_coins(Draw& d, Coins& c) {
    d.list(c.coins, 0, 100, [](Draw& d, int& coin) { d.number(coin, 1, 6, 1, 1000); });
    d.number(c.amount, 0, 12, 0, 100);
}

std::optional<std::string> render_coins(const Coins& c) {
    return std::to_string(c.coins.size()) + "\n" + join(c.coins, " ") + "\n" + std::to_string(c.amount) +
           "\n";
}

// The order of the coins is part of the instance: 5 then 1 and 1 then 5 hold the same coins for
// the same amount, and nothing on the way to the input sorts them.
std::vector<std::pair<std::string, Coins>> named_coins() {
    return {{"no coins", {{}, 5}},
            {"amount 0 with the coin 1", {{1}, 0}},
            {"1 2 5 for 11", {{1, 2, 5}, 11}},
            {"5 then 1 for 3", {{5, 1}, 3}},
            {"1 then 5 for 3", {{1, 5}, 3}},
            {"a coin larger than the amount", {{4}, 2}},
            {"the coin 2 for 3", {{2}, 3}},
            {"2 then 3 for 7", {{2, 3}, 7}}};
}

// ---- one counted list of ints ----------------------------------------------------------

struct Numbers {
    std::vector<int> values;
};

template <long long small_lo, long long small_hi>
void draw_numbers(Draw& d, Numbers& n) {
    // The small range comes from template parameters, since make takes a plain function pointer
    // that has no room for further arguments. With -3 to 5, as tie_ranks uses it, there are nine
    // small values, so a longer list that stays in the range must contain ties.
    const unsigned wide = wide_odds(d);
    d.list(n.values, 0, 100,
           [wide](Draw& d, int& v) { d.number(v, small_lo, small_hi, kIntMin, kIntMax, wide); });
}

std::optional<std::string> render_numbers(const Numbers& n) {
    return std::to_string(n.values.size()) + "\n" + join(n.values, " ") + "\n";
}

// Height differences and costs beyond int are left open. Every move cost is at
// most the sum, over the stones, of the larger of the two moves onto a stone,
// so heights whose sum stays inside int keep every difference and cost there.
std::optional<std::string> render_heights(const Numbers& n) {
    const std::vector<int>& h = n.values;
    long long bound = 0;
    // Starts at the second stone, so an empty list or a single stone has the bound 0 and passes.
    // For 10 20 30 10 the steps add 10, then max(10, 20) = 20, then max(20, 10) = 20, for a bound
    // of 50.
    for (std::size_t s = 1; s < h.size(); ++s) {
        // The cast comes before the subtraction, because two int heights can lie further apart
        // than an int can hold.
        long long larger = std::llabs(static_cast<long long>(h[s]) - h[s - 1]);
        if (s >= 2) larger = std::max(larger, std::llabs(static_cast<long long>(h[s]) - h[s - 2]));
        // Stopping at the first sum above the limit also keeps the running sum itself far from
        // overflowing.
        if ((bound += larger) > kIntMax) return std::nullopt;
    }
    return render_numbers(n);
}

// In the six-stone case the cheapest way is 30, 60, 60, 50 by two double moves and a single one,
// costing 30 + 0 + 10 = 40. In 0 100 0 the double move costs nothing and the two single moves cost
// 200.
std::vector<std::pair<std::string, Numbers>> named_frogs() {
    return {{"no stones", {}},
            {"one stone", {{7}}},
            {"two stones", {{5, 9}}},
            {"two stones, down", {{9, 5}}},
            {"a two-stone move", {{10, 20, 30, 10}}},
            {"six stones", {{30, 10, 60, 10, 60, 50}}},
            {"equal heights", {{4, 4, 4, 4}}},
            {"one two-stone move", {{0, 100, 0}}},
            {"negative heights", {{-5, 3, -2}}}};
}

std::vector<std::pair<std::string, Numbers>> named_ranks() {
    return {{"10 20 10", {{10, 20, 10}}},
            {"a group of three", {{7, 7, 7, 1, 9}}},
            {"no values", {}},
            {"one value", {{5}}},
            {"distinct values", {{40, -10, 30, 20}}},
            {"all equal", {{3, 3, 3, 3}}},
            {"negative values", {{-1, 0, -1, 2}}}};
}

// ---- least_number ------------------------------------------------------------------

struct DigitSums {
    std::vector<std::pair<int, int>> queries;  // (S, D)
};

// A digit sum below 1 has a number only with a single digit; with no digits only
// an impossible sum (S >= 1) is defined.
void draw_digit_sums(Draw& d, DigitSums& q) {
    d.list(
        q.queries, 0, 4,
        [](Draw& d, std::pair<int, int>& query) {
            // The number of digits is drawn first, though it is typed second, because the range of
            // the sum depends on it.
            d.integer(query.second, 0, static_cast<long long>(d.max_size()));
            // D digits add up to at most 9 * D, so the three sums above that have no number: with
            // 3 digits 27 is the largest possible sum and 28 to 30 are impossible. With no digits
            // the small range is 1 to 3, all of it impossible.
            const long long most = 9LL * query.second + 3;
            if (query.second == 1)
                d.number(query.first, -5, most, kIntMin, kIntMax);
            else
                d.number(query.first, 1, most, 1, kIntMax);
        },
        true);
}

std::optional<std::string> render_digit_sums(const DigitSums& q) {
    return std::to_string(q.queries.size()) + "\n" + pairs_text(q.queries);
}

// The least number for 20 in 3 digits is 299, and for 1 in 3 digits it is 100. 28 in 3 digits is
// one above the largest sum. The sums 0 and -5 appear with one digit only, as draw_digit_sums
// allows them nowhere else.
std::vector<std::pair<std::string, DigitSums>> named_digit_sums() {
    return {{"20 in 3 digits", {{{20, 3}}}}, {"1 in 3 digits", {{{1, 3}}}},
            {"27 in 3 digits", {{{27, 3}}}}, {"28 in 3 digits", {{{28, 3}}}},
            {"5 in 1 digit", {{{5, 1}}}},    {"9 in 1 digit", {{{9, 1}}}},
            {"10 in 1 digit", {{{10, 1}}}},  {"0 in 1 digit", {{{0, 1}}}},
            {"-5 in 1 digit", {{{-5, 1}}}},  {"1 in no digits", {{{1, 0}}}},
            {"no test cases", {}},           {"three test cases", {{{20, 3}, {9, 1}, {28, 3}}}}};
}

// ---- quirky_add ----------------------------------------------------------------------

struct Addends {
    int a = 0, b = 0;
};

void draw_addends(Draw& d, Addends& x) {
    d.number(x.a, -2, 99, kIntMin, kIntMax);
    d.number(x.b, -2, 99, kIntMin, kIntMax);
}

// A digit-wise sum beyond int is left open by the exercise. Operands below 10^9
// have at most nine digits, so their sum has at most ten and stays below
// 2 * 10^9; an operand of ten digits plus one of 0 or below (no digits) is the
// operand itself. Only those pairs are drawn.
std::optional<std::string> render_addends(const Addends& x) {
    const bool long_a = x.a >= 1000000000, long_b = x.b >= 1000000000;
    // The draw covers the full int range, so unsuitable pairs are refused here: 2000000000 with -2
    // passes, 2000000000 with 1 does not. Two operands of ten digits are refused as well, because
    // each is above 0.
    if ((long_a && x.b > 0) || (long_b && x.a > 0)) return std::nullopt;
    return std::to_string(x.a) + " " + std::to_string(x.b) + "\n";
}

std::vector<std::pair<std::string, Addends>> named_addends() {
    return {{"5 and 6", {5, 6}},     {"2 and 9", {2, 9}},     {"9 and 9", {9, 9}},   {"4 and 5", {4, 5}},
            {"56 and 55", {56, 55}}, {"65 and 56", {65, 56}}, {"19 and 2", {19, 2}}, {"5 and 16", {5, 16}},
            {"10 and 1", {10, 1}},   {"99 and 1", {99, 1}},   {"0 and 7", {0, 7}},   {"0 and 0", {0, 0}},
            {"-5 and 3", {-5, 3}}};
}

// ---- vote_tally --------------------------------------------------------------------

// Words from a small pool, so that votes name members and groups, words are
// members and groups at once, and letter case tells words apart.
const std::vector<std::string> kVoteWords = {"a", "X", "b", "Y", "c", "A", "ab", "Z"};

struct Votes {
    // Storing indices and not words makes every drawn value valid, and lets the named cases be
    // written as numbers. Reordering kVoteWords would change what those cases mean.
    std::vector<std::pair<int, int>> pairs;  // (member, group) as pool indices
    std::vector<int> votes;
    int missing = 0;  // words the input lacks at its end, read as empty words
};

void draw_votes(Draw& d, Votes& v) {
    const int pool = static_cast<int>(kVoteWords.size());
    d.list(v.pairs, 0, 100, [pool](Draw& d, std::pair<int, int>& p) {
        d.pick(p.first, pool);
        d.pick(p.second, pool);
    });
    d.list(v.votes, 0, 100, [pool](Draw& d, int& vote) { d.pick(vote, pool); });
    // Taken from the instance so that a named case with missing words is encoded as cut. In a
    // fresh instance missing is 0 and stays 0 unless the flag turns the cut on.
    bool cut = v.missing > 0;
    d.flag(cut, 10);
    if (cut) d.integer(v.missing, 1, 3);
}

std::optional<std::string> render_votes(const Votes& v) {
    std::vector<std::string> words;
    for (const auto& p : v.pairs) {
        words.push_back(kVoteWords[static_cast<std::size_t>(p.first)]);
        words.push_back(kVoteWords[static_cast<std::size_t>(p.second)]);
    }
    for (int vote : v.votes) words.push_back(kVoteWords[static_cast<std::size_t>(vote)]);
    // Up to three words may be cut from an instance that has fewer, for example one with no pairs
    // and one vote. Without this test the unsigned subtraction below would wrap around to a huge
    // size.
    if (static_cast<std::size_t>(v.missing) > words.size()) return std::nullopt;
    words.resize(words.size() - static_cast<std::size_t>(v.missing));
    // The counts describe the full instance, before the cut, so a shortened input promises more
    // words than it contains. "input that ends early" says 2 2, which stands for six words, and
    // then holds only a, X and b.
    std::string text = std::to_string(v.pairs.size()) + " " + std::to_string(v.votes.size()) + "\n";
    // Words go two to a line by position alone. The pairs come first and have two words each, so
    // they fall one to a line, and the votes then share lines in the same way. An odd count ends
    // in a space with no newline.
    for (std::size_t k = 0; k < words.size(); ++k) text += words[k] + (k % 2 == 1 ? "\n" : " ");
    return text;
}

// Numbers are positions in kVoteWords. The first case reads a X, b X, c Y and then the votes a X X
// c; in "letter case" the vote 5 is "A" while the member is "a".
std::vector<std::pair<std::string, Votes>> named_votes() {
    return {{"three members, four votes", {{{0, 1}, {2, 1}, {4, 3}}, {0, 1, 1, 4}, 0}},
            {"no pairs", {{}, {0, 1}, 0}},
            {"no votes", {{{0, 1}, {2, 3}}, {}, 0}},
            {"a member given twice", {{{0, 1}, {0, 3}}, {0, 3}, 0}},
            {"a group of three members", {{{0, 1}, {2, 1}, {4, 1}}, {1}, 0}},
            {"letter case", {{{0, 1}}, {5}, 0}},
            {"no vote names a member", {{{0, 1}}, {1, 7}, 0}},
            {"input that ends early", {{{0, 1}, {2, 1}}, {0, 2}, 3}}};
}

// ---- interval_chains ---------------------------------------------------------------

struct Triples {
    // Each inner list has exactly three values, a size that draw_triples sets and the type does
    // not enforce. Plain vectors let join render them.
    std::vector<std::vector<int>> triples;
};

void draw_triples(Draw& d, Triples& t) {
    const unsigned wide = wide_odds(d);
    d.list(t.triples, 0, 100, [wide](Draw& d, std::vector<int>& triple) {
        // A new triple starts empty and needs its three slots before they are assigned. A named
        // triple already has three, so the resize leaves its values in place.
        triple.resize(3);
        d.number(triple[0], -1, 10, kIntMin, kIntMax, wide);
        d.number(triple[1], -1, 10, kIntMin, kIntMax, wide);
        d.number(triple[2], -3, 20, kIntMin, kIntMax, wide);
    });
}

std::optional<std::string> render_triples(const Triples& t) {
    std::string text = std::to_string(t.triples.size()) + "\n";
    for (const auto& triple : t.triples) text += join(triple, " ") + "\n";
    return text;
}

std::vector<std::pair<std::string, Triples>> named_triples() {
    return {{"three triples, two matches", {{{10, 0, 5}, {6, 2, 7}, {8, 1, 1}}}},
            {"no triples", {}},
            {"one triple", {{{3, 1, 4}}}},
            {"two triples that match", {{{9, 0, 2}, {5, 3, 4}}}},
            {"every start at most its end", {{{1, 2, 3}, {2, 5, 1}, {0, 9, 8}}}},
            {"equal values never match", {{{5, 1, 2}, {5, 1, 3}}}}};
}

// ---- char_overlap ------------------------------------------------------------------

struct TwoWords {
    std::string first, second;
};

// An empty word can only stand at the end of the input.
void draw_two_words(Draw& d, TwoWords& w) {
    d.word(w.first, 0, 100, kWordBytes);
    // Input is split into words, so an empty first word followed by a real one would be read as
    // that word alone. Clearing the second keeps the instance in step with what the program sees.
    if (w.first.empty())
        w.second.clear();
    else
        d.word(w.second, 0, 100, kWordBytes);
}

// A byte more than 127 times in the first word is left open.
std::optional<std::string> render_two_words(const TwoWords& w) {
    int counts[256] = {};
    // The unsigned type matters: where char is signed, a byte such as \xe9 would otherwise be a
    // negative index into counts.
    for (unsigned char c : w.first)
        if (++counts[c] > 127) return std::nullopt;
    if (w.first.empty()) return std::string();
    // An empty second word adds no line, so "abc" alone renders as one line and the input ends
    // there.
    return w.first + "\n" + w.second + (w.second.empty() ? "" : "\n");
}

std::vector<std::pair<std::string, TwoWords>> named_two_words() {
    return {{"nothing in common", {"abc", "xyz"}},
            {"aab and ab", {"aab", "ab"}},
            {"aa and aaa", {"aa", "aaa"}},
            {"empty input", {"", ""}},
            {"one word", {"abc", ""}},
            {"letter case", {"a", "A"}},
            {"bytes above 127", {"\xe9\xe9\xff", "\xe9"}}};
}

// ---- the list --------------------------------------------------------------------

template <class T>
Exercise make(std::string name, void (*draw)(Draw&, T&), std::optional<std::string> (*render)(const T&),
              std::vector<std::pair<std::string, T>> (*named)()) {
    // The instance type T exists only inside the two lambdas below, which is what lets exercises
    // with quite different instances share one vector. The three functions must agree on T and on
    // the token lists they use.
    Exercise e;
    e.name = std::move(name);
    // Building starts from a value-initialized instance, lets draw fill it from the choices, and
    // returns nullopt when render refuses the result.
    e.build = [draw, render](Draw& d) {
        T instance{};
        draw(d, instance);
        return render(instance);
    };
    // Runs the same draw function in the other direction: the instance is given, and the Draw
    // records the choices that lead to it, so that a named case can be replayed like a drawn one.
    // Any change to the order or bounds of a draw function changes these choices too.
    e.named = [draw, render, named](std::size_t max_size) {
        std::vector<NamedCase> cases;
        for (auto& [label, instance] : named()) {
            Draw d = Draw::encode(max_size);
            // draw takes its instance by non-const reference and may write to it, so it works on a
            // copy while the text is rendered from the untouched case.
            T copy = instance;
            // A case that render refuses gets an empty text here, the same as a case whose input
            // really is empty.
            NamedCase c{label, render(instance).value_or(""), {}, ""};
            try {
                draw(d, copy);
                c.choices = d.choices();
            } catch (const EncodeError& e) {
                // A named case that cannot be encoded, for example one outside the bounds of its
                // draw function, is still listed: it keeps its label and text, has no choices, and
                // carries the message. The remaining cases go on with a Draw of their own.
                c.error = e.what();
            }
            cases.push_back(std::move(c));
        }
        return cases;
    };
    return e;
}

// The first argument is the key that find_exercise compares. The template arguments 8 and 6 are
// the longest words for recursion, and the pairs -5, 30 and -3, 5 are the small ranges of the list
// values.
std::vector<Exercise> all_exercises() {
    return {
        make("subsequence_menu", draw_words_menu<true, 8>, render_words_menu, named_subsequence),
        make("edit_distance_menu", draw_words_menu<false, 6>, render_words_menu, named_edit_distance),
        make("knapsack_menu", draw_knapsack, render_knapsack, named_knapsack),
        make("fibonacci_menu", draw_fibonacci, render_fibonacci, named_fibonacci),
        make("coin_ways_menu", draw_coin_ways, render_coin_ways, named_coin_ways),
        make("breadth_walk", draw_graph<false>, render_graph<false>, named_walk),
        make("depth_walk", draw_graph<false>, render_graph<false>, named_walk),
        make("hop_distance", draw_graph<true>, render_graph<true>, named_hops),
        make("matrix_links", draw_ignored, render_ignored, named_ignored),
        make("island_tally", draw_grid, render_grid, named_grid),
        make("job_deadlines", draw_jobs, render_jobs, named_jobs),
        make("fraction_fill", draw_items, render_items, named_items),
        make("activity_pick", draw_activities, render_activities, named_activities),
        make("min_coins", draw_coins, render_coins, named_coins),
        make("frog_hops", draw_numbers<-5, 30>, render_heights, named_frogs),
        make("least_number", draw_digit_sums, render_digit_sums, named_digit_sums),
        make("quirky_add", draw_addends, render_addends, named_addends),
        make("tie_ranks", draw_numbers<-3, 5>, render_numbers, named_ranks),
        make("vote_tally", draw_votes, render_votes, named_votes),
        make("interval_chains", draw_triples, render_triples, named_triples),
        make("string_ops", draw_ignored, render_ignored, named_ignored),
        make("char_overlap", draw_two_words, render_two_words, named_two_words),
    };
}

}  // namespace

const std::vector<Exercise>& exercises() {
    // Built on the first call and never changed afterwards, so references and pointers to its
    // elements stay valid for the rest of the program. find_exercise depends on that when it
    // returns an address.
    static const std::vector<Exercise> all = all_exercises();
    return all;
}

// The comparison is exact, letter case included. An unknown name gives a null pointer, which the
// caller has to test before using the result.
const Exercise* find_exercise(const std::string& name) {
    for (const Exercise& e : exercises())
        if (e.name == name) return &e;
    return nullptr;
}

// Replays recorded choices through the exercise's own build function. A result of nullopt means
// that render refused the instance, and used is filled in that case too. Pass a null pointer for
// used when the choices are not wanted.
std::optional<std::string> build_input(const Exercise& exercise, const Draw::Choices& choices,
                                       std::size_t max_size, Draw::Choices* used) {
    Draw d = Draw::replay(choices, max_size);
    std::optional<std::string> input = exercise.build(d);
    if (used) *used = d.choices();
    return input;
}

}  // namespace exercise_check

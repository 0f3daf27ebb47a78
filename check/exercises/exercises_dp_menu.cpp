// The input grammars of the menus of the dynamic programs: two words (subsequence_menu,
// edit_distance_menu), knapsack_menu, fibonacci_menu and coin_ways_menu. The
// exponential strategies get small instances only: plain recursion runs on words
// of at most 8 characters (6 for the edit distance), 12 knapsack items, index 25,
// 5 denominations and amounts up to 25.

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

// ---- two words and a menu ---------------------------------------------------------

struct WordsMenu {
    bool empty_input = false;
    std::string first, second;
    Choice choice;
};

// `equal_shortcut`: equal words are answered without a menu (and, then, an empty
// input too). Recursion, every choice from the third on, gets short words.
template <bool equal_shortcut, std::size_t recursion_word>
void draw_words_menu(Draw& d, WordsMenu& w) {
    if (equal_shortcut) {
        d.flag(w.empty_input, 3);
        if (w.empty_input) return;
    }
    choice(d, w.choice, kThreeWayMenu);
    const std::size_t most = w.choice.index >= 2 ? recursion_word : 99;  // memo tables of 100 x 100
    bool equal = w.first == w.second;
    d.word(w.first, 1, most, kWordBytes);
    d.flag(equal, 25);
    if (equal)
        w.second = w.first;
    else
        d.word(w.second, 1, most, kWordBytes);
}

std::optional<std::string> render_words_menu(const WordsMenu& w) {
    if (w.empty_input) return std::string();
    return w.first + "\n" + w.second + "\n" + kThreeWayMenu[static_cast<std::size_t>(w.choice.index)] + "\n";
}

WordsMenu words(const std::string& a, const std::string& b, int choice_index) {
    return {false, a, b, {choice_index}};
}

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
    Choice end;
    std::vector<std::pair<int, int>> items;  // (weight, value)
    int capacity = 0;
};

void draw_knapsack(Draw& d, Knapsack& k) {
    d.list(
        k.strategies, 0, 4, [](Draw& d, int& s) { d.pick(s, 3); }, true);
    choice(d, k.end, kKnapsackEnd);
    bool recursion = false;
    for (int s : k.strategies) recursion = recursion || s == 0;
    const unsigned wide = wide_odds(d);
    d.list(k.items, 0, recursion ? 12 : kAsMaxSize, [wide](Draw& d, std::pair<int, int>& item) {
        d.number(item.first, 0, 10, 0, 1000, wide);
        d.number(item.second, -3, 30, kIntMin, kIntMax, wide);
    });
    // A negative capacity is defined for the recursion alone; the tables have no row for it.
    bool tables = false;
    for (int s : k.strategies) tables = tables || s != 0;
    d.number(k.capacity, tables ? 0 : -2, 40, 0, 5000);
}

std::optional<std::string> render_knapsack(const Knapsack& k) {
    std::vector<int> weights, values;
    for (const auto& item : k.items) {
        weights.push_back(item.first);
        values.push_back(item.second);
    }
    std::string text = std::to_string(k.items.size()) + "\n" + join(weights, " ") + "\n" + join(values, " ") +
                       "\n" + std::to_string(k.capacity) + "\n";
    for (int s : k.strategies) text += std::to_string(s + 1) + "\n";
    return text + kKnapsackEnd[static_cast<std::size_t>(k.end.index)] + "\n";
}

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
    d.integer(f.n, 0, f.choice.index >= 2 ? 25 : 46);  // F(46) is the last that an int holds
}

std::optional<std::string> render_fibonacci(const Fibonacci& f) {
    return std::to_string(f.n) + "\n" + kThreeWayMenu[static_cast<std::size_t>(f.choice.index)] + "\n";
}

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
    const bool recursion = c.choice.index == 0;
    d.list(c.coins, 0, recursion ? 5 : kAsMaxSize, [](Draw& d, int& coin) { d.number(coin, 1, 12, 1, kIntMax); });
    // A negative amount is defined for the recursion only (no way), not for the ways table.
    if (recursion)
        d.integer(c.amount, -3, 25);
    else
        d.number(c.amount, 0, 60, 0, 3000);
}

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

// ---- the scale tier ------------------------------------------------------------------

// Two words of n characters, differing at both ends, and a menu choice.
std::string two_words(std::size_t n, const char* choice) {
    const std::string a = std::string(n - 1, 'a') + "b", b = "b" + std::string(n - 1, 'a');
    return a + "\n" + b + "\n" + choice + "\n";
}

// Two words of n characters, "abab..." and "baba...": half the cells of a table
// match and half do not, so that both rules run on every row.
std::string alternating_words(std::size_t n, const char* choice) {
    std::string a, b;
    for (std::size_t k = 0; k < n; ++k) {
        a += k % 2 ? 'b' : 'a';
        b += k % 2 ? 'a' : 'b';
    }
    return a + "\n" + b + "\n" + choice + "\n";
}

// Two words of n distinct characters with none in common: the plain recursion's worst case.
std::string disjoint_words(std::size_t n, const char* choice) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return letters.substr(0, n) + "\n" + letters.substr(26, n) + "\n" + choice + "\n";
}

// The length of the two words that tabulation gets on the scale tier: thousands of
// characters, whose table of (n + 1) x (n + 1) ints (36 MB) the collection's
// program fills in a few hundredths of a second, so that a table of a cube or a
// fill in cubic time cannot pass; shorter where the memory cap is smaller.
constexpr std::size_t kTabulationWord = 3000;

std::size_t tabulation_word(const ScaleLimits& limits) {
    std::size_t n = kTabulationWord;
    while (n > 1 && (n + 1) * (n + 1) * sizeof(int) > limits.memory_bytes) --n;
    return n;
}

// Each strategy at the largest words the collection serves it within the tier's
// time: memoization at the size of its memo table, tabulation at thousands of
// characters, plain recursion at a few.
std::vector<ScaleCase> scale_words(std::size_t recursion_word, const ScaleLimits& limits) {
    const std::size_t table = tabulation_word(limits);
    return {scale_case("two words of 99 characters, as large as the memo table", "memoization", 99,
                       "characters in each word", [](std::size_t n) { return two_words(n, "1"); }),
            scale_case("two words of " + std::to_string(table) + " characters, ab and ba repeated", "tabulation", table,
                       "characters in each word", [](std::size_t n) { return alternating_words(n, "2"); }),
            scale_case("two words with nothing in common", "recursion", recursion_word,
                       "characters in each word", [](std::size_t n) { return disjoint_words(n, "3"); })};
}

// n items of weights 1 to 97 whose values add up to just below 2^31, and a
// capacity that takes them all: the best total is at the edge of int.
int knapsack_weight(std::size_t k) { return static_cast<int>(k % 97 + 1); }

std::string knapsack_items(std::size_t n, int strategy) {
    std::string weights, values;
    long long capacity = 0;
    for (std::size_t k = 0; k < n; ++k) {
        weights += std::to_string(knapsack_weight(k)) + " ";
        values += std::to_string(kIntMax / static_cast<long long>(n) - static_cast<long long>(k % 3)) + " ";
        capacity += knapsack_weight(k);
    }
    return std::to_string(n) + "\n" + weights + "\n" + values + "\n" + std::to_string(capacity) + "\n" +
           std::to_string(strategy) + "\n0\n";
}

// As many items (up to `most`) as keep a table of (n + 1) x (capacity + 1)
// ints within the memory cap. Memoization copies both arrays in every call
// (the exercise's way), so it gets at most 100 items.
std::size_t knapsack_count(std::size_t most, const ScaleLimits& limits) {
    std::size_t n = 1, weights = static_cast<std::size_t>(knapsack_weight(0));
    while (n < most && (n + 2) * (weights + static_cast<std::size_t>(knapsack_weight(n)) + 1) * sizeof(int) <=
                           limits.memory_bytes)
        weights += static_cast<std::size_t>(knapsack_weight(n++));
    return n;
}

std::vector<ScaleCase> scale_knapsack(const ScaleLimits& limits) {
    std::vector<ScaleCase> cases;
    for (int strategy : {2, 3}) {
        const std::size_t n = knapsack_count(strategy == 2 ? 100 : 1000, limits);
        cases.push_back(scale_case(std::to_string(n) + " items whose values add up to the edge of int, all taken",
                                   strategy == 2 ? "memoization" : "tabulation", n, "items",
                                   [strategy](std::size_t k) { return knapsack_items(k, strategy); }));
    }
    cases.push_back(scale_case("22 items", "recursion", 22, "items",
                               [](std::size_t k) { return knapsack_items(k, 1); }));
    return cases;
}

std::vector<ScaleCase> scale_fibonacci(const ScaleLimits&) {
    const auto index = [](const char* choice) {
        return [choice](std::size_t n) { return std::to_string(n) + "\n" + choice + "\n"; };
    };
    return {scale_case("index 46, the last that an int holds", "memoization", 46, "as the index", index("1")),
            scale_case("index 46, the last that an int holds", "tabulation", 46, "as the index", index("2")),
            scale_case("index 32", "recursion", 32, "as the index", index("3"))};
}

std::vector<ScaleCase> scale_coin_ways(const ScaleLimits&) {
    return {scale_case("1 2 3 for 60000, 300030001 ways", "table", 60000, "as the amount",
                       [](std::size_t n) { return "3\n1 2 3\n" + std::to_string(n) + "\n2\n"; }),
            scale_case("1 2 5 10 20 for 100", "recursion", 100, "as the amount",
                       [](std::size_t n) { return "5\n1 2 5 10 20\n" + std::to_string(n) + "\n1\n"; })};
}

}  // namespace

std::vector<Exercise> dp_menu_exercises() {
    return {
        with_scale(make("subsequence_menu", draw_words_menu<true, 8>, render_words_menu, named_subsequence),
                   [](const ScaleLimits& limits) { return scale_words(13, limits); }),
        with_scale(
            make("edit_distance_menu", draw_words_menu<false, 6>, render_words_menu, named_edit_distance),
            [](const ScaleLimits& limits) { return scale_words(9, limits); }),
        with_scale(make("knapsack_menu", draw_knapsack, render_knapsack, named_knapsack), scale_knapsack),
        with_scale(make("fibonacci_menu", draw_fibonacci, render_fibonacci, named_fibonacci), scale_fibonacci),
        with_scale(make("coin_ways_menu", draw_coin_ways, render_coin_ways, named_coin_ways), scale_coin_ways),
    };
}

}  // namespace exercise_check

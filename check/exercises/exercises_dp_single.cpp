// The input grammars of the single-strategy dynamic programs: min_coins and frog_hops.
// Frog costs beyond int are left open and never drawn.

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

// ---- min_coins ---------------------------------------------------------------------

struct Coins {
    std::vector<int> coins;
    int amount = 0;
};

void draw_coins(Draw& d, Coins& c) {
    d.list(c.coins, 0, kAsMaxSize, [](Draw& d, int& coin) { d.number(coin, 1, 6, 1, 1000); });
    d.number(c.amount, 0, 12, 0, 100);
}

std::optional<std::string> render_coins(const Coins& c) {
    return std::to_string(c.coins.size()) + "\n" + join(c.coins, " ") + "\n" + std::to_string(c.amount) +
           "\n";
}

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

// ---- frog_hops ---------------------------------------------------------------------

// Height differences and costs beyond int are left open. Every move cost is at
// most the sum, over the stones, of the larger of the two moves onto a stone,
// so heights whose sum stays inside int keep every difference and cost there.
std::optional<std::string> render_heights(const Numbers& n) {
    const std::vector<int>& h = n.values;
    long long bound = 0;
    for (std::size_t s = 1; s < h.size(); ++s) {
        long long larger = std::llabs(static_cast<long long>(h[s]) - h[s - 1]);
        if (s >= 2) larger = std::max(larger, std::llabs(static_cast<long long>(h[s]) - h[s - 2]));
        if ((bound += larger) > kIntMax) return std::nullopt;
    }
    return render_numbers(n);
}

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

// ---- the scale tier ------------------------------------------------------------------

std::vector<ScaleCase> scale_coins(const ScaleLimits&) {
    return {scale_case("1 2 5 for 20000, a trace of 3 MB", "", 20000, "as the amount",
                       [](std::size_t n) { return "3\n1 2 5\n" + std::to_string(n) + "\n"; })};
}

// Heights that go up and down by up to 2000, so that the cheapest cost of a
// million stones stays far inside int.
std::vector<ScaleCase> scale_frogs(const ScaleLimits&) {
    return {scale_case("a million stones", "", 1000000, "stones", [](std::size_t n) {
        std::string text = std::to_string(n) + "\n";
        for (std::size_t k = 0; k < n; ++k) text += std::to_string((k * 7919) % 2001) + " ";
        return text + "\n";
    })};
}

}  // namespace

std::vector<Exercise> dp_single_exercises() {
    return {
        with_scale(make("min_coins", draw_coins, render_coins, named_coins), scale_coins),
        with_scale(make("frog_hops", draw_numbers<-5, 30>, render_heights, named_frogs), scale_frogs),
    };
}

}  // namespace exercise_check

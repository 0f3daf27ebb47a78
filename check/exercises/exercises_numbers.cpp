// The input grammars of the number programs: least_number and quirky_add. A digit-wise
// sum beyond int is left open and never drawn.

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
            d.integer(query.second, 0, static_cast<long long>(d.max_size()));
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
    if ((long_a && x.b > 0) || (long_b && x.a > 0)) return std::nullopt;
    return std::to_string(x.a) + " " + std::to_string(x.b) + "\n";
}

std::vector<std::pair<std::string, Addends>> named_addends() {
    return {{"5 and 6", {5, 6}},     {"2 and 9", {2, 9}},     {"9 and 9", {9, 9}},   {"4 and 5", {4, 5}},
            {"56 and 55", {56, 55}}, {"65 and 56", {65, 56}}, {"19 and 2", {19, 2}}, {"5 and 16", {5, 16}},
            {"10 and 1", {10, 1}},   {"99 and 1", {99, 1}},   {"0 and 7", {0, 7}},   {"0 and 0", {0, 0}},
            {"-5 and 3", {-5, 3}}};
}

// ---- the scale tier ------------------------------------------------------------------

std::vector<ScaleCase> scale_digit_sums(const ScaleLimits&) {
    return {scale_case("the sum 9000000 in a million digits", "", 1000000, "digits",
                       [](std::size_t n) { return "1\n" + std::to_string(9 * n) + " " + std::to_string(n) + "\n"; }),
            scale_case("the sum 10 in a million digits", "", 1000000, "digits",
                       [](std::size_t n) { return "1\n10 " + std::to_string(n) + "\n"; })};
}

// Two large positive operands, whose digit-wise sum the collection serves past int.
std::vector<ScaleCase> scale_addends(const ScaleLimits&) {
    std::vector<ScaleCase> cases;
    for (const char* pair : {"999999999 999999999", "1999999999 1", "2147483647 2147483647", "1234567890 1987654321",
                             "2147483647 1"})
        cases.push_back(scale_case(std::string("the operands ") + pair, "", 1, "pair",
                                   [pair](std::size_t) { return std::string(pair) + "\n"; }));
    return cases;
}

}  // namespace

std::vector<Exercise> numbers_exercises() {
    return {
        with_scale(make("least_number", draw_digit_sums, render_digit_sums, named_digit_sums), scale_digit_sums),
        with_scale(make("quirky_add", draw_addends, render_addends, named_addends), scale_addends),
    };
}

}  // namespace exercise_check

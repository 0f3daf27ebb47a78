// What the grammars of the exercise families share: the int range, the bytes of
// words, the rendering of lists, the menu choices, the one counted list of ints,
// the input of programs that read none, and `make`, which turns a grammar (draw,
// render, named edge cases) into an Exercise.

#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/exercises/draw.h"
#include "check/exercises/exercises.h"

namespace exercise_check {
namespace grammar {

inline constexpr long long kIntMin = INT_MIN, kIntMax = INT_MAX;

// The largest --max-size: a list the exercise itself does not bound is bounded by --max-size alone.
inline constexpr std::size_t kAsMaxSize = 10000;

// Bytes of words, likeliest and simplest first: a few letters (so that words
// repeat and share characters), the other letters of both cases, digits,
// punctuation and bytes above 127.
inline const std::string kWordBytes =
    "abcAdeBfghijklmnopqrstuvwxyzCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&*+-./:;<=>?@^_~\x80\xa9\xc3\xe9\xff";

inline std::string join(const std::vector<int>& values, const char* separator) {
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k) text += (k ? separator : "") + std::to_string(values[k]);
    return text;
}

inline std::string pairs_text(const std::vector<std::pair<int, int>>& pairs) {
    std::string text;
    for (const auto& p : pairs) text += std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
    return text;
}

// How often a value of one list leaves its small range: in most lists never, in
// some often, so that an instance is either readable or reaches the extremes.
inline unsigned wide_odds(Draw& d) { return d.sometimes(25) ? 30 : 0; }

inline void int_pair(Draw& d, std::pair<int, int>& p, long long small_lo, long long small_hi, long long lo,
              long long hi, unsigned wide) {
    d.number(p.first, small_lo, small_hi, lo, hi, wide);
    d.number(p.second, small_lo, small_hi, lo, hi, wide);
}

// A menu choice drawn as one of its tokens; the first is the simplest.
struct Choice {
    int index = 0;
};
inline void choice(Draw& d, Choice& c, const std::vector<std::string>& tokens) {
    d.pick(c.index, static_cast<int>(tokens.size()));
}

// Choices of the menus: the strategies first, then choices that fall through to
// the last strategy (or end the knapsack menu), a token that is not a number last.
inline const std::vector<std::string> kThreeWayMenu = {"1", "2", "3", "0", "-1", "x"};
inline const std::vector<std::string> kCoinMenu = {"1", "2", "0", "-1", "x"};
inline const std::vector<std::string> kKnapsackEnd = {"0", "4", "-1", "9", "x"};

// ---- one counted list of ints ----------------------------------------------------------

struct Numbers {
    std::vector<int> values;
};

template <long long small_lo, long long small_hi>
void draw_numbers(Draw& d, Numbers& n) {
    const unsigned wide = wide_odds(d);
    d.list(n.values, 0, kAsMaxSize,
           [wide](Draw& d, int& v) { d.number(v, small_lo, small_hi, kIntMin, kIntMax, wide); });
}

inline std::optional<std::string> render_numbers(const Numbers& n) {
    return std::to_string(n.values.size()) + "\n" + join(n.values, " ") + "\n";
}

// ---- programs without input ----------------------------------------------------------

struct Ignored {
    std::vector<int> tokens;
};

inline void draw_ignored(Draw& d, Ignored& i) {
    d.list(i.tokens, 0, 3, [](Draw& d, int& t) { d.number(t, -2, 9, kIntMin, kIntMax); });
}

inline std::optional<std::string> render_ignored(const Ignored& i) {
    return i.tokens.empty() ? std::string() : join(i.tokens, " ") + "\n";
}

inline std::vector<std::pair<std::string, Ignored>> named_ignored() {
    return {{"no input", {}}, {"input that is never read", {{1, 2, 3}}}};
}

// ---- the scale tier ----------------------------------------------------------------

// `count` copies of `text`, each followed by `separator`.
inline std::string repeated(std::size_t count, const std::string& text, const std::string& separator = " ") {
    std::string out;
    out.reserve(count * (text.size() + separator.size()));
    for (std::size_t k = 0; k < count; ++k) out += text + separator;
    return out;
}

inline ScaleCase scale_case(std::string label, std::string strategy, std::size_t count, std::string unit,
                            std::function<std::string(std::size_t)> at, bool overflow = false,
                            bool deep = false) {
    ScaleCase c;
    c.label = std::move(label);
    c.strategy = std::move(strategy);
    c.count = count;
    c.unit = std::move(unit);
    c.overflow = overflow;
    c.deep = deep;
    c.at = std::move(at);
    return c;
}

inline Exercise with_scale(Exercise e, std::function<std::vector<ScaleCase>(const ScaleLimits&)> scale) {
    e.scale = std::move(scale);
    return e;
}

// ---- turning a grammar into an Exercise ------------------------------------------

template <class T>
Exercise make(std::string name, void (*draw)(Draw&, T&), std::optional<std::string> (*render)(const T&),
              std::vector<std::pair<std::string, T>> (*named)()) {
    Exercise e;
    e.name = std::move(name);
    e.build = [draw, render](Draw& d) {
        T instance{};
        draw(d, instance);
        return render(instance);
    };
    e.named = [draw, render, named](std::size_t max_size) {
        std::vector<NamedCase> cases;
        for (auto& [label, instance] : named()) {
            Draw d = Draw::encode(max_size);
            T copy = instance;
            NamedCase c{label, render(instance).value_or(""), {}, ""};
            try {
                draw(d, copy);
                c.choices = d.choices();
            } catch (const EncodeError& e) {
                c.error = e.what();
            }
            cases.push_back(std::move(c));
        }
        return cases;
    };
    e.scale = [](const ScaleLimits&) { return std::vector<ScaleCase>{}; };
    return e;
}

}  // namespace grammar
}  // namespace exercise_check

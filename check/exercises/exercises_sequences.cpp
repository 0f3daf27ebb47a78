// The input grammars of the sequence programs: tie_ranks, vote_tally, interval_chains,
// string_ops (which reads nothing) and char_overlap. A byte more than 127 times
// in the first word of char_overlap is left open and never drawn.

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

// ---- tie_ranks ---------------------------------------------------------------------

std::vector<std::pair<std::string, Numbers>> named_ranks() {
    // The ties stand apart in "10 20 10" and side by side in the group of three, which still has a
    // smaller value behind it.
    return {{"10 20 10", {{10, 20, 10}}},
            {"a group of three", {{7, 7, 7, 1, 9}}},
            {"no values", {}},
            {"one value", {{5}}},
            {"distinct values", {{40, -10, 30, 20}}},
            {"all equal", {{3, 3, 3, 3}}},
            {"negative values", {{-1, 0, -1, 2}}}};
}

// ---- vote_tally --------------------------------------------------------------------

// Words from a small pool, so that votes name members and groups, words are
// members and groups at once, and letter case tells words apart.
const std::vector<std::string> kVoteWords = {"a", "X", "b", "Y", "c", "A", "ab", "Z"};

struct Votes {
    // Indices rather than words: render_votes looks them up in kVoteWords, so each must be below
    // its size.
    std::vector<std::pair<int, int>> pairs;  // (member, group) as pool indices
    // Indices into the same pool as the pairs, so a vote can name a member, a group or neither.
    std::vector<int> votes;
    int missing = 0;  // words the input lacks at its end, read as empty words
};

void draw_votes(Draw& d, Votes& v) {
    const int pool = static_cast<int>(kVoteWords.size());
    d.list(v.pairs, 0, kAsMaxSize, [pool](Draw& d, std::pair<int, int>& p) {
        d.pick(p.first, pool);
        d.pick(p.second, pool);
    });
    d.list(v.votes, 0, kAsMaxSize, [pool](Draw& d, int& vote) { d.pick(vote, pool); });
    // Votes stores only the number of absent words, so the flag is derived from it. Starting from
    // v.missing keeps the two in step when v already holds a value.
    bool cut = v.missing > 0;
    d.flag(cut, 10);
    if (cut) d.integer(v.missing, 1, 3);
}

// All the words are collected in input order first, so that the cut at the end can fall in the
// votes or reach back into the pairs.
std::optional<std::string> render_votes(const Votes& v) {
    std::vector<std::string> words;
    for (const auto& p : v.pairs) {
        words.push_back(kVoteWords[static_cast<std::size_t>(p.first)]);
        words.push_back(kVoteWords[static_cast<std::size_t>(p.second)]);
    }
    for (int vote : v.votes) words.push_back(kVoteWords[static_cast<std::size_t>(vote)]);
    // Cutting more words than there are would wrap the unsigned subtraction below, so such a value
    // is turned down: one vote and no pairs cannot lack two words.
    if (static_cast<std::size_t>(v.missing) > words.size()) return std::nullopt;
    words.resize(words.size() - static_cast<std::size_t>(v.missing));
    // The counts are those of the full lists, also after a cut. "input that ends early" has 6
    // words and lacks 3, so it reads "2 2", "a X" and then "b" alone.
    std::string text = std::to_string(v.pairs.size()) + " " + std::to_string(v.votes.size()) + "\n";
    // A line ends after every second word. The pairs come first, so each has its own line, and the
    // votes follow two to a line.
    for (std::size_t k = 0; k < words.size(); ++k) text += words[k] + (k % 2 == 1 ? "\n" : " ");
    return text;
}

// The numbers are positions in kVoteWords, 0 for a, 1 for X, 5 for A, so reordering the pool
// changes these cases. "letter case" votes for A where only a is a member.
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
    // Each inner vector holds exactly three values; render_triples joins whatever is there without
    // checking.
    std::vector<std::vector<int>> triples;
};

void draw_triples(Draw& d, Triples& t) {
    const unsigned wide = wide_odds(d);
    d.list(t.triples, 0, kAsMaxSize, [wide](Draw& d, std::vector<int>& triple) {
        // The three elements must exist before they are drawn by reference.
        triple.resize(3);
        // The small ranges make equal values frequent between triples, and one wide setting serves
        // the whole list.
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

// The cases differ in whether the first value lies above the second, as in 10 0 5, or at most at
// it, as in 1 2 3, and in whether values repeat between triples.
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
    // The second word is empty whenever the first is, as drawn by draw_two_words.
    std::string first, second;
};

// An empty word can only stand at the end of the input.
void draw_two_words(Draw& d, TwoWords& w) {
    d.word(w.first, 0, kAsMaxSize, kWordBytes);
    // The second word is cleared rather than drawn, since render_two_words writes nothing at all
    // after an empty first word and a second one would not show in the input.
    if (w.first.empty())
        w.second.clear();
    else
        d.word(w.second, 0, kAsMaxSize, kWordBytes);
}

// A byte more than 127 times in the first word is left open.
std::optional<std::string> render_two_words(const TwoWords& w) {
    // Indexed by unsigned char, so a byte such as 0xe9 counts at 233 instead of at a negative
    // index where char is signed. The 128th occurrence of a byte rejects the pair; the second word
    // has no such bound.
    int counts[256] = {};
    for (unsigned char c : w.first)
        if (++counts[c] > 127) return std::nullopt;
    // An empty input is a valid case and differs from std::nullopt, which rejects the value.
    if (w.first.empty()) return std::string();
    return w.first + "\n" + w.second + (w.second.empty() ? "" : "\n");
}

// The last case has bytes that are negative as plain char on platforms where char is signed.
std::vector<std::pair<std::string, TwoWords>> named_two_words() {
    return {{"nothing in common", {"abc", "xyz"}},
            {"aab and ab", {"aab", "ab"}},
            {"aa and aaa", {"aa", "aaa"}},
            {"empty input", {"", ""}},
            {"one word", {"abc", ""}},
            {"letter case", {"a", "A"}},
            {"bytes above 127", {"\xe9\xe9\xff", "\xe9"}}};
}

// ---- the scale tier ------------------------------------------------------------------

std::vector<ScaleCase> scale_ranks(const ScaleLimits&) {
    // The positions 1 to 70000 add up to 70000 * 70001 / 2 = 2450035000. A tie passes int from
    // 65536 values on.
    return {scale_case("70000 equal values, whose positions add up past int", "", 70000, "values",
                       [](std::size_t n) { return std::to_string(n) + "\n" + repeated(n, "7") + "\n"; }, true),
            scale_case("a million values", "", 1000000, "values", [](std::size_t n) {
                // The multiplier is odd, so the products differ modulo 2^32 and the million values
                // are distinct. Adding kIntMin moves them from 0 .. 2^32 - 1 onto the range of
                // int: k = 0 gives -2147483648 and k = 1 gives 506952113.
                std::string text = std::to_string(n) + "\n";
                for (std::size_t k = 0; k < n; ++k)
                    text += std::to_string(static_cast<long long>((k * 2654435761u) % 4294967296u) + kIntMin) + " ";
                return text + "\n";
            })};
}

std::vector<ScaleCase> scale_votes(const ScaleLimits&) {
    // Each group gets 50 members. The votes go round the first 100 members only, 50 votes each,
    // and those 100 are all in different groups.
    return {scale_case("5000 members in 100 groups, 5000 votes", "", 5000, "members and votes", [](std::size_t n) {
        std::string text = std::to_string(n) + " " + std::to_string(n) + "\n";
        for (std::size_t k = 0; k < n; ++k) text += "m" + std::to_string(k) + " g" + std::to_string(k % 100) + "\n";
        for (std::size_t k = 0; k < n; ++k) text += "m" + std::to_string(k % 100) + " ";
        return text + "\n";
    })};
}

std::vector<ScaleCase> scale_triples(const ScaleLimits&) {
    // The second value is always the first plus 5, and the third cycles through 0 to 6: k = 9
    // gives 9 14 2.
    return {scale_case("10000 triples", "", 10000, "triples", [](std::size_t n) {
        std::string text = std::to_string(n) + "\n";
        for (std::size_t k = 0; k < n; ++k)
            text += std::to_string(k) + " " + std::to_string(k + 5) + " " + std::to_string(k % 7) + "\n";
        return text;
    })};
}

// One byte repeated in both words (a count of n x n, past int from 46341 on),
// then two words of a million bytes.
std::vector<ScaleCase> scale_two_words(const ScaleLimits&) {
    // 50000 * 50000 is 2500000000. The text is built directly, so the bound of 127 in
    // render_two_words does not apply to it.
    return {scale_case("two words of 50000 equal bytes, a count past int", "", 50000, "bytes in each word",
                       [](std::size_t n) { return std::string(n, 'a') + "\n" + std::string(n, 'a') + "\n"; }, true),
            scale_case("two words of a million bytes", "", 1000000, "bytes in each word", [](std::size_t n) {
                // The bytes run from '!' to 'z' in the first word and from '!' to '}' in the
                // second, with no space among them, so each stays one word. 7 and 93 share no
                // factor, so the second word goes through all 93 bytes before it repeats.
                std::string a, b;
                for (std::size_t k = 0; k < n; ++k) {
                    a += static_cast<char>('!' + k % 90);
                    b += static_cast<char>('!' + (k * 7) % 93);
                }
                return a + "\n" + b + "\n";
            })};
}

}  // namespace

// Values for tie_ranks come from the narrow range -3 to 5, which makes ties common.
std::vector<Exercise> sequences_exercises() {
    return {
        with_scale(make("tie_ranks", draw_numbers<-3, 5>, render_numbers, named_ranks), scale_ranks),
        with_scale(make("vote_tally", draw_votes, render_votes, named_votes), scale_votes),
        with_scale(make("interval_chains", draw_triples, render_triples, named_triples), scale_triples),
        make("string_ops", draw_ignored, render_ignored, named_ignored),
        with_scale(make("char_overlap", draw_two_words, render_two_words, named_two_words), scale_two_words),
    };
}

}  // namespace exercise_check

/*
 * Implements the random number source and the three ways a Draw answers a decision. Words become
 * lists of alphabet positions, and integers become indices counted outwards from the value nearest
 * 0, so both end in choose(). choose(), more() and flag() each record one choice and, in replay,
 * consume at most one, which keeps reading and recording in step. Calls must therefore come in the
 * same order on replay as when the sequence was recorded.
 */
#include "check/exercises/draw.h"

#include <algorithm>

namespace exercise_check {

// The four words come from distinct inputs through a one-to-one mix, so they differ and the state
// cannot be all zero, from which next() would only ever yield 0.
Random::Random(std::uint64_t seed) {
    for (std::uint64_t& word : state_) {
        std::uint64_t z = (seed += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        word = z ^ (z >> 31);
    }
}

std::uint64_t Random::next() {
    const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    // Saved now because state_[1] changes before t is used.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

std::uint64_t Random::below(std::uint64_t bound) {
    // Rejection keeps every value equally likely, the same way on every platform.
    const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % bound + 1) % bound;
    // The limit leaves out the top 2^64 mod bound values, so the accepted count is a multiple of
    // bound: for bound 100, the top 16 are redrawn.
    for (;;) {
        const std::uint64_t x = next();
        if (x <= limit) return x % bound;
    }
}

namespace {

long long nearest_zero(long long lo, long long hi) { return std::min(std::max(0LL, lo), hi); }

}  // namespace

// Values alternate sides while both have room, then continue on the longer one. In [-2, 5], m is
// 2: 1, -1, 2, -2 get 1 to 4, and 5 gets 2 * 2 + (5 - 2) = 7.
std::uint64_t outward_index(long long value, long long lo, long long hi) {
    const long long p = nearest_zero(lo, hi);
    const std::uint64_t m = std::min(static_cast<std::uint64_t>(hi - p), static_cast<std::uint64_t>(p - lo));
    if (value == p) return 0;
    const std::uint64_t d =
        value > p ? static_cast<std::uint64_t>(value - p) : static_cast<std::uint64_t>(p - value);
    if (d <= m) return value > p ? 2 * d - 1 : 2 * d;
    return 2 * m + (d - m);
}

// Inverse of outward_index for an index below the number of values in the range. In [-2, 5], index
// 4 gives -2 and index 7 gives 0 + (7 - 2) = 5.
long long outward_value(std::uint64_t index, long long lo, long long hi) {
    const long long p = nearest_zero(lo, hi);
    const std::uint64_t up = static_cast<std::uint64_t>(hi - p), down = static_cast<std::uint64_t>(p - lo);
    const std::uint64_t m = std::min(up, down);
    if (index == 0) return p;
    if (index <= 2 * m) {
        const long long d = static_cast<long long>((index + 1) / 2);
        return index % 2 == 1 ? p + d : p - d;
    }
    const long long beyond = static_cast<long long>(index - m);  // m pairs, then one side alone
    return up > down ? p + beyond : p - beyond;
}

std::uint64_t Draw::next_choice() { return position_ < replayed_.size() ? replayed_[position_++] : 0; }

// The index is recorded after reduction, so a replayed 17 with count 5 is recorded as 2. count
// must not be 0, as it is a divisor.
std::uint64_t Draw::choose(std::uint64_t count, std::uint64_t encoded, std::uint64_t end_a,
                           std::uint64_t end_b) {
    std::uint64_t index = 0;
    switch (mode_) {
        case Mode::random: {
            const std::uint64_t roll = rng_->below(100);
            if (roll < 40)
                index = rng_->below(std::min<std::uint64_t>(count, 5));  // near 0
            else if (roll < 55)
                index = rng_->below(2) == 0 ? end_a : end_b;
            else
                index = rng_->below(count);
            break;
        }
        case Mode::replay:
            index = next_choice() % count;
            break;
        case Mode::encode:
            index = encoded;
            break;
    }
    record(index);
    return index;
}

bool Draw::more(bool wanted) {
    if (mode_ == Mode::replay) wanted = next_choice() % 2 == 1;
    record(wanted ? 1 : 0);
    return wanted;
}

// hi - lo must fit in a long long, because it is subtracted before the cast.
void Draw::integer(long long& x, long long lo, long long hi) {
    if (mode_ == Mode::encode && (x < lo || x > hi))
        throw EncodeError(std::to_string(x) + " lies outside [" + std::to_string(lo) + ", " +
                          std::to_string(hi) + "]");
    const std::uint64_t count = static_cast<std::uint64_t>(hi - lo) + 1;
    const std::uint64_t given = mode_ == Mode::encode ? outward_index(x, lo, hi) : 0;
    x = outward_value(choose(count, given, outward_index(lo, lo, hi), outward_index(hi, lo, hi)), lo, hi);
}

void Draw::integer(int& x, long long lo, long long hi) {
    long long wide = x;
    integer(wide, lo, hi);
    x = static_cast<int>(wide);
}

// When encoding, the flag follows from x itself: 7 with a small range of 1 to 12 records 0, then
// index 6. In the other modes flag() overwrites that first guess.
void Draw::number(int& x, long long small_lo, long long small_hi, long long lo, long long hi,
                  unsigned chance) {
    bool wide = x < small_lo || x > small_hi;
    flag(wide, chance);
    if (wide)
        integer(x, lo, hi);
    else
        integer(x, small_lo, small_hi);
}

void Draw::flag(bool& b, unsigned chance) {
    if (mode_ == Mode::random) b = rng_->percent(chance);
    if (mode_ == Mode::replay) b = next_choice() % 2 == 1;
    record(b ? 1 : 0);
}

// Outside encode mode the old letters do not matter, since list() clears them before drawing.
void Draw::word(std::string& w, std::size_t least, std::size_t most, const std::string& alphabet) {
    std::vector<int> letters;
    for (char c : w) {
        const std::size_t at = alphabet.find(c);
        if (mode_ == Mode::encode && at == std::string::npos)
            throw EncodeError("a byte of '" + w + "' is not in the alphabet");
        letters.push_back(static_cast<int>(at));
    }
    const long long last = static_cast<long long>(alphabet.size()) - 1;
    list(letters, least, most, [last](Draw& d, int& letter) { d.integer(letter, 0, last); });
    w.clear();
    for (int letter : letters) w += alphabet[static_cast<std::size_t>(letter)];
}

// Needs rng_, so it is for random mode only, and least <= most, or the unsigned span wraps; list()
// ensures both.
std::size_t Draw::list_length(std::size_t least, std::size_t most) {
    const std::uint64_t roll = rng_->below(100), span = most - least;
    if (roll < 15) return least;
    if (roll < 30) return std::min(least + 1, most);
    if (roll < 75) return least + rng_->below(std::min<std::uint64_t>(span, 5) + 1);
    return least + rng_->below(span + 1);
}

}  // namespace exercise_check

// Draw: the source of every decision an input generator makes, recorded as a
// sequence of choices so that an input can be rebuilt, replayed and shrunk.
//
// A generator describes an instance once, as a function of a Draw and the
// instance's fields: `d.integer(x, lo, hi)`, `d.flag(b)`, `d.list(v, max, item)`.
// The same function runs in three modes:
//   - random: each decision comes from the pseudo-random generator, biased to
//     small values, range ends and short lists, and is recorded;
//   - replay: decisions come from a recorded sequence, any value reduced into
//     range, and every decision past its end is 0 (the simplest one);
//   - encode: the fields already hold an instance (a named edge case), and the
//     decisions that would produce it are recorded.
// Choice 0 is always the simplest decision: the value nearest 0, the end of a
// list. So shrinking works on the recorded sequence alone (delete runs of it,
// lower its entries) and whatever sequence it reaches still builds a valid
// instance of the grammar.

#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace exercise_check {

// xoshiro256**, seeded through splitmix64: small, fast, and the same numbers on
// every platform and standard library, so a seed reproduces a run anywhere.
class Random {
   public:
    explicit Random(std::uint64_t seed);
    std::uint64_t next();
    // A value in [0, bound), bound > 0.
    std::uint64_t below(std::uint64_t bound);
    // True with the given chance in percent.
    bool percent(unsigned chance) { return below(100) < chance; }

   private:
    std::uint64_t state_[4];
};

// A named edge case that the generator cannot describe: a bug in the case list.
struct EncodeError : std::logic_error {
    using std::logic_error::logic_error;
};

class Draw {
   public:
    using Choices = std::vector<std::uint64_t>;

    static Draw random(Random& rng, std::size_t max_size) { return Draw(Mode::random, &rng, {}, max_size); }
    static Draw replay(const Choices& choices, std::size_t max_size) {
        return Draw(Mode::replay, nullptr, choices, max_size);
    }
    static Draw encode(std::size_t max_size) { return Draw(Mode::encode, nullptr, {}, max_size); }

    // The bound on items, vertices, word lengths and digits that --max-size sets.
    std::size_t max_size() const { return max_size_; }
    bool encoding() const { return mode_ == Mode::encode; }
    const Choices& choices() const { return recorded_; }

    // x in [lo, hi]; choice k is the k-th value counted outwards from the value
    // nearest 0 (0, 1, -1, 2, -2, ... as the range allows). Random mode favours
    // the values nearest 0 and the two ends of the range.
    void integer(long long& x, long long lo, long long hi);
    void integer(int& x, long long lo, long long hi);
    // Mostly in [small_lo, small_hi], sometimes (`wide` percent of the draws in
    // random mode) anywhere in [lo, hi]: values that stay readable, with the
    // extremes of a wide range within reach.
    void number(int& x, long long small_lo, long long small_hi, long long lo, long long hi,
                unsigned wide = 15);
    // A decision of random mode alone, never recorded (false in the other modes):
    // how a generator sets its odds, such as whether one list reaches wide values.
    bool sometimes(unsigned chance) { return mode_ == Mode::random && rng_->percent(chance); }
    // One of `count` alternatives, 0 the simplest.
    void pick(int& x, int count) { integer(x, 0, count - 1); }
    // A yes/no decision; `chance` in percent is how often random mode says yes.
    void flag(bool& b, unsigned chance = 50);

    // A list of at least `least` and at most `most` items (capped by max_size()
    // unless `uncapped`), each drawn by `item(Draw&, T&)`. Random mode prefers
    // short lists and the ends of the range.
    template <class T, class Item>
    void list(std::vector<T>& items, std::size_t least, std::size_t most, Item item, bool uncapped = false) {
        if (!uncapped && most > max_size_) most = max_size_;
        if (least > most) least = most;
        const std::size_t given = items.size();
        if (mode_ == Mode::encode && (given < least || given > most))
            throw EncodeError("a list of " + std::to_string(given) + " items lies outside its bounds");
        const std::size_t target = mode_ == Mode::random ? list_length(least, most) : given;
        if (mode_ != Mode::encode) items.clear();
        for (std::size_t k = 0; k < most; ++k) {
            if (k >= least && !more(k < target)) break;
            if (mode_ != Mode::encode) items.emplace_back();
            item(*this, items[k]);
        }
    }

    // A word of at least `least` and at most `most` bytes, capped by max_size(),
    // over `alphabet` (its first bytes are the likeliest and the simplest).
    void word(std::string& w, std::size_t least, std::size_t most, const std::string& alphabet);

   private:
    enum class Mode { random, replay, encode };
    Draw(Mode mode, Random* rng, Choices choices, std::size_t max_size)
        : mode_(mode), rng_(rng), replayed_(std::move(choices)), max_size_(max_size) {}

    std::uint64_t next_choice();
    void record(std::uint64_t choice) { recorded_.push_back(choice); }
    // Whether a list goes on: `wanted` in random and encode mode, the replayed choice otherwise.
    bool more(bool wanted);
    // A choice in [0, count), drawn, replayed or, when encoding, given. Random
    // mode favours the first choices and the two given as the range's ends.
    std::uint64_t choose(std::uint64_t count, std::uint64_t encoded, std::uint64_t end_a,
                         std::uint64_t end_b);
    std::size_t list_length(std::size_t least, std::size_t most);

    Mode mode_;
    Random* rng_;
    Choices replayed_;
    std::size_t position_ = 0;
    Choices recorded_;
    std::size_t max_size_;
};

// The outward count of `value` in [lo, hi] that Draw::integer uses, and back.
std::uint64_t outward_index(long long value, long long lo, long long hi);
long long outward_value(std::uint64_t index, long long lo, long long hi);

}  // namespace exercise_check

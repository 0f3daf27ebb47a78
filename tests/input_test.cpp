// std::cin as every program reads it (common/fast_input.cpp: a stream buffer on
// descriptor 0 and a number extraction of the collection's own) against the
// standard library's reading of the same bytes. input_differential, built for
// the programs' own platform and run as they are (under Wine or Node for the
// cross builds), reads a corpus both ways and reports the first extraction whose
// value, state or position differ; the corpus is made here from a fixed seed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::run_clean;
using testing_support::text_mode_streams;

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

private:
    std::uint64_t state_;
};

// Numbers at and just past the bounds of int, of a 64-bit long and of its unsigned twin.
const std::vector<std::string> kBounds = {
    "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296", "-4294967296",
    "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
    "18446744073709551615", "18446744073709551616", "0", "-0", "+0", "000", "+00000000000000000000002147483647",
};

// Tokens that start like a number and are not one, or not only one.
const std::vector<std::string> kGarbled = {
    "+", "-", "+ 5", "- 5", "--5", "+-5", "-+5", "0x10", "0X1f", "1e5", "12.5", ".5", "1,000", "5-",
    "0x", "x", "abc", "++", "12a34", "\xd9\xa3", "\xef\xbc\x91", "-\xff", "7\x80", std::string("\x80") + "7",
};

// Between tokens: mostly a space; any whitespace, or nothing at all so that tokens run together.
const std::vector<std::string> kSeparators = {" ", " ", " ", " ", "\n", "\t", "\r\n", "\r", "\v", "\f", "  \n ", ""};

std::string number(Random& random) {
    std::string token;
    if (random.chance(25))
        token += '-';
    else if (random.chance(15))
        token += '+';
    if (random.chance(15)) token.append(1 + random.below(3), '0');
    const std::size_t digits = random.chance(90) ? 1 + random.below(10) : 11 + random.below(20);
    for (std::size_t k = 0; k < digits; ++k) token += static_cast<char>('0' + random.below(10));
    return token;
}

// About `bytes` of tokens and separators; no byte 0x1A in text mode, where it would end the input.
std::string corpus(std::uint64_t seed, std::size_t bytes) {
    Random random(seed);
    std::string text;
    while (text.size() < bytes) {
        const std::size_t kind = random.below(100);
        if (kind < 70) {
            text += number(random);
        } else if (kind < 80) {
            text += kBounds[random.below(kBounds.size())];
        } else if (kind < 93) {
            text += kGarbled[random.below(kGarbled.size())];
        } else {
            for (std::size_t k = 1 + random.below(4); k > 0; --k) {
                char byte = static_cast<char>(random.below(256));
                if (byte == '\x1a' && text_mode_streams()) byte = '?';
                text += byte;
            }
        }
        text += kSeparators[random.below(kSeparators.size())];
    }
    return text;
}

// What the program reads of `sent`: in text mode each CR LF arrives as LF.
std::string as_read(const std::string& sent) {
    if (!text_mode_streams()) return sent;
    std::string read;
    for (std::size_t k = 0; k < sent.size(); ++k)
        if (!(sent[k] == '\r' && k + 1 < sent.size() && sent[k + 1] == '\n')) read += sent[k];
    return read;
}

// Runs input_differential on `text` and returns its one line.
std::string compare(const std::string& text) {
    const std::string input = std::to_string(as_read(text).size()) + "\n" + text + text;
    return run_clean("input_differential", input).out;
}

TEST(StandardInput, EveryExtractionOfALargeCorpusMatchesTheLibrarysOwn) {
    // Two tokens of a million digits: leading zeros before a small value, and a magnitude far beyond long.
    const std::string text = corpus(21, 2'000'000) + " " + std::string(999'998, '0') + "42 -" +
                             std::string(1'000'000, '9') + " 5" + corpus(22, 50'000);
    const std::string line = compare(text);
    ASSERT_EQ(line.rfind("agree: ", 0), 0U) << line;
    // The corpus reaches the failing paths: numbers beyond int and tokens that are no number.
    EXPECT_EQ(line.find(" 0 failed"), std::string::npos) << line;
    EXPECT_EQ(line.find(" 0 beyond int"), std::string::npos) << line;
}

TEST(StandardInput, AnEndOfInputInsideTheLastTokenMatches) {
    const std::vector<std::string> tails = {
        "", "-", "+", "12", "-0", "0000", "99999999999999999999", "-2147483649", "0x", "1e", "\xff", "7\r", " ",
    };
    for (const std::string& tail : tails) {
        SCOPED_TRACE("the input ends in \"" + tail + "\"");
        const std::string line = compare(corpus(23, 2'000) + tail);
        EXPECT_EQ(line.rfind("agree: ", 0), 0U) << line;
    }
}

}  // namespace

// Dialogues of the sequence, tally and string programs, as exact bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::Case;
using testing_support::expect_dialogues;
using testing_support::run_clean;
using testing_support::split_lines;

// Reserving the full size first avoids regrowing the string in the rows that repeat a piece up to
// a million times.
std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k) out += piece;
    return out;
}

// ---- tie_ranks -------------------------------------------------------------

std::string counters(int w, int f1, int f2) {
    // Builds the line that closes a served tie_ranks output. In the rows below, w equals the
    // number of distinct values, and f1 and f2 both equal the number of values that have an equal.
    return "w: " + std::to_string(w) + "\tf1: " + std::to_string(f1) + "\tf2: " + std::to_string(f2) + "\n";
}

TEST(TieRanks, EqualValuesShareTheMeanOfTheirPositions) {
    // For 2 1 2 1 2 3 the sorted positions are 1 and 2 for the ones, 3 to 5 for the twos and 6 for
    // the three, which gives ranks 1.5, 4 and 6. A tab follows each rank, the last one included.
    expect_dialogues("tie_ranks", {
        {"a pair of equal values around a larger one", "3 10 20 10", "1.5\t3\t1.5\t\n" + counters(2, 2, 2)},
        {"three equal values, then the smallest and the largest", "5 7 7 7 1 9",
         "3\t3\t3\t1\t5\t\n" + counters(3, 3, 3)},
        {"groups later in the sorted order get the mean of their own positions", "6 2 1 2 1 2 3",
         "4\t1.5\t4\t1.5\t4\t6\t\n" + counters(3, 5, 5)},
        {"all four values equal", "4 5 5 5 5", "2.5\t2.5\t2.5\t2.5\t\n" + counters(1, 4, 4)},
        {"three groups of ties side by side, each ranked the mean of its positions in double",
         "9 5 5 6 6 6 7 7 7 7", "1.5\t1.5\t4\t4\t4\t7.5\t7.5\t7.5\t7.5\t\n" + counters(3, 9, 9)},
        {"distinct values are a permutation in input order", "4 40 -10 30 20", "4\t1\t3\t2\t\n" + counters(4, 0, 0)},
        {"negative values rank below zero, by signed comparison", "3 -1 0 -2147483648",
         "2\t3\t1\t\n" + counters(3, 0, 0)},
        {"one value", "1 42", "1\t\n" + counters(1, 0, 0)},
        {"a count of zero", "0 7 8", "\n" + counters(0, 0, 0)},
    });
}

TEST(TieRanks, UnreadValuesAreRankedAsZeros) {
    // After a failed read the remaining values stay 0 but still take part: 4 3 1 ranks 3, 1, 0, 0,
    // and the two zeros share 1.5. A value too large for int is stored as 2147483647 and also
    // stops the stream, so -7 becomes 0.
    expect_dialogues("tie_ranks", {
        {"empty input has no count, so nothing is ranked", "", "\n" + counters(0, 0, 0)},
        {"an unreadable count", "x 1 2", "\n" + counters(0, 0, 0)},
        {"input that ends after two of four values", "4 3 1", "4\t3\t1.5\t1.5\t\n" + counters(3, 2, 2)},
        {"a token that is not a number ends the reading", "3 5 x 7", "3\t1.5\t1.5\t\n" + counters(2, 2, 2)},
        {"a value beyond int is read as the largest int, and the reading stops", "3 5 99999999999 -7",
         "2\t3\t1\t\n" + counters(3, 0, 0)},
    });
}

TEST(TieRanks, CountsThatCannotBeServedAreRefused) {
    // Both limits come to 40 bytes a value, rounded down: 107374182 * 40 is 16 bytes short of 4
    // GiB, and one more value would pass it.
    const std::string too_many = "Refused: ranking serves at most " +
                                 testing_support::by_target("tie_ranks", "107374182 values within 4 GiB",
                                                            "26843545 values within 1 GiB") +
                                 "; the count is ";
    // The count -99999999999 is clamped by the stream to the smallest int, which is why the
    // message names -2147483648.
    expect_dialogues("tie_ranks", {
        {"a negative count", "-1 5", "Refused: the count of values must not be negative; it is -1\n"},
        {"the smallest int as the count", "-99999999999", "Refused: the count of values must not be negative; it is -2147483648\n"},
        {"the largest int as the count, with no values behind it", "2147483647", too_many + "2147483647\n"},
        {"a count just beyond the budget", "107374183 1 2 3", too_many + "107374183\n"},
    });
}

// The exact mean is 32768.5; a sum wrapped to 32 bits would give -32767.5. Behind a smaller value
// the group holds positions 2 to 65537, so its mean rises by one.
TEST(TieRanks, AGroupWhoseRankSumLeavesIntGetsItsExactMean) {
    // 65,536 equal values at the start sum their ranks 1..65536 to 2,147,516,416.
    expect_dialogues("tie_ranks", {
        {"65,536 equal values", "65536 " + repeat("3 ", 65536),
         repeat("32768.5\t", 65536) + "\n" + counters(1, 65536, 65536)},
        {"65,536 equal values behind a smaller one", "65537 " + repeat("3 ", 65536) + "-3",
         repeat("32769.5\t", 65536) + "1\t\n" + counters(2, 65536, 65536)},
    });
}

TEST(TieRanks, RanksOfAMillionPrintInExponentForm) {
    // The zeros hold positions 1 to 999999 with mean 500000, which fits the six digits a stream
    // prints by default. Rank 1000000 needs seven and so turns into 1e+06.
    expect_dialogues("tie_ranks", {
        {"the largest of a million values ranks 1e+06", "1000000 1 " + repeat("0 ", 999999),
         "1e+06\t" + repeat("500000\t", 999999) + "\n" + counters(2, 999999, 999999)},
    });
}

// ---- vote_tally ------------------------------------------------------------

// The order of lines inside each listing is the hash map's, so each listing is
// compared as a set of lines; the order of the listings, the "r1" line before
// every member-tally entry and the final number without a line end are exact.
struct Tally {
    std::string label;
    std::string input;
    std::vector<std::string> registry;  // "member\tgroup"
    std::vector<std::string> members;   // "member\tcount"
    std::vector<std::string> groups;    // "group\tcount"
    // The largest tally among members, not groups: in the first case below X reaches 4, yet this
    // is 1.
    std::string largest;
};

// Takes its list by value, so sorting leaves the caller's lines in their printed order.
std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Cuts the output into listings by the expected sizes, as the output has no headings between them.
// A line in the wrong listing therefore shows up as a mismatch in both.
void expect_tallies(const std::vector<Tally>& cases) {
    for (const Tally& c : cases) {
        SCOPED_TRACE("vote_tally: " + c.label);
        const std::string out = run_clean("vote_tally", c.input).out;
        const std::vector<std::string> lines = split_lines(out);
        // Read from the raw output, because the lines after splitting need not show whether a line
        // end closed the last one.
        const bool ends_in_line_end = !out.empty() && out.back() == '\n';
        // A member entry takes two lines, r1 and the tally. The first case below gives 3 + 2 * 2 +
        // 1 = 8, plus one line for the largest tally.
        const std::size_t listed = c.registry.size() + 2 * c.members.size() + c.groups.size();
        ASSERT_FALSE(ends_in_line_end) << "output:\n" << out;
        // This has to be an ASSERT: the iterator steps below rely on the exact line count and
        // would run past the end otherwise. A failure also leaves the function, so later cases do
        // not run.
        ASSERT_EQ(lines.size(), listed + 1) << "output:\n" << out;

        // Positions in the lines as iterator offsets, which are signed.
        const auto count = [](const std::vector<std::string>& list) {
            return static_cast<std::ptrdiff_t>(list.size());
        };
        auto next = lines.begin();
        const std::vector<std::string> registry(next, next + count(c.registry));
        next += count(c.registry);
        std::vector<std::string> members;
        for (std::size_t k = 0; k < c.members.size(); ++k, next += 2) {
            EXPECT_EQ(*next, "r1") << "output:\n" << out;
            members.push_back(*(next + 1));
        }
        const std::vector<std::string> groups(next, next + count(c.groups));
        next += count(c.groups);

        EXPECT_EQ(sorted(registry), sorted(c.registry));
        EXPECT_EQ(sorted(members), sorted(c.members));
        EXPECT_EQ(sorted(groups), sorted(c.groups));
        // After the three listings next stands on the last line, which the count check above
        // guarantees to exist.
        EXPECT_EQ(*next, c.largest);
    }
}

TEST(VoteTally, VotesCountForMembersAndOnceForEveryMemberOfAGroup) {
    // Where a is given twice, it stays in X and the pair a Y is dropped, so Y has b as its one
    // member and the vote for Y adds 1.
    expect_tallies({
        {"two members share a group", "3 4\na X\nb X\nc Y\na X X c", {"a\tX", "b\tX", "c\tY"}, {"a\t1", "c\t1"},
         {"X\t4"}, "1"},
        {"a group with three members", "3 1 a G b G c G G", {"a\tG", "b\tG", "c\tG"}, {}, {"G\t3"}, "0"},
        {"the largest member tally", "3 6 a G b G c H a b b c b H", {"a\tG", "b\tG", "c\tH"},
         {"a\t1", "b\t3", "c\t1"}, {"H\t1"}, "3"},
        {"a word that is a member and a group counts in both tallies", "2 1 x y y z y", {"x\ty", "y\tz"},
         {"y\t1"}, {"y\t1"}, "1"},
        {"a member given twice keeps its first group", "3 2 a X a Y b Y a Y", {"a\tX", "b\tY"}, {"a\t1"},
         {"Y\t1"}, "1"},
        {"letter case matters", "1 2 anna Team ANNA team", {"anna\tTeam"}, {}, {}, "0"},
        {"votes naming nothing count nowhere", "1 2 a X b Y", {"a\tX"}, {}, {}, "0"},
    });
}

TEST(VoteTally, EmptyCountsListNothingAndEndInZero) {
    // In the last row the failed first read leaves the stream failed, so the 2 is not read as a
    // vote count either.
    expect_tallies({
        {"no pairs", "0 3 a b c", {}, {}, {}, "0"},
        {"no votes", "2 0 a X b Y", {"a\tX", "b\tY"}, {}, {}, "0"},
        {"empty input", "", {}, {}, {}, "0"},
        {"unreadable counts", "x 2 a X", {}, {}, {}, "0"},
    });
}

TEST(VoteTally, WordsMissingAtTheEndAreEmptyWords) {
    // With 3 2 a X b, the second pair is (b, empty) and the third is wholly empty. The empty group
    // then has two members, so two empty votes give it 4, while the empty member gets 2.
    expect_tallies({
        {"input that ends inside the pairs registers the empty words, and the votes are empty too",
         "3 2 a X b", {"a\tX", "b\t", "\t"}, {"\t2"}, {"\t4"}, "2"},
        {"input that ends inside the votes", "1 3 a X a", {"a\tX"}, {"a\t1"}, {}, "1"},
        {"the largest vote count with one vote read", "1 2147483647 a", {"a\t"}, {}, {"\t2147483647"}, "0"},
        {"the largest pair count with one pair read", "2147483647 0 a X", {"a\tX", "\t"}, {}, {}, "0"},
    });
}

TEST(VoteTally, NegativeCountsAndOverflowingTalliesAreRefused) {
    // In the last row a and the empty word both belong to the empty group, so its tally would be 2
    // * 2147483647 = 4294967294. The refusal is the whole output, with no listing before it.
    expect_dialogues("vote_tally", {
        {"a negative pair count", "-1 2 a b",
         "Refused: the number of pairs must not be negative; it is -1\n"},
        {"a negative vote count", "1 -1 a X",
         "Refused: the number of votes must not be negative; it is -1\n"},
        {"a group tally beyond int: two members of the empty group, the largest number of empty votes",
         "2 2147483647 a", "Refused: the tally of a group leaves the int range\n"},
    });
}

// ---- interval_chains -------------------------------------------------------

TEST(IntervalChains, PairsMatchWhenTripleJLiesInsideTheReversedSpanOfTripleI) {
    // Each triple but the last prints its third number, and each match adds both third numbers to
    // a running total and prints it. In the second case that gives 1, then 1 + 2 = 3, then 3 + 1 +
    // 3 = 7; the next triple prints 2, then 7 + 2 + 3 = 12.
    expect_dialogues("interval_chains", {
        {"two matches from the first triple, none from the second", "3\n10 0 5\n6 2 7\n8 1 1\n", "5 12 18 7 \n18\n"},
        {"the total runs on across triples", "3 10 0 1 8 1 2 4 3 3", "1 3 7 2 12 \n12\n"},
        {"n = 2, matching", "2 10 0 5 6 2 7", "5 12 \n12\n"},
        {"n = 2, not matching", "2 1 5 3 2 4 6", "3 \n0\n"},
        {"negative weights", "2 10 0 -5 6 2 -7", "-5 -12 \n-12\n"},
        {"every start at most its end", "4 1 2 10 3 4 20 5 6 30 7 7 40", "10 20 30 \n0\n"},
    });
}

// A tie has to print the 1 of triple i and leave the total at 0, so loosening a single comparison
// breaks exactly one of the four tie rows.
TEST(IntervalChains, EveryComparisonIsStrict) {
    // Triple i is (10, 0, 1); in each case triple j meets three comparisons and
    // ties the fourth.
    expect_dialogues("interval_chains", {
        {"control: strictly inside matches", "2 10 0 1 5 5 2", "1 3 \n3\n"},
        {"start of j equal to start of i", "2 10 0 1 10 5 2", "1 \n0\n"},
        {"end of j equal to start of i", "2 10 0 1 5 10 2", "1 \n0\n"},
        {"start of j equal to end of i", "2 10 0 1 0 5 2", "1 \n0\n"},
        {"end of j equal to end of i", "2 10 0 1 5 0 2", "1 \n0\n"},
    });
}

TEST(IntervalChains, CountsWithNothingToScan) {
    // A lone triple has no later one to meet, so even its own third number is not printed.
    expect_dialogues("interval_chains", {
        {"n = 0", "0", "\n0\n"},
        {"n = 1", "1 10 0 5", "\n0\n"},
        {"empty input", "", "\n0\n"},
        {"a negative count", "-3 10 0 5", "\n0\n"},
        {"the smallest int as the count", "-2147483648", "\n0\n"},
        {"a count below int reads as the smallest int", "-99999999999", "\n0\n"},
    });
}

TEST(IntervalChains, OverflowAndIncompleteInputAreRefused) {
    const std::string unread = " could not be read (the input ends or holds a token that is not an int)\n";
    // The range applies to the total after a whole match. In the third row 2147483647 + 1 - 5
    // passes the largest int after the first addition but ends at 2147483643, so it is served. A
    // refusal prints none of the totals reached before it.
    expect_dialogues("interval_chains", {
        {"a total beyond the largest int", "2 10 0 2147483647 6 2 1",
         "Refused: the running total 2147483648 leaves the int range\n"},
        {"a total below the smallest int", "2 10 0 -2147483648 6 2 -1",
         "Refused: the running total -2147483649 leaves the int range\n"},
        {"a total that passes the largest int only on the way is served", "3 10 0 1 6 2 2147483646 7 1 -5",
         "1 2147483647 2147483643 2147483646 \n2147483643\n"},
        {"input that ends inside the second triple", "3 10 0 5 6 2", "Refused: triple 2 of 3" + unread},
        {"a huge count with one triple", "2147483647 1 2 3", "Refused: triple 2 of 2147483647" + unread},
        {"a token that is not a number", "2 1 2 x 4 5 6", "Refused: triple 1 of 2" + unread},
    });
}

// ---- string_ops ------------------------------------------------------------

TEST(StringOps, PrintsTheSevenFixedLinesAndIgnoresItsInput) {
    // The 15 is compared exactly here, so this test depends on the string capacity of the standard
    // library in use.
    const std::string lines = "Helloo\nHello\n15\nolleH\nHello\nHello\tHOOOiii\nHOOOiii\tHello\n";
    expect_dialogues("string_ops", {
        {"no input", "", lines},
        {"input is ignored", "1 2 3\nabc\n", lines},
    });
}

// ---- char_overlap ----------------------------------------------------------

TEST(CharOverlap, CountsPositionPairsHoldingTheSameCharacter) {
    // Each shared character adds the product of its two counts: aab and ab give 2 * 1 for a and 1
    // * 1 for b. Byte 0xE9 is 233, and 233 - 128 = 105 is i, so a counter index cut to seven bits
    // would wrongly match them.
    expect_dialogues("char_overlap", {
        {"no shared character", "abc xyz", "0\n"},
        {"aab and ab", "aab ab", "3\n"},
        {"ab and aab, the same count the other way", "ab aab", "3\n"},
        {"a character twice and three times contributes their product", "aa aaa", "6\n"},
        {"letter case matters", "a A", "0\n"},
        {"both cases, each matched once", "Aa aA", "2\n"},
        {"bytes 128 to 255 have counters of their own", "\x80\xff\xff \xff\x80\x7f\xfe", "3\n"},
        {"a byte above 127 does not share the counter of the byte 128 below it", "\xe9 i", "0\n"},
        {"empty input", "", "0\n"},
        {"only one word", "abc", "0\n"},
    });
}

// A byte 0x1A is a byte of a word like any other, except where standard input
// is in text mode (Windows): there it ends the input, word included.
TEST(CharOverlap, AByte0x1AEndsTheInputOnlyInTextMode) {
    const bool text_mode = testing_support::text_mode_streams();
    // The literals are split after \x1a because a hex escape would otherwise swallow the letters
    // c, d, a and b as further digits. In text mode the first two rows lose the second word and
    // give 0; the third keeps ab of it and gives 2.
    expect_dialogues("char_overlap", {
        {"inside the first word", "ab\x1a" "cd ab", text_mode ? "0\n" : "2\n"},
        {"between the words", "ab \x1a" "ab", text_mode ? "0\n" : "2\n"},
        {"inside the second word, after its shared bytes", "abc ab\x1a" "c", text_mode ? "2\n" : "3\n"},
        {"with CR LF line ends", "abc\r\nab\r\n", "2\n"},
    });
}

TEST(CharOverlap, RepeatedCharactersCountExactlyBeyondTheSignedByteRange) {
    struct Repeat { std::size_t first, second; };
    std::vector<Case> cases;
    // The sizes step across 127 and 128, where a signed byte counter would overflow, and 300
    // passes the range of an unsigned byte as well.
    for (const Repeat& r : std::vector<Repeat>{{1, 1}, {127, 1}, {128, 1}, {128, 3}, {255, 2}, {300, 300}, {1000, 7}})
        cases.push_back({std::to_string(r.first) + " copies against " + std::to_string(r.second),
                         std::string(r.first, 'x') + " " + std::string(r.second, 'x'),
                         std::to_string(r.first * r.second) + "\n"});
    // The x adds 200 * 1 and the y adds 5 * 2, together 210.
    cases.push_back({"a full counter among other characters", std::string(200, 'x') + "yyyyy xyy", "210\n"});
    cases.push_back({"a high byte repeated 200 times", std::string(200, '\xc3') + " \xc3\xc3", "400\n"});
    expect_dialogues("char_overlap", cases);
}

TEST(CharOverlap, ACountBeyondIntIsPrintedExactly) {
    const std::string word(46341, 'q');  // 46,341 squared is the first square beyond the largest int
    // Kept in 32 bits, this product would wrap to -2147479015.
    expect_dialogues("char_overlap", {{"46,341 against 46,341 equal characters", word + " " + word, "2147488281\n"}});
}

}  // namespace

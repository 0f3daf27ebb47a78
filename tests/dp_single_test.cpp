// Dialogues of the table-filling programs, as exact bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::expect_dialogues;
using testing_support::run_clean;

// ---- min_coins -------------------------------------------------------------

constexpr int kUnfilled = 2147483647;

// "op:" with the row of unfilled entries, then the row with entry 0 set, for a
// table of `entries` cells.
std::string coin_rows(int entries) {
    // The first row holds `entries` unfilled values. The second starts with the 0 of entry 0, so
    // its loop begins at 1 and both rows have the same number of cells. An amount A needs A + 1
    // entries, which is why amount 3 is tested with coin_rows(4).
    std::string first = "op:", second = "0\t";
    for (int k = 0; k < entries; ++k) first += std::to_string(kUnfilled) + "\t";
    for (int k = 1; k < entries; ++k) second += std::to_string(kUnfilled) + "\t";
    return first + "\n" + second + "\n";
}

// One visited cell of the fill: the coin fits (k >= coin) ...
std::string if_cell(int k, int before, int after) {
    // The old value is written twice, the second time joined to its label: if_cell(2, kUnfilled,
    // 1) gives "2147483647\t2\t2147483647beforeif\t1afterif\t".
    const std::string b = std::to_string(before);
    return b + "\t" + std::to_string(k) + "\t" + b + "beforeif\t" + std::to_string(after) + "afterif\t";
}
// ... the coin is too large and the cell already holds a count ...
std::string else_cell(int k, int entry) {
    // No second value follows because this branch leaves the cell as it is; marked_cell appends
    // the -1 for the case that changes it.
    const std::string e = std::to_string(entry);
    return e + "\t" + std::to_string(k) + "\t" + e + "beforeelse\t";
}
// ... or the coin is too large and the unfilled cell is marked -1.
std::string marked_cell(int k) { return else_cell(k, kUnfilled) + "-1AFTERelse\t"; }

TEST(MinCoins, TraceAndResultByteForByte) {
    // Input is the number of coins, their values, then the amount. Each coin passes over the
    // entries from 0 up, and a fitting coin leaves the smaller of the old entry and entry k - coin
    // plus 1. A -1 takes part as an ordinary number: with coins 2 then 3, entry 4 goes from 2 to
    // entry 1 + 1 = 0, and entry 7 then becomes 0 + 1 = 1.
    expect_dialogues("min_coins", {
        {"coin 2, amount 3: the -1 of entry 1 turns entry 3 into 0", "1\n2\n3\n",
         coin_rows(4) + else_cell(0, 0) + marked_cell(1) + if_cell(2, kUnfilled, 1) + if_cell(3, kUnfilled, 0) + "0"},
        {"amount 0 with the coin 1 visits entry 0 only", "1 1 0",
         "op:2147483647\t\n0\t\n" + else_cell(0, 0) + "0"},
        {"a coin larger than the amount marks every entry from 1 up", "1 4 2",
         coin_rows(3) + else_cell(0, 0) + marked_cell(1) + marked_cell(2) + "-1"},
        {"coins 5 then 1: the marks of the first coin stay -1", "2 5 1 3",
         coin_rows(4) + else_cell(0, 0) + marked_cell(1) + marked_cell(2) + marked_cell(3) +  // coin 5
             else_cell(0, 0) + if_cell(1, -1, -1) + if_cell(2, -1, -1) + if_cell(3, -1, -1) + "-1"},
        {"coins 1 then 5 count three coins of 1", "2 1 5 3",
         coin_rows(4) + else_cell(0, 0) + if_cell(1, kUnfilled, 1) + if_cell(2, kUnfilled, 2) +
             if_cell(3, kUnfilled, 3) +  // coin 1
             else_cell(0, 0) + else_cell(1, 1) + else_cell(2, 2) + else_cell(3, 3) + "3"},
        {"coins 2 then 3 give 1 for the amount 7", "2 2 3 7",
         coin_rows(8) + else_cell(0, 0) + marked_cell(1) + if_cell(2, kUnfilled, 1) + if_cell(3, kUnfilled, 0) +
             if_cell(4, kUnfilled, 2) + if_cell(5, kUnfilled, 1) + if_cell(6, kUnfilled, 3) +
             if_cell(7, kUnfilled, 2) +  // coin 2
             else_cell(0, 0) + else_cell(1, -1) + else_cell(2, 1) + if_cell(3, 0, 0) + if_cell(4, 2, 0) +
             if_cell(5, 1, 1) + if_cell(6, 3, 1) + if_cell(7, 2, 1) + "1"},
        {"the largest coin value is compared without overflow", "1 2147483647 1",
         coin_rows(2) + else_cell(0, 0) + marked_cell(1) + "-1"},
    });
}

TEST(MinCoins, ThreeCoinsForTheAmount11) {
    // Both vectors are indexed by the amount. With coins 1 and 2 the count is half of k rounded
    // up, so 11 needs 6. Coin 5 then improves entry 11 to entry 6 + 1 = 3, that is 5 + 5 + 1.
    const std::vector<int> after_coin_2 = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
    const std::vector<int> after_coin_5 = {0, 1, 1, 2, 2, 1, 2, 2, 3, 3, 2, 3};
    std::string fill = else_cell(0, 0);
    for (int k = 1; k <= 11; ++k) fill += if_cell(k, kUnfilled, k);  // coin 1 counts k coins for k
    // Coin 2 is too large for entries 0 and 1, but coin 1 has already filled entry 1, so it is
    // traced as an else cell and not marked -1.
    fill += else_cell(0, 0) + else_cell(1, 1);
    // The value before is k itself, since the pass of coin 1 left k in entry k.
    for (int k = 2; k <= 11; ++k) fill += if_cell(k, k, after_coin_2[k]);
    for (int k = 0; k <= 4; ++k) fill += else_cell(k, after_coin_2[k]);
    for (int k = 5; k <= 11; ++k) fill += if_cell(k, after_coin_2[k], after_coin_5[k]);
    expect_dialogues("min_coins", {{"coins 1 2 5", "3\n1 2 5\n11\n", coin_rows(12) + fill + "3"}});
}

TEST(MinCoins, NoCoinsAnswerMinusOneWithoutATrace) {
    // With no coins the answer comes before the amount is checked, so amounts that would be
    // refused beside a coin still give -1. Neither table row is printed, and no line end follows
    // the label.
    expect_dialogues("min_coins", {
        {"m = 0 still reads the amount", "0 5", "op:-1"},
        {"a negative m reads no coin value", "-3 5", "op:-1"},
        {"no coins and a negative amount", "0 -4", "op:-1"},
        {"no coins and an amount beyond the table budget", "0 2147483647", "op:-1"},
        {"empty input", "", "op:-1"},
    });
}

TEST(MinCoins, UnservedInputIsRefusedOnTheLineAfterTheLabel) {
    const std::string coin_rule = "op:\nRefused: coin values of 1 or more are served; ";
    // The table has one entry more than the amount, so the two limits are one below 2^30 and 2^28.
    const std::string amount_rule = "op:\nRefused: the coin table serves amounts of at most " +
                                    testing_support::by_target("min_coins", "1073741823", "268435455") +
                                    "; the amount is ";
    // Coins are checked in input order and the first bad one is named, counted from 1. In the last
    // case the input ends after two coins, so coin 3 reads as 0 and stops the reading long before
    // 2000000000. Both oversized amounts exceed the limits of both targets, so the cases hold on
    // either.
    expect_dialogues("min_coins", {
        {"a coin of 0", "1 0 5", coin_rule + "coin 1 is 0\n"},
        {"a negative coin after a good one", "2 3 -2 5", coin_rule + "coin 2 is -2\n"},
        {"a coin value that is not a number reads as 0", "2 1 x 4", coin_rule + "coin 2 is 0\n"},
        {"input that ends before the last coin", "3 1 2", coin_rule + "coin 3 is 0\n"},
        {"a negative amount", "1 2 -1", "op:\nRefused: amounts of 0 or more are served; the amount is -1\n"},
        {"an amount whose table leaves the memory budget", "1 1 1073741824", amount_rule + "1073741824\n"},
        {"the largest amount, whose table size leaves int", "1 1 2147483647", amount_rule + "2147483647\n"},
        {"a huge m with few values does not wait for the rest", "2000000000 1 1", coin_rule + "coin 3 is 0\n"},
    });
}

TEST(MinCoins, AmountOf200000IsTracedInFull) {
    const std::string out = run_clean("min_coins", "3 1 2 5 200000").out;
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    ASSERT_EQ(out.rfind(coin_rows(200001), 0), 0u);
    // After coins 1 and 2 the last entry holds 200000 / 2 = 100000; coin 5 lowers it to 200000 / 5
    // = 40000.
    const std::string last = if_cell(200000, 100000, 40000) + "40000";
    // The subtraction below is unsigned and would wrap if the output were shorter than the
    // expected ending.
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    EXPECT_EQ(out.find('\n', coin_rows(200001).size()), std::string::npos) << "the fill is one line";
}

// ---- frog_hops -------------------------------------------------------------

TEST(FrogHops, LeastCost) {
    // For the six stones the least costs are 0, 20, 30, 20, 30 and 40: the last is the smaller of
    // 30 + 10 from stone 5 and 20 + 40 from stone 4. A lone stone has no move to pay for and is
    // answered with its height instead of 0.
    expect_dialogues("frog_hops", {
        {"six stones", "6\n30 10 60 10 60 50\n", "40\n"},
        {"no stones cost 0", "0", "0\n"},
        {"empty input has no stones", "", "0\n"},
        {"one stone answers its own height", "1 7", "7\n"},
        {"one stone with a negative height", "1 -2147483648", "-2147483648\n"},
        {"two stones rising", "2 5 9", "4\n"},
        {"two stones falling", "2 9 5", "4\n"},
        {"a two-stone move back to the start height", "4 10 20 30 10", "20\n"},
        {"equal heights cost nothing", "5 4 4 4 4 4", "0\n"},
        {"one two-stone move over a peak", "3 0 100 0", "0\n"},
        {"negative heights count by their differences", "4 -10 -20 -30 -10", "20\n"},
        {"heights that could not be read are 0", "3 10 20", "10\n"},
        {"a height that is not a number reads as 0", "3 10 x 5", "10\n"},
        {"a move beyond int loses to the cheaper move", "3 0 2147483647 0", "0\n"},
    });
}

TEST(FrogHops, UnservedInputIsRefused) {
    const std::string budget = "Refused: the heights and the cost table serve at most " +
                               testing_support::by_target("frog_hops", "536870911", "134217727") + " stones; n is ";
    // Stones are numbered from 1. In the three-stone case stone 2 costs exactly 2147483647 and is
    // still accepted, while the direct move to stone 3 costs 2147483648, one too many. The count
    // 536870912 is above the limit of both targets.
    expect_dialogues("frog_hops", {
        {"a negative n", "-1 5", "Refused: the number of stones must be 0 or more; n is -1\n"},
        {"two stones too far apart", "2 -2147483648 2147483647",
         "Refused: the least cost of reaching stone 2 leaves the int range\n"},
        {"a cheapest third stone beyond int", "3 0 2147483647 -2147483648",
         "Refused: the least cost of reaching stone 3 leaves the int range\n"},
        {"one stone more than the budget", "536870912", budget + "536870912\n"},
        {"the largest n", "2147483647", budget + "2147483647\n"},
    });
}

TEST(FrogHops, AMillionStones) {
    std::string rising = "1000000\n", steep = "1000000\n";
    for (int i = 0; i < 1000000; ++i) {
        rising += std::to_string(i) + " ";
        // The arithmetic needs long long because 3000 * i grows to 2999997000. The heights
        // themselves stay within int, ending at 852513352, so it is the cost and not a height that
        // leaves the range.
        steep += std::to_string(-2147483648LL + 3000LL * i) + " ";
    }
    // On rising heights every path costs the whole rise to its last stone. The
    // steep row rises 3000 per stone from -2147483648: stone 715828 costs
    // 2147481000, stone 715829 would cost 2147484000.
    expect_dialogues("frog_hops", {
        {"rising heights cost the whole climb", rising, "999999\n"},
        {"a climb that leaves int far into the row", steep,
         "Refused: the least cost of reaching stone 715829 leaves the int range\n"},
    });
}

}  // namespace

// Dialogues of the number puzzles, as exact bytes.

#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

using testing_support::expect_dialogues;

// ---- least_number ----------------------------------------------------------

TEST(LeastNumber, OnePairPerRun) {
    // The leading 1 of each input is the number of pairs; a digit sum and a digit count follow.
    // For 20 and 3, one unit is kept for the leading digit and 19 is spent from the right: 9, 9,
    // then 1 + 1 = 2, giving 299. The same steps on sum 0 leave -1 in the last place. The sum -20
    // with -2 digits is not above 9 x -2 = -18, so comparing with the largest sum alone would not
    // reject it.
    expect_dialogues("least_number", {
        {"three digits summing to 20", "1 20 3", "2\t9\t9\t\n299\n"},
        {"digit sum 1 keeps the leading 1", "1 1 3", "1\t0\t0\t\n100\n"},
        {"the largest sum three digits carry", "1 27 3", "9\t9\t9\t\n999\n"},
        {"one more than three digits carry", "1 28 3", "-1\n"},
        {"a single digit below 9 has no digit line", "1 5 1", "5\n"},
        {"9 with one digit takes the general case", "1 9 1", "9\t\n9\n"},
        {"10 with one digit is impossible", "1 10 1", "-1\n"},
        {"0 with one digit", "1 0 1", "0\n"},
        {"a negative sum with one digit keeps its sign", "1 -5 1", "-5\n"},
        {"the smallest int as a single digit", "1 -2147483648 1", "-2147483648\n"},
        {"no digits for a positive sum", "1 1 0", "-1\n"},
        {"no digits for the sum 0", "1 0 0", "-1\n"},
        {"a negative digit count", "1 -20 -2", "-1\n"},
        {"sum 0 with three digits shows its digits but is no number", "1 0 3", "1\t0\t-1\t\n-1\n"},
        {"a negative sum with two digits", "1 -5 2", "1\t-6\t\n-1\n"},
        {"9 x D just below the largest int", "1 2147483647 238609294", "-1\n"},
    });
}

// Answers already printed stay when a later pair cannot be read, and the refusal ends the run:
// after "x" the valid pair 20 3 is not tried. A count that cannot be read at all behaves like 0.
TEST(LeastNumber, SeriesOfTestCases) {
    expect_dialogues("least_number", {
        {"three pairs", "3\n20 3\n9 1\n28 3\n", "2\t9\t9\t\n299\n9\t\n9\n-1\n"},
        {"no test cases", "0 20 3", ""},
        {"empty input has no test cases", "", ""},
        {"input that ends early refuses the pair it could not read, then stops", "3 20 3", "2\t9\t9\t\n299\nRefused: test case 2 is cut short: the input ends, or holds a token that is not an int, before its digit sum and digit count are read\n"},
        {"a huge count on a short input does not run on", "2000000000 1 1", "1\nRefused: test case 2 is cut short: the input ends, or holds a token that is not an int, before its digit sum and digit count are read\n"},
        {"a pair cut short by its digit count", "2 20 3 7", "2\t9\t9\t\n299\nRefused: test case 2 is cut short: the input ends, or holds a token that is not an int, before its digit sum and digit count are read\n"},
        {"a pair that is not a number", "2 x 3 20 3",
         "Refused: test case 1 is cut short: the input ends, or holds a token that is not an int, before its digit sum and digit count are read\n"},
    });
}

// 900000 is 9 x 100000, the largest sum for that many digits, so each digit must be 9. The
// expected output is 300002 bytes: 200000 for the digit line, 100000 for the number and two line
// ends.
TEST(LeastNumber, AHundredThousandNines) {
    std::string line, number;
    for (int k = 0; k < 100000; ++k) {
        line += "9\t";
        number += "9";
    }
    expect_dialogues("least_number", {{"digit sum 900000", "1 900000 100000", line + "\n" + number + "\n"}});
}

TEST(LeastNumber, UnservedInputIsRefused) {
    // The budget depends on the build target, but 1073741825 exceeds both figures, so the same
    // input is refused on either.
    const std::string budget = "Refused: the digit array serves at most " +
                               testing_support::by_target("least_number", "1073741824", "268435456") + " digits; D is ";
    // The unit kept for the leading digit would take -2147483648 below the smallest int. With a
    // single digit nothing is subtracted, which is why OnePairPerRun expects that same sum to be
    // answered.
    const std::string sum_rule =
        "Refused: the digit sum less the unit kept for the leading digit leaves the int range\n";
    expect_dialogues("least_number", {
        {"a negative count", "-1 20 3", "Refused: the number of test cases must not be negative; it is -1\n"},
        {"one digit more than the budget", "1 1 1073741825", budget + "1073741825\n"},
        // In int, 9 x 2147483647 wraps to 2147483639 and would call this sum impossible.
        {"the largest sum and digit count", "1 2147483647 2147483647", budget + "2147483647\n"},
        {"the smallest sum with two digits", "1 -2147483648 2", sum_rule},
        {"a refusal after an answer stands on its own line", "2 20 3 -2147483648 2", "2\t9\t9\t\n299\n" + sum_rule},
    });
}

// ---- quirky_add ------------------------------------------------------------

TEST(QuirkyAdd, DigitWiseSum) {
    // A position whose sum, carry included, is exactly 11 counts as 15: it writes 5 and carries 1.
    // For 56 and 55 the units give 11 and the tens 5 + 5 + 1 = 11, hence 155; for 65 and 56 the
    // tens reach 12 and stay as they are, hence 125. Operands of 0 or less contribute no digits.
    // In "x 5" the failed first read also stops the second, so the 5 does not count.
    expect_dialogues("quirky_add", {
        {"single digits summing to 11 give 15", "5 6", "15\n"},
        {"2 and 9 give 15", "2 9", "15\n"},
        {"9 and 9 add as usual", "9 9", "18\n"},
        {"4 and 5 add as usual", "4 5", "9\n"},
        {"both positions sum to 11, the tens with the carry", "56 55", "155\n"},
        {"units 11, tens 12", "65 56", "125\n"},
        {"the carry of a replaced 11 moves on past the shorter operand", "19 2", "25\n"},
        {"the shorter operand first", "5 16", "25\n"},
        {"no position sums to 11", "10 1", "11\n"},
        {"carries run into a new leading digit", "99 1", "100\n"},
        {"0 has no digits", "0 7", "7\n"},
        {"0 and 0", "0 0", "0\n"},
        {"a negative operand has no digits", "-5 3", "3\n"},
        {"two negative operands", "-5 -3", "0\n"},
        {"a missing operand is 0", "7", "7\n"},
        {"an operand that is not a number is 0", "x 5", "0\n"},
        {"the largest int and 0", "2147483647 0", "2147483647\n"},
        {"a sum beyond int is exact", "2147483647 2147483647", "4294967294\n"},
        {"every carried 11 beyond int becomes 15", "1555555555 1555555555", "3555555550\n"},
    });
}

}  // namespace

// The rule of allowed outputs: for each program whose dialogue leaves an order
// or a figure open, the outputs another standard library could print pass and
// every other output fails at its first wrong byte; all other programs compare
// byte for byte. Pure data: no program is started.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/allowed_output.h"

namespace {

// One row of the table tests below. The fields are filled by position in the brace lists, so their
// order here must stay in step with every row. Five of them are strings of the same type, and a
// swapped pair would still compile.
struct RuleCase {
    std::string label;
    std::string deliverable;
    std::string input;
    // The output of the collection's own program for this input; the rule also needs the input,
    // because the alternatives it accepts are worked out from that and not from this text alone.
    std::string reference;
    std::string actual;
    std::string why;  // empty: the output is allowed
};

// Runs each row through the rule and checks both the verdict and the message. The checks are
// EXPECT and not ASSERT, so one failing row does not hide the rows after it.
void expect_rule(const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
        // Puts the program and the label into any failure message, since all rows fail on the same
        // two lines.
        SCOPED_TRACE(c.deliverable + ": " + c.label);
        // A marker that no real message equals: an allowed output must leave the string as it was,
        // so clearing it or writing to it on success fails the second check.
        std::string why = "untouched";
        const bool ok = allowed_output::allowed(c.deliverable, c.input, c.reference, c.actual, &why);
        EXPECT_EQ(ok, c.why.empty());
        EXPECT_EQ(why, c.why.empty() ? "untouched" : c.why);
    }
}

// Three jobs, two of profit 10: the order of those two decides whether the job of
// profit 1 finds a slot, so the total follows the printed order.
const std::string kJobs = "1\n3\n3 10\n1 10\n3 1\n";
// Here all three jobs count: 10 + 10 + 1 = 21.
const std::string kJobsPrinted = "3\t10\n1\t10\n3\t1\n21\n";
// With the job of deadline 1 first, the job of profit 1 is still listed but adds nothing: 10 + 10
// = 20.
const std::string kJobsSwapped = "1\t10\n3\t10\n3\t1\n20\n";

// Two jobs of profit 2^30 - 1 and one of profit 5: with the job of deadline 1
// first the last one finds no slot (total 2147483646); with the other first it
// does, and the total leaves int, which the collection refuses.
const std::string kNearTheEnd = "1\n3\n1 1073741823\n3 1073741823\n3 5\n";
// 2 * 1073741823 = 2147483646, one below the largest int, so this order can still print its total.
const std::string kNearTheEndServed = "1\t1073741823\n3\t1073741823\n3\t5\n2147483646\n";
// The job lines alone, kept apart from the last line so that a row can follow them with either the
// refusal or a wrapped number.
const std::string kNearTheEndOrder = "3\t1073741823\n1\t1073741823\n3\t5\n";
// 2147483646 + 5 = 2147483651 is past 2147483647, so the refusal stands where the total would. In
// 32 bits it would wrap to 2147483651 - 4294967296 = -2147483645, the figure one row below uses as
// a wrong answer.
const std::string kNearTheEndRefused =
    kNearTheEndOrder + "Refused: the total profit 2147483651 leaves the int range\n";

TEST(AllowedOutput, JobDeadlinesTakesEqualProfitsInAnyOrderWithTheTotalOfThatOrder) {
    // The expected byte in a message belongs to the order the output has chosen, not to the
    // reference: after the swapped lines, 21 fails against 20 although the reference says 21. Each
    // job may be used once, so a repeated line fails. substr(2) drops the leading "1\n" so that
    // the case can follow a new count. A refusal ends the reference, which then has no lines for
    // later cases; another order is accepted in its place only when the refused case is the last.
    expect_rule({
        {"the collection's own output", "job_deadlines", kJobs, kJobsPrinted, kJobsPrinted, ""},
        {"equal profits swapped, the total recomputed", "job_deadlines", kJobs, kJobsPrinted, kJobsSwapped,
         ""},
        {"equal profits swapped with the total of the other order", "job_deadlines", kJobs, kJobsPrinted,
         "1\t10\n3\t10\n3\t1\n21\n", "line 4, column 2: expected '0', got '1'"},
        {"a less profitable job moved up", "job_deadlines", kJobs, kJobsPrinted, "3\t1\n3\t10\n1\t10\n21\n",
         "line 1, column 4: expected '0', got '\\n'"},
        {"a space for the tab", "job_deadlines", kJobs, kJobsPrinted, "3 10\n1\t10\n3\t1\n21\n",
         "line 1, column 2: expected '\\t', got ' '"},
        {"a job printed twice instead of its equal", "job_deadlines", kJobs, kJobsPrinted,
         "3\t10\n3\t10\n3\t1\n21\n", "line 2, column 1: expected '1', got '3'"},
        {"the second test case reordered", "job_deadlines", "2\n1\n1 25\n" + kJobs.substr(2),
         "1\t25\n25\n" + kJobsPrinted, "1\t25\n25\n" + kJobsSwapped, ""},
        {"the total line missing", "job_deadlines", kJobs, kJobsPrinted, "1\t10\n3\t10\n3\t1\n",
         "line 4, column 1: expected '2', got end of output"},
        {"an order whose total leaves int gets the collection's refusal", "job_deadlines", kNearTheEnd,
         kNearTheEndServed, kNearTheEndRefused, ""},
        {"a wrapped total where that order leaves int", "job_deadlines", kNearTheEnd, kNearTheEndServed,
         kNearTheEndOrder + "-2147483645\n", "line 4, column 1: expected 'R', got '-'"},
        {"a refused last test case, served in the other order", "job_deadlines", kNearTheEnd,
         kNearTheEndRefused, kNearTheEndServed, ""},
        {"a refused test case before another one", "job_deadlines",
         "2\n" + kNearTheEnd.substr(2) + "1\n1 1\n", kNearTheEndRefused, kNearTheEndServed + "1\t1\n1\n",
         "line 1, column 1: expected '3', got '1'"},
        {"a refusal is compared byte for byte", "job_deadlines", "1\n2\n1 2147483647\n2 1\n",
         "1\t2147483647\n2\t1\nRefused: the total profit 2147483648 leaves the int range\n",
         "1\t2147483647\n2\t1\n-2147483648\n", "line 3, column 1: expected 'R', got '-'"},
    });
}

// The rows pin both ends of the rule: a total is accepted if some order of equal ratios gives it,
// and a nearby figure that no order gives is still rejected.
TEST(AllowedOutput, FractionFillTakesEveryTotalThatAnOrderOfEqualRatiosPrints) {
    // Two items of ratio 9/32: whichever is cut, the double differs in its last
    // printed digit.
    const std::string halves = "1\n2\n32 9\n96 27\n53\n";
    // (-1, -1) and (1, 1) have ratio 1; taken in one order the walk stops at the
    // second, in the other it goes on to (-1, 5).
    const std::string walk = "1\n3\n-1 -1\n1 1\n-1 5\n0\n";
    // In the first input the exact total is 53 * 9 / 32 = 14.90625, halfway between 14.9062 and
    // 14.9063, so the tiniest error in the double decides the sixth digit. With ratios 6, 5 and 4
    // no two items tie, and 60 + 100 + 20 * 4 = 240 must match byte for byte, even against the
    // equal value 240.0. The row with two cases shows that one may keep the reference's rounding
    // while the next takes the other.
    expect_rule({
        {"the other rounding of a cut item of equal ratio", "fraction_fill", halves, "14.9062\n", "14.9063\n",
         ""},
        {"a total no order gives", "fraction_fill", halves, "14.9062\n", "14.9061\n",
         "line 1, column 7: expected '2', got '1'"},
        {"a walk that stops in one order and goes on in the other", "fraction_fill", walk, "5\n", "0\n", ""},
        {"a total of neither order", "fraction_fill", walk, "5\n", "4\n",
         "line 1, column 1: expected '5', got '4'"},
        {"distinct ratios leave one total", "fraction_fill", "1\n3\n10 60\n20 100\n30 120\n50\n", "240\n",
         "240.0\n", "line 1, column 4: expected '\\n', got '.'"},
        {"each test case on its own", "fraction_fill", "2\n" + halves.substr(2) + halves.substr(2),
         "14.9062\n14.9062\n", "14.9062\n14.9063\n", ""},
        {"a line for a test case that is not there", "fraction_fill", halves, "14.9062\n", "14.9062\n0\n",
         "line 2, column 1: expected end of output, got '0'"},
    });
}

// A pick needs a start no earlier than the last finish, so only an activity that starts and
// finishes at the same time can make the order of equal finishes matter.
TEST(AllowedOutput, ActivityPickTakesEveryCountThatAnOrderOfEqualFinishesGives) {
    const std::string touching = "1\n2\n5 5\n3 5\n";
    // With (5, 5) first, 3 < 5 skips the second and the count is 1; with (3, 5) first, 5 >= 5
    // takes both and it is 2. Two such groups give 1 + 1 = 2 at least and 2 + 2 = 4 at most. In
    // the row with (1, 5) and (2, 5) either one blocks the other, so 2 stays the only count. The
    // empty input expects 1 because the count starts at 1 before any activity is looked at.
    expect_rule({
        {"(5, 5) before (3, 5)", "activity_pick", touching, "1\n", "1\n", ""},
        {"(3, 5) before (5, 5)", "activity_pick", touching, "1\n", "2\n", ""},
        {"a count no order gives", "activity_pick", touching, "1\n", "3\n",
         "line 1, column 1: expected '1', got '3'"},
        {"equal finishes whose order does not matter", "activity_pick", "1\n3\n1 5\n2 5\n5 8\n", "2\n", "3\n",
         "line 1, column 1: expected '2', got '3'"},
        {"two open groups: every count from the least to the most", "activity_pick",
         "1\n4\n5 5\n3 5\n7 7\n6 7\n", "2\n", "4\n", ""},
        {"no activities count 1", "activity_pick", "1\n0\n", "1\n", "0\n",
         "line 1, column 1: expected '1', got '0'"},
    });
}

// With the pairs (a, X), (b, X), (c, Y) and the votes a X X c, as the collection printed them.
const std::string kVotes = "3 4\na X\nb X\nc Y\na X X c\n";
// Three listings follow one another: the pairs, then the members with an r1 line before each, then
// the groups. The last line is the largest tally and has no line end, which the rows below depend
// on.
const std::string kTally = "c\tY\nb\tX\na\tX\nr1\nc\t1\nr1\na\t1\nX\t4\n1";

TEST(AllowedOutput, VoteTallyTakesEachListingInAnyOrder) {
    // Lines may move within their own listing but not across to another, and each r1 line keeps
    // its place before a member. In the input cut short, three pairs are announced and one is
    // given: the two missing ones share the empty name, so they show up as a single line holding
    // only a tab.
    expect_rule({
        {"every listing in another order", "vote_tally", kVotes, kTally,
         "a\tX\nc\tY\nb\tX\nr1\na\t1\nr1\nc\t1\nX\t4\n1", ""},
        {"a registry line moved into the group listing", "vote_tally", kVotes, kTally,
         "c\tY\nb\tX\nr1\nc\t1\nr1\na\t1\na\tX\nX\t4\n1", "line 3, column 1: expected 'a', got 'r'"},
        {"one r1 line for the whole member listing", "vote_tally", kVotes, kTally,
         "c\tY\nb\tX\na\tX\nr1\nc\t1\na\t1\nX\t4\n1", "line 6, column 1: expected 'r', got 'a'"},
        {"a line end after the largest tally", "vote_tally", kVotes, kTally, kTally + "\n",
         "line 9, column 2: expected end of output, got '\\n'"},
        {"a wrong count", "vote_tally", kVotes, kTally, "c\tY\nb\tX\na\tX\nr1\nc\t1\nr1\na\t1\nX\t2\n1",
         "line 8, column 3: expected '4', got '2'"},
        {"input cut short: one empty pair stands for the missing ones", "vote_tally", "3 1\nm g\n",
         "\t\nm\tg\nr1\n\t1\n\t1\n1", "m\tg\n\t\nr1\n\t1\n\t1\n1", ""},
        {"no pairs: the largest tally alone", "vote_tally", "0 2\nx y\n", "0", "0\n",
         "line 1, column 2: expected end of output, got '\\n'"},
    });
}

// The capacity of a std::string is left to the library, so the third line may vary within limits
// while the other six must match exactly.
TEST(AllowedOutput, StringOpsTakesAnyCapacityOfTheStringType) {
    const std::string lines = "Helloo\nHello\n15\nolleH\nHello\nHello\tHOOOiii\nHOOOiii\tHello\n";
    // Rebuilds the whole output with another third line. It takes text and not a number so that a
    // row can pass "015", whose value is fine but whose form is not.
    const auto with_capacity = [&](const std::string& capacity) {
        return "Helloo\nHello\n" + capacity + "\nolleH\nHello\nHello\tHOOOiii\nHOOOiii\tHello\n";
    };
    // The word measured is Hello, so 5 is the smallest capacity accepted and 4 is too small; 5000
    // is refused as too large. A rejected capacity is reported against the reference's 15, not
    // against the limit it broke. In the last row 22 passes, so the first wrong byte is found on
    // the line after it.
    expect_rule({
        {"a larger inline buffer", "string_ops", "", lines, with_capacity("22"), ""},
        {"exactly the size", "string_ops", "", lines, with_capacity("5"), ""},
        {"below the size", "string_ops", "", lines, with_capacity("4"),
         "line 3, column 1: expected '1', got '4'"},
        {"a leading zero", "string_ops", "", lines, with_capacity("015"),
         "line 3, column 1: expected '1', got '0'"},
        {"beyond any first allocation", "string_ops", "", lines, with_capacity("5000"),
         "line 3, column 1: expected '1', got '5'"},
        {"another line changed with the capacity", "string_ops", "", lines,
         "Helloo\nHello\n22\nolleh\nHello\nHello\tHOOOiii\nHOOOiii\tHello\n",
         "line 4, column 5: expected 'H', got 'h'"},
    });
}

// The tolerance is chosen by program name, and a name without a rule of its own falls back to
// plain comparison instead of an error.
TEST(AllowedOutput, EveryOtherProgramComparesByteForByte) {
    expect_rule({
        {"equal", "tie_ranks", "3 10 20 10", "1.5\t3\t1.5\t\nw: 2\tf1: 2\tf2: 2\n",
         "1.5\t3\t1.5\t\nw: 2\tf1: 2\tf2: 2\n", ""},
        {"the last separator missing", "tie_ranks", "3 10 20 10", "1.5\t3\t1.5\t\nw: 2\tf1: 2\tf2: 2\n",
         "1.5\t3\t1.5\nw: 2\tf1: 2\tf2: 2\n", "line 1, column 10: expected '\\t', got '\\n'"},
        {"a carriage return before the line end", "min_coins", "", "op:\n", "op:\r\n",
         "line 1, column 4: expected '\\n', got '\\r'"},
        {"an unknown name compares bytes", "no_such_program", "", "1\n", "2\n",
         "line 1, column 1: expected '1', got '2'"},
    });
}

// An output the rule rejects misses only in its presentation where its numbers (or, for
// string_ops and vote_tally, its words) put into the collection's text would be allowed.
TEST(AllowedOutput, APresentationErrorIsTextAstrayWithEveryNumberRight) {
    struct Row {
        std::string label, deliverable, input, reference, actual;
        // What presentation_only must return. Each row has to be an output that the rule rejects,
        // since the loop checks that first.
        bool presentation;
    };
    // The digits in f1 and f2 count as numbers too, so the sequence to match is 1.5, 3, 1.5, 2, 1,
    // 2, 2, 2; a row that prints f for f1 has one number too few.
    const std::string ranks = "1.5\t3\t1.5\t\nw: 2\tf1: 2\tf2: 2\n";
    // The only number in this text is the 4 at its end, which is why a bare "4" matches it and why
    // "(1-3)" in a prompt, adding two more, does not.
    const std::string coins = "Enter the size of coins \nEnter the weight of the coin: \n"
                              "Number of ways coin can be exchanged using DP is: 4\n";
    const std::string votes = "c\tY\nb\tX\na\tX\nr1\nc\t1\nr1\na\t1\nX\t4\n1";
    // Numbers are compared by value, so 1.50 equals 1.5, -0 equals 0 and 1e+06 equals 1000000. A
    // minus directly after a digit separates: "3-5" reads as 3 and 5, while "-1" keeps its sign.
    // The tolerances of each program still apply once the numbers are put into the reference's
    // text: "1 10, 3 10, 3 1, 20" becomes the swapped order with its own total and passes, whereas
    // the unswapped order with 20 does not.
    const std::vector<Row> rows = {
        {"the last tab missing", "tie_ranks", "3 10 20 10", ranks, "1.5\t3\t1.5\nw: 2\tf1: 2\tf2: 2\n", true},
        {"spaces for tabs, a line end more", "tie_ranks", "3 10 20 10", ranks,
         "1.5 3 1.5\nw: 2 f1: 2 f2: 2\n\n", true},
        {"a prompt without its trailing space", "coin_ways_menu", "", coins,
         "Enter the size of coins\nEnter the weight of the coin: \nNumber of ways coin can be exchanged using DP is: 4\n",
         true},
        {"prompts in other words, or none", "coin_ways_menu", "", coins, "4\n", true},
        {"the same values in other forms", "tie_ranks", "", "1.5\t-0\t1e+06\t\n", "1.50\t0\t1000000\t\n", true},
        {"a wrong rank", "tie_ranks", "3 10 20 10", ranks, "1.5\t3\t2\t\nw: 2\tf1: 2\tf2: 2\n", false},
        {"a rank missing", "tie_ranks", "3 10 20 10", ranks, "1.5\t3\t\nw: 2\tf1: 2\tf2: 2\n", false},
        {"a number more in a prompt", "coin_ways_menu", "", coins,
         "Enter the size of coins (1-3)\nEnter the weight of the coin: \n"
         "Number of ways coin can be exchanged using DP is: 4\n",
         false},
        {"a number glued to a word is still a number", "tie_ranks", "3 10 20 10", ranks,
         "1.5\t3\t1.5\t\nw: 2\tf: 2\tf2: 2\n", false},
        {"a sign is a sign only before a number of its own", "least_number", "", "-1\n", "1\n", false},
        {"not a number: the dash between two", "least_number", "", "3 5\n", "3-5\n", true},
        {"equal profits in the other order and a space for a tab", "job_deadlines", "1\n3\n3 10\n1 10\n3 1\n",
         "3\t10\n1\t10\n3\t1\n21\n", "1 10\n3 10\n3 1\n20\n", true},
        {"the same order with the total of the other", "job_deadlines", "1\n3\n3 10\n1 10\n3 1\n",
         "3\t10\n1\t10\n3\t1\n21\n", "3 10\n1 10\n3 1\n20\n", false},
        {"vote_tally: spaces for tabs", "vote_tally", kVotes, votes,
         "c Y\nb X\na X\nr1\nc 1\nr1\na 1\nX 4\n1\n", true},
        {"vote_tally: a name is an answer, not a prompt", "vote_tally", kVotes, votes,
         "c\tY\nb\tX\nd\tX\nr1\nc\t1\nr1\na\t1\nX\t4\n1", false},
        {"string_ops: a word is an answer", "string_ops", "", "Helloo\nHello\n15\nolleH\n",
         "Helloo\nHello\n15\nolleh\n", false},
        {"string_ops: another capacity and a trailing space", "string_ops", "", "Helloo\nHello\n15\nolleH\n",
         "Helloo\nHello\n22 \nolleH\n", true},
        {"infinity is a number", "fraction_fill", "", "inf\n", "nan\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Without this check a row that is simply allowed could pass for a presentation error. The
        // message argument is left out here, as only the verdict matters.
        EXPECT_FALSE(allowed_output::allowed(row.deliverable, row.input, row.reference, row.actual));
        EXPECT_EQ(allowed_output::presentation_only(row.deliverable, row.input, row.reference, row.actual),
                  row.presentation);
    }
}

// This pins the exact wording that the messages in the tables above rely on.
TEST(AllowedOutput, FirstDifferenceNamesLineColumnAndBothBytes) {
    struct Row {
        std::string expected, actual, why;
    };
    const std::vector<Row> rows = {
        {"ab\ncd\n", "ab\ncd\n", ""},
        {"ab\ncd\n", "ab\nce\n", "line 2, column 2: expected 'd', got 'e'"},
        {"ab", "ab\n", "line 1, column 3: expected end of output, got '\\n'"},
        {"ab\n", "", "line 1, column 1: expected 'a', got end of output"},
        {"\x1b", "'", "line 1, column 1: expected '\\x1b', got '\\''"},
        {"\\", "\xc3", "line 1, column 1: expected '\\\\', got '\\xc3'"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(allowed_output::first_difference(row.expected, row.actual), row.why);
}

TEST(AllowedOutput, NumberedListingShowsEveryByteAndLineEnd) {
    // Empty output gets a text of its own, so that it can be told apart from an output holding one
    // empty line.
    EXPECT_EQ(allowed_output::numbered_listing(""), "(empty)\n");
    // Each number is padded to five places and followed by two spaces. The line end is written out
    // as \n before the real one, so the last line, which has none, can be recognised by its
    // absence. Unlike in the difference messages, the quote in "it's" stays bare, as nothing here
    // is quoted.
    EXPECT_EQ(allowed_output::numbered_listing("a\tb\n\nit's\r\n7"),
              "    1  a\\tb\\n\n    2  \\n\n    3  it's\\r\\n\n    4  7\n");
}

}  // namespace

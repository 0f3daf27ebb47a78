// Dialogues of the greedy selection programs, as exact bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::Case;
using testing_support::expect_dialogues;
using testing_support::run_clean;

// Expected refusal for a list that can't be read to its end. One wording covers three causes: the
// input stops, a token is not a number, or a number lies beyond int. `test_case` counts from 1,
// and `what` must read as a plural because the sentence ends in "are read".
std::string cut_short(int test_case, const std::string& what) {
    return "Refused: test case " + std::to_string(test_case) +
           " is cut short: the input ends, or holds a token that is not an int, before " + what + " are read\n";
}

// The refusals that every counted series shares. `whole` is one complete test case
// and `answer` what it prints; `items` names the list ("jobs") and `what` what a
// test case cut short lacks ("all its jobs").
std::vector<Case> series_refusals(const std::string& items, const std::string& what, const std::string& whole,
                                  const std::string& answer) {
    // `whole` has to end in a newline, since several cases put more tokens straight after it. The
    // cases that start with `answer` expect the output of a finished test case to stand before the
    // refusal of the next one. The broken lists are written as pairs of ints, so they suit only
    // programs whose items are pairs: a count of 3 needs six ints, and "1 5" gives two. An
    // unreadable number of test cases is the exception to refusal: it expects empty output.
    return {
        {"a negative number of test cases", "-1\n" + whole,
         "Refused: the number of test cases must not be negative; it is -1\n"},
        {"a negative count after a whole test case", "2\n" + whole + "-3\n",
         answer + "Refused: the number of " + items + " in test case 2 must not be negative; it is -3\n"},
        {"input that ends before the second of two test cases", "2\n" + whole, answer + cut_short(2, what)},
        {"2147483647 test cases announced and one given", "2147483647\n" + whole, answer + cut_short(2, what)},
        {"input that ends inside the list", "1\n3\n1 5\n", cut_short(1, what)},
        {"a count of two billion with one pair behind it", "1\n2000000000\n1 5\n", cut_short(1, what)},
        {"a token that is not a number", "1\n2\n1 5\nx 3\n", cut_short(1, what)},
        {"a value beyond int", "1\n1\n1 99999999999\n", cut_short(1, what)},
        {"a number of test cases that cannot be read counts as 0", "x\n" + whole, ""},
        {"a number of test cases beyond int counts as 0", "99999999999\n" + whole, ""},
    };
}

// ---- job_deadlines ---------------------------------------------------------

TEST(JobDeadlines, PlacesJobsByTheSlotRule) {
    // Jobs are listed by falling profit. The first takes slot 0; a later job with deadline d takes
    // slot d-1 if that holds 0, otherwise slot d, overwriting it. In the first case 40 goes to
    // slot 0, 30 finds slot 0 taken and goes to slot 1, 20 goes to slot 3, and 10 finds slot 0
    // taken and replaces 30 in slot 1, so the total is 40 + 10 + 20 = 70. The number of slots is
    // the largest deadline, and no more jobs than that are placed, though all are listed.
    expect_dialogues("job_deadlines", {
        {"four jobs: slot 1 is overwritten by the last one", "1\n4\n4 20\n1 10\n1 40\n1 30\n",
         "1\t40\n1\t30\n4\t20\n1\t10\n70\n"},
        {"one job", "1\n1\n1 25\n", "1\t25\n25\n"},
        {"the most profitable job takes slot 0 whatever its deadline", "1\n2\n2 50\n1 40\n", "2\t50\n1\t40\n90\n"},
        {"a taken slot d-1 sends the job to slot d, replacing what is there", "1\n3\n3 50\n1 40\n1 30\n",
         "3\t50\n1\t40\n1\t30\n80\n"},
        {"a largest deadline below n looks at that many jobs only", "1\n3\n1 50\n1 40\n1 30\n",
         "1\t50\n1\t40\n1\t30\n50\n"},
        {"profit 0 leaves its slot free, a negative profit takes it", "1\n4\n4 50\n2 0\n2 -5\n2 -7\n",
         "4\t50\n2\t0\n2\t-5\n2\t-7\n38\n"},
        {"a placement one past the last slot is dropped", "1\n3\n3 50\n3 40\n3 30\n", "3\t50\n3\t40\n3\t30\n90\n"},
        {"the placement stops after the last job when slots outnumber jobs", "1\n2\n5 50\n1 40\n",
         "5\t50\n1\t40\n90\n"},
        {"replacing works the same when slots outnumber jobs", "1\n4\n5 50\n1 40\n1 30\n9 1\n",
         "5\t50\n1\t40\n1\t30\n9\t1\n81\n"},
        {"a deadline of two billion", "1\n2\n2000000000 7\n1 3\n", "2000000000\t7\n1\t3\n10\n"},
        {"the last of two billion slots, and one past it", "1\n3\n1 9\n2000000000 5\n2000000000 4\n",
         "1\t9\n2000000000\t5\n2000000000\t4\n14\n"},
        {"deadlines of 2147483647", "1\n2\n2147483647 1\n2147483647 2\n", "2147483647\t2\n2147483647\t1\n3\n"},
        {"a deadline of 0 after slot 0 is not placed", "1\n3\n3 50\n0 40\n1 30\n", "3\t50\n0\t40\n1\t30\n80\n"},
        {"a negative deadline is not placed", "1\n3\n0 50\n-3 40\n2 30\n", "0\t50\n-3\t40\n2\t30\n50\n"},
        {"deadlines all 0 or less leave no slot", "1\n2\n0 50\n-1 40\n", "0\t50\n-1\t40\n0\n"},
        {"no jobs", "1\n0\n", "0\n"},
        {"t = 0", "0\n1\n1 25\n", ""},
        {"empty input", "", ""},
        {"each test case starts with empty slots, and t bounds the series", "2\n1\n1 25\n2\n1 5\n2 3\n1\n1 99\n",
         "1\t25\n25\n1\t5\n2\t3\n8\n"},
    });
}

// The order of equal profits is left open, so this test can't use a `Case`, which holds one exact
// output. The total is 20 either way: whichever job comes first takes slot 0 and the other ends in
// slot 1.
TEST(JobDeadlines, EqualProfitsMayStandInEitherOrder) {
    const std::string out = run_clean("job_deadlines", "1\n2\n1 10\n2 10\n").out;
    EXPECT_TRUE(out == "1\t10\n2\t10\n20\n" || out == "2\t10\n1\t10\n20\n") << out;
}

// The range check applies to the final sum, not to the steps: 2147483647 + 1 passes the int limit,
// but the -5 that follows brings it back to 2147483643. The job lines are already printed when a
// total is refused, and the refusal ends the whole series, so the second test case of the middle
// dialogue prints nothing.
TEST(JobDeadlines, TotalsOutsideIntAreRefused) {
    expect_dialogues("job_deadlines", {
        {"a total that fits is served where a running sum would not", "1\n3\n1 2147483647\n2 1\n3 -5\n",
         "1\t2147483647\n2\t1\n3\t-5\n2147483643\n"},
        {"a total above int, and nothing after it", "2\n2\n1 2147483647\n2 1\n1\n1 5\n",
         "1\t2147483647\n2\t1\nRefused: the total profit 2147483648 leaves the int range\n"},
        {"a total below int", "1\n2\n1 -2147483648\n2 -1\n",
         "2\t-1\n1\t-2147483648\nRefused: the total profit -2147483649 leaves the int range\n"},
    });
}

TEST(JobDeadlines, BadCountsAndShortInputAreRefused) {
    expect_dialogues("job_deadlines", series_refusals("jobs", "all its jobs", "1\n1 5\n", "1\t5\n5\n"));
}

// An output split into its job lines and its total (the last line, without its newline).
std::pair<std::string, std::string> lines_and_total(const std::string& out) {
    // The search starts at size - 2 to step over the final newline and find the one before the
    // total. For "1\t25\n25\n" it finds index 4, so the total starts at 5. When there are no job
    // lines, npos + 1 wraps to 0 and the whole output is the total.
    const std::size_t last = out.rfind('\n', out.size() - 2) + 1;
    return {out.substr(0, last), out.substr(last, out.size() - 1 - last)};
}

// 2000 jobs of distinct profits whose largest deadline equals the job count (a
// plain slot array), then the same jobs and one more, of the least profit and a
// deadline of two billion (only touched slots kept): every earlier placement stays.
TEST(JobDeadlines, AFarDeadlineKeepsEveryPlacementOfTheNearerJobs) {
    const int n = 2000;
    std::mt19937 random(5);
    std::vector<int> profits(n);
    // Profits run from 2 to n + 1. Being distinct, they fix the order of the output, and 1 stays
    // free for the extra job, which must rank last.
    std::iota(profits.begin(), profits.end(), 2);
    std::shuffle(profits.begin(), profits.end(), random);
    std::string jobs;
    for (int k = 0; k < n; ++k) {
        // The most profitable job alone has deadline n, so no job is sent one past slot n-1.
        const int deadline = profits[k] == n + 1 ? n : 1 + static_cast<int>(random() % (n - 1));
        jobs += std::to_string(deadline) + " " + std::to_string(profits[k]) + "\n";
    }
    const auto [near_lines, near_total] =
        lines_and_total(run_clean("job_deadlines", "1\n" + std::to_string(n) + "\n" + jobs).out);
    // The extra job raises the largest deadline to two billion and the job count to n + 1, so all
    // the earlier jobs are still looked at. Its own slot lies far beyond theirs and can't replace
    // any of them.
    const auto [far_lines, far_total] = lines_and_total(
        run_clean("job_deadlines", "1\n" + std::to_string(n + 1) + "\n" + jobs + "2000000000 1\n").out);
    EXPECT_EQ(far_lines, near_lines + "2000000000\t1\n");
    EXPECT_EQ(std::stoll(far_total), std::stoll(near_total) + 1);
    // Guards against both runs agreeing on a nearly empty placement. All profits together make
    // 2003000, so about half of that must have been placed.
    EXPECT_GT(std::stoll(near_total), 1000 * 1000);
}

// ---- fraction_fill ---------------------------------------------------------

TEST(FractionFill, TakesItemsByRatioAndCutsTheFirstThatDoesNotFit) {
    const std::string items = "3\n10 60\n20 100\n30 120\n";
    // Items are taken by falling value per weight. With capacity 50 the first two use 30 and bring
    // 160, and 20/30 of 120 adds 80, giving 240. An item that fits is taken whole even at capacity
    // 0, while the first that doesn't fit is cut and ends the walk. The 28035.7 case is sensitive
    // to rounding because its exact result, 28035.75, lies halfway between two six-digit outputs.
    // In the last case, taking weight -1 from 2147483647 would leave 2147483648.
    expect_dialogues("fraction_fill", {
        {"two items whole and 20/30 of the third", "1\n" + items + "50\n", "240\n"},
        {"every item fits", "1\n" + items + "100\n", "280\n"},
        {"capacity 0", "1\n" + items + "0\n", "0\n"},
        {"a fraction that is not whole prints six digits", "1\n1\n3 10\n2\n", "6.66667\n"},
        {"a million prints in exponent form", "1\n2\n2 1000000\n1 1\n2\n", "1e+06\n"},
        {"the fraction is divided before it is multiplied", "1\n1\n3 2000000000\n2\n", "1.33333e+09\n"},
        {"the total is computed in double, where wider intermediates would print 28035.8",
         "1\n1\n8080 650945\n348\n", "28035.7\n"},
        {"negative values are taken like any other", "1\n2\n5 -10\n1 3\n10\n", "-7\n"},
        {"the walk goes on when the capacity reaches 0", "1\n2\n1 5\n-2 -2\n1\n", "3\n"},
        {"an item of weight 0 comes first and uses no capacity", "1\n2\n10 20\n0 5\n5\n", "15\n"},
        {"an item of weight 0 is taken whole at capacity 0", "1\n2\n10 20\n0 5\n0\n", "5\n"},
        {"a negative capacity makes the fraction of an item of weight 0 infinite", "1\n1\n0 5\n-1\n", "-inf\n"},
        {"a negative value turns that infinity round", "1\n1\n0 -5\n-1\n", "inf\n"},
        {"an item of weight 0 and value 0 adds nothing at a negative capacity", "1\n1\n0 0\n-3\n", "0\n"},
        {"a negative capacity cuts the first item to a negative fraction", "1\n2\n2 4\n3 9\n-4\n", "-12\n"},
        {"no items", "1\n0\n5\n", "0\n"},
        {"t = 0", "0\n1\n3 10\n2\n", ""},
        {"one line per test case", "2\n1\n3 10\n2\n2\n2 1000000\n1 1\n2\n", "6.66667\n1e+06\n"},
        {"a capacity left beyond int", "1\n1\n-1 5\n2147483647\n",
         "Refused: the capacity left leaves the int range\n"},
    });
}

// Items of weight 0 and value 0 have no ratio; they must rank with ratio 0, between
// the items worth something and those that cost, wherever they stand in the input.
TEST(FractionFill, ItemsOfWeightAndValue0KeepTheSortConsistent) {
    // Dividing 0 by 0 gives NaN, which compares false with everything. A comparison built on that
    // would make an empty item equivalent to both 3 and -1, which are not equivalent to each
    // other, and std::sort requires a consistent order.
    const std::vector<std::string> pattern = {"0 0", "1 3", "0 0", "2 -2"};
    std::string input = "1\n40\n";
    for (int k = 0; k < 40; ++k) input += pattern[k % 4] + "\n";
    // ten items of ratio 3 whole (30, capacity 2 left), the twenty empty ones, one item (2, -2) whole, a zero fraction
    expect_dialogues("fraction_fill", {{"twenty empty items among twenty others", input + "12\n", "28\n"}});
}

TEST(FractionFill, BadCountsAndShortInputAreRefused) {
    const std::string what = "all its items and its capacity";
    std::vector<Case> cases = series_refusals("items", what, "1\n3 10\n2\n", "6.66667\n");
    // The shared series only breaks off inside the list. Here the list is complete and just the
    // capacity is missing, which gets the same message, hence the wording of `what`.
    cases.push_back({"input that ends before the capacity", "1\n1\n3 10\n", cut_short(1, what)});
    expect_dialogues("fraction_fill", cases);
}

// ---- activity_pick ---------------------------------------------------------

TEST(ActivityPick, PicksEveryActivityThatStartsAfterTheLastPickedEnds) {
    // Activities are ordered by finish, the first is counted unchecked, and each later one counts
    // if its start is not below the last picked finish. That unchecked first pick is why an empty
    // list gives 1. For "5 1" and "0 3" the order by finish puts "5 1" first, and 0 is below 1, so
    // the answer is 1; the reverse order would have given 2.
    expect_dialogues("activity_pick", {
        {"six activities, four picked", "1\n6\n1 2\n3 4\n0 6\n5 7\n8 9\n5 9\n", "4\n"},
        {"no activities still count 1", "1\n0\n", "1\n"},
        {"one activity", "1\n1\n4 8\n", "1\n"},
        {"activities that touch are all picked", "1\n3\n1 3\n3 5\n5 7\n", "3\n"},
        {"an overlapping activity is skipped", "1\n3\n10 20\n12 25\n20 30\n", "2\n"},
        {"equal finish times where the count does not depend on their order", "1\n3\n1 5\n2 5\n5 8\n", "2\n"},
        {"a finish before the start sorts by the finish", "1\n2\n5 1\n0 3\n", "1\n"},
        {"an activity after one that ends before it starts", "1\n2\n2 0\n1 4\n", "2\n"},
        {"negative times compare as signed", "1\n2\n-5 -3\n-3 0\n", "2\n"},
        {"t = 0", "0\n1\n1 2\n", ""},
        {"one line per test case", "3\n0\n1\n1 2\n2\n1 3\n3 5\n", "1\n1\n2\n"},
    });
}

// Each activity ends exactly where the next begins, so the full count needs both a correct sort
// and a comparison that accepts equality. A strict comparison would pick every other one and print
// 50000.
TEST(ActivityPick, HundredThousandShuffledTouchingActivitiesAreAllPicked) {
    std::vector<int> starts(100000);
    std::iota(starts.begin(), starts.end(), -50000);
    std::shuffle(starts.begin(), starts.end(), std::mt19937(3));
    std::string input = "1\n100000\n";
    for (int s : starts) input += std::to_string(s) + " " + std::to_string(s + 1) + "\n";
    expect_dialogues("activity_pick", {{"100000 touching activities", input, "100000\n"}});
}

TEST(ActivityPick, BadCountsAndShortInputAreRefused) {
    expect_dialogues("activity_pick", series_refusals("activities", "all its activities", "1\n1 5\n", "1\n"));
}

}  // namespace

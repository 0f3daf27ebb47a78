// Dialogues of the strategy-menu programs, as exact bytes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::Case;
using testing_support::expect_dialogues;
using testing_support::figure_between;
using testing_support::run_clean;

// The pieces one after another, appended to one string: the loops below build
// many inputs and outputs, and a chain of + would make a temporary per piece.
template <typename... Pieces>
std::string cat(const Pieces&... pieces) {
    // The fold expands to ((whole += first) += second) and so on, so the pieces land in argument
    // order and a call without pieces returns an empty string. Pieces must be text: std::string
    // also takes an int through += by turning it into one char, so cat(65) would give "A" and not
    // "65". Numbers go through std::to_string first.
    std::string whole;
    (whole += ... += pieces);
    return whole;
}

// Recursions that every build serves: this many levels fit a stack of 1 MiB
// (that of a Windows program) with the frames of every build, the sanitizers'
// included. The edges of the stack itself are tested per build in
// process_limits_test.cpp.
constexpr int kDepthEveryBuildServes = 500;

// A refusal whose figure follows the stack and the memory of the build: the run
// is clean and prints `before`, the figure and `after`, and the figure lies
// between what every build serves and the size the input asks for.
void expect_refused_with_figure(const std::string& deliverable, const std::string& label, const std::string& input,
                                const std::string& before, const std::string& after, long long asked) {
    // The trace must stand before the checks, because EXPECT failures below report only the values
    // and not which program or case produced them.
    SCOPED_TRACE(deliverable + ": " + label);
    const std::string out = run_clean(deliverable, input).out;
    // The figure differs from build to build, so the output cannot be compared whole as
    // expect_dialogues does. The fixed text on both sides is still passed in full, which ties the
    // rest of the wording down.
    const long long figure = figure_between(out, before, after);
    // On failure just the last 300 characters of the output are shown; the refusal stands at the
    // end, and shorter output is shown from its start so that the subtraction cannot wrap.
    EXPECT_GE(figure, kDepthEveryBuildServes) << out.substr(out.size() < 300 ? 0 : out.size() - 300);
    // Strictly less: a program that names a limit as large as the request would have had no ground
    // to refuse it. Callers must pass the same number here that they spell out in `after`, such as
    // 100000 in both.
    EXPECT_LT(figure, asked);
}

// ---- subsequence_menu ------------------------------------------------------

const std::string kLcsPrompts = "Input first string\nInput second string\n";
// Kept apart from the prompts because equal words end the dialogue after the prompts, while
// lcs_answer and the refusals need both parts in this order.
const std::string kLcsMenu = "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";

// Expected dialogue for two equal words: the result follows the prompts directly, with no menu
// between them.
std::string lcs_same(int length) {
    return kLcsPrompts + "The strings are same so length of longest subsequence string is: " + std::to_string(length) +
           "\n";
}
// The length arrives as text so that table rows can hold it ready for pasting. The strategy must
// be in lower case, as this program prints it, whereas fib_answer takes capitalized names.
std::string lcs_answer(const std::string& strategy, const std::string& length) {
    return kLcsPrompts + kLcsMenu + "The length of longest subsequence string using " + strategy + " is: " + length +
           "\n";
}

// The first case leaves a 1 in the input on purpose: if the choice were still asked for, the menu
// text would appear and the exact comparison would fail. With no words at all, both stay empty and
// therefore equal, which gives length 0.
TEST(SubsequenceMenu, EqualWordsSkipTheMenu) {
    expect_dialogues("subsequence_menu", {
        {"equal words of five characters, no choice read", "hello hello 1\n", lcs_same(5)},
        {"empty input gives two equal empty words", "", lcs_same(0)},
        {"whitespace only is empty input too", " \n\t \n", lcs_same(0)},
        {"one equal word and nothing else", "a\na", lcs_same(1)},
    });
}

// Seven pairs times three strategies make 21 dialogues. The two words of a pair must differ, or
// the program would answer without a menu and lcs_answer could not match. Some rows pin a rule:
// "ab" in "xaxbx" gives 2 because the letters need not be adjacent, "abc" against "ABC" gives 0
// because case counts, and AGGTAB with GXTXAYB gives 4 through GTAB.
TEST(SubsequenceMenu, EveryStrategyGivesTheSameLength) {
    struct Pair { std::string first, second, length; };
    const std::vector<Pair> pairs = {
        {"abc", "abcd", "3"},    {"abcde", "ace", "3"}, {"abc", "xyz", "0"},  {"ab", "ba", "1"},
        {"abc", "ABC", "0"},     {"ab", "xaxbx", "2"}, 
        {"AGGTAB", "GXTXAYB", "4"},
    };
    // Each choice is paired with the name the program prints for it. The name goes both into the
    // case label and into the expected bytes.
    const std::vector<std::pair<std::string, std::string>> choices = {
        {"1", "memoization"}, {"2", "tabulation"}, {"3", "recursion"}};
    std::vector<Case> cases;
    for (const Pair& p : pairs)
        for (const auto& [choice, strategy] : choices)
            cases.push_back({p.first + "/" + p.second + " by " + strategy, p.first + "\n" + p.second + "\n" + choice + "\n",
                             lcs_answer(strategy, p.length)});
    expect_dialogues("subsequence_menu", cases);
}

// Whatever does not read as 1 or 2 has to end in the recursion, including reads that fail or
// overflow. The last case is the counterpart: reading a number stops at the first character that
// cannot belong to it, so "1xyz" still counts as 1.
TEST(SubsequenceMenu, EveryOtherChoiceRunsTheRecursion) {
    expect_dialogues("subsequence_menu", {
        {"choice 0", "abcde ace 0", lcs_answer("recursion", "3")},
        {"choice 3", "abcde ace 3", lcs_answer("recursion", "3")},
        {"choice -1", "abcde ace -1", lcs_answer("recursion", "3")},
        {"a non-numeric choice", "abcde ace x", lcs_answer("recursion", "3")},
        {"a choice beyond int", "abcde ace 99999999999", lcs_answer("recursion", "3")},
        {"input that ends before the choice", "abcde ace", lcs_answer("recursion", "3")},
        {"choice 1 followed by text", "abcde ace 1xyz", lcs_answer("memoization", "3")},
    });
}

// Where standard input is in text mode (Windows) a byte 0x1A ends it: the
// word it stands in ends there and nothing after it is read, so the choice
// that follows reads as 0. Elsewhere it is a byte of the word.
TEST(SubsequenceMenu, AByte0x1AEndsTheInputOnlyInTextMode) {
    // Case one in text mode compares "abc" with an empty word, so the length is 0; elsewhere the
    // words are "abc\x1a" and "abc", with length 3. Case two turns into two equal words in text
    // mode and skips the menu. In case three the 2 is complete before the byte, so both modes
    // agree. In these literals a character that is no hex digit must follow \x1a, since a hex
    // escape takes in as many digits as it finds.
    const bool text_mode = testing_support::text_mode_streams();
    expect_dialogues("subsequence_menu", {
        {"inside the first word", "abc\x1a abc 2",
         text_mode ? lcs_answer("recursion", "0") : lcs_answer("tabulation", "3")},
        {"after the second word", "abc abc\x1a 2", text_mode ? lcs_same(3) : lcs_answer("tabulation", "3")},
        {"after the choice, with CR LF line ends", "abcde\r\nace\r\n2\x1a\r\n1\r\n",
         lcs_answer("tabulation", "3")},
    });
}

// Two different words of n characters that share a long but not total subsequence.
std::pair<std::string, std::string> long_words(std::size_t n, unsigned seed) {
    // The numbers mt19937 yields for a seed are fixed by the C++ standard, so a failing pair of
    // words is the same on every platform. The remainder is used because the results of the
    // standard distributions may differ between libraries.
    std::mt19937 random(seed);
    std::string a(n, 'a'), b(n, 'a');
    // Letters come from a to d. The whole first word is drawn before the second, so changing the
    // order or the number of draws changes both words and with them the lengths that the callers
    // bound.
    for (char& c : a) c = static_cast<char>('a' + random() % 4);
    for (char& c : b) c = static_cast<char>('a' + random() % 4);
    return {a, b};
}

// Takes what follows the last space, final newline included: "... is: 64\n" gives "64\n". That is
// enough for comparing two outputs, and std::stoi stops at the newline. A refusal also ends in a
// number, so callers check the start of the output before they trust the result.
std::string lcs_length_of(const std::string& out) { return out.substr(out.rfind(' ') + 1); }

// 99 characters is the longest word memoization accepts; the refusals at 100 are tested below.
// Tabulation serves as the reference because no independent length is known for these random
// words.
TEST(SubsequenceMenu, MemoizationServesWordsOf99CharactersLikeTabulation) {
    auto [a, b] = long_words(99, 7);
    const std::string input = a + " " + b + " ";
    const std::string memo = run_clean("subsequence_menu", input + "1").out;
    const std::string table = run_clean("subsequence_menu", input + "2").out;
    // rfind with position 0 can match at the start only, so this asks whether the output begins
    // with the text. It is an ASSERT because the number taken from a differently worded output
    // would mean nothing.
    ASSERT_EQ(memo.rfind(kLcsPrompts + kLcsMenu + "The length of longest subsequence string using memoization is: ", 0), 0u);
    EXPECT_EQ(lcs_length_of(memo), lcs_length_of(table));
    // Guards against both strategies agreeing on a trivial answer such as 0. Random words over
    // four letters share roughly 0.65 of their length, about 64 of 99, so 40 leaves ample room.
    EXPECT_GT(std::stoi(lcs_length_of(table)), 40);
}

TEST(SubsequenceMenu, LimitsAreRefusedWithOneLine) {
    // Different letters keep the two words unequal, without which the menu and the limit behind it
    // would not be reached. Both orders are tried so that a check of one word alone would show.
    const std::string w100(100, 'a'), w99(99, 'b');
    expect_dialogues("subsequence_menu", {
        {"memoization on a first word of 100 characters", w100 + " " + w99 + " 1",
         kLcsPrompts + kLcsMenu + "Refused: memoization serves words of at most 99 characters; these have 100 and 99\n"},
        {"memoization on a second word of 100 characters", w99 + " " + w100 + " 1",
         kLcsPrompts + kLcsMenu + "Refused: memoization serves words of at most 99 characters; these have 99 and 100\n"},
        {"recursion as deep as every build serves", std::string(kDepthEveryBuildServes - 1, 'a') + " b 3",
         lcs_answer("recursion", "0")},
    });
}

// The words consist of different letters, so they are not equal and the choice is read. The limit
// counts both words together: 60000 and 40000 make the 100000 that appears in the message and as
// the upper bound of the figure.
TEST(SubsequenceMenu, RecursionBeyondTheStackOrTheMemoryForItsCopiesIsRefused) {
    const std::string before = kLcsPrompts + kLcsMenu + "Refused: recursion serves words of at most ";
    // Every level copies both words, so 100000 characters together would need
    // 10^10 bytes of copies: beyond the memory budget whatever the stack.
    expect_refused_with_figure("subsequence_menu", "words of 100000 characters together",
                               std::string(60000, 'a') + " " + std::string(40000, 'b') + " 3", before,
                               " characters together; these have 100000\n", 100000);
    expect_refused_with_figure("subsequence_menu", "two words of a million characters",
                               std::string(1000000, 'a') + " " + std::string(1000000, 'b') + " 3", before,
                               " characters together; these have 2000000\n", 2000000);
}

TEST(SubsequenceMenu, TabulationServesTwoWordsOf10000Characters) {
    // At this length just the table is asked for: memoization stops at 99 characters, and
    // recursion on words this long is refused.
    auto [a, b] = long_words(10000, 11);
    // long_words draws from a to d only, so a z cannot occur in the other word. The words are thus
    // certain to differ, at the cost of at most one matching letter.
    b[0] = 'z';  // keeps the two words different
    const std::string out = run_clean("subsequence_menu", a + "\n" + b + "\n2\n").out;
    ASSERT_EQ(out.rfind(kLcsPrompts + kLcsMenu + "The length of longest subsequence string using tabulation is: ", 0), 0u);
    const int length = std::stoi(lcs_length_of(out));
    // Two random words of this kind share about 6500 letters, which puts the lower bound a little
    // below that. The upper bound is certain: the z matches nothing, so at most 9999 letters can
    // be shared.
    EXPECT_GT(length, 6000);
    EXPECT_LT(length, 10000);
}

// ---- edit_distance_menu ----------------------------------------------------

const std::string kEditHead = "Enter 2 strings: \nEnter your choice\n1.Memoization\n2.Tabulation\nelse. recursion\n\n";

// Unlike the subsequence program, this one shows its menu for equal words as well, so one head
// serves all its dialogues. No space stands between "is:" and the number.
std::string edit_answer(const std::string& strategy, const std::string& distance) {
    return kEditHead + "The minimum elem to be inserted, deleted or replaced using " + strategy + " is:" + distance +
           "\n";
}

// The number that ends the last line of a dialogue.
std::string last_number(const std::string& out) {
    // For "... is:12\n" the last digit is the 2, and end is one past it; the search backwards then
    // stops at the colon, and begin is the 1. Text without digits gives an empty string. A minus
    // sign is not a digit and is dropped, so the callers use this for results that cannot be
    // negative.
    const std::size_t end = out.find_last_of("0123456789") + 1;
    const std::size_t begin = out.find_last_not_of("0123456789", end - 1) + 1;
    return out.substr(begin, end - begin);
}

// Shared by the fixed and the random test below; the names are in the lower case that the result
// line uses.
const std::vector<std::pair<std::string, std::string>> kEditChoices = {
    {"1", "memoization"}, {"2", "tabulation"}, {"3", "recursion"}};

// Equal words belong here, since they pass through the menu too and give 0. "ab" to "ba" costs 2
// because a swap is no single step, and a change of case costs as much as any other replacement.
// The pair "abc" and "abcdef" stands in both orders to cover pure insertion and pure deletion.
TEST(EditDistanceMenu, EveryStrategyGivesTheSameDistance) {
    struct Pair { std::string first, second, distance; };
    const std::vector<Pair> pairs = {
        {"horse", "ros", "3"},  {"intention", "execution", "5"}, {"sunday", "saturday", "3"},
        {"abc", "abc", "0"},    {"abc", "abd", "1"},             {"ab", "ba", "2"},
        {"abc", "xyz", "3"},    {"abc", "abcdef", "3"},          {"abcdef", "abc", "3"},
        {"abc", "ABC", "3"},
    };
    std::vector<Case> cases;
    for (const Pair& p : pairs)
        for (const auto& [choice, strategy] : kEditChoices)
            cases.push_back({p.first + "/" + p.second + " by " + strategy, p.first + " " + p.second + "\n" + choice + "\n",
                             edit_answer(strategy, p.distance)});
    expect_dialogues("edit_distance_menu", cases);
}

// Missing words count as empty rather than as an error: "horse" alone has the distance 5 to an
// empty word, and two empty words have the distance 0.
TEST(EditDistanceMenu, EveryOtherChoiceRunsTheRecursion) {
    expect_dialogues("edit_distance_menu", {
        {"choice 0", "horse ros 0", edit_answer("recursion", "3")},
        {"choice 3", "horse ros 3", edit_answer("recursion", "3")},
        {"choice -1", "horse ros -1", edit_answer("recursion", "3")},
        {"a non-numeric choice", "horse ros x", edit_answer("recursion", "3")},
        {"input that ends before the choice", "horse ros", edit_answer("recursion", "3")},
        {"the words on two lines", "horse\nros\n2\n", edit_answer("tabulation", "3")},
        {"only one word: the second stays empty", "horse", edit_answer("recursion", "5")},
        {"empty input: two empty words, the menu is still shown", "", edit_answer("recursion", "0")},
    });
}

TEST(EditDistanceMenu, MemoizationServesWordsOf99CharactersLikeTabulation) {
    auto [a, b] = long_words(99, 5);
    const std::string input = a + " " + b + " ";
    const std::string memo = run_clean("edit_distance_menu", input + "1").out;
    const std::string table = run_clean("edit_distance_menu", input + "2").out;
    // The expected text is built with the number found in the output itself, so this line checks
    // the wording alone. Whether the number is right is left to the comparison with tabulation
    // that follows.
    ASSERT_EQ(memo, edit_answer("memoization", last_number(memo)));
    EXPECT_EQ(last_number(memo), last_number(table));
    EXPECT_GT(std::stoi(last_number(table)), 20);
}

// The recursion case has 499 letters a and one b, 500 characters together. Its distance is 499:
// one replacement and 498 deletions. A second word of one letter also keeps the branching small,
// since a branch that uses up the b has nothing left to compare.
TEST(EditDistanceMenu, LimitsAreServedToTheEdgeAndRefusedBeyond) {
    const std::string w100(100, 'a'), w99(99, 'b');
    expect_dialogues("edit_distance_menu", {
        {"recursion as deep as every build serves", std::string(kDepthEveryBuildServes - 1, 'a') + " b 3",
         edit_answer("recursion", std::to_string(kDepthEveryBuildServes - 1))},
        {"memoization on a first word of 100 characters", w100 + " " + w99 + " 1",
         kEditHead + "Refused: memoization serves words of at most 99 characters; these have 100 and 99\n"},
        {"memoization on a second word of 100 characters", w99 + " " + w100 + " 1",
         kEditHead + "Refused: memoization serves words of at most 99 characters; these have 99 and 100\n"},
    });
    expect_refused_with_figure("edit_distance_menu", "recursion on words of 100000 characters together",
                               std::string(60000, 'a') + " " + std::string(40000, 'b') + " 3",
                               kEditHead + "Refused: recursion serves words of at most ",
                               " characters together; these have 100000\n", 100000);
}

// In the first case both words have 10000 characters and the same middle, so replacing the first
// and the last letter gives 2. In the second, 7000 of the 10000 letters have to go.
TEST(EditDistanceMenu, TabulationServesLongWords) {
    const std::string a(10000, 'a');
    expect_dialogues("edit_distance_menu", {
        {"two words of 10000 characters that differ at both ends", a + " b" + std::string(9998, 'a') + "c 2",
         edit_answer("tabulation", "2")},
        {"a word of 10000 characters and its first 3000", a + " " + std::string(3000, 'a') + " 2",
         edit_answer("tabulation", "7000")},
    });
}

TEST(EditDistanceMenu, AllStrategiesAgreeOnSmallRandomWords) {
    std::mt19937 random(2024);
    auto word = [&random] {  // 1 to 6 characters: an empty word cannot be typed
        // The length is drawn before the letters, and three letters are few enough that matches
        // are frequent even in words this short.
        std::string w(1 + random() % 6, 'a');
        for (char& c : w) c = static_cast<char>('a' + random() % 3);
        return w;
    };
    for (int round = 0; round < 30; ++round) {
        const std::string a = word(), b = word();
        SCOPED_TRACE(cat("words ", a, " and ", b));
        // The recursion supplies the number for this round. The loop then runs all three choices,
        // the recursion once more included, so its wording is checked along with the others.
        const std::string distance = last_number(run_clean("edit_distance_menu", cat(a, " ", b, " 3")).out);
        for (const auto& [choice, strategy] : kEditChoices)
            EXPECT_EQ(run_clean("edit_distance_menu", cat(a, " ", b, " ", choice)).out,
                      edit_answer(strategy, distance));
    }
}

// ---- knapsack_menu ---------------------------------------------------------

const std::string kKnapsackHead = "Enter the value of n\nEnter capacity: \n";
// The program prints this block before each choice it reads, so it opens every result line and
// also stands before the closing message.
const std::string kKnapsackMenu = std::string(64, '-') +
                                  "\n0/1 Knapsack\nEnter your choice\n1.Recursive\n2.Memoization\n3.Tabulation\n";
// The space before the newline belongs to the expected bytes.
const std::string kKnapsackEnd = "Enter a valid choice \n";

// weights[i] and values[i] describe the same item, so both vectors need the same length;
// knapsack_input writes the count from the weights alone.
struct Knapsack {
    std::vector<int> weights, values;
    long long capacity;
};

// Three items of weights 10 20 30 and values 60 100 120 with capacity 50 and choices "1" become
// "3\n10 20 30 \n60 100 120 \n50\n1". Without items the two lists are empty lines, which reading
// past whitespace skips. An empty `choices` ends the input at the first menu.
std::string knapsack_input(const Knapsack& k, const std::string& choices) {
    std::string in = std::to_string(k.weights.size()) + "\n";
    for (int w : k.weights) in += std::to_string(w) + " ";
    in += "\n";
    for (int v : k.values) in += std::to_string(v) + " ";
    return in + "\n" + std::to_string(k.capacity) + "\n" + choices;
}

// One round of the session: the menu and the answer to it. A full session is the head, any number
// of such rounds, then the menu once more and the closing message.
std::string knapsack_line(const std::string& strategy, const std::string& best) {
    return kKnapsackMenu + "The Maximum capacity of Knapsack using " + strategy + " is: " + best + "\n";
}

// These names are compared byte for byte, so their spelling has to follow what the program prints,
// "recusion" included.
const std::vector<std::pair<std::string, std::string>> kKnapsackChoices = {
    {"1", "recusion"}, {"2", "memoization"}, {"3", "tabulation"}};

// The weight-0 rows fit a search that starts at the last item and stops at capacity 0. With
// weights 0, 1 and capacity 1, taking the last item leaves nothing for the first, so the best is
// 5; in the other order both are taken, giving 6. Capacity 2 gives 6 as well, so cutting a large
// capacity down to the total weight of 1 would change the answer. The row with capacity 2000000000
// needs some such cut, as a full-width table would exceed the memory limit.
TEST(KnapsackMenu, EveryStrategyGivesTheSameBestValue) {
    struct Instance { std::string label; Knapsack k; std::string best; };
    const std::vector<Instance> instances = {
        {"three items, capacity 50", {{10, 20, 30}, {60, 100, 120}, 50}, "220"},
        {"four items, capacity 7", {{1, 3, 4, 5}, {1, 4, 5, 7}, 7}, "9"},
        {"one item as heavy as the capacity fits", {{5}, {8}, 5}, "8"},
        {"one item heavier than the capacity", {{6}, {8}, 5}, "0"},
        {"no items", {{}, {}, 10}, "0"},
        {"capacity 0 with an item of weight 0", {{0, 5}, {7, 1}, 0}, "0"},
        {"a weight-0 item is lost once the capacity is used up", {{0, 1}, {5, 1}, 1}, "5"},
        {"the same items the other way round keep it", {{1, 0}, {1, 5}, 1}, "6"},
        {"capacity one above the total weight", {{0, 1}, {5, 1}, 2}, "6"},
        {"capacity far above the total weight", {{0, 1}, {5, 1}, 2000000000}, "6"},
        {"the largest capacity", {{2, 3}, {3, 4}, 2147483647}, "7"},
        {"a negative capacity holds nothing", {{0, 1}, {5, 1}, -3}, "0"},
        {"an item of negative value is left out", {{1, 1}, {-5, 3}, 2}, "3"},
        {"a total of exactly the largest int", {{1, 1}, {2147483646, 1}, 2}, "2147483647"},
        {"two large values of which only one fits", {{1, 1}, {2000000000, 2000000000}, 1}, "2000000000"},
    };
    // The 0 after each choice ends the session, which is why the menu and the closing message
    // follow the one result line.
    std::vector<Case> cases;
    for (const Instance& i : instances)
        for (const auto& [choice, strategy] : kKnapsackChoices)
            cases.push_back({cat(i.label, " by ", strategy), knapsack_input(i.k, cat(choice, "\n0\n")),
                             cat(kKnapsackHead, knapsack_line(strategy, i.best), kKnapsackMenu, kKnapsackEnd)});
    expect_dialogues("knapsack_menu", cases);
}

// A choice that cannot be read counts as invalid. In "input that ends after a valid choice" the
// earlier 2 must not be used again, or the session would go on without end. In "4 1" and "x 1" the
// 1 must have no effect once the session is over.
TEST(KnapsackMenu, TheMenuRepeatsUntilAnInvalidChoice) {
    const Knapsack three = {{10, 20, 30}, {60, 100, 120}, 50};
    const std::string invalid_at_once = kKnapsackHead + kKnapsackMenu + kKnapsackEnd;
    expect_dialogues("knapsack_menu", {
        {"choices 1, 3 and 9", knapsack_input(three, "1\n3\n9\n"),
         kKnapsackHead + knapsack_line("recusion", "220") + knapsack_line("tabulation", "220") + kKnapsackMenu +
             kKnapsackEnd},
        {"every strategy twice", knapsack_input(three, "2 2 1 3 3 1 4"),
         kKnapsackHead + knapsack_line("memoization", "220") + knapsack_line("memoization", "220") +
             knapsack_line("recusion", "220") + knapsack_line("tabulation", "220") +
             knapsack_line("tabulation", "220") + knapsack_line("recusion", "220") + kKnapsackMenu + kKnapsackEnd},
        {"input that ends after a valid choice ends the run", knapsack_input(three, "2"),
         kKnapsackHead + knapsack_line("memoization", "220") + kKnapsackMenu + kKnapsackEnd},
        {"first choice 0", knapsack_input(three, "0"), invalid_at_once},
        {"first choice 4", knapsack_input(three, "4 1"), invalid_at_once},
        {"first choice -1", knapsack_input(three, "-1"), invalid_at_once},
        {"a non-numeric first choice", knapsack_input(three, "x 1"), invalid_at_once},
        {"a first choice beyond int", knapsack_input(three, "99999999999"), invalid_at_once},
        {"input that ends at the first menu", knapsack_input(three, ""), invalid_at_once},
    });
}

TEST(KnapsackMenu, AnInstanceThatCannotBeServedIsRefused) {
    // Count, weights and values are read before the capacity is asked for, so their refusals
    // follow the first prompt alone. Trouble with the capacity shows up after both prompts, and
    // trouble with a strategy after the menu.
    const std::string ask_n = "Enter the value of n\n";
    const std::string overflow = kKnapsackHead + kKnapsackMenu + "Refused: the total value leaves the int range\n";
    // Both items fit and total 4000000000, above the int limit of 2147483647. In the
    // negative-weight case the first item raises capacity 1 to 2000000001, which still fits an
    // int; the second would raise it to 4000000001.
    const Knapsack too_much = {{1, 1}, {2000000000, 2000000000}, 2};
    expect_dialogues("knapsack_menu", {
        {"empty input", "", ask_n + "Refused: the number of items is missing or not an int\n"},
        {"a non-numeric count", "three", ask_n + "Refused: the number of items is missing or not an int\n"},
        {"a negative count", "-1 5 5 1", ask_n + "Refused: the number of items must be 0 or more; it is -1\n"},
        {"input that ends among the weights", "3 10 20",
         ask_n + "Refused: only 2 of 3 weights could be read as ints\n"},
        {"a non-numeric weight", "2 10 x 5 6 50 1", ask_n + "Refused: only 1 of 2 weights could be read as ints\n"},
        {"a negative weight is served by recursion", "2 10 -20 5 6 50 1 0",
         kKnapsackHead + knapsack_line("recusion", "11") + kKnapsackMenu + kKnapsackEnd},
        {"a negative weight by memoization", "2 10 -20 5 6 50 2",
         kKnapsackHead + kKnapsackMenu + "Refused: memoization serves weights of 0 or more; one weight is -20\n"},
        {"a negative weight by tabulation", "2 10 -20 5 6 50 3",
         kKnapsackHead + kKnapsackMenu + "Refused: tabulation serves weights of 0 or more; one weight is -20\n"},
        {"a remaining capacity raised beyond int by negative weights", "2 -2000000000 -2000000000 1 1 1 1",
         kKnapsackHead + kKnapsackMenu + "Refused: the remaining capacity leaves the int range\n"},
        {"input that ends among the values", "2 10 20 5",
         ask_n + "Refused: only 1 of 2 values could be read as ints\n"},
        {"input that ends before the capacity", "1 10 5",
         kKnapsackHead + "Refused: the capacity is missing or not an int\n"},
        {"a total beyond int by recursion", knapsack_input(too_much, "1"), overflow},
        {"a total beyond int by memoization", knapsack_input(too_much, "2"), overflow},
        {"a total beyond int by tabulation", knapsack_input(too_much, "3"), overflow},
    });
}

TEST(KnapsackMenu, StrategyLimitsAreRefusedWithOneLine) {
    // Far more items than the 500 levels each build is sure to serve, to show that tabulation is
    // not bound by the depth of the stack. Five items of weight 1 fill the capacity, so the best
    // value is 5.
    const Knapsack many = {std::vector<int>(5001, 1), std::vector<int>(5001, 1), 5};
    // Recursion and memoization copy both arrays at each of n + 1 levels: 30000
    // items would need 7.2 GB of copies, beyond the memory budget whatever the stack.
    const Knapsack too_many = {std::vector<int>(30000, 1), std::vector<int>(30000, 1), 5};
    // Each item weighs 2 and the capacity is 1, so none fits and the recursion has one way to go
    // per item. It reaches full depth, 499 items and 500 levels, without the doubling that fitting
    // items would bring.
    const auto too_heavy = [](std::size_t n) { return Knapsack{std::vector<int>(n, 2), std::vector<int>(n, 1), 1}; };
    // The items weigh 3000000000 together, more than the capacity, so the table cannot be narrowed
    // below 2000000000 columns. Recursion needs no table and finds the best two items, 2 + 3 = 5.
    const Knapsack heavy = {{1000000000, 1000000000, 1000000000}, {1, 2, 3}, 2000000000};
    // Starts with a space because the cases put the name of the strategy directly before it. The
    // size in the message, 4 or 1 GiB, depends on the target the program was built for.
    const std::string tables = " serves tables of at most " + testing_support::by_target("knapsack_menu", "4", "1") +
                               " GiB; 3 items and capacity 2000000000 need more\n";
    expect_dialogues("knapsack_menu", {
        {"recursion as deep as every build serves", knapsack_input(too_heavy(kDepthEveryBuildServes - 1), "1 0"),
         kKnapsackHead + knapsack_line("recusion", "0") + kKnapsackMenu + kKnapsackEnd},
        {"tabulation over 5001 items", knapsack_input(many, "3 0"),
         kKnapsackHead + knapsack_line("tabulation", "5") + kKnapsackMenu + kKnapsackEnd},
        {"memoization as deep as every build serves",
         knapsack_input({std::vector<int>(kDepthEveryBuildServes - 1, 1), std::vector<int>(kDepthEveryBuildServes - 1, 1),
                         3},
                        "2"),
         kKnapsackHead + knapsack_line("memoization", "3") + kKnapsackMenu + kKnapsackEnd},
        {"recursion on a capacity too wide for a table", knapsack_input(heavy, "1 0"),
         kKnapsackHead + knapsack_line("recusion", "5") + kKnapsackMenu + kKnapsackEnd},
        {"memoization on a capacity too wide for a table", knapsack_input(heavy, "2"),
         kKnapsackHead + kKnapsackMenu + "Refused: memoization" + tables},
        {"tabulation on a capacity too wide for a table", knapsack_input(heavy, "3"),
         kKnapsackHead + kKnapsackMenu + "Refused: tabulation" + tables},
    });
    expect_refused_with_figure("knapsack_menu", "recursion over 30000 items", knapsack_input(too_many, "1"),
                               kKnapsackHead + kKnapsackMenu + "Refused: recursion serves at most ",
                               " items; this instance has 30000\n", 30000);
    expect_refused_with_figure("knapsack_menu", "memoization over 30000 items", knapsack_input(too_many, "2"),
                               kKnapsackHead + kKnapsackMenu + "Refused: memoization serves at most ",
                               " items; this instance has 30000\n", 30000);
}

// All result numbers of a session, in order.
std::vector<std::string> knapsack_results(const std::string& out) {
    const std::string marker = " is: ";
    std::vector<std::string> results;
    // The marker occurs in result lines only, not in the prompts or the menu, so a session that
    // was refused at once yields an empty vector. Callers check the size or use at(), which throws
    // on an empty vector and so fails the test.
    for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1)) {
        const std::size_t begin = at + marker.size();
        results.push_back(out.substr(begin, out.find('\n', begin) - begin));
    }
    return results;
}

// Plain recursion is left out, as its calls could double with each of the 100 items. The weights
// average about 50, so together they come to well over the capacity of 3000 and the strategies
// have a real selection to make.
TEST(KnapsackMenu, MemoizationAndTabulationAgreeOnALargeInstance) {
    std::mt19937 random(99);
    // Every memoized call copies both arrays, so the instance is kept to 100 items.
    Knapsack large = {{}, {}, 3000};
    for (int k = 0; k < 100; ++k) {
        large.weights.push_back(static_cast<int>(1 + random() % 100));
        large.values.push_back(static_cast<int>(random() % 1000));
    }
    const std::vector<std::string> results = knapsack_results(run_clean("knapsack_menu", knapsack_input(large, "2 3 0")).out);
    // Two choices before the closing 0 must give two results; the ASSERT protects the indexing
    // below.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_GT(std::stoi(results[0]), 10000);
}

// Weights and capacities may be 0 here, so the rounds also cover instances in which the order of
// the items matters. The comparison is between the strategies and not with an independent optimum.
TEST(KnapsackMenu, AllStrategiesAgreeOnSmallRandomInstances) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        Knapsack k = {{}, {}, static_cast<long long>(random() % 13)};
        // The number of items, 0 to 6, is drawn once in the loop header and then counted down. Few
        // items keep the recursion short.
        for (int n = static_cast<int>(random() % 7); n > 0; --n) {
            k.weights.push_back(static_cast<int>(random() % 6));
            k.values.push_back(static_cast<int>(random() % 10));
        }
        // One session runs the three strategies one after another, which also shows that none of
        // them spoils the items or the capacity for the next.
        const std::string input = knapsack_input(k, "1 2 3 0");
        SCOPED_TRACE(input);
        const std::string out = run_clean("knapsack_menu", input).out;
        // The first result is that of the recursion, and the whole session is then rebuilt around
        // it, so a different number from either other strategy breaks the comparison.
        const std::string best = knapsack_results(out).at(0);
        EXPECT_EQ(out, cat(kKnapsackHead, knapsack_line("recusion", best), knapsack_line("memoization", best),
                           knapsack_line("tabulation", best), kKnapsackMenu, kKnapsackEnd));
    }
}

// ---- fibonacci_menu --------------------------------------------------------

const std::string kFibHead = "Enter the value for n\nEnter your choice\n1. Memoization\n2. Tabulation\notherwise Recursion\n";

// The index is passed as text because the program repeats it in the answer. Names of strategies
// are capitalized in this program.
std::string fib_answer(const std::string& n, const std::string& strategy, const std::string& number) {
    return kFibHead + "Fibonacci of " + n + " using " + strategy + " is " + number + "\n";
}

const std::vector<std::pair<std::string, std::string>> kFibChoices = {
    {"1", "Memoization"}, {"2", "Tabulation"}, {"3", "Recursion"}};

// F(46) = 1836311903 is the largest Fibonacci number an int holds. It is asked of two strategies
// only: plain recursion makes 2 * F(n + 1) - 1 calls, about 2.7 million for n = 30 but almost 6
// thousand million for n = 46.
TEST(FibonacciMenu, EveryStrategyGivesTheSameNumber) {
    const std::vector<std::pair<std::string, std::string>> numbers = {
        {"0", "0"}, {"1", "1"}, {"2", "1"}, {"10", "55"}, {"20", "6765"}, {"30", "832040"}};
    std::vector<Case> cases;
    for (const auto& [n, number] : numbers)
        for (const auto& [choice, strategy] : kFibChoices)
            cases.push_back({cat("F(", n, ") by ", strategy), cat(n, "\n", choice, "\n"), fib_answer(n, strategy, number)});
    cases.push_back({"F(46) by memoization", "46 1", fib_answer("46", "Memoization", "1836311903")});
    cases.push_back({"F(46) by tabulation", "46 2", fib_answer("46", "Tabulation", "1836311903")});
    expect_dialogues("fibonacci_menu", cases);
}

// In "x 2" the failed read of the index leaves the 2 unread, so the dialogue ends in the recursion
// and not in tabulation.
TEST(FibonacciMenu, EveryOtherChoiceRunsTheRecursion) {
    expect_dialogues("fibonacci_menu", {
        {"choice 0", "10 0", fib_answer("10", "Recursion", "55")},
        {"choice 3", "10 3", fib_answer("10", "Recursion", "55")},
        {"choice -1", "10 -1", fib_answer("10", "Recursion", "55")},
        {"a non-numeric choice", "10 x", fib_answer("10", "Recursion", "55")},
        {"input that ends before the choice", "10", fib_answer("10", "Recursion", "55")},
        {"empty input: the index is 0", "", fib_answer("0", "Recursion", "0")},
        {"a non-numeric index is 0 and no choice is read", "x 2", fib_answer("0", "Recursion", "0")},
    });
}

// The refusal comes before the menu, so the choice in the input plays no part. A number too large
// or too small for an int is read as the nearest int, which is the figure the message then shows.
TEST(FibonacciMenu, IndicesOutsideTheIntRangeAreRefused) {
    const std::string ask = "Enter the value for n\n";
    const std::string why = "Refused: indices from 0 to 46 are served (F(47) leaves the int range); this one is ";
    expect_dialogues("fibonacci_menu", {
        {"index -1", "-1 2", ask + why + "-1\n"},
        {"index 47", "47 2", ask + why + "47\n"},
        {"index 99, the last memo cell", "99 1", ask + why + "99\n"},
        {"index 100, beyond the memo table", "100 1", ask + why + "100\n"},
        {"an index beyond int", "99999999999 1", ask + why + "2147483647\n"},
        {"an index below int", "-99999999999 1", ask + why + "-2147483648\n"},
    });
}

TEST(FibonacciMenu, AllStrategiesAgreeOnEverySmallIndex) {
    for (int n = 0; n <= 27; ++n) {
        const std::string index = std::to_string(n);
        SCOPED_TRACE("F(" + index + ")");
        // The result stands after the index in the line, so the last number is the Fibonacci
        // number. Stopping at 27 keeps the recursion at about 636000 calls.
        const std::string number = last_number(run_clean("fibonacci_menu", index + " 3").out);
        for (const auto& [choice, strategy] : kFibChoices)
            EXPECT_EQ(run_clean("fibonacci_menu", cat(index, " ", choice)).out, fib_answer(index, strategy, number));
    }
}

// ---- coin_ways_menu --------------------------------------------------------

const std::string kCoinPrompts =
    "Enter the size of coins \nEnter the denomination of the coins: \nEnter the weight of the coin: \n";
// The prompts have a constant of their own because a missing amount is refused after them and
// before the menu.
const std::string kCoinHead = kCoinPrompts + "Enter your choice\n1.recursion\nelse DP\n";

// Denominations 1 2 3, amount 4 and choice "1" become "3\n1 2 3 \n4\n1". The choice comes last
// with nothing after it, so a caller can pass an empty one and append different choices to the
// same text.
std::string coin_input(const std::vector<int>& coins, long long amount, const std::string& choice) {
    std::string in = std::to_string(coins.size()) + "\n";
    for (int c : coins) in += std::to_string(c) + " ";
    return in + "\n" + std::to_string(amount) + "\n" + choice;
}

std::string coin_answer(const std::string& strategy, const std::string& ways) {
    return kCoinHead + "Number of ways coin can be exchanged using " + strategy + " is: " + ways + "\n";
}

const std::vector<std::pair<std::string, std::string>> kCoinChoices = {{"1", "Recusion"}, {"2", "DP"}};

// Ways differ by how many coins of each kind they use, not by order: 4 from 1 2 3 is 1+1+1+1,
// 1+1+2, 2+2 or 1+3. Two kinds of value 1 give 3 ways to make 2, as the first kind can be used 0,
// 1 or 2 times. Amount 0 has one way, taking nothing, even without denominations; a negative
// amount has none.
TEST(CoinWaysMenu, BothStrategiesGiveTheSameCount) {
    struct Instance { std::string label; std::vector<int> coins; int amount; std::string ways; };
    const std::vector<Instance> instances = {
        {"1 2 3 for 4", {1, 2, 3}, 4, "4"},
        {"2 5 3 6 for 10", {2, 5, 3, 6}, 10, "5"},
        {"1 2 5 for 5", {1, 2, 5}, 5, "4"},
        {"1 2 5 for 100", {1, 2, 5}, 100, "541"},
        {"5 2 1 for 100: the order does not matter", {5, 2, 1}, 100, "541"},
        {"2 alone for 3", {2}, 3, "0"},
        {"amount 0", {2, 5}, 0, "1"},
        {"amount 0 without denominations", {}, 0, "1"},
        {"no denominations for 5", {}, 5, "0"},
        {"the same value twice counts as two kinds", {1, 1}, 2, "3"},
        {"a negative amount", {3, 7}, -4, "0"},
        {"a negative amount without denominations", {}, -4, "0"},
    };
    std::vector<Case> cases;
    for (const Instance& i : instances)
        for (const auto& [choice, strategy] : kCoinChoices)
            cases.push_back({i.label + " by " + strategy, coin_input(i.coins, i.amount, choice), coin_answer(strategy, i.ways)});
    expect_dialogues("coin_ways_menu", cases);
}

// The default is the reverse of that in the subsequence, edit distance and Fibonacci menus: here 1
// alone picks the recursion, and an unreadable or missing choice falls to the table.
TEST(CoinWaysMenu, EveryOtherChoiceRunsTheTable) {
    const std::string dp = coin_answer("DP", "4");
    expect_dialogues("coin_ways_menu", {
        {"choice 0", coin_input({1, 2, 3}, 4, "0"), dp},
        {"choice 2", coin_input({1, 2, 3}, 4, "2"), dp},
        {"choice -1", coin_input({1, 2, 3}, 4, "-1"), dp},
        {"a non-numeric choice", coin_input({1, 2, 3}, 4, "x"), dp},
        {"input that ends before the choice", coin_input({1, 2, 3}, 4, ""), dp},
    });
}

TEST(CoinWaysMenu, AnInstanceThatCannotBeServedIsRefused) {
    const std::string ask_n = "Enter the size of coins \n";
    // Denominations are refused right after they are read, before the prompt for the amount. They
    // must be 1 or more because a coin of 0 leaves the amount as it was, so the number of ways
    // would have no bound.
    const std::string ask_coins = ask_n + "Enter the denomination of the coins: \n";
    expect_dialogues("coin_ways_menu", {
        {"empty input", "", ask_n + "Refused: the number of denominations is missing or not an int\n"},
        {"a negative count", "-2 1 2 5 1", ask_n + "Refused: the number of denominations must be 0 or more; it is -2\n"},
        {"input that ends among the denominations", "3 1 2",
         ask_coins + "Refused: only 2 of 3 denominations could be read as ints\n"},
        {"a non-numeric denomination", "2 1 x 5 1", ask_coins + "Refused: only 1 of 2 denominations could be read as ints\n"},
        {"a denomination of 0", "2 1 0 5 1", ask_coins + "Refused: denominations of 1 or more are served; one is 0\n"},
        {"a negative denomination", "2 1 -3 5 2", ask_coins + "Refused: denominations of 1 or more are served; one is -3\n"},
        {"input that ends before the amount", "2 1 2", kCoinPrompts + "Refused: the amount is missing or not an int\n"},
    });
}

TEST(CoinWaysMenu, LimitsAreRefusedWithOneLine) {
    std::vector<int> one_to_200, even_to_400;
    // The two lists are twins: 2 to 400 in steps of 2 make an even amount in as many ways as 1 to
    // 200 make half of it. The ways for 200 are far beyond int, so amount 200 is refused; amount
    // 401 passes the same large count at 400, yet is odd and has 0 ways, which has to be answered.
    for (int c = 1; c <= 200; ++c) one_to_200.push_back(c), even_to_400.push_back(2 * c);
    // A single coin of 1 lowers the amount by one per call, so 499 needs 500 nested calls, the
    // depth each build serves. With amount 0 there is nothing to pay, and 10001 denominations must
    // not count as depth.
    expect_dialogues("coin_ways_menu", {
        {"recursion as deep as every build serves", coin_input({1}, kDepthEveryBuildServes - 1, "1"),
         coin_answer("Recusion", "1")},
        {"amount 0 by recursion over 10001 denominations", coin_input(std::vector<int>(10001, 1), 0, "1"),
         coin_answer("Recusion", "1")},
        {"a count beyond int by the table", coin_input(one_to_200, 200, "2"),
         kCoinHead + "Refused: the number of ways leaves the int range\n"},
        {"counts beyond int in rows the answer does not read", coin_input(even_to_400, 401, "2"),
         coin_answer("DP", "0")},
        {"a table beyond the memory budget", coin_input({1, 2, 5}, 2000000000, "2"),
         kCoinHead + "Refused: the ways table serves at most " + testing_support::by_target("coin_ways_menu", "4", "1") +
             " GiB; amount 2000000000 with 3 denominations needs more\n"},
    });
    // 2 * 10^9 nested calls: beyond the largest stack the programs count on.
    expect_refused_with_figure("coin_ways_menu", "recursion two thousand million calls deep",
                               coin_input({1}, 2000000000, "1"), kCoinHead + "Refused: recursion serves at most ",
                               " nested calls; these coins and this amount may need 2000000001\n", 2000000001);
}

TEST(CoinWaysMenu, TheTableServesALargeAmount) {
    const int amount = 1000000;
    int expected = 0;  // the ways to write the amount as 3x + 7y
    // For a given number of sevens the rest can be paid in threes in one way or not at all, so
    // each fitting number adds 1. The rest is divisible by 3 for 1, 4, 7 and so on up to 142855
    // sevens, which makes 47619 ways.
    for (int sevens = 0; 7 * sevens <= amount; ++sevens) expected += (amount - 7 * sevens) % 3 == 0;
    expect_dialogues("coin_ways_menu", {{"3 and 7 for a million", coin_input({3, 7}, amount, "2"),
                                         coin_answer("DP", std::to_string(expected))}});
}

TEST(CoinWaysMenu, BothStrategiesAgreeOnSmallRandomInstances) {
    std::mt19937 random(31);
    for (int round = 0; round < 40; ++round) {
        // Parentheses make this a vector of 0 to 4 elements; braces would make one element holding
        // the drawn number. Values may repeat, and equal values count as separate kinds.
        std::vector<int> coins(random() % 5);
        for (int& c : coins) c = static_cast<int>(1 + random() % 6);
        // The cast comes before the subtraction because the generator yields unsigned numbers, for
        // which 0 - 2 could wrap to a huge value. The amounts run from -2 to 15.
        const int amount = static_cast<int>(random() % 18) - 2;
        const std::string input = coin_input(coins, amount, "");
        SCOPED_TRACE(input);
        // The count found by the recursion is the reference for both strategies, each compared as
        // a whole dialogue. A count is never negative, so last_number loses nothing.
        const std::string ways = last_number(run_clean("coin_ways_menu", input + "1").out);
        for (const auto& [choice, strategy] : kCoinChoices)
            EXPECT_EQ(run_clean("coin_ways_menu", input + choice).out, coin_answer(strategy, ways));
    }
}

}  // namespace

// Dialogues of the strategy-menu programs, as exact bytes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::Case;
using testing_support::expect_dialogues;
using testing_support::run_clean;

// ---- subsequence_menu ------------------------------------------------------

const std::string kLcsPrompts = "Input first string\nInput second string\n";
const std::string kLcsMenu = "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";

std::string lcs_same(int length) {
    return kLcsPrompts + "The strings are same so length of longest subsequence string is: " + std::to_string(length) +
           "\n";
}
std::string lcs_answer(const std::string& strategy, const std::string& length) {
    return kLcsPrompts + kLcsMenu + "The length of longest subsequence string using " + strategy + " is: " + length +
           "\n";
}

TEST(SubsequenceMenu, EqualWordsSkipTheMenu) {
    expect_dialogues("subsequence_menu", {
        {"equal words of five characters, no choice read", "hello hello 1\n", lcs_same(5)},
        {"empty input gives two equal empty words", "", lcs_same(0)},
        {"whitespace only is empty input too", " \n\t \n", lcs_same(0)},
        {"one equal word and nothing else", "a\na", lcs_same(1)},
    });
}

TEST(SubsequenceMenu, EveryStrategyGivesTheSameLength) {
    struct Pair { std::string first, second, length; };
    const std::vector<Pair> pairs = {
        {"abc", "abcd", "3"},    {"abcde", "ace", "3"}, {"abc", "xyz", "0"},  {"ab", "ba", "1"},
        {"abc", "ABC", "0"},     {"ab", "xaxbx", "2"}, 
        {"AGGTAB", "GXTXAYB", "4"},
    };
    const std::vector<std::pair<std::string, std::string>> choices = {
        {"1", "memoization"}, {"2", "tabulation"}, {"3", "recursion"}};
    std::vector<Case> cases;
    for (const Pair& p : pairs)
        for (const auto& [choice, strategy] : choices)
            cases.push_back({p.first + "/" + p.second + " by " + strategy, p.first + "\n" + p.second + "\n" + choice + "\n",
                             lcs_answer(strategy, p.length)});
    expect_dialogues("subsequence_menu", cases);
}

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

// Two different words of n characters that share a long but not total subsequence.
std::pair<std::string, std::string> long_words(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string a(n, 'a'), b(n, 'a');
    for (char& c : a) c = static_cast<char>('a' + random() % 4);
    for (char& c : b) c = static_cast<char>('a' + random() % 4);
    return {a, b};
}

std::string lcs_length_of(const std::string& out) { return out.substr(out.rfind(' ') + 1); }

TEST(SubsequenceMenu, MemoizationServesWordsOf99CharactersLikeTabulation) {
    auto [a, b] = long_words(99, 7);
    const std::string input = a + " " + b + " ";
    const std::string memo = run_clean("subsequence_menu", input + "1").out;
    const std::string table = run_clean("subsequence_menu", input + "2").out;
    ASSERT_EQ(memo.rfind(kLcsPrompts + kLcsMenu + "The length of longest subsequence string using memoization is: ", 0), 0u);
    EXPECT_EQ(lcs_length_of(memo), lcs_length_of(table));
    EXPECT_GT(std::stoi(lcs_length_of(table)), 40);
}

TEST(SubsequenceMenu, LimitsAreRefusedWithOneLine) {
    const std::string w100(100, 'a'), w99(99, 'b');
    expect_dialogues("subsequence_menu", {
        {"memoization on a first word of 100 characters", w100 + " " + w99 + " 1",
         kLcsPrompts + kLcsMenu + "Refused: memoization serves words of at most 99 characters; these have 100 and 99\n"},
        {"memoization on a second word of 100 characters", w99 + " " + w100 + " 1",
         kLcsPrompts + kLcsMenu + "Refused: memoization serves words of at most 99 characters; these have 99 and 100\n"},
        {"recursion deeper than the stack budget", std::string(6000, 'a') + " " + std::string(5000, 'b') + " 3",
         kLcsPrompts + kLcsMenu +
             "Refused: recursion serves words of at most 10000 characters together; these have 11000\n"},
    });
}

TEST(SubsequenceMenu, TabulationServesTwoWordsOf10000Characters) {
    auto [a, b] = long_words(10000, 11);
    b[0] = 'z';  // keeps the two words different
    const std::string out = run_clean("subsequence_menu", a + "\n" + b + "\n2\n").out;
    ASSERT_EQ(out.rfind(kLcsPrompts + kLcsMenu + "The length of longest subsequence string using tabulation is: ", 0), 0u);
    const int length = std::stoi(lcs_length_of(out));
    EXPECT_GT(length, 6000);
    EXPECT_LT(length, 10000);
}

}  // namespace

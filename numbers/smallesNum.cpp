// least_number: reads a count T and then T pairs of a digit sum S and a digit
// count D, and answers each pair with the smallest D-digit number (no leading
// zero) whose digits add up to S, or -1 when there is none.
//
// The number is built greedily from the least significant end: 9s at the back,
// the rest at the front, with one unit kept for the leading digit. The twist:
// only this general case prints its digits first, each followed by a tab, on a
// line of their own. A single digit below 9 is answered directly, so S = 9 with
// D = 1 goes the long way and prints its digit line.
//
// Choices where the exercise leaves them open: 9 × D is compared in long long,
// so the impossible-sum test holds for every digit count. A digit count below 1
// has no number (-1). A digit sum below 1 with two or more digits leaves a
// negative last digit; the digit line shows it and the answer is -1. A digit
// array beyond the shared memory budget, the digit sum -2147483648 in the
// general case (S - 1 leaves int) and a negative T are refused, and so is a test
// case that the input does not hold in full, which also ends the series.

#include <iostream>
#include <string>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

class Solution {
public:
    std::string smallestNumber(int S, int D) {
        if (S > 9LL * D) return "-1";
        if (D == 1 && S < 9) return std::to_string(S);
        if (D < 1) return "-1";  // no room for a leading digit
        if (!guard::fits_in_memory(D, sizeof(int)))
            guard::refuse_and_exit("the digit array serves at most " +
                                   std::to_string(guard::kMemoryBudgetBytes / sizeof(int)) + " digits; D is " +
                                   std::to_string(D));

        const guard::MemoryUse digits("the digits of the number", guard::bytes_of(D, sizeof(int) + 2));
        std::vector<int> digit(static_cast<std::size_t>(D));  // digit[0] is the most significant
        int rest = guard::checked_sub(S, 1, "the digit sum less the unit kept for the leading digit");
        for (int p = D - 1; p >= 1; --p) {
            if (rest > 9) {
                digit[p] = 9;
                rest -= 9;
            } else {
                digit[p] = rest;
                rest = 0;
            }
            TRACE(digit(p, digit[p]));
        }
        digit[0] = rest + 1;
        TRACE(digit(0, digit[0]));

        // The line is built first and written at once: two stream insertions
        // per digit cost more than the rest of a query.
        std::string line;
        for (int d : digit) {
            line += std::to_string(d);
            line += '\t';
        }
        std::cout << line << std::endl;
        if (S < 1) return "-1";  // the last digit is negative, so these digits are no number
        std::string number;
        number.reserve(digit.size());
        for (int d : digit) number.push_back(static_cast<char>('0' + d));
        return number;
    }
};

int main() {
    std::ios::sync_with_stdio(false);
    int T = 0;
    std::cin >> T;
    if (T < 0) return guard::refuse_negative_count("the number of test cases", T);
    Solution solution;
    for (int test_case = 1; T--; ++test_case) {
        int S = 0, D = 0;
        if (!(std::cin >> S >> D)) return guard::refuse_cut_short(test_case, "its digit sum and digit count");
        TRACE(test_case(test_case));
        std::cout << TRACE_RESULT(solution.smallestNumber(S, D)) << std::endl;
    }
    return 0;
}

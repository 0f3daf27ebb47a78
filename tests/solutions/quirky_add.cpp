// A learner's quirky_add: the digit-wise sum of two numbers, where a position
// that sums to 11 gives the digit 5 and a carry. Built as written and with
// RESULT_IN_INT, which folds the digits into a 32-bit int that wraps on a
// result past 2,147,483,647 (kept in unsigned, so the wrap is defined).

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

std::vector<int> digits_of(int value) {
    std::vector<int> digits;
    for (; value > 0; value /= 10) digits.push_back(value % 10);
    return digits;
}

int main() {
    int a = 0, b = 0;
    std::cin >> a >> b;
    const std::vector<int> x = digits_of(a), y = digits_of(b);
    std::vector<int> result;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        int s = (i < x.size() ? x[i] : 0) + (i < y.size() ? y[i] : 0) + carry;
        carry = 0;
        if (s >= 10) {
            if (s == 11) s = 15;
            carry = s / 10;
            s %= 10;
        }
        result.push_back(s);
    }
    if (carry > 0) result.push_back(carry);
    std::reverse(result.begin(), result.end());
#ifdef RESULT_IN_INT
    std::uint32_t folded = 0;
    for (int d : result) folded = folded * 10 + static_cast<std::uint32_t>(d);
    std::cout << static_cast<std::int32_t>(folded) << std::endl;
#else
    long long folded = 0;
    for (int d : result) folded = folded * 10 + d;
    std::cout << folded << std::endl;
#endif
}

// quirky_add: reads two integers and prints their sum worked digit by digit,
// least significant first, like written addition with one rule of its own: a
// position whose sum, carry included, is exactly 11 counts as 15, giving the
// digit 5 and a carry of 1 (56 + 55 = 155, 65 + 56 = 125, 19 + 2 = 25).
//
// A number of 0 or below has no digits and adds nothing. The sum is folded
// into a long long: two int operands have at most ten digits each, so it has
// at most eleven and is always exact, also where it no longer fits an int
// (2147483647 + 2147483647 = 4294967294).

#include <algorithm>
#include <iostream>
#include <vector>

#include "common/trace.h"

std::vector<int> digits_least_first(int value) {
    std::vector<int> digits;
    for (; value > 0; value /= 10) digits.push_back(value % 10);
    return digits;
}

long long calc(int a, int b) {
    const std::vector<int> x = digits_least_first(a);
    const std::vector<int> y = digits_least_first(b);
    if (x.size() == 1 && y.size() == 1) {
        const int s = x[0] + y[0];
        return s == 11 ? 15 : s;
    }

    std::vector<int> result;
    int carry = 0;
    for (std::size_t i = 0; i < x.size() || i < y.size(); ++i) {
        int s = (i < x.size() ? x[i] : 0) + (i < y.size() ? y[i] : 0) + carry;
        carry = 0;
        if (s >= 10) {
            if (s == 11) s = 15;
            result.push_back(s % 10);
            carry = s / 10;
        } else {
            result.push_back(s);
        }
        TRACE(digit(i, s, result.back(), carry));
    }
    if (carry > 0) result.push_back(carry);
    TRACE_IF(carry > 0, digit(result.size() - 1, carry, carry, 0));

    std::reverse(result.begin(), result.end());
    long long sum = 0;
    for (int d : result) sum = sum * 10 + d;
    return sum;
}

int main() {
    std::ios::sync_with_stdio(false);
    int a = 0, b = 0;
    std::cin >> a >> b;
    std::cout << TRACE_RESULT(calc(a, b)) << std::endl;
    return 0;
}

// A learner's quirky_add: the digit-wise sum of two numbers, where a position
// that sums to 11 gives the digit 5 and a carry. Built as written and with
// RESULT_IN_INT, which folds the digits into a 32-bit int that wraps on a
// result past 2,147,483,647 (kept in unsigned, so the wrap is defined); and
// with the faults that the checker's limits catch, one per build:
//   PAUSE_SLEEP_MS=N  a pause left in to watch the output, N ms of sleep;
//   PAUSE_BUSY_MS=N   the same pause written as a busy loop;
//   DEBUG_SWITCH      a debugging switch read from the environment without
//                     checking that it is set (a null pointer when it is not);
//   EXIT_3            an error code returned on every input;
//   TRACE_LOG         a trace of the work to quirky_add.log that repeats itself
//                     for 100 MiB.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

std::vector<int> digits_of(int value) {
    std::vector<int> digits;
    for (; value > 0; value /= 10) digits.push_back(value % 10);
    return digits;
}

int main() {
    int a = 0, b = 0;
    std::cin >> a >> b;
#ifdef DEBUG_SWITCH
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): the planted fault
    const bool debug = std::getenv("QUIRKY_ADD_DEBUG")[0] == '1';
    if (debug) std::cerr << a << " + " << b << "\n";
#endif
#ifdef TRACE_LOG
    std::ofstream log("quirky_add.log");
    for (int pass = 0; pass < 100 * 1024; ++pass) log << "pass " << pass << ": " << std::string(1000, '.') << "\n";
#endif
    // The pause comes only after an input was read, so that an empty run ends at once.
#ifdef PAUSE_SLEEP_MS
    if (std::cin) std::this_thread::sleep_for(std::chrono::milliseconds(PAUSE_SLEEP_MS));
#endif
#ifdef PAUSE_BUSY_MS
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(PAUSE_BUSY_MS);
    while (std::cin && std::chrono::steady_clock::now() < until) {
    }
#endif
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
#ifdef EXIT_3
    return 3;
#endif
}

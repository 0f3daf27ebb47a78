// A learner's char_overlap: the number of position pairs of the two words that
// hold the same byte, from a count of each byte of the first word. Built as
// written, with COUNT_IN_INT, which keeps the result in a 32-bit int that wraps
// from 46,341 equal bytes in each word on (kept in unsigned, so the wrap is
// defined), and with QUADRATIC, which compares every byte of one word with
// every byte of the other: right, but far too slow on long words.

#include <cstdint>
#include <iostream>
#include <string>

int main() {
    std::string first, second;
    std::cin >> first >> second;
#ifdef QUADRATIC
    long long pairs = 0;
    for (char a : first)
        for (char b : second) pairs += a == b;
#else
    long long counts[256] = {};
    for (unsigned char c : first) ++counts[c];
#ifdef COUNT_IN_INT
    std::uint32_t sum = 0;
    for (unsigned char c : second) sum += static_cast<std::uint32_t>(counts[c]);
    const std::int32_t pairs = static_cast<std::int32_t>(sum);
#else
    long long pairs = 0;
    for (unsigned char c : second) pairs += counts[c];
#endif
#endif
    std::cout << pairs << std::endl;
}

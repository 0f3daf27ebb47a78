// char_overlap: reads two words and prints how many position pairs, one in each
// word, hold the same byte. The bytes of the first word are counted in 256
// signed 8-bit counters, one per byte value read as unsigned (so bytes 128 to
// 255 have counters of their own); then every byte of the second word adds its
// counter. The answer is the sum over bytes of the product of their counts, not
// the smaller count: aa and aaa give 6.
//
// A counter holds at most 127. Each time one is full its 127 occurrences carry
// into a 64-bit companion, so a byte repeated any number of times is counted
// exactly and no counter leaves its range. The answer is summed in 64 bits
// too: two words of 46,341 equal bytes already pair beyond int.

#include <cstdint>
#include <iostream>
#include <string>

#include "common/guard.h"
#include "common/trace.h"

// Both words by value, as every function of the collection takes its strings.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
long long smallest_common_substrings(std::string first, std::string second) {
    std::int8_t counter[256] = {};
    long long carried[256] = {};  // occurrences moved out of a full counter
    for (char c : first) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (counter[byte] == INT8_MAX) {
            carried[byte] += INT8_MAX;
            counter[byte] = 0;
        }
        ++counter[byte];
        TRACE(count(byte, carried[byte] + counter[byte]));
    }
    long long result = 0;
    for (char c : second) {
        const unsigned char byte = static_cast<unsigned char>(c);
        result = guard::checked_add_wide(result, carried[byte] + counter[byte], "the number of pairs");
        TRACE(add(byte, carried[byte] + counter[byte], result));
    }
    return result;
}

int main() {
    std::ios::sync_with_stdio(false);
    std::string first, second;  // a word the input does not hold stays empty
    std::cin >> first >> second;
    std::cout << TRACE_RESULT(smallest_common_substrings(first, second)) << std::endl;
    return 0;
}

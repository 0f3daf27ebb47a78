// guard: the refusals shared by every program of the collection.
//
// A program refuses input it cannot serve with one line on standard output,
// "Refused: <what was wrong, and what is served>", and still ends with status 0.
// The same place holds the checked int arithmetic, the budgets that bound
// recursion depth and the memory of tables whose size comes from the input,
// and the reading of counted lists that never lets a count alone size storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/portable.h"

namespace guard {

// Largest block of memory one program allocates for sizes read from its input,
// worked out in 64 bits so that no target's std::size_t can wrap it. 4 GiB is
// well inside the 24 GiB of the machines this runs on, and far above every
// instance the exercises are meant for. The fuzzing builds set a smaller budget
// through GUARD_MEMORY_BUDGET_BYTES, so that many runs in parallel fit in memory.
#ifndef GUARD_MEMORY_BUDGET_BYTES
#define GUARD_MEMORY_BUDGET_BYTES (std::uint64_t{4} << 30)
#endif

// The budget a target can honour: at most a quarter of what its std::size_t
// counts. On a 32-bit target (i686, wasm32) the whole address space is 4 GiB,
// shared with the program, its stack and its runtime, so 1 GiB is the most one
// block can hope for, and every size within it, in bytes or in cells, fits a
// 32-bit std::size_t with room to spare; a 64-bit target keeps the budget asked for.
constexpr std::uint64_t addressable_budget(std::uint64_t requested, unsigned size_bits) {
    const std::uint64_t cap = size_bits >= 64 ? requested : std::uint64_t{1} << (size_bits - 2);
    return requested < cap ? requested : cap;
}

inline constexpr std::uint64_t kMemoryBudgetBytes =
    addressable_budget(GUARD_MEMORY_BUDGET_BYTES, std::numeric_limits<std::size_t>::digits);

// The budget as a refusal line names it: "4 GiB", "1 GiB", "64 MiB", else in bytes.
inline std::string budget_text(std::uint64_t bytes = kMemoryBudgetBytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20, kGiB = std::uint64_t{1} << 30;
    if (bytes >= kGiB && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Deepest recursion a recursive strategy may reach. Frames of these programs
// stay below a few hundred bytes even under the sanitizers, so this keeps the
// stack well inside the usual 8 MiB.
inline constexpr long long kMaxRecursionDepth = 10000;

// Writes the refusal line and returns 0, so that main can `return guard::refuse(...)`.
// The line is ended and flushed like every answer of the collection.
inline int refuse(const std::string& why) {
    std::cout << "Refused: " << why << std::endl;
    return 0;
}

// For a refusal found inside a computation: the same line, then the end of the
// process with status 0. Callers write it at the start of a line.
[[noreturn]] inline void refuse_and_exit(const std::string& why) {
    refuse(why);
    std::exit(0);
}

// Whether `count` elements of `element_bytes` bytes each fit in `budget` bytes.
// Negative counts never fit; the product is never formed, so it cannot overflow.
constexpr bool fits_within(long long count, std::uint64_t element_bytes, std::uint64_t budget) {
    return count >= 0 && static_cast<std::uint64_t>(count) <= budget / element_bytes;
}

// Whether a rows x cols table of `cell_bytes` cells fits in `budget` bytes.
constexpr bool table_fits_within(long long rows, long long cols, std::uint64_t cell_bytes, std::uint64_t budget) {
    if (rows < 0 || cols < 0) return false;
    if (rows == 0 || cols == 0) return true;
    return fits_within(rows, cell_bytes, budget) &&
           static_cast<std::uint64_t>(cols) <= budget / cell_bytes / static_cast<std::uint64_t>(rows);
}

// The same two tests against this build's memory budget.
inline bool fits_in_memory(long long count, std::size_t element_bytes) {
    return fits_within(count, element_bytes, kMemoryBudgetBytes);
}

inline bool table_fits(long long rows, long long cols, std::size_t cell_bytes) {
    return table_fits_within(rows, cols, cell_bytes, kMemoryBudgetBytes);
}

// The refusal of a sum or product that leaves int. Kept out of line, so that
// the text it builds takes no room in the frames of the recursive functions
// that use the checked arithmetic below.
[[noreturn]] PORTABLE_COLD inline void refuse_beyond_int(const char* what) {
    refuse_and_exit(std::string(what) + " leaves the int range");
}

// int sums and products that refuse instead of overflowing; `what` names the
// quantity in the refusal line ("the total profit", ...).
inline int checked_add(int a, int b, const char* what) {
    int sum = 0;
    if (portable::add_overflows(a, b, &sum)) refuse_beyond_int(what);
    return sum;
}

inline int checked_sub(int a, int b, const char* what) {
    int difference = 0;
    if (portable::sub_overflows(a, b, &difference)) refuse_beyond_int(what);
    return difference;
}

// Whether a value worked out in long long can be stored as an int: callers
// compute exactly in the wider type and refuse only what an int cannot hold.
inline bool fits_int(long long value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// A sum gathered in long long and handed on as int, refused when it lies outside
// the int range. Gathering it wide makes the result independent of the order of
// the terms: it is the int total whenever that total fits.
inline int checked_narrow(long long value, const char* what) {
    if (!fits_int(value)) refuse_and_exit(std::string(what) + " " + std::to_string(value) + " leaves the int range");
    return static_cast<int>(value);
}

// Refusals of the counted series: a count below zero ("the number of jobs in test
// case 2"), and a test case that the input ends, or breaks with a token that is not
// an int, before `what` ("all its jobs") are read. Both return 0 for main.
inline int refuse_negative_count(const std::string& what, int count) {
    return refuse(what + " must not be negative; it is " + std::to_string(count));
}

inline int refuse_cut_short(int test_case, const std::string& what) {
    return refuse("test case " + std::to_string(test_case) +
                  " is cut short: the input ends, or holds a token that is not an int, before " + what + " are read");
}

// Reads up to `count` ints from standard input into a list that grows as the
// values arrive, so that a count read from the input never sizes storage by
// itself. A value that cannot be read is kept as the 0 it reads as, and reading
// stops there, since every later read of the failed stream would give 0 too.
inline std::vector<int> read_ints(long long count) {
    std::vector<int> values;
    for (long long i = 0; i < count; ++i) {
        int value = 0;
        std::cin >> value;
        values.push_back(value);
        if (!std::cin) break;
    }
    return values;
}

// Reads `count` pairs of ints, each as two tokens, into a list that grows as the
// pairs arrive, so that a count read from the input never sizes storage by
// itself; false when the input ends, or holds a token that is not an int, first.
inline bool read_pairs(int count, std::vector<std::pair<int, int>>& into) {
    for (int k = 0; k < count; ++k) {
        std::pair<int, int> pair;
        if (!(std::cin >> pair.first >> pair.second)) return false;
        into.push_back(pair);
    }
    return true;
}

// Limits of the strategies that work on two words of n and m characters:
// lengths that an int holds, a fixed memo of side x side cells, a heap table
// of (n+1) x (m+1) ints, and a recursion at most n + m calls deep. Each writes
// its refusal line and returns false when the words are beyond its limit.
inline bool lengths_fit_int(const std::string& first, const std::string& second) {
    constexpr std::size_t longest = std::numeric_limits<int>::max();  // the strategies hold lengths as int
    if (first.size() <= longest && second.size() <= longest) return true;
    refuse("words longer than " + std::to_string(longest) + " characters are not served");
    return false;
}

inline bool memo_serves_words(int n, int m, int side) {
    if (n < side && m < side) return true;
    refuse("memoization serves words of at most " + std::to_string(side - 1) + " characters; these have " +
           std::to_string(n) + " and " + std::to_string(m));
    return false;
}

inline bool table_serves_words(int n, int m) {
    if (table_fits(n + 1LL, m + 1LL, sizeof(int))) return true;
    refuse("tabulation serves tables of at most " + budget_text() + "; words of " + std::to_string(n) + " and " + std::to_string(m) +
           " characters need more");
    return false;
}

inline bool recursion_serves_words(int n, int m) {
    const long long depth = n + static_cast<long long>(m);
    if (depth <= kMaxRecursionDepth) return true;
    refuse("recursion serves words of at most " + std::to_string(kMaxRecursionDepth) +
           " characters together; these have " + std::to_string(depth));
    return false;
}

// Counts for tables that also fill cells their answer never reads, where a
// refusal at the first overflowing cell could be wrong: a count beyond int is
// held as kCountBeyondInt and stays so in every sum it enters, and the caller
// refuses only when the cell it answers with holds it. Counts are 0 or more.
inline constexpr int kCountBeyondInt = -1;

inline int add_counts(int a, int b) {
    int sum = 0;
    if (a == kCountBeyondInt || b == kCountBeyondInt || portable::add_overflows(a, b, &sum)) return kCountBeyondInt;
    return sum;
}

// long long sums that refuse instead of overflowing, for totals kept wider than int.
inline long long checked_add_wide(long long a, long long b, const char* what) {
    long long sum = 0;
    if (portable::add_overflows(a, b, &sum)) refuse_and_exit(std::string(what) + " leaves the 64-bit range");
    return sum;
}

}  // namespace guard

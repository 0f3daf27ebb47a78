// guard: the refusals shared by every program of the collection.
//
// A program refuses input it cannot serve with one line on standard output,
// "Refused: <what was wrong, and what is served>", and still ends with status 0.
// The same place holds the checked int arithmetic, the budgets that bound
// recursion depth and the memory of tables whose size comes from the input,
// and the reading of counted lists that never lets a count alone size storage.
// What happens where the process itself runs out (output that cannot be
// written, memory that cannot be had) is in common/boundary.cpp, which every
// program links.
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

#if !defined(GUARD_STACK_BYTES) && defined(__linux__)
#include <sys/resource.h>
#endif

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

// ---- The stack that recursion may use ----------------------------------------
//
// A recursive strategy is checked before its first call: the levels it may
// nest, times a bound on the stack one level takes in this build, must fit in
// the stack the process has, less what is in use already and a reserve.
//
// The stack: where the link fixes it (the Windows and WebAssembly builds),
// GUARD_STACK_BYTES says how large; on Linux the soft RLIMIT_STACK, which is the
// most the main thread's stack may grow to, with "unlimited" and anything
// larger taken as kLargestStackBytes; elsewhere kFallbackStackBytes is assumed.
inline constexpr std::uint64_t kLargestStackBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kFallbackStackBytes = std::uint64_t{1} << 20;

inline std::uint64_t stack_bytes() {
#if defined(GUARD_STACK_BYTES)
    return static_cast<std::uint64_t>(GUARD_STACK_BYTES);
#elif defined(__linux__)
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0) return kFallbackStackBytes;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kLargestStackBytes) return kLargestStackBytes;
    return static_cast<std::uint64_t>(limit.rlim_cur);
#else
    return kFallbackStackBytes;
#endif
}

#if defined(__SANITIZE_ADDRESS__)
#define GUARD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUARD_ADDRESS_SANITIZER 1
#endif
#endif

// Whether this build runs under AddressSanitizer, whose red zones around the
// locals make every frame larger and which itself needs stack at each call
// that reaches its runtime (an allocation, a report).
#if defined(GUARD_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The bound on one level of a recursion in this build: the caller gives the
// bounds measured for the optimised, unoptimised and AddressSanitizer builds
// (each with a margin), and this picks the one that applies. A compiler that
// does not say whether it optimises gets the unoptimised figure, the larger.
inline constexpr std::size_t frame_bound(std::size_t optimised, std::size_t unoptimised,
                                         std::size_t sanitized) {
#if defined(__OPTIMIZE__)
    constexpr bool optimising = true;
#else
    constexpr bool optimising = false;
#endif
    return kAddressSanitizer ? sanitized : optimising ? optimised : unoptimised;
}

// Kept free besides the recursion: the environment and arguments above the
// first frames, the frames of the runtime before main, and what the deepest
// call may still need (a refusal line, an allocation, the exit with its
// checks, LeakSanitizer's among them). The stack the program itself uses from
// its start to the recursion's first call is measured and comes on top.
inline constexpr std::uint64_t kStackReserveBytes = std::uint64_t{64} << 10;

// An address in the current frame of the caller, comparable with stack_base.
// The frame's own address, not a local's: under AddressSanitizer locals may
// live on a separate, heap-allocated stack.
#if defined(__GNUC__) || defined(__clang__)
#define GUARD_FRAME_ADDRESS() reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))
#else
#define GUARD_FRAME_ADDRESS() reinterpret_cast<std::uintptr_t>(&guard::stack_probe)
inline char stack_probe = 0;  // no frame address to be had: stack use below main is then not measured
#endif

// Where the stack stood as the program started; common/boundary.cpp sets it.
// 0 (a build without that file) leaves the stack in use out of the count.
inline std::uintptr_t stack_base = 0;

// The deepest recursion of `frame_bytes` per level that the stack holds, when
// its first call is made from the caller's frame. The stack grows downwards on
// every target of this collection.
inline long long recursion_depth_limit(std::size_t frame_bytes) {
    const std::uintptr_t here = GUARD_FRAME_ADDRESS();
    const std::uint64_t in_use = stack_base > here ? stack_base - here : 0;
    const std::uint64_t taken = in_use + kStackReserveBytes;
    const std::uint64_t total = stack_bytes();
    if (total <= taken) return 0;
    return static_cast<long long>((total - taken) / frame_bytes);
}

// ---- Memory that cannot be had -----------------------------------------------
//
// When an allocation fails, the program refuses with one line naming what it
// was allocating, "Refused: not enough memory for <what> (<size> MiB)", and
// ends with status 0 (common/boundary.cpp). A MemoryUse names the allocations
// made while it lives; outside of any, the line names "this input".
inline const char* memory_use_what = nullptr;
inline std::uint64_t memory_use_bytes = 0;  // what the named use takes in all, 0 when not known

class MemoryUse {
public:
    MemoryUse(const char* what, std::uint64_t bytes)
        : outer_what_(memory_use_what), outer_bytes_(memory_use_bytes) {
        memory_use_what = what;
        memory_use_bytes = bytes;
    }
    ~MemoryUse() {
        memory_use_what = outer_what_;
        memory_use_bytes = outer_bytes_;
    }
    MemoryUse(const MemoryUse&) = delete;
    MemoryUse& operator=(const MemoryUse&) = delete;

private:
    const char* outer_what_;
    std::uint64_t outer_bytes_;
};

// Bytes of `count` items of `item_bytes` each, for a MemoryUse; saturates
// instead of wrapping.
inline std::uint64_t bytes_of(long long count, std::uint64_t item_bytes) {
    if (count <= 0) return 0;
    const std::uint64_t n = static_cast<std::uint64_t>(count);
    return n > std::numeric_limits<std::uint64_t>::max() / item_bytes
               ? std::numeric_limits<std::uint64_t>::max()
               : n * item_bytes;
}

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

// The memo's recursion nests at most n + m calls, which a stack far smaller
// than usual may not hold; then the words served are shorter than the memo.
inline bool memo_serves_words(int n, int m, int side, std::size_t frame_bytes) {
    const long long deepest = recursion_depth_limit(frame_bytes);
    const long long longest = deepest / 2 - 1 < side - 1 ? deepest / 2 - 1 : side - 1;
    if (n <= longest && m <= longest) return true;
    refuse("memoization serves words of at most " + std::to_string(longest < 0 ? 0 : longest) +
           " characters; these have " + std::to_string(n) + " and " + std::to_string(m));
    return false;
}

inline bool table_serves_words(int n, int m) {
    if (table_fits(n + 1LL, m + 1LL, sizeof(int))) return true;
    refuse("tabulation serves tables of at most " + budget_text() + "; words of " + std::to_string(n) + " and " +
           std::to_string(m) + " characters need more");
    return false;
}

// The largest count from 0 to the largest int for which fits(count) holds,
// where fits holds for 0 and stays false above the first count it rejects.
template <typename Fits>
long long largest_fitting(Fits fits) {
    long long low = 0, high = std::numeric_limits<int>::max();
    while (low < high) {
        const long long middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The recursion on two words goes at most one level deeper per character, and
// every level holds its own copies of both words (their characters and two
// terminators), so the words it serves are bounded by the stack, at
// frame_bytes a level, and by the memory budget for those copies.
inline bool recursion_serves_words(int n, int m, std::size_t frame_bytes) {
    const long long depth = n + static_cast<long long>(m);
    const long long deepest = recursion_depth_limit(frame_bytes);
    const long long most =
        largest_fitting([deepest](long long d) { return d + 1 <= deepest && table_fits(d + 1, d + 2, 1); });
    if (depth <= most) return true;
    refuse("recursion serves words of at most " + std::to_string(most) + " characters together; these have " +
           std::to_string(depth));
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

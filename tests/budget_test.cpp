// The memory budget, the checked arithmetic and the table storage of common/,
// tested on the host with the figures of other targets: the budget a 32-bit
// target gets, tables whose byte count wraps a 32-bit std::size_t, the plain C++
// overflow checks that stand in for the compiler's where it has none, and block
// sizes whose rounding to huge pages would wrap.

#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/guard.h"
#include "common/portable.h"
#include "common/table_storage.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kBudget32 = guard::addressable_budget(4 * kGiB, 32);

TEST(MemoryBudget, IsCappedByWhatTheTargetCanAddress) {
    struct Row {
        std::uint64_t requested;
        unsigned size_bits;
        std::uint64_t budget;
    };
    const std::vector<Row> rows = {
        {4 * kGiB, 64, 4 * kGiB},      // the default on 64-bit targets
        {4 * kGiB, 32, 1 * kGiB},      // i686 and wasm32: 4 GiB would wrap to 0 in their std::size_t
        {64 * kMiB, 32, 64 * kMiB},    // a smaller budget asked for is kept
        {16 * kGiB, 64, 16 * kGiB},    // a larger one too, where the target can address it
        {~std::uint64_t{0}, 32, 1 * kGiB},
    };
    for (const Row& row : rows)
        EXPECT_EQ(guard::addressable_budget(row.requested, row.size_bits), row.budget)
            << row.requested << " bytes asked for on a " << row.size_bits << "-bit target";
    EXPECT_EQ(guard::kMemoryBudgetBytes,
              std::numeric_limits<std::size_t>::digits >= 64 ? 4 * kGiB : 1 * kGiB);
}

// Under the 32-bit budget every table that fits has a byte count that a 32-bit
// std::size_t holds, so the programs' size_t products of rows and widths stay exact.
TEST(MemoryBudget, ThirtyTwoBitTablesNeverWrap) {
    struct Row {
        const char* label;
        long long rows, cols;
        std::uint64_t cell_bytes;
        bool fits;
    };
    const std::vector<Row> rows = {
        {"exactly the budget in one row", 1, 268435456, 4, true},
        {"one cell beyond the budget", 1, 268435457, 4, false},
        {"a square table of exactly the budget", 16384, 16384, 4, true},
        {"one row more", 16385, 16384, 4, false},
        {"65537 x 65537 ints, whose bytes wrap 32 bits to a small number", 65537, 65537, 4, false},
        {"4 GiB of ints, which wraps 32 bits to 0", 65536, 16384, 4, false},
        {"the largest int count of rows, two ints wide", 2147483647, 2, 4, false},
        {"no rows at all, however wide", 0, 2147483647, 4, true},
        {"a negative row count", -1, 1, 4, false},
        {"a negative column count", 1, -1, 4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const bool fits = guard::table_fits_within(row.rows, row.cols, row.cell_bytes, kBudget32);
        EXPECT_EQ(fits, row.fits);
        if (fits && row.rows > 0) {
            const std::uint64_t cells = static_cast<std::uint64_t>(row.rows) * static_cast<std::uint64_t>(row.cols);
            EXPECT_LE(cells * row.cell_bytes, std::uint64_t{std::numeric_limits<std::uint32_t>::max()});
        }
    }
}

TEST(MemoryBudget, CountsFitTheThirtyTwoBitBudgetUpToItsLastElement) {
    // The graph lists of an i686 build: 12 bytes per vertex, 16 per edge.
    EXPECT_TRUE(guard::fits_within(89478485, 12, kBudget32));
    EXPECT_FALSE(guard::fits_within(89478486, 12, kBudget32));
    EXPECT_TRUE(guard::fits_within(67108864, 16, kBudget32));
    EXPECT_FALSE(guard::fits_within(67108865, 16, kBudget32));
    EXPECT_FALSE(guard::fits_within(std::numeric_limits<int>::max(), 1, kBudget32));
    EXPECT_FALSE(guard::fits_within(-1, 1, kBudget32));
    EXPECT_TRUE(guard::fits_within(0, 1, 0));
}

TEST(MemoryBudget, RefusalLinesNameItInItsLargestWholeUnit) {
    EXPECT_EQ(guard::budget_text(4 * kGiB), "4 GiB");
    EXPECT_EQ(guard::budget_text(kBudget32), "1 GiB");
    EXPECT_EQ(guard::budget_text(64 * kMiB), "64 MiB");
    EXPECT_EQ(guard::budget_text(kGiB + kMiB), "1025 MiB");
    EXPECT_EQ(guard::budget_text(1000), "1000 bytes");
}

#if defined(__GNUC__) || defined(__clang__)
// The plain checks must agree with the compiler's on every edge of the range,
// in the value stored as well as in the verdict.
template <typename T>
void expect_plain_checks_agree() {
    constexpr T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    const std::vector<T> values = {lo, static_cast<T>(lo + 1), static_cast<T>(lo / 2), -2, -1, 0, 1, 2,
                                   static_cast<T>(hi / 2), static_cast<T>(hi - 1), hi};
    for (T a : values) {
        for (T b : values) {
            T plain = 0, wide = 0;
            const bool plain_over = portable::plain_add_overflows(a, b, &plain);
            const bool builtin_over = __builtin_add_overflow(a, b, &wide);
            EXPECT_EQ(plain_over, builtin_over) << a << " + " << b;
            if (!plain_over) {
                EXPECT_EQ(plain, wide) << a << " + " << b;
            }
            const bool plain_under = portable::plain_sub_overflows(a, b, &plain);
            const bool builtin_under = __builtin_sub_overflow(a, b, &wide);
            EXPECT_EQ(plain_under, builtin_under) << a << " - " << b;
            if (!plain_under) {
                EXPECT_EQ(plain, wide) << a << " - " << b;
            }
        }
    }
}

TEST(CheckedArithmetic, PlainChecksAgreeWithTheCompilersOnEveryEdge) {
    expect_plain_checks_agree<int>();
    expect_plain_checks_agree<long long>();
}
#endif

TEST(CheckedArithmetic, PlainChecksAreExactAtTheIntLimits) {
    int result = 0;
    EXPECT_FALSE(portable::plain_add_overflows(2147483646, 1, &result));
    EXPECT_EQ(result, 2147483647);
    EXPECT_TRUE(portable::plain_add_overflows(2147483647, 1, &result));
    EXPECT_FALSE(portable::plain_sub_overflows(-2147483647, 1, &result));
    EXPECT_EQ(result, -2147483647 - 1);
    EXPECT_TRUE(portable::plain_sub_overflows(0, -2147483647 - 1, &result));
    EXPECT_TRUE(portable::plain_add_overflows(-2147483647 - 1, -1, &result));
}

// Large blocks come from the aligned operator new on 2 MiB boundaries and go
// back through the matching delete (which the sanitizer builds check); small
// ones are plain blocks.
TEST(TableStorage, LargeTablesAreAlignedToHugePagesAndSmallOnesAreNot) {
    const std::size_t large = 3 * table_storage::kHugePage / sizeof(int) + 1;
    table_storage::Table<int> table(large, 7);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % table_storage::kHugePage, 0u);
    table.back() = 9;
    EXPECT_EQ(table.front() + table.back(), 16);
    table_storage::Table<int> small(100, 1);
    EXPECT_EQ(small[99], 1);
}

// A count whose bytes fit std::size_t but whose rounding up to whole huge pages
// would wrap to a few bytes must fail, not hand out a block far too small.
TEST(TableStorage, CountsWhoseRoundedSizeWouldWrapAreNotServed) {
    table_storage::HugePageAllocator<int> allocator;
    const std::size_t largest = std::numeric_limits<std::size_t>::max();
    for (const std::size_t count : {largest / sizeof(int), (largest - table_storage::kHugePage / 2) / sizeof(int),
                                    (largest - table_storage::kHugePage) / sizeof(int) + 1}) {
        SCOPED_TRACE(count);
        EXPECT_THROW(
            {
                int* block = allocator.allocate(count);
                allocator.deallocate(block, count);  // reached only by the fault, which would hand out a block
            },
            std::bad_alloc);
    }
}

}  // namespace

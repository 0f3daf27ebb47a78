// coin_ways_menu: reads n denominations and an amount and prints the number of
// ways to make up the amount from coins of those denominations, each available
// in any number; the order of the coins does not matter, and every entry counts
// as a kind of its own even when two entries hold the same value. Choice 1 runs
// plain recursion, every other choice the ways table.
//
// Limits: the instance is refused when it cannot be read whole, when n is
// negative or when a denomination is 0 or below. A negative amount has no way,
// so both strategies answer 0. Recursion is bounded by the stack the process
// has, the ways table lives on the heap within the shared memory budget, and a
// count beyond int is refused with one line.

#include <iostream>
#include <string>
#include <vector>

#include "common/guard.h"
#include "common/table_storage.h"
#include "common/trace.h"

// Stack one level of recgetCount takes, with a margin, in the optimised,
// unoptimised and AddressSanitizer builds (measured: see docs/robustness.md).
// The traced build's frames hold its trace points too (measured the same way;
// docs/robustness.md).
constexpr std::size_t kRecgetCountFrameBytes =
    TRACE_FRAME_BOUND(guard::frame_bound(80, 96, 256), guard::frame_bound(160, 192, 512));

// Sub-counts only add up towards the answer here, so the first sum that leaves
// int already shows that the answer does too.
int recgetCount(const int* c, int j, int s) {
    TRACE_CALL("recgetCount", j, s);
    if (s == 0) return TRACE_RETURN(1);
    if (j == 0) return TRACE_RETURN(0);
    int ways = recgetCount(c, j - 1, s);
    if (c[j - 1] <= s) ways = guard::checked_add(ways, recgetCount(c, j, s - c[j - 1]), "the number of ways");
    return TRACE_RETURN(ways);
}

// The table also fills rows the answer never reads, which may overflow while
// the answer fits, so its cells saturate and only the answer's cell is checked.
int dpgetCount(const int* c, int n, int s) {
    if (s < 0) return 0;  // no row for a negative amount; it has no way, as in the recursion
    const std::size_t width = static_cast<std::size_t>(n) + 1;
    table_storage::Table<int> T((static_cast<std::size_t>(s) + 1) * width);  // row a starts at a * width
    TRACE(table("T", s + 1, n + 1));
    TRACE(numbered("T", "row", s + 1));
    TRACE(labels("T", "col", 1, c, n));
    for (int j = 0; j <= n; ++j) {
        T[j] = 1;
        TRACE(cell("T", 0, j, 1, "base"));
    }
    for (int a = 1; a <= s; ++a) {
        T[a * width] = 0;
        TRACE(cell("T", a, 0, 0, "base"));
    }
    for (int a = 1; a <= s; ++a) {
        int* row = &T[a * width];
        // The cell to the left stays in a register: through `row` the compiler
        // would reload it from memory, a store and a load on every cell's path.
        // Denominations are 1 or more, so the cell added lies in an earlier row.
        int left = row[0];
        for (int j = 1; j <= n; ++j) {
            if (c[j - 1] <= a) left = guard::add_counts(left, T[(a - c[j - 1]) * width + j]);
            row[j] = left;
            TRACE_IF(c[j - 1] <= a, cell("T", a, j, left, "sum", {a, j - 1}, {a - c[j - 1], j}));
            TRACE_IF(c[j - 1] > a, cell("T", a, j, left, "left", {a, j - 1}));
        }
    }
    const int ways = T[s * width + n];
    TRACE(answer("T", s, n));
    if (ways == guard::kCountBeyondInt) guard::refuse_and_exit("the number of ways leaves the int range");
    return ways;
}

// How deep recgetCount may nest below its first call: one level per
// denomination left behind and one per coin taken, at most amount / smallest.
long long recursion_depth(const std::vector<int>& coins, int amount) {
    if (amount == 0) return 0;  // answered by the first call
    const long long left_behind = static_cast<long long>(coins.size());
    if (coins.empty() || amount < 0) return left_behind;
    int smallest = coins[0];
    for (int coin : coins) smallest = coin < smallest ? coin : smallest;
    return left_behind + amount / smallest;
}

int main() {
    std::ios::sync_with_stdio(false);
    int n = 0, amount = 0;
    std::vector<int> coins;  // grows as denominations arrive, never sized from n alone
    std::cout << "Enter the size of coins " << std::endl;
    if (!(std::cin >> n)) return guard::refuse("the number of denominations is missing or not an int");
    if (n < 0) return guard::refuse("the number of denominations must be 0 or more; it is " + std::to_string(n));
    std::cout << "Enter the denomination of the coins: " << std::endl;
    for (int k = 0; k < n; ++k) {
        int coin = 0;
        if (!(std::cin >> coin)) break;
        coins.push_back(coin);
    }
    if (static_cast<int>(coins.size()) < n)
        return guard::refuse("only " + std::to_string(coins.size()) + " of " + std::to_string(n) +
                             " denominations could be read as ints");
    for (int coin : coins)
        if (coin <= 0) return guard::refuse("denominations of 1 or more are served; one is " + std::to_string(coin));
    std::cout << "Enter the weight of the coin: " << std::endl;
    if (!(std::cin >> amount)) return guard::refuse("the amount is missing or not an int");

    std::cout << "Enter your choice\n1.recursion\nelse DP" << std::endl;
    int choice = 0;  // stays 0 when no choice can be read, which selects the table
    std::cin >> choice;

    // Each count is computed before its sentence is written, so that a refusal
    // found during the computation stands in the sentence's place.
    if (choice == 1) {
        TRACE(round("recursion"));
        const long long depth = recursion_depth(coins, amount);
        const long long deepest = guard::recursion_depth_limit(kRecgetCountFrameBytes);
        if (depth > deepest)
            return guard::refuse("recursion serves at most " + std::to_string(deepest) +
                                 " nested calls; these coins and this amount may need " +
                                 std::to_string(depth));
        const int ways = recgetCount(coins.data(), n, amount);
        std::cout << "Number of ways coin can be exchanged using Recusion is: " << ways << std::endl;
    } else {
        TRACE(round("dp"));
        if (amount >= 0 && !guard::table_fits(amount + 1LL, n + 1LL, sizeof(int)))
            return guard::refuse("the ways table serves at most " + guard::budget_text() + "; amount " +
                                 std::to_string(amount) + " with " + std::to_string(n) + " denominations needs more");
        const guard::MemoryUse table("the ways table",
                                     guard::bytes_of((amount + 1LL) * (n + 1LL), sizeof(int)));
        const int ways = dpgetCount(coins.data(), n, amount);
        std::cout << "Number of ways coin can be exchanged using DP is: " << ways << std::endl;
    }
    return 0;
}

// min_coins: reads m, m coin values and an amount, and prints "op:", the coin
// table before and after its entry 0 is set, a one-line trace of every cell the
// fill visits, and the table's entry for the amount, with no newline after it.
//
// The twist: a cell that no coin so far could fill is marked -1 while a coin is
// larger than its amount, and -1 then counts like any other count, so a cell
// built on a -1 gets 0. The order of the coins therefore changes the answer
// (5 then 1 for the amount 3 gives -1, 1 then 5 gives 3), and an amount no coin
// reaches can still get a count (the coin 2 for the amount 3 gives 0).
//
// Limits: coin values of 1 or more and amounts of 0 or more are served (a coin
// of 0 would build on the unfilled 2147483647, a negative one would index
// before the table), and the table of amount + 1 entries must fit the shared
// memory budget. Anything else is refused with one line after "op:".

#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

constexpr int kUnfilled = std::numeric_limits<int>::max();

// The coins by value, as every function of the collection takes its vectors.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
int coinChange(std::vector<int> coins, int amount) {
    if (coins.empty()) return -1;
    std::vector<int> table(static_cast<std::size_t>(amount) + 1, kUnfilled);
    TRACE(table("table", 1, table.size()));
    TRACE(fill("table", kUnfilled));
    TRACE(numbered("table", "col", table.size()));
    for (int entry : table) std::cout << entry << '\t';
    std::cout << std::endl;
    table[0] = 0;
    TRACE(cell("table", 0, 0, 0, "base"));
    for (int entry : table) std::cout << entry << '\t';
    std::cout << std::endl;

    for (int c : coins) {
        TRACE(coin(c));
        for (std::size_t k = 0; k < table.size(); ++k) {
            std::cout << table[k] << '\t' << k << '\t';
            if (k >= static_cast<std::size_t>(c)) {
                std::cout << table[k] << "beforeif\t";
                // Every entry below k was visited in this pass already, so
                // table[k - c] is a count of at most k - c or -1, never kUnfilled.
                const int candidate = table[k - static_cast<std::size_t>(c)] + 1;
                if (candidate < table[k]) table[k] = candidate;
                TRACE(cell("table", 0, k, table[k], "min", {0, k - c}, {0, k}));
                std::cout << table[k] << "afterif\t";
            } else {
                std::cout << table[k] << "beforeelse\t";
                if (table[k] == kUnfilled) {
                    table[k] = -1;
                    TRACE(cell("table", 0, k, -1, "mark"));
                    std::cout << table[k] << "AFTERelse\t";
                }
            }
        }
    }
    TRACE(answer("table", 0, table.size() - 1));
    return table.back();
}

// Why the coin table cannot be filled for these coins and this amount, or
// empty when it can.
std::string unserved_coin_input(const std::vector<int>& coins, int amount) {
    for (std::size_t i = 0; i < coins.size(); ++i)
        if (coins[i] < 1)
            return "coin values of 1 or more are served; coin " + std::to_string(i + 1) + " is " +
                   std::to_string(coins[i]);
    if (amount < 0) return "amounts of 0 or more are served; the amount is " + std::to_string(amount);
    if (!guard::fits_in_memory(amount + 1LL, sizeof(int)))
        return "the coin table serves amounts of at most " +
               std::to_string(guard::kMemoryBudgetBytes / sizeof(int) - 1) + "; the amount is " +
               std::to_string(amount);
    return "";
}

int main() {
    std::ios::sync_with_stdio(false);
    int m = 0;
    std::cin >> m;
    // A coin that could not be read is the 0 it reads as, and is refused below.
    const std::vector<int> coins = guard::read_ints(m);
    int amount = 0;
    std::cin >> amount;

    std::cout << "op:";
    if (!coins.empty()) {
        const std::string why = unserved_coin_input(coins, amount);
        if (!why.empty()) {
            std::cout << '\n';  // the refusal stands on a line of its own
            return guard::refuse(why);
        }
    }
    const guard::MemoryUse table("the coin table", guard::bytes_of(amount + 1LL, sizeof(int)));
    std::cout << coinChange(coins, amount);
    return 0;
}

// knapsack_menu: reads n items (all weights, then all values) and a capacity,
// then serves one menu choice after another on that same instance: recursion,
// memoization or tabulation, each printing the greatest total value of items
// whose weights fit in the capacity, every item taken whole or not at all. The
// first choice outside the menu ends the program. The twist of this recurrence:
// a remaining capacity of 0 is worth 0 even when items of weight 0 are left, so
// the order of the items can matter; memoization and tabulation follow
// recursion there exactly.
//
// Limits: the instance is refused when it cannot be read whole, when n is
// negative or when a weight is negative. A negative capacity holds no item, so
// every strategy answers 0. Recursion and memoization go one level deeper per
// item, each call on its own copies of both arrays, and serve as many items as
// the stack the process has holds frames for and the memory budget holds
// copies for; the tables of memoization and tabulation live on the heap within
// the shared memory budget. A total value beyond int is refused: every
// sum formed is a sub-result for fewer items and no more capacity, which never
// exceeds the answer, so a sum leaves int only when the answer does.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/guard.h"
#include "common/table_storage.h"
#include "common/trace.h"

int i;  // index of both reading loops

// Stack one level of rec_kp and of mem_kp takes, with a margin, in the
// optimised, unoptimised and AddressSanitizer builds (measured: see
// docs/robustness.md). Each frame holds the copies of both arrays for its calls.
// The traced build's frames hold its trace points too (measured the same way;
// docs/robustness.md).
constexpr std::size_t kRecKpFrameBytes =
    TRACE_FRAME_BOUND(guard::frame_bound(352, 320, 1600), guard::frame_bound(384, 640, 3200));
constexpr std::size_t kMemKpFrameBytes =
    TRACE_FRAME_BOUND(guard::frame_bound(384, 352, 1600), guard::frame_bound(544, 704, 3200));

// The most items recursion (or memoization) serves: n items nest n + 1 calls,
// each of which holds its own copies of the n weights and n values.
long long most_recursive_items(std::size_t frame_bytes) {
    const long long deepest = guard::recursion_depth_limit(frame_bytes);
    return guard::largest_fitting(
        [deepest](long long n) { return n + 1 <= deepest && guard::table_fits(n + 1, n, 2 * sizeof(int)); });
}

// Those copies, as an allocation that fails names them, and their bytes at the
// deepest point of a recursion over n items.
constexpr const char* kCopies =
    "the copies of the weights and values that every level of the recursion makes";
std::uint64_t bytes_of_copies(int n) { return guard::bytes_of((n + 1LL) * n, 2 * sizeof(int)); }

// The call without item n-1 comes first, as the recurrence orders them; it is
// also the whole answer when the item does not fit. Two call sites only, since
// each holds copies of both arrays in this frame and the frames must stay small
// for deep recursion.
int rec_kp(std::vector<int> wt, std::vector<int> val, int W, int n) {
    TRACE_CALL("rec_kp", W, n);
    if (n == 0 || W == 0) return TRACE_RETURN(0);
    const int without = rec_kp(wt, val, W, n - 1);
    if (wt[n - 1] > W) return TRACE_RETURN(without);
    // A negative weight raises the remaining capacity, which may leave int.
    const int rest = guard::checked_sub(W, wt[n - 1], "the remaining capacity");
    const int with = guard::checked_add(val[n - 1], rec_kp(wt, val, rest, n - 1), "the total value");
    return TRACE_RETURN(with > without ? with : without);
}

// Largest capacity the tables need for a capacity W of 0 or more. A capacity
// above the total weight S fits every item at every step and never falls to 0,
// so all such capacities give the answer of S + 1; the tables stop there.
int table_capacity(const std::vector<int>& wt, int W) {
    long long total_weight = 0;
    for (int w : wt) total_weight += w;
    return total_weight < W ? static_cast<int>(total_weight + 1) : W;
}

// mem_kp's table: row k holds the best values of items 0..k-1 for every capacity
// up to memo_capacity, -1 while unknown (every answer is at least 0). main sizes
// it and sets it to -1 before the first memoized call of a menu pass.
std::vector<int> memo_kp;
int memo_capacity = 0;

void prepare_memo_kp(const std::vector<int>& wt, int W, int n) {
    memo_capacity = W < 0 ? 0 : table_capacity(wt, W);  // a negative capacity is answered without the table
    memo_kp.assign((static_cast<std::size_t>(n) + 1) * (static_cast<std::size_t>(memo_capacity) + 1), -1);
}

// Like rec_kp, every call gets its own copies of both arrays. A capacity above
// memo_capacity behaves exactly like memo_capacity, so it shares that cell.
int mem_kp(std::vector<int> wt, std::vector<int> val, int W, int n) {
    TRACE_CALL("mem_kp", W, n);
    if (W < 0) return TRACE_RETURN(0);  // a negative capacity holds no item, not even one of weight 0
    const int key = W < memo_capacity ? W : memo_capacity;
    int& cell = memo_kp[static_cast<std::size_t>(n) * (static_cast<std::size_t>(memo_capacity) + 1) + key];
    if (cell != -1) {
        TRACE(hit("memo", n, key, cell));
        return TRACE_RETURN(cell);
    }
    int best = 0;
    if (n == 0 || W == 0) {
        best = 0;
        TRACE(cell("memo", n, key, best, "base"));
    } else {
        best = mem_kp(wt, val, W, n - 1);
        if (wt[n - 1] <= W) {
            const int with = guard::checked_add(val[n - 1], mem_kp(wt, val, W - wt[n - 1], n - 1), "the total value");
            if (with > best) best = with;
        }
        TRACE_IF(wt[n - 1] > W, cell("memo", n, key, best, "nofit", {n - 1, key}));
        TRACE_IF(wt[n - 1] <= W, cell("memo", n, key, best, "max", {n - 1, key},
                                      {n - 1, W - wt[n - 1] < memo_capacity ? W - wt[n - 1] : memo_capacity}));
    }
    // The reference stays valid: the table is never resized during the recursion.
    cell = best;
    return TRACE_RETURN(cell);
}

int tab_kp(std::vector<int> wt, std::vector<int> val, int W, int n) {
    if (W < 0) return 0;
    const int capacity = table_capacity(wt, W);
    const std::size_t width = static_cast<std::size_t>(capacity) + 1;
    table_storage::Table<int> T((static_cast<std::size_t>(n) + 1) * width, 0);  // row 0 and column 0 stay 0
    TRACE(table("T", n + 1, capacity + 1));
    TRACE(fill("T", 0));
    TRACE(item_labels("T", wt, val));
    TRACE(numbered("T", "col", capacity + 1));
    for (int k = 1; k <= n; ++k) {
        const int* above = &T[(k - 1) * width];
        int* row = &T[k * width];
        const int w = wt[k - 1], v = val[k - 1];
        for (int c = 1; c <= capacity; ++c) {
            row[c] = above[c];
            if (w <= c) {
                const int with = guard::checked_add(v, above[c - w], "the total value");
                if (with > row[c]) row[c] = with;
            }
            TRACE_IF(w > c, cell("T", k, c, row[c], "nofit", {k - 1, c}));
            TRACE_IF(w <= c, cell("T", k, c, row[c], "max", {k - 1, c}, {k - 1, c - w}));
        }
    }
    TRACE(answer("T", n, capacity));
    return T[n * width + capacity];
}

// Reads `count` numbers into `into`, which grows only as numbers arrive; false
// when the input ends or holds something other than an int first.
bool read_numbers(int count, std::vector<int>& into) {
    for (i = 0; i < count; ++i) {
        int x = 0;
        if (!(std::cin >> x)) return false;
        into.push_back(x);
    }
    return true;
}

int main() {
    std::ios::sync_with_stdio(false);
    int n = 0, W = 0;
    std::vector<int> wt, val;
    std::cout << "Enter the value of n\n";
    if (!(std::cin >> n)) return guard::refuse("the number of items is missing or not an int");
    if (n < 0) return guard::refuse("the number of items must be 0 or more; it is " + std::to_string(n));
    if (!read_numbers(n, wt))
        return guard::refuse("only " + std::to_string(i) + " of " + std::to_string(n) + " weights could be read as ints");
    if (!read_numbers(n, val))
        return guard::refuse("only " + std::to_string(i) + " of " + std::to_string(n) + " values could be read as ints");
    std::cout << "Enter capacity: \n";
    if (!(std::cin >> W)) return guard::refuse("the capacity is missing or not an int");

    const std::string sentence = "The Maximum capacity of Knapsack using ";
    for (;;) {
        std::cout << "----------------------------------------------------------------" << std::endl;
        std::cout << "0/1 Knapsack" << std::endl;
        std::cout << "Enter your choice\n1.Recursive\n2.Memoization\n3.Tabulation\n";
        int choice = 0;  // reset before every read: a choice that cannot be read ends the run
        std::cin >> choice;
        if (choice == 1) {
            TRACE(round("recursion"));
            const long long most = most_recursive_items(kRecKpFrameBytes);
            if (n > most)
                return guard::refuse("recursion serves at most " + std::to_string(most) +
                                     " items; this instance has " + std::to_string(n));
            const guard::MemoryUse copies(kCopies, bytes_of_copies(n));
            const int best = rec_kp(wt, val, W, n);
            std::cout << sentence << "recusion is: " << best << std::endl;
        } else if (choice == 2 || choice == 3) {
            const std::string strategy = choice == 2 ? "memoization" : "tabulation";
            TRACE(round(strategy.c_str()));
            // Tables are indexed by the remaining capacity, which a negative weight would raise without bound.
            for (int w : wt)
                if (w < 0)
                    return guard::refuse(strategy + " serves weights of 0 or more; one weight is " + std::to_string(w));
            if (choice == 2) {
                const long long most = most_recursive_items(kMemKpFrameBytes);
                if (n > most)
                    return guard::refuse("memoization serves at most " + std::to_string(most) +
                                         " items; this instance has " + std::to_string(n));
            }
            const long long capacity = W >= 0 ? table_capacity(wt, W) : 0;
            if (W >= 0 && !guard::table_fits(n + 1LL, capacity + 1, sizeof(int)))
                return guard::refuse(strategy + " serves tables of at most " + guard::budget_text() + "; " +
                                     std::to_string(n) + " items and capacity " + std::to_string(W) +
                                     " need more");
            int best = 0;
            {
                const guard::MemoryUse table(choice == 2 ? "the memoization table" : "the tabulation table",
                                             guard::bytes_of((n + 1LL) * (capacity + 1), sizeof(int)));
                if (choice == 2) prepare_memo_kp(wt, W, n);
                if (choice == 3) best = tab_kp(wt, val, W, n);
            }
            if (choice == 2) {
                const guard::MemoryUse copies(kCopies, bytes_of_copies(n));
                TRACE(table("memo", n + 1, memo_capacity + 1));
                TRACE(item_labels("memo", wt, val));
                TRACE(numbered("memo", "col", memo_capacity + 1));
                best = mem_kp(wt, val, W, n);
                TRACE_IF(W >= 0, answer("memo", n, W < memo_capacity ? W : memo_capacity));
            }
            std::cout << sentence << strategy << " is: " << best << std::endl;
        } else {
            std::cout << "Enter a valid choice \n";
            std::exit(0);  // ends the run at once, with status 0; exit flushes standard output
        }
    }
}

// interval_chains: reads n triples (start, end, weight) and tests every pair
// (i, j), i before j. A pair matches when both ends of triple j lie strictly
// inside the reversed span of triple i (e_i < s_j < s_i and e_i < e_j < s_i), so
// only a triple whose end is below its start can match at all. The first line
// lists, in scan order, the weight of each triple scanned from (all but the
// last) and the running total after each match; the total is never reset
// between triples. The second line is the final total.
//
// A running total that leaves int and a result list beyond the memory budget
// are refused before anything is printed; so is input that ends, or stops being
// numbers, before n triples are read. A negative count reads no triples.

#include <iostream>
#include <string>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

void sol(std::vector<std::vector<int>> triples, int n) {
    std::vector<int> result;
    int total = 0;
    auto append = [&result](int value) {
        if (!guard::fits_in_memory(static_cast<long long>(result.size()) + 1, sizeof(int)))
            guard::refuse_and_exit("the result list serves at most " +
                                   std::to_string(guard::kMemoryBudgetBytes / sizeof(int)) + " values within " +
                                   guard::budget_text());
        result.push_back(value);
    };
    for (int i = 0; i + 1 < n; ++i) {  // i + 1 < n, not i < n - 1, which overflows for the smallest int
        const int si = triples[i][0], ei = triples[i][1], wi = triples[i][2];
        append(wi);
        TRACE(scan(i, wi));
        for (int j = i + 1; j < n; ++j) {
            const int sj = triples[j][0], ej = triples[j][1], wj = triples[j][2];
            if (sj < si && ej < si && ei < sj && ei < ej) {
                total = guard::checked_narrow(static_cast<long long>(total) + wi + wj, "the running total");
                append(total);
                TRACE(match(i, j, total));
            }
        }
    }
    for (int value : result) std::cout << value << " ";
    std::cout << std::endl;
    std::cout << TRACE_RESULT(total) << std::endl;
}

int main() {
    std::ios::sync_with_stdio(false);
    int n = 0;
    std::cin >> n;
    std::vector<std::vector<int>> triples;  // grows as triples arrive, never sized from n alone
    for (int k = 0; k < n; ++k) {
        int s = 0, e = 0, w = 0;
        if (!(std::cin >> s >> e >> w))
            return guard::refuse("triple " + std::to_string(k + 1) + " of " + std::to_string(n) +
                                 " could not be read (the input ends or holds a token that is not an int)");
        triples.push_back({s, e, w});
    }
    sol(triples, n);
    return 0;
}

// job_deadlines: reads a counted series of test cases, each a list of jobs given
// as (deadline, profit). For each it prints the jobs in order of profit, highest
// first, one "deadline<TAB>profit" line each, and then the total profit that a
// greedy placement into unit time slots collects.
//
// The placement is this exercise's own rule, not the schedule of greatest profit.
// There are as many slots as the largest deadline. The most profitable job takes
// slot 0 whatever its deadline; then, for as many sorted positions as there are
// slots, a job with deadline d takes slot d-1 if it holds 0 and otherwise slot d,
// replacing whatever slot d held. A slot that holds 0 counts as free, so a job of
// profit 0 leaves its slot free for the next one.
//
// Choices where the rule names no slot: a job with a deadline below 1 is not
// placed (there is no slot below 0), a placement one past the last slot is
// dropped, and the placement stops after the last job when the slots outnumber
// the jobs. Only slots that a job touches are stored once the slots outnumber the
// jobs, so memory follows the jobs, not the largest deadline. The total is
// refused when it leaves the int range; so are negative counts and a test case
// that the input cuts short.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "common/guard.h"
#include "common/trace.h"

bool cmp(std::pair<int, int> a, std::pair<int, int> b) { return a.second > b.second; }

// The slot array of one test case: `count` slots, all 0 at first. While there are
// no more slots than jobs they are a plain array. Beyond that only the slots a job
// has been put into are kept, since no more of them than jobs can ever hold a
// profit: they live in an open-addressing table of (slot, profit) places, at least
// twice as many places as jobs, where slot -1 marks a free place.
class SlotArray {
public:
    SlotArray(int count, int jobs) : count_(count), dense_(count <= jobs) {
        if (dense_) {
            slots_.assign(static_cast<std::size_t>(count), 0);
            return;
        }
        // Worked out in 64 bits: twice the jobs may not fit a 32-bit std::size_t. The
        // jobs themselves are in memory, so the places needed always fit.
        while ((std::uint64_t{1} << bits_) < 2 * static_cast<std::uint64_t>(jobs)) ++bits_;
        touched_.assign(std::size_t{1} << bits_, {-1, 0});
    }
    int size() const { return count_; }
    int at(int slot) const { return dense_ ? slots_[slot] : touched_[place_of(slot)].second; }
    void put(int slot, int profit) {
        if (dense_) slots_[slot] = profit;
        else touched_[place_of(slot)] = {slot, profit};
    }
    long long sum() const {
        long long total = 0;
        for (int profit : slots_) total += profit;
        for (const auto& place : touched_) total += place.second;
        return total;
    }

private:
    // The place that holds `slot`, or the free place where it belongs. Multiplying by
    // 2^64 / golden ratio spreads neighbouring slot numbers over the whole table.
    std::size_t place_of(int slot) const {
        const std::size_t mask = (std::size_t{1} << bits_) - 1;
        std::size_t place = static_cast<std::size_t>((static_cast<std::uint64_t>(slot) * 0x9E3779B97F4A7C15u) >>
                                                     (64 - bits_));
        while (touched_[place].first != -1 && touched_[place].first != slot) place = (place + 1) & mask;
        return place;
    }

    int count_;
    bool dense_;
    int bits_ = 1;
    std::vector<int> slots_;
    std::vector<std::pair<int, int>> touched_;
};

int jobScheduling(int n, std::pair<int, int>* arr) {
    std::sort(arr, arr + n, [](std::pair<int, int> a, std::pair<int, int> b) { return cmp(a, b); });
    TRACE(items(arr, n));
    for (int i = 0; i < n; ++i) std::cout << arr[i].first << "\t" << arr[i].second << std::endl;

    int maxi = 0;
    for (int i = 0; i < n; ++i)
        if (arr[i].first > maxi) maxi = arr[i].first;

    SlotArray slot(maxi, n);
    if (n > 0 && slot.size() > 0) slot.put(0, arr[0].second);
    TRACE_IF(n > 0 && slot.size() > 0, slot(0, 0));
    for (int i = 1; i < slot.size() && i < n; ++i) {
        const int d = arr[i].first;
        TRACE_IF(d < 1, noslot(i));
        if (d < 1) continue;  // slot d-1 would lie below slot 0: the job is not placed
        if (slot.at(d - 1) == 0) {
            slot.put(d - 1, arr[i].second);
            TRACE(slot(i, d - 1));
        } else if (d < slot.size()) {  // slot d one past the end is not there: the placement is dropped
            slot.put(d, arr[i].second);
            TRACE(slot(i, d));
        } else {
            TRACE(noslot(i));
        }
    }
    // At most one slot per job holds a profit, so the long long sum cannot overflow.
    return guard::checked_narrow(slot.sum(), "the total profit");
}

int main() {
    std::ios::sync_with_stdio(false);
    int t = 0;
    if (!(std::cin >> t)) t = 0;
    if (t < 0) return guard::refuse_negative_count("the number of test cases", t);
    int test_case = 0;
    while (t--) {
        ++test_case;
        TRACE(test_case(test_case));
        int n = 0;
        if (!(std::cin >> n)) return guard::refuse_cut_short(test_case, "all its jobs");
        if (n < 0) return guard::refuse_negative_count("the number of jobs in test case " + std::to_string(test_case), n);
        std::vector<std::pair<int, int>> jobs;  // grows as jobs arrive, never sized from n alone
        if (!guard::read_pairs(n, jobs)) return guard::refuse_cut_short(test_case, "all its jobs");
        const int total = jobScheduling(n, jobs.data());
        std::cout << TRACE_RESULT(total) << std::endl;
    }
    return 0;
}

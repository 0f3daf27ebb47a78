// A learner's job_deadlines: jobs by profit, highest first, then the total of the
// slot rule (slot d-1 if free, else slot d). Built as written and with
// ONE_SLOT_SHORT, which makes the slot table one slot smaller than the largest
// deadline, and with TIES_REVERSED, which prints jobs of equal profit in the
// other order (allowed: the total then follows that order), and with
// ASCENDING_PROFIT, which sorts the lowest profit first. The input that catches
// that one: "1 2 1 10 1 20" (the job of profit 20 takes slot 0; the faulty
// order puts the one of 10 there).

#include <algorithm>
#include <iostream>
#include <map>
#include <utility>
#include <vector>

#include "series.h"

int main() {
    for_each_case([](std::vector<std::pair<int, int>>& jobs) {
        const long long n = static_cast<long long>(jobs.size());
#ifdef ASCENDING_PROFIT
        std::stable_sort(jobs.begin(), jobs.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
#else
        std::stable_sort(jobs.begin(), jobs.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
#endif
#ifdef TIES_REVERSED
        // Another order the dialogue allows: each run of equal profits backwards.
        for (auto run = jobs.begin(); run != jobs.end();) {
            auto end =
                std::find_if(run, jobs.end(), [&](const auto& job) { return job.second != run->second; });
            std::reverse(run, end);
            run = end;
        }
#endif
        TRACE(items(jobs.data(), n));
        for (const auto& job : jobs) std::cout << job.first << "\t" << job.second << std::endl;

        long long slots = 0;
        for (const auto& job : jobs) slots = std::max<long long>(slots, job.first);
#ifdef ONE_SLOT_SHORT
        slots -= 1;
#endif
        std::map<long long, long long> held;  // deadlines reach two billion: keep the touched slots only
        if (n > 0 && slots > 0) {
            held[0] = jobs[0].second;
            TRACE(slot(0, 0));
        }
        for (long long i = 1; i < slots && i < n; ++i) {
            const long long d = jobs[i].first;
            const long long slot = held.count(d - 1) == 0 || held[d - 1] == 0 ? d - 1 : d;
            if (slot >= 0 && slot < slots) {
                held[slot] = jobs[i].second;
                TRACE(slot(i, slot));
            } else {
                TRACE(noslot(i));
            }
        }
        long long total = 0;
        for (const auto& slot : held) total += slot.second;
        std::cout << TRACE_RESULT(total) << std::endl;
    });
}

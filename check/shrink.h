// Shrinking a failing sequence: delete runs of its elements, then make single
// elements simpler, keeping every change after which the failure remains, until
// no change helps or the budget is spent. The sequence is either the choices of
// a generator (each one lowered towards 0) or the tokens of a hostile input
// (each one shortened).

#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace exercise_check {

struct ShrinkBudget {
    std::size_t attempts = 4000;  // candidates tried at most
    std::chrono::steady_clock::duration time = std::chrono::seconds(60);
};

template <class T>
struct ShrinkSteps {
    // Whether the failure remains for a candidate; when it does, the form of the
    // candidate to go on from (the choices a replay really used).
    std::function<std::optional<std::vector<T>>(const std::vector<T>&)> still_fails;
    // Simpler forms of one element, simplest first; none when it is simplest.
    std::function<std::vector<T>(const T&)> simpler;
    // When none of the simpler forms helps: a form between a simpler one that
    // did not fail and the current one, to search the two apart by halves (for
    // numbers); nothing when there is none, or no such search.
    std::function<std::optional<T>(const T& simpler, const T& current)> between;
    // Whether one element is simpler than another; sequences compare by length
    // first, then element by element, and only a simpler one replaces the current.
    std::function<bool(const T&, const T&)> less;
    // Called after every candidate tried, with the count tried and the current
    // sequence's length: for showing the progress of a long shrink. May be empty.
    std::function<void(std::size_t tried, std::size_t length)> progress;
};

template <class T>
bool simpler_sequence(const std::vector<T>& a, const std::vector<T>& b,
                      const std::function<bool(const T&, const T&)>& less) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (less(a[k], b[k])) return true;
        if (less(b[k], a[k])) return false;
    }
    return false;
}

template <class T>
std::vector<T> shrink(std::vector<T> current, const ShrinkSteps<T>& steps, const ShrinkBudget& budget,
                      std::size_t* tried = nullptr) {
    const auto until = std::chrono::steady_clock::now() + budget.time;
    std::size_t attempts = 0;
    const auto attempt = [&](const std::vector<T>& candidate) {
        if (attempts >= budget.attempts || std::chrono::steady_clock::now() >= until) return false;
        ++attempts;
        std::optional<std::vector<T>> kept = steps.still_fails(candidate);
        const bool simpler = kept && simpler_sequence(*kept, current, steps.less);
        if (simpler) current = std::move(*kept);
        if (steps.progress) steps.progress(attempts, current.size());
        return simpler;
    };
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t run : {8, 4, 3, 2, 1}) {
            for (std::size_t at = 0; at + run <= current.size();) {
                std::vector<T> candidate = current;
                candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(at),
                                candidate.begin() + static_cast<std::ptrdiff_t>(at + run));
                if (attempt(candidate))
                    progress = true;
                else
                    ++at;
            }
        }
        for (std::size_t at = 0; at < current.size(); ++at) {
            const std::vector<T> simpler = steps.simpler(current[at]);
            bool helped = false;
            for (const T& form : simpler) {
                std::vector<T> candidate = current;
                candidate[at] = form;
                if ((helped = attempt(candidate))) break;
            }
            if (helped || simpler.empty() || !steps.between) {
                progress = progress || helped;
                continue;
            }
            // The simplest form passes and the current one fails: halve the distance.
            T passes = simpler.front();
            const std::size_t size = current.size();
            while (current.size() == size && at < current.size()) {
                const std::optional<T> middle = steps.between(passes, current[at]);
                if (!middle) break;
                std::vector<T> candidate = current;
                candidate[at] = *middle;
                if (attempt(candidate))
                    progress = true;
                else if (attempts >= budget.attempts || std::chrono::steady_clock::now() >= until)
                    break;
                else
                    passes = *middle;
            }
        }
        if (attempts >= budget.attempts || std::chrono::steady_clock::now() >= until) break;
    }
    if (tried) *tried = attempts;
    return current;
}

}  // namespace exercise_check

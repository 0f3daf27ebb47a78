// Judging one input: the collection's program and the learner's command run on
// it, their outcomes compared and classified (verdict.h). Shared by the run of
// small cases (deliverable.cpp) and the scale tier (scale.cpp).

#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "check/exercises/draw.h"
#include "check/system/files.h"
#include "check/limits.h"
#include "check/options.h"
#include "check/system/process.h"
#include "check/system/sandbox.h"
#include "check/timing.h"
#include "check/report/verdict.h"
#include "rules/allowed_output.h"

namespace exercise_check {

// Runs a command and stops the checker's work when it was interrupted.
inline Outcome run_or_stop(const std::vector<std::string>& argv, const std::string& input, const Limits& limits,
                           const Environment& environment = {}, Sandbox* sandbox = nullptr) {
    Outcome o = sandbox ? sandbox->run(argv, input, limits, environment) : run_command(argv, input, limits, environment);
    if (o.interrupted) throw Interrupted{};
    return o;
}

inline bool is_refused(const std::string& out) {
    return out.rfind("Refused: ", 0) == 0 || out.find("\nRefused: ") != std::string::npos;
}

// Why a command could not be started: for a program named by its path, in the
// words a folder's check uses too ("cannot start ./x: it is a folder"); else as
// the system said it.
inline std::string cannot_start(const std::string& program, const std::string& system_words) {
    const bool path = program.find('/') != std::string::npos || program.find('\\') != std::string::npos;
    const std::string why = path ? why_not_runnable(program) : "";
    return why.empty() ? system_words : "cannot start " + program + ": " + why;
}

// Writes the input where the replay command can find it; returns the path.
inline std::string save_input(const std::string& deliverable, const std::string& input) {
    return save_temporary("exercise_check-" + deliverable + "-", input);
}

// ---- judging one input --------------------------------------------------------------

class Judge {
   public:
    // Every run of the learner's command goes through `sandbox`; the collection's do not.
    Judge(const Options& options, std::string collection, Sandbox& sandbox)
        : options_(options),
          collection_(std::move(collection)),
          sandbox_(sandbox),
          limit_(time_limit_of(options)),
          environment_(learner_environment(options)) {}

    // The collection's program gets at least this long (three times the
    // learner's limit when that is more), and may write this much.
    static constexpr std::chrono::milliseconds kCollectionLimit{30000};
    static constexpr std::size_t kCollectionCap = 64u << 20;
    static constexpr std::chrono::milliseconds kHostileLimit{1000};

    std::chrono::milliseconds collection_limit() const { return std::max(3 * limit_, kCollectionLimit); }
    std::chrono::milliseconds limit() const { return limit_; }
    const Sandbox& sandbox() const { return sandbox_; }

    // On the small cases (`on`), a run's processor-time limit is derived from the
    // collection's own time on its input (case_limit, limits.h), so that a hang
    // costs a second, not the whole --time-limit; elsewhere (the scale tier,
    // --input) it is --time-limit.
    void derive_limits(bool on) { derive_ = on; }

    // The most that one run of the candidate used, over every run judged so far.
    struct MostUsed {
        std::chrono::nanoseconds time{0};  // processor time, or wall time where `wall`
        bool wall = false;
        std::uint64_t memory = 0;
    };
    const MostUsed& most_used() const { return most_; }

    const Result& judge(const std::string& input, bool hostile) {
        const auto key = std::make_pair(hostile, input);
        auto known = cache_.find(key);
        if (known != cache_.end()) return known->second;
        return cache_.emplace(key, judge_once(input, hostile)).first->second;
    }

    // The same without keeping the result: for the large inputs of the scale tier.
    Result judge_once(const std::string& input, bool hostile) {
        Result r;
        // A garbled input may send the collection's own strategies into work without
        // end (an exponential recursion, a digit line of millions): a case on which it
        // needs more than a second is left out. A valid input always gets its answer.
        r.reference = run_or_stop({collection_}, input,
                                  wall_limit(hostile ? std::min(limit_, kHostileLimit) : collection_limit(),
                                             kCollectionCap));
        if (hostile && (r.reference.timed_out || r.reference.output_capped)) {
            r.left_out = true;
            return r;
        }
        check_collection(r.reference, input);
        r.left_out = !hostile && is_refused(r.reference.out);
        if (!r.left_out) {
            r.limit = derive_ ? case_limit(options_, r.reference.counted_time()) : limit_;
            r.candidate = run_candidate(input, r.reference.out, r.limit);
            classify(r, input, hostile);
        }
        return r;
    }

    // The two times of an input once more, for confirming that a run was too
    // slow; a run ended by the time limit counts as the whole limit.
    ComparedTimes time_again(const std::string& input) {
        const Outcome reference = run_or_stop({collection_}, input, wall_limit(collection_limit(), kCollectionCap));
        const Outcome candidate = run_candidate(input, reference.out, limit_);
        ComparedTimes t = compared_times(candidate, reference);
        if (candidate.timed_out) t.candidate = limit_;
        return t;
    }

    // The learner's start-up: the shortest of three runs on an empty input.
    std::chrono::nanoseconds startup() {
        if (startup_measured_) return startup_;
        startup_measured_ = true;
        const std::chrono::milliseconds most = std::min(limit_, std::chrono::milliseconds(5000));
        Limits limits = learner_limits(options_, most, 1u << 20);
        limits.wall = most;  // a start-up that waits is no start-up: no backstop beyond the limit
        for (int k = 0; k < 3; ++k) {
            const Outcome o = run_or_stop(options_.command, "", limits, environment_, &sandbox_);
            if (k == 0 || o.counted_time() < startup_) startup_ = o.counted_time();
        }
        return startup_;
    }

   private:
    Outcome run_candidate(const std::string& input, const std::string& reference_out, std::chrono::milliseconds cpu) {
        Outcome c = run_or_stop(options_.command, input, learner_limits(options_, cpu, output_cap_for(reference_out)),
                                environment_, &sandbox_);
        if (!c.start_error.empty()) throw CannotStart(cannot_start(options_.command.front(), c.start_error));
        most_.time = std::max(most_.time, c.counted_time());
        most_.wall = most_.wall || !c.cpu_measured;
        most_.memory = std::max(most_.memory, c.peak_memory);
        return c;
    }

    void check_collection(const Outcome& o, const std::string& input) const {
        std::string what;
        if (!o.start_error.empty())
            what = o.start_error;
        else if (o.timed_out)
            what = "did not end within " + std::to_string(collection_limit().count() / 1000) +
                   " s (a fault of the collection's, not of the command checked)";
        else if (o.output_capped)
            what = "wrote more than " + std::to_string(kCollectionCap >> 20) + " MiB";
        else if (o.signal)
            what = "was ended by " + signal_name(o.signal);
        else if (o.exception)
            what = "was ended by the exception " + crash_name(o);
        else if (o.exit_status != 0)
            what = "ended with status " + std::to_string(o.exit_status);
        else if (!o.err.empty())
            what = "wrote to standard error";
        if (what.empty()) return;
        const std::string saved = save_input(options_.deliverable, input);
        throw Fatal("the collection's " + options_.deliverable + " (" + collection_ + ") " + what +
                    " on the input " + (saved.empty() ? shell_quoted(input.substr(0, 200)) : "in " + saved));
    }

    void classify(Result& r, const std::string& input, bool hostile) const {
        const Outcome& c = r.candidate;
        r.kind = kind_of_run(c, r.reference.exit_status);
        if (r.kind == Kind::agree && !hostile &&
            !allowed_output::allowed(options_.deliverable, input, r.reference.out, c.out, &r.why))
            r.kind = Kind::differ;
        // The order the candidate printed is one in which the collection refuses: outside the exercise.
        if (r.kind == Kind::differ && is_refused(allowed_output::closest_allowed(options_.deliverable, input,
                                                                                 r.reference.out, c.out))) {
            r.left_out = true;
            r.kind = Kind::agree;
        }
        // Every number right, only whitespace or a prompt's text astray: a presentation error.
        if (r.kind == Kind::differ && !options_.strict &&
            allowed_output::presentation_only(options_.deliverable, input, r.reference.out, c.out))
            r.kind = Kind::presentation;
        // The capacity line is open within bounds: say which values pass.
        if (r.kind == Kind::differ && options_.deliverable == "string_ops" && r.why.rfind("line 3,", 0) == 0)
            r.why += " (the capacity line takes any whole number from 5, the string's size, to 4096)";
    }

    const Options& options_;
    std::string collection_;
    Sandbox& sandbox_;
    std::chrono::milliseconds limit_;
    Environment environment_;  // of every run of the learner's command
    bool derive_ = false;
    std::map<std::pair<bool, std::string>, Result> cache_;
    bool startup_measured_ = false;
    std::chrono::nanoseconds startup_{0};
    MostUsed most_;
};

// ---- hostile inputs -----------------------------------------------------------------

inline std::vector<std::string> tokens_of(const std::string& input) {
    std::vector<std::string> tokens;
    std::istringstream in(input);
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

inline std::string joined(const std::vector<std::string>& tokens) {
    std::string text;
    for (std::size_t k = 0; k < tokens.size(); ++k) text += tokens[k] + (k + 1 < tokens.size() ? " " : "\n");
    return text;
}

// Inputs cut short or garbled, as a program meets them by mistake: the tokens of
// a valid input cut after some token, or with one token replaced or removed.
inline std::vector<std::string> hostile_variant(const std::string& input, Random& rng) {
    static const std::vector<std::string> garbage = {"x",
                                                     "-",
                                                     "+",
                                                     "1e3",
                                                     "3.5",
                                                     "0x1f",
                                                     "2147483647",
                                                     "-2147483648",
                                                     "2147483648",
                                                     "-2147483649",
                                                     "99999999999",
                                                     "-1",
                                                     "0",
                                                     std::string(100000, '7'),
                                                     std::string(100000, 'a'),
                                                     "\xff\xfe"};
    std::vector<std::string> tokens = tokens_of(input);
    const std::size_t at = tokens.empty() ? 0 : static_cast<std::size_t>(rng.below(tokens.size()));
    switch (tokens.empty() ? 1 : rng.below(3)) {
        case 0:
            tokens.resize(at);
            break;
        case 1: {
            const std::string& g = garbage[static_cast<std::size_t>(rng.below(garbage.size()))];
            if (tokens.empty())
                tokens.push_back(g);
            else
                tokens[at] = g;
            break;
        }
        default:
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at));
            break;
    }
    return tokens;
}

}  // namespace exercise_check

// Judging one input: the collection's program and the learner's command run on
// it, their outcomes compared and classified, and the report of a failure with
// the command that replays it. Shared by the run of small cases (main.cpp) and
// the scale tier (scale.cpp).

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

#include "check/draw.h"
#include "check/files.h"
#include "check/process.h"
#include "check/trace_judge.h"
#include "rules/allowed_output.h"

namespace exercise_check {

// A usage error, or a collection program that is missing or misbehaves: exit 2.
struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// SIGINT or SIGTERM reached the checker: the run in progress was ended.
struct Interrupted {};

// Runs a command and stops the checker's work when it was interrupted.
inline Outcome run_or_stop(const std::vector<std::string>& argv, const std::string& input,
                    std::chrono::milliseconds limit, std::size_t cap) {
    Outcome o = run_command(argv, input, wall_limit(limit, cap));
    if (o.interrupted) throw Interrupted{};
    return o;
}

struct Options {
    std::string deliverable;
    std::size_t cases = 500;
    std::uint64_t seed = 1;
    double time_limit = 10;
    std::size_t max_size = 100;
    std::string input_file;
    bool hostile = false;
    bool scale = true;
    double scale_budget = 60;                           // seconds for the whole scale tier
    std::size_t scale_memory = std::size_t{256} << 20;  // bytes for one instance's tables
    double time_factor = 10;
    std::string trace_out;  // --trace-out: the folder for both traces and the input reported
    std::vector<std::string> command;
    std::vector<std::string> given;  // the options as given, for the replay command
};

inline bool is_refused(const std::string& out) {
    return out.rfind("Refused: ", 0) == 0 || out.find("\nRefused: ") != std::string::npos;
}

// Writes the input where the replay command can find it; returns the path.
inline std::string save_input(const std::string& deliverable, const std::string& input) {
    return save_temporary("exercise_check-" + deliverable + "-", input);
}

// ---- judging one input --------------------------------------------------------------

enum class Kind { agree, differ, crash, hang, flood, status };

struct Result {
    bool left_out = false;  // outside the exercise (refused by the collection) or beyond judging
    Outcome reference, candidate;
    Kind kind = Kind::agree;
    std::string why;  // the first differing position, for a difference
};

class Judge {
   public:
    Judge(const Options& options, std::string collection)
        : options_(options),
          collection_(std::move(collection)),
          limit_(std::chrono::milliseconds(static_cast<long long>(options.time_limit * 1000))) {}

    // The collection's program gets at least this long (three times the
    // learner's limit when that is more), and may write this much.
    static constexpr std::chrono::milliseconds kCollectionLimit{30000};
    static constexpr std::size_t kCollectionCap = 64u << 20;
    static constexpr std::chrono::milliseconds kHostileLimit{1000};

    // What the collection allows the candidate to write: far above its own output.
    static std::size_t output_cap(const std::string& reference) { return (1u << 20) + 64 * reference.size(); }

    std::chrono::milliseconds collection_limit() const { return std::max(3 * limit_, kCollectionLimit); }
    std::chrono::milliseconds limit() const { return limit_; }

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
                                  hostile ? std::min(limit_, kHostileLimit) : collection_limit(), kCollectionCap);
        if (hostile && (r.reference.timed_out || r.reference.output_capped)) {
            r.left_out = true;
            return r;
        }
        check_collection(r.reference, input);
        r.left_out = !hostile && is_refused(r.reference.out);
        if (!r.left_out) {
            r.candidate = run_or_stop(options_.command, input, limit_, output_cap(r.reference.out));
            if (!r.candidate.start_error.empty()) throw Fatal(r.candidate.start_error);
            classify(r, input, hostile);
        }
        return r;
    }

    // The two times of an input once more, for confirming that a run was too slow.
    std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds> time_again(const std::string& input) {
        const Outcome reference = run_or_stop({collection_}, input, collection_limit(), kCollectionCap);
        const Outcome candidate = run_or_stop(options_.command, input, limit_, output_cap(reference.out));
        return {reference.elapsed, candidate.timed_out ? std::chrono::nanoseconds(limit_) : candidate.elapsed};
    }

    // The learner's start-up: the shortest of three runs on an empty input.
    std::chrono::nanoseconds startup() {
        if (startup_measured_) return startup_;
        startup_measured_ = true;
        const std::chrono::milliseconds most = std::min(limit_, std::chrono::milliseconds(5000));
        for (int k = 0; k < 3; ++k) {
            const Outcome o = run_or_stop(options_.command, "", most, 1u << 20);
            if (k == 0 || o.elapsed < startup_) startup_ = o.elapsed;
        }
        return startup_;
    }

   private:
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
        if (c.timed_out)
            r.kind = Kind::hang;
        else if (c.output_capped)
            r.kind = Kind::flood;
        else if (c.signal)
            r.kind = Kind::crash;
        else if (c.exit_status != r.reference.exit_status)
            r.kind = Kind::status;
        else if (!hostile &&
                 !allowed_output::allowed(options_.deliverable, input, r.reference.out, c.out, &r.why))
            r.kind = Kind::differ;
        // The capacity line is open within bounds: say which values pass.
        if (r.kind == Kind::differ && options_.deliverable == "string_ops" && r.why.rfind("line 3,", 0) == 0)
            r.why += " (the capacity line takes any whole number from 5, the string's size, to 4096)";
        // The order the candidate printed is one in which the collection refuses: outside the exercise.
        if (r.kind == Kind::differ && is_refused(allowed_output::closest_allowed(options_.deliverable, input,
                                                                                 r.reference.out, c.out))) {
            r.left_out = true;
            r.kind = Kind::agree;
        }
    }

    const Options& options_;
    std::string collection_;
    std::chrono::milliseconds limit_;
    std::map<std::pair<bool, std::string>, Result> cache_;
    bool startup_measured_ = false;
    std::chrono::nanoseconds startup_{0};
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

// ---- reports --------------------------------------------------------------------

inline std::string verdict_line(const Result& r, const Options& o) {
    const Outcome& c = r.candidate;
    switch (r.kind) {
        case Kind::differ:
            return "its output differs from the collection's";
        case Kind::hang: {
            std::ostringstream seconds;
            seconds << o.time_limit;
            return "it did not end within the time limit of " + seconds.str() + " s";
        }
        case Kind::flood:
            return "it wrote more than " + std::to_string(Judge::output_cap(r.reference.out)) +
                   " bytes (1 MiB plus 64 times the collection's output)";
        case Kind::crash:
            return "it was ended by " + signal_name(c.signal);
        case Kind::status:
            return "it ended with status " + std::to_string(c.exit_status) +
                   " where the collection's ends with " + std::to_string(r.reference.exit_status);
        case Kind::agree:
            break;
    }
    return "it agrees";
}

// The most of an input or output that a report shows.
inline constexpr std::size_t kShownBytes = std::size_t{8} * 1024;
inline constexpr std::size_t kShownLines = 40;

// `text` as a numbered listing, indented, of at most kShownLines lines and
// kShownBytes bytes, with a line that says how much more there is.
inline std::string listing(const std::string& text) {
    std::string out;
    std::istringstream in(allowed_output::numbered_listing(text.substr(0, kShownBytes)));
    std::size_t shown = 0;
    for (std::string line; shown < kShownLines && std::getline(in, line); ++shown) out += "  " + line + "\n";
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              (!text.empty() && text.back() != '\n' ? 1 : 0);
    if (shown < lines || text.size() > kShownBytes)
        out += "  ... (" + std::to_string(lines) + " lines, " + std::to_string(text.size()) + " bytes in all)\n";
    return out;
}

// Where the input of a report is kept: the --input file given, or a new file.
inline std::string input_path(const Options& o, const std::string& input) {
    return o.input_file.empty() ? save_input(o.deliverable, input) : o.input_file;
}

// "input written to <path>" and the command that replays it. `invoked` is this
// program as it was started, which the replay command repeats.
inline void print_replay(const Options& o, const std::string& invoked, const std::string& input) {
    const std::string saved = input_path(o, input);
    if (saved.empty()) {
        std::cout << "the input could not be written to a file\n";
        return;
    }
    std::string replay =
        shell_quoted(invoked) + " " + shell_quoted(o.deliverable) + " --input " + shell_quoted(saved);
    for (const std::string& g : o.given) replay += " " + shell_quoted(g);
    replay += " --";
    for (const std::string& part : o.command) replay += " " + shell_quoted(part);
    std::cout << (o.input_file.empty() ? "input written to " : "input in ") << saved << "\nreplay: " << replay
              << "\n";
}

inline void report(const Options& o, const std::string& invoked, const std::string& label, const std::string& input,
            const Result& r, const std::string& shrinking, TraceJudge* traces = nullptr) {
    std::cout << "exercise_check: " << o.deliverable << ": " << verdict_line(r, o) << ", on " << label
              << "\n";
    if (!shrinking.empty()) std::cout << shrinking << "\n";
    std::cout << "input:\n" << listing(input);
    std::cout << "the collection's output:\n" << listing(r.reference.out);
    std::cout << "your output"
              << (r.kind == Kind::differ || r.kind == Kind::status ? "" : " until it was stopped") << ":\n"
              << listing(r.candidate.out);
    if (r.candidate.held_output)
        std::cout << "(your command ended while a process it started held its output open; that process was "
                     "ended and the output judged as it was at the end)\n";
    if (!r.candidate.err.empty()) std::cout << "your standard error:\n" << listing(r.candidate.err);
    if (r.kind == Kind::differ) std::cout << "first difference: " << r.why << "\n";
    if (traces) traces->report(std::cout, input, r.kind == Kind::differ, Judge::output_cap(r.reference.out));
    print_replay(o, invoked, input);
    std::cout << "seed: " << o.seed << "\n";
}


}  // namespace exercise_check

#include "check/deliverable.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <streambuf>
#include <utility>
#include <vector>

#include "check/exercises/draw.h"
#include "check/exercises/exercises.h"
#include "check/system/files.h"
#include "check/system/sandbox.h"
#include "check/judge.h"
#include "check/limits.h"
#include "check/report/report.h"
#include "check/report/words.h"
#include "check/scale.h"
#include "check/shrink.h"
#include "check/timing.h"
#include "check/trace/trace_judge.h"

namespace exercise_check {
namespace {

bool same_failure(const Result& r, Kind kind) { return !r.left_out && r.kind == kind; }

// The tries of the shrink of a time-out on the small cases.
constexpr std::size_t kHangTries = 2;

// Lowering a choice: to 0 at once, or else by halving the distance to the
// highest lower choice that no longer fails.
std::vector<std::uint64_t> lower_choice(std::uint64_t v) {
    return v > 0 ? std::vector<std::uint64_t>{0} : std::vector<std::uint64_t>{};
}

std::optional<std::uint64_t> halfway(std::uint64_t passes, std::uint64_t fails) {
    if (fails <= passes + 1) return std::nullopt;
    return passes + (fails - passes) / 2;
}

std::vector<std::string> shorter_token(const std::string& t) {
    std::vector<std::string> shorter;
    if (t.size() > 1) shorter.push_back(t.substr(0, t.size() / 2));
    if (t.size() > 2) shorter.push_back(t.substr(0, t.size() - 1));
    return shorter;
}

std::string read_input_file(const std::string& path) {
    if (is_folder(path)) throw Fatal("cannot read " + path + ": it is a folder, not a file");
    std::string bytes, error;
    if (!read_file(path, bytes.max_size(), bytes, error)) throw Fatal("cannot read " + path);
    return bytes;
}

// The summary's figures: those of the run a report names, else the most that one run used.
RunSummary summary_of(const Judge& judge, std::size_t cases, const Finding& finding) {
    RunSummary s;
    s.verdict = finding.verdict;
    s.verdict_name = finding.name;
    s.cases = cases;
    s.time = finding.measured ? finding.time : judge.most_used().time;
    s.wall = finding.measured ? finding.wall : judge.most_used().wall;
    s.peak_memory = finding.measured ? finding.peak_memory : judge.most_used().memory;
    s.isolation = judge.sandbox().line();
    return s;
}

std::size_t characters_of(const std::vector<std::string>& tokens) {
    std::size_t characters = 0;
    for (const std::string& t : tokens) characters += t.size();
    return characters;
}

// Whether `part` is `whole` with some tokens taken out and none changed.
bool taken_out_of(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t k = 0;
    for (const std::string& t : whole)
        if (k < part.size() && part[k] == t) ++k;
    return k == part.size();
}

// What a shrink did, named by what it removed: tokens ("shrunk in 182 tries
// from 8 tokens to 6"), characters of the tokens ("from 61 characters to 4,
// the 3 tokens kept"), or both; or that it found nothing smaller.
std::string shrink_text(std::size_t tried, const std::string& from, const std::string& to) {
    const std::string tries = counted(tried, "try", "tries");
    if (from == to) return "not shrunk: no smaller input failed the same way in " + tries;
    const std::vector<std::string> before = tokens_of(from), after = tokens_of(to);
    const std::size_t had = characters_of(before), has = characters_of(after);
    std::string what;
    if (after.size() < before.size() && taken_out_of(after, before))
        what = "from " + counted(before.size(), "token") + " to " + std::to_string(after.size());
    else if (after.size() == before.size() && has != had)
        what = "from " + counted(had, "character") + " to " + std::to_string(has) + ", the " +
               counted(after.size(), "token") + " kept";
    else if (after.size() == before.size())
        what = "to smaller values, in " + counted(after.size(), "token") + " of " + counted(has, "character") +
               " as before";
    else
        what = "from " + counted(before.size(), "token") + " and " + counted(had, "character") + " to " +
               counted(after.size(), "token") + " and " + counted(has, "character");
    return "shrunk in " + tries + " " + what;
}

// The last line of an accepted check: the most one run used, beside the limits.
void print_accepted(std::ostream& out, const Options& o, const RunSummary& s) {
    out << "exercise_check: " << o.deliverable << ": accepted: " << counted(s.cases, "input") << ", at most "
        << seconds_text(s.time) << (s.wall ? " wall" : "") << " and " << mib_text(s.peak_memory)
        << " in one run (limits " << time_limit_text(o) << " and "
        << (o.memory_limit ? std::to_string(o.memory_limit) + " MiB" : "no memory limit") << ")\n";
}

RunSummary check_one_input(const Options& o, Judge& judge, TraceJudge& traces,
                           std::ostream& out) {
    const std::string input = read_input_file(o.input_file);
    const Result& r = judge.judge(input, o.hostile);
    if (r.left_out) {
        out << "exercise_check: " << o.deliverable
            << (o.hostile ? ": the collection's program refuses this input or needs more than a "
                            "second for it; nothing was compared\n"
                          : ": the collection refuses this input, so the exercise leaves it open; "
                            "nothing was compared\n");
        return summary_of(judge, 0, Finding{});
    }
    if (r.kind == Kind::agree || r.kind == Kind::hang) {
        if (const std::optional<Finding> slow =
                report_if_too_slow(out, o, judge, o.input_file, counted(tokens_of(input).size(), "token"), input, r))
            return summary_of(judge, 1, *slow);
    }
    if (r.kind == Kind::agree) {
        out << "exercise_check: " << o.deliverable << ": accepted: agrees on " << o.input_file << " ("
            << against_text(r.candidate, r.reference) << "; wall time " << seconds_text(r.candidate.elapsed)
            << ")\n";
        traces.note(out, o.input_file, input, output_cap_for(r.reference.out), r.limit);
        return summary_of(judge, 1, Finding{});
    }
    return summary_of(judge, 1, report(out, o, o.input_file, input, r, "", &traces));
}

}  // namespace

// Passes what is written on to `out`, `first` before it: a check that writes
// nothing (it could not start the command) writes no first line either.
class FirstLineBuffer : public std::streambuf {
   public:
    FirstLineBuffer(std::ostream& out, std::string first) : out_(out), first_(std::move(first)) {}

   protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char one = static_cast<char>(c);
        xsputn(&one, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (!first_.empty()) out_ << first_;
        first_.clear();
        out_.write(s, n);
        return n;
    }
    int sync() override { return out_.flush() ? 0 : -1; }

   private:
    std::ostream& out_;
    std::string first_;
};

RunSummary check_deliverable(const Options& o, std::ostream& given) {
    const Exercise& exercise = *find_exercise(o.deliverable);
    const std::string collection = path_join(folder_of(o.self), executable_name(o.deliverable));
    if (!is_executable(collection))
        throw Fatal("the collection's program " + collection +
                    " is missing (it is looked for beside exercise_check)");
    // Every run of the command in one sandbox, set up for this check; the report says which holds.
    SandboxMode mode = SandboxMode::automatic;
    sandbox_mode_from(o.sandbox, mode);
    Sandbox sandbox(SandboxSetup{mode, o.folder, o.python.empty() ? python_command().front() : o.python, o.self,
                                 o.command, trace_module_folder(o.self)});
    FirstLineBuffer headed(given, sandbox.line() + "\n");
    std::ostream out(&headed);
    Judge judge(o, collection, sandbox);
    // Reruns with a trace, on the inputs a report names and the edge cases whose output agrees.
    TraceJudge traces(o.deliverable, o.self, o.command, learner_limits(o, time_limit_of(o), 0), learner_environment(o),
                      o.trace_out, sandbox);
    if (!o.input_file.empty()) return check_one_input(o, judge, traces, out);

    const ShrinkBudget budget{4000, std::chrono::seconds(60)};
    // Each try of a time-out costs its limit (three times that when it sleeps):
    // a few tries, then the report.
    const ShrinkBudget hang_budget{kHangTries, std::chrono::seconds(60)};
    const auto budget_for = [&](Kind kind) { return kind == Kind::hang ? hang_budget : budget; };
    // A shrink that takes long (each try a time-out) shows where it is, every two
    // seconds: the tries so far and the tokens of the smallest failing input found.
    auto last_shown = std::chrono::steady_clock::now();
    std::size_t failing_tokens = 0;
    const auto progress = [&last_shown, &failing_tokens](std::size_t tried, std::size_t) {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_shown < std::chrono::seconds(2)) return;
        last_shown = now;
        std::cerr << "exercise_check: shrinking: " << counted(tried, "try", "tries")
                  << " so far, the failing input down to " << counted(failing_tokens, "token") << "\n";
    };
    Random rng(o.seed);
    std::vector<NamedCase> named;
    for (NamedCase& c : exercise.named(o.max_size))
        if (c.error.empty()) named.push_back(std::move(c));
    std::set<std::string> seen;
    std::size_t compared = 0, refused = 0;
    judge.derive_limits(true);
    for (std::size_t k = 0; k < o.cases; ++k) {
        Draw::Choices choices;
        std::optional<std::string> input;
        // Which case it is, and where a shrunk one came from.
        const std::string which = "case " + std::to_string(k + 1) + " of " + std::to_string(o.cases) + ", ";
        std::string label, shrunk_label;
        if (k < named.size()) {
            input = build_input(exercise, named[k].choices, o.max_size, &choices);
            label = which + "the edge case \"" + named[k].label + "\"";
            shrunk_label = which + "shrunk from the edge case \"" + named[k].label + "\"";
        } else {
            // A fresh input; a few draws may repeat an earlier one or fall outside the exercise.
            for (int attempt = 0; attempt < 20 && (!input || seen.count(*input)); ++attempt) {
                Draw d = Draw::random(rng, o.max_size);
                input = exercise.build(d);
                choices = d.choices();
            }
            label = which + "drawn at random";
            shrunk_label = which + "shrunk from one drawn at random";
        }
        if (!input || !seen.insert(*input).second) continue;
        const Result& r = judge.judge(*input, false);
        if (r.left_out) {
            ++refused;
            continue;
        }
        ++compared;
        if (r.kind == Kind::agree) {
            if (const std::optional<Finding> slow = report_if_too_slow(
                    out, o, judge, label, counted(tokens_of(*input).size(), "token"), *input, r))
                return summary_of(judge, compared, *slow);
        }
        // An edge case whose output agrees: its run, traced, may still part from the collection's.
        if (r.kind == Kind::agree && k < named.size())
            traces.note(out, "the edge case \"" + named[k].label + "\"", *input, output_cap_for(r.reference.out),
                        r.limit);
        if (r.kind != Kind::agree) {
            // A limit, a crash or a difference: each is shrunk while the same kind of failure remains.
            const Kind kind = r.kind;
            ShrinkSteps<std::uint64_t> steps;
            steps.still_fails = [&](const Draw::Choices& candidate) -> std::optional<Draw::Choices> {
                Draw::Choices used;
                const std::optional<std::string> smaller =
                    build_input(exercise, candidate, o.max_size, &used);
                if (!smaller || !same_failure(judge.judge(*smaller, false), kind)) return std::nullopt;
                failing_tokens = std::min(failing_tokens, tokens_of(*smaller).size());
                return used;
            };
            steps.simpler = lower_choice;
            steps.between = halfway;
            steps.less = [](std::uint64_t a, std::uint64_t b) { return a < b; };
            steps.progress = progress;
            last_shown = std::chrono::steady_clock::now();
            failing_tokens = tokens_of(*input).size();
            std::size_t tried = 0;
            const Draw::Choices smallest = shrink(choices, steps, budget_for(kind), &tried);
            const std::string small_input = build_input(exercise, smallest, o.max_size).value_or(*input);
            const Finding finding =
                report(out, o, small_input == *input ? label : shrunk_label, small_input,
                       judge.judge(small_input, false), shrink_text(tried, *input, small_input), &traces);
            return summary_of(judge, compared, finding);
        }
        if (o.hostile) {
            for (int variant = 0; variant < 2; ++variant) {
                const std::vector<std::string> tokens = hostile_variant(*input, rng);
                const Result& h = judge.judge(joined(tokens), true);
                if (h.kind == Kind::agree) continue;
                const Kind kind = h.kind;
                ShrinkSteps<std::string> steps;
                steps.still_fails = [&](const std::vector<std::string>& candidate)
                    -> std::optional<std::vector<std::string>> {
                    if (!same_failure(judge.judge(joined(candidate), true), kind)) return std::nullopt;
                    failing_tokens = std::min(failing_tokens, candidate.size());
                    return candidate;
                };
                steps.simpler = shorter_token;
                steps.progress = progress;
                last_shown = std::chrono::steady_clock::now();
                steps.less = [](const std::string& a, const std::string& b) {
                    return a.size() != b.size() ? a.size() < b.size() : a < b;
                };
                failing_tokens = tokens.size();
                std::size_t tried = 0;
                const std::vector<std::string> smallest = shrink(tokens, steps, budget_for(kind), &tried);
                const bool shrunk = smallest != tokens;
                const Finding finding =
                    report(out, o, std::string(shrunk ? "a hostile variant, shrunk, of " : "a hostile variant of ") +
                                       label,
                           joined(smallest), judge.judge(joined(smallest), true),
                           "an input cut short or garbled, where only the conduct is judged; " +
                               shrink_text(tried, joined(tokens), joined(smallest)));
                return summary_of(judge, compared, finding);
            }
        }
    }
    out << "exercise_check: " << o.deliverable << ": agrees on "
        << (compared == 1 ? "the 1 distinct input" : "all " + counted(compared, "distinct input")) << " of "
        << counted(o.cases, "case") << " (seed " << o.seed << "; "
        << (refused ? std::to_string(refused) + " more refused by the collection and left out" : "none refused")
        << (o.hostile ? "; hostile variants judged by conduct" : "") << ")\n";
    std::size_t judged = compared;
    if (o.scale) {
        judge.derive_limits(false);
        const TierOutcome tier = run_scale_tier(out, o, exercise, judge);
        judged += tier.judged;
        if (tier.failure) return summary_of(judge, judged, *tier.failure);
    }
    RunSummary accepted = summary_of(judge, judged, Finding{});
    print_accepted(out, o, accepted);
    return accepted;
}

}  // namespace exercise_check

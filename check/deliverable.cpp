#include "check/deliverable.h"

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
#include "check/scale.h"
#include "check/shrink.h"
#include "check/timing.h"
#include "check/trace/trace_judge.h"

namespace exercise_check {
namespace {

bool same_failure(const Result& r, Kind kind) { return !r.left_out && r.kind == kind; }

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

// The summary's figures, from what the runs of the command used.
RunSummary summary_of(const Judge& judge, std::size_t cases, const Finding& finding) {
    RunSummary s;
    s.verdict = finding.verdict;
    s.verdict_name = finding.name;
    s.cases = cases;
    s.time = judge.most_used().time;
    s.wall = judge.most_used().wall;
    s.peak_memory = judge.most_used().memory;
    s.isolation = judge.sandbox().line();
    return s;
}

// The last line of an accepted check: the most one run used, beside the limits.
void print_accepted(std::ostream& out, const Options& o, const RunSummary& s) {
    out << "exercise_check: " << o.deliverable << ": accepted: " << s.cases << " inputs, at most "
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
        if (report_if_too_slow(out, o, judge, o.input_file,
                               std::to_string(tokens_of(input).size()) + " tokens", input, r))
            return summary_of(judge, 1, Finding{Verdict::too_slow, verdict_word(Verdict::too_slow)});
    }
    if (r.kind == Kind::agree) {
        out << "exercise_check: " << o.deliverable << ": accepted: agrees on " << o.input_file << " ("
            << against_text(r.candidate, r.reference) << "; wall time " << seconds_text(r.candidate.elapsed)
            << ")\n";
        traces.note(out, o.input_file, input, output_cap_for(r.reference.out));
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
    Sandbox sandbox(SandboxSetup{mode, o.folder, o.python, o.self, o.command});
    FirstLineBuffer headed(given, sandbox.line() + "\n");
    std::ostream out(&headed);
    Judge judge(o, collection, sandbox);
    // Reruns with a trace, on the inputs a report names and the edge cases whose output agrees.
    TraceJudge traces(o.deliverable, o.self, o.command, learner_limits(o, time_limit_of(o), 0), o.trace_out,
                      sandbox);
    if (!o.input_file.empty()) return check_one_input(o, judge, traces, out);

    const ShrinkBudget budget{4000, std::chrono::seconds(60)};
    // A shrink that takes long (each try a time-out) shows where it is, every two seconds.
    auto last_shown = std::chrono::steady_clock::now();
    const auto progress = [&last_shown](std::size_t tried, std::size_t length) {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_shown < std::chrono::seconds(2)) return;
        last_shown = now;
        std::cerr << "exercise_check: shrinking: " << tried << " tries so far, " << length
                  << " choices or tokens left\n";
    };
    Random rng(o.seed);
    std::vector<NamedCase> named;
    for (NamedCase& c : exercise.named(o.max_size))
        if (c.error.empty()) named.push_back(std::move(c));
    std::set<std::string> seen;
    std::size_t compared = 0, refused = 0;
    for (std::size_t k = 0; k < o.cases; ++k) {
        Draw::Choices choices;
        std::optional<std::string> input;
        std::string label;
        if (k < named.size()) {
            input = build_input(exercise, named[k].choices, o.max_size, &choices);
            label = "case " + std::to_string(k + 1) + " of " + std::to_string(o.cases) +
                    ", the edge case \"" + named[k].label + "\"";
        } else {
            // A fresh input; a few draws may repeat an earlier one or fall outside the exercise.
            for (int attempt = 0; attempt < 20 && (!input || seen.count(*input)); ++attempt) {
                Draw d = Draw::random(rng, o.max_size);
                input = exercise.build(d);
                choices = d.choices();
            }
            label = "case " + std::to_string(k + 1) + " of " + std::to_string(o.cases) + ", drawn at random";
        }
        if (!input || !seen.insert(*input).second) continue;
        const Result& r = judge.judge(*input, false);
        if (r.left_out) {
            ++refused;
            continue;
        }
        ++compared;
        if (r.kind == Kind::agree &&
            report_if_too_slow(out, o, judge, label, std::to_string(tokens_of(*input).size()) + " tokens",
                               *input, r))
            return summary_of(judge, compared, Finding{Verdict::too_slow, verdict_word(Verdict::too_slow)});
        // An edge case whose output agrees: its run, traced, may still part from the collection's.
        if (r.kind == Kind::agree && k < named.size())
            traces.note(out, "the edge case \"" + named[k].label + "\"", *input, output_cap_for(r.reference.out));
        if (r.kind != Kind::agree) {
            // A limit, a crash or a difference: each is shrunk while the same kind of failure remains.
            const Kind kind = r.kind;
            ShrinkSteps<std::uint64_t> steps;
            steps.still_fails = [&](const Draw::Choices& candidate) -> std::optional<Draw::Choices> {
                Draw::Choices used;
                const std::optional<std::string> smaller =
                    build_input(exercise, candidate, o.max_size, &used);
                if (!smaller || !same_failure(judge.judge(*smaller, false), kind)) return std::nullopt;
                return used;
            };
            steps.simpler = lower_choice;
            steps.between = halfway;
            steps.less = [](std::uint64_t a, std::uint64_t b) { return a < b; };
            steps.progress = progress;
            last_shown = std::chrono::steady_clock::now();
            std::size_t tried = 0;
            const Draw::Choices smallest = shrink(choices, steps, budget, &tried);
            const std::string small_input = build_input(exercise, smallest, o.max_size).value_or(*input);
            const Finding finding =
                report(out, o, label, small_input, judge.judge(small_input, false),
                       "shrunk in " + std::to_string(tried) + " tries from " +
                           std::to_string(tokens_of(*input).size()) + " tokens to " +
                           std::to_string(tokens_of(small_input).size()),
                       &traces);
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
                    return candidate;
                };
                steps.simpler = shorter_token;
                steps.progress = progress;
                last_shown = std::chrono::steady_clock::now();
                steps.less = [](const std::string& a, const std::string& b) {
                    return a.size() != b.size() ? a.size() < b.size() : a < b;
                };
                std::size_t tried = 0;
                const std::vector<std::string> smallest = shrink(tokens, steps, budget, &tried);
                const Finding finding =
                    report(out, o, "a hostile variant of " + label, joined(smallest),
                           judge.judge(joined(smallest), true),
                           "an input cut short or garbled, where only the conduct is judged; shrunk in " +
                               std::to_string(tried) + " tries");
                return summary_of(judge, compared, finding);
            }
        }
    }
    out << "exercise_check: " << o.deliverable << ": agrees on all " << compared << " distinct inputs of "
        << o.cases << " cases (seed " << o.seed << "; "
        << (refused ? std::to_string(refused) + " more refused by the collection and left out" : "none refused")
        << (o.hostile ? "; hostile variants judged by conduct" : "") << ")\n";
    std::size_t judged = compared;
    if (o.scale) {
        const TierOutcome tier = run_scale_tier(out, o, exercise, judge);
        judged += tier.judged;
        if (tier.failure) return summary_of(judge, judged, *tier.failure);
    }
    RunSummary accepted = summary_of(judge, judged, Finding{});
    print_accepted(out, o, accepted);
    return accepted;
}

}  // namespace exercise_check

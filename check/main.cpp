// exercise_check: holds a solution of one exercise against the collection's
// program for it. It draws inputs from the exercise's grammar (the edge cases
// the collection's tests name, then random instances that favour edges), runs
// both programs on each, and compares standard output and exit status through
// the shared rule of allowed outputs. On the first difference it shrinks the
// input while the difference remains, shows both outputs, writes the input to a
// file and prints the command that replays it. Then comes the scale tier
// (scale.h): large and extreme instances, timed against the collection's.
//
//   exercise_check <deliverable> [--cases N] [--seed S] [--time-limit SECONDS]
//                  [--max-size K] [--input FILE] [--hostile] [--no-scale]
//                  [--scale-budget SECONDS] [--scale-memory MIB] [--time-factor F]
//                  [--trace-out DIR] -- <command> [args...]
//
// Exit status: 0 when every case agrees, 1 on a difference or a misbehaving or
// too slow command, 2 on a usage error or when the collection's program is
// missing or misbehaves. SIGINT and SIGTERM end every process of the run in
// progress, and then the checker by the same signal.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/draw.h"
#include "check/exercises.h"
#include "check/files.h"
#include "check/judge.h"
#include "check/process.h"
#include "check/scale.h"
#include "check/timing.h"
#include "check/shrink.h"
#include "rules/allowed_output.h"

namespace exercise_check {
namespace {

const char* const kUsage =
    "usage: exercise_check <deliverable> [--cases N] [--seed S] [--time-limit SECONDS] [--max-size K]\n"
    "                      [--input FILE] [--hostile] [--no-scale] [--scale-budget SECONDS]\n"
    "                      [--scale-memory MIB] [--time-factor F] [--trace-out DIR] -- <command> [args...]";

// "--x takes seconds, more than 0 and at most `most`", read into `value`.
void parse_seconds(const std::string& option, const std::string& text, double most, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(value > 0) || value > most) {
        std::ostringstream bound;
        bound << most;
        throw Fatal(option + " takes seconds, more than 0 and at most " + bound.str());
    }
}

std::string deliverable_names() {
    std::string names;
    for (const Exercise& e : exercises()) names += (names.empty() ? "" : ", ") + e.name;
    return names;
}

bool parse_unsigned(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

Options parse(int argc, char** argv) {
    Options o;
    // --help anywhere before the command asks for the usage.
    for (int k = 1; k < argc && std::string(argv[k]) != "--"; ++k) {
        if (std::string(argv[k]) == "--help" || std::string(argv[k]) == "-h") {
            std::cout << kUsage << "\ndeliverables: " << deliverable_names() << "\n";
            std::exit(0);
        }
    }
    int k = 1;
    for (; k < argc && std::string(argv[k]) != "--"; ++k) {
        const std::string arg = argv[k];
        const auto value = [&]() -> std::string {
            if (k + 1 >= argc || std::string(argv[k + 1]) == "--") throw Fatal(arg + " needs a value");
            return argv[++k];
        };
        std::uint64_t number = 0;
        if (arg == "--cases") {
            if (!parse_unsigned(value(), number) || number < 1 || number > 10000000)
                throw Fatal("--cases takes a count from 1 to 10000000");
            o.cases = static_cast<std::size_t>(number);
        } else if (arg == "--seed") {
            if (!parse_unsigned(value(), o.seed))
                throw Fatal("--seed takes a number from 0 to 18446744073709551615");
        } else if (arg == "--time-limit") {
            parse_seconds(arg, value(), 86400, o.time_limit);
        } else if (arg == "--scale-budget") {
            parse_seconds(arg, value(), 86400, o.scale_budget);
        } else if (arg == "--time-factor") {
            parse_seconds("--time-factor", value(), 1000, o.time_factor);
        } else if (arg == "--scale-memory") {
            if (!parse_unsigned(value(), number) || number < 16 || number > 65536)
                throw Fatal("--scale-memory takes MiB from 16 to 65536");
            o.scale_memory = static_cast<std::size_t>(number) << 20;
        } else if (arg == "--max-size") {
            if (!parse_unsigned(value(), number) || number < 1 || number > 10000)
                throw Fatal("--max-size takes a bound from 1 to 10000");
            o.max_size = static_cast<std::size_t>(number);
        } else if (arg == "--input") {
            o.input_file = value();
        } else if (arg == "--trace-out") {
            o.trace_out = value();
        } else if (arg == "--hostile") {
            o.hostile = true;
        } else if (arg == "--no-scale") {
            o.scale = false;
        } else if (!arg.empty() && arg[0] == '-') {
            throw Fatal("unknown option " + arg);
        } else if (o.deliverable.empty()) {
            o.deliverable = arg;
        } else {
            throw Fatal("one deliverable only; " + arg + " is a second (the command follows --)");
        }
        if (arg == "--time-limit" || arg == "--time-factor" || arg == "--hostile") {
            o.given.push_back(arg);
            if (arg != "--hostile") o.given.push_back(argv[k]);
        }
    }
    if (o.deliverable.empty()) throw Fatal("no deliverable named (see --help)");
    if (!find_exercise(o.deliverable))
        throw Fatal("unknown deliverable " + o.deliverable + "; the deliverables are " + deliverable_names());
    for (++k; k < argc; ++k) o.command.push_back(argv[k]);
    if (o.command.empty()) throw Fatal("no command to check (give it after --; see --help)");
    return o;
}

// ---- the run ----------------------------------------------------------------------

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

int run(const Options& o, const std::string& invoked, const std::string& self) {
    const Exercise& exercise = *find_exercise(o.deliverable);
    const std::string collection = path_join(folder_of(self), executable_name(o.deliverable));
    if (!is_executable(collection))
        throw Fatal("the collection's program " + collection +
                    " is missing (it is looked for beside exercise_check)");
    Judge judge(o, collection);
    TraceJudge traces(o.deliverable, self, o.command, wall_limit(judge.limit(), 0), o.trace_out);

    if (!o.input_file.empty()) {
        if (is_folder(o.input_file))
            throw Fatal("cannot read " + o.input_file + ": it is a folder, not a file");
        std::ifstream file(o.input_file, std::ios::binary);
        if (!file) throw Fatal("cannot read " + o.input_file);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        if (file.bad()) throw Fatal("cannot read " + o.input_file);
        const Result& r = judge.judge(bytes.str(), o.hostile);
        if (r.left_out) {
            std::cout << "exercise_check: " << o.deliverable
                      << (o.hostile ? ": the collection's program refuses this input or needs more than a "
                                      "second for it; nothing was compared\n"
                                    : ": the collection refuses this input, so the exercise leaves it open; "
                                      "nothing was compared\n");
            return 0;
        }
        if (r.kind == Kind::agree || r.kind == Kind::hang) {
            if (report_if_too_slow(o, judge, invoked, o.input_file,
                                   std::to_string(tokens_of(bytes.str()).size()) + " tokens", bytes.str(), r))
                return 1;
        }
        if (r.kind == Kind::agree) {
            std::cout << "exercise_check: " << o.deliverable << ": agrees on " << o.input_file << " ("
                      << against_text(r.candidate.elapsed, r.reference.elapsed) << ")\n";
            traces.note(std::cout, o.input_file, bytes.str(), Judge::output_cap(r.reference.out));
            return 0;
        }
        report(o, invoked, o.input_file, bytes.str(), r, "", &traces);
        return 1;
    }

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
            report_if_too_slow(o, judge, invoked, label, std::to_string(tokens_of(*input).size()) + " tokens",
                               *input, r))
            return 1;
        // An edge case whose output agrees: its run, traced, may still part from the collection's.
        if (r.kind == Kind::agree && k < named.size())
            traces.note(std::cout, "the edge case \"" + named[k].label + "\"", *input,
                        Judge::output_cap(r.reference.out));
        if (r.kind != Kind::agree) {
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
            report(o, invoked, label, small_input, judge.judge(small_input, false),
                   "shrunk in " + std::to_string(tried) + " tries from " +
                       std::to_string(tokens_of(*input).size()) + " tokens to " +
                       std::to_string(tokens_of(small_input).size()),
                   &traces);
            return 1;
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
                report(o, invoked, "a hostile variant of " + label, joined(smallest),
                       judge.judge(joined(smallest), true),
                       "an input cut short or garbled, where only the conduct is judged; shrunk in " +
                           std::to_string(tried) + " tries");
                return 1;
            }
        }
    }
    std::cout << "exercise_check: " << o.deliverable << ": agrees on all " << compared
              << " distinct inputs of " << o.cases << " cases (seed " << o.seed << "; "
              << (refused ? std::to_string(refused) + " more refused by the collection and left out"
                          : "none refused")
              << (o.hostile ? "; hostile variants judged by conduct" : "") << ")\n";
    return o.scale ? run_scale_tier(o, exercise, judge, invoked) : 0;
}

}  // namespace
}  // namespace exercise_check

int main(int argc, char** argv) {
    using namespace exercise_check;
    prepare_runs();
    try {
        const Options options = parse(argc, argv);
        return run(options, argv[0], own_path(argv[0]));
    } catch (const Interrupted&) {
        std::cout.flush();
        std::cerr << "exercise_check: stopped by " << interruption_name(interruption())
                  << "; every process of the run was ended\n";
        end_by_interruption(interruption());
    } catch (const Fatal& e) {
        std::cout.flush();
        std::cerr << "exercise_check: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "exercise_check: " << e.what() << "\n";
        return 2;
    }
}

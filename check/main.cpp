// exercise_check: holds a solution of one exercise against the collection's
// program for it. It draws inputs from the exercise's grammar (the edge cases
// the collection's tests name first, then random instances that favour edges),
// runs both programs on each, and compares standard output and exit status
// through the shared rule of allowed outputs. On the first difference it
// shrinks the input while the difference remains, shows both outputs, writes
// the input to a file and prints the command that replays it.
//
//   exercise_check <deliverable> [--cases N] [--seed S] [--time-limit SECONDS]
//                  [--max-size K] [--input FILE] [--hostile] -- <command> [args...]
//
// Exit status: 0 when every case agrees, 1 on a difference or a misbehaving
// command, 2 on a usage error or when the collection's program is missing or
// misbehaves.

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "check/process.h"
#include "check/process_tree.h"
#include "check/shrink.h"
#include "rules/allowed_output.h"

namespace exercise_check {
namespace {

const char* const kUsage =
    "usage: exercise_check <deliverable> [--cases N] [--seed S] [--time-limit SECONDS] [--max-size K] "
    "[--input FILE] [--hostile] -- <command> [args...]";

// A usage error, or a collection program that is missing or misbehaves: exit 2.
struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// SIGINT or SIGTERM reached the checker: the run in progress was ended.
struct Interrupted {};

// Runs a command and stops the checker's work when it was interrupted.
Outcome run_or_stop(const std::vector<std::string>& argv, const std::string& input,
                    std::chrono::milliseconds limit, std::size_t cap) {
    Outcome o = run_command(argv, input, limit, cap);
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
    std::vector<std::string> command;
    std::vector<std::string> given;  // the options as given, for the replay command
};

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
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage << "\n";
        std::exit(0);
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
            const std::string text = value();
            char* end = nullptr;
            o.time_limit = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(o.time_limit > 0) || o.time_limit > 86400)
                throw Fatal("--time-limit takes seconds, more than 0 and at most 86400");
        } else if (arg == "--max-size") {
            if (!parse_unsigned(value(), number) || number < 1 || number > 10000)
                throw Fatal("--max-size takes a bound from 1 to 10000");
            o.max_size = static_cast<std::size_t>(number);
        } else if (arg == "--input") {
            o.input_file = value();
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
        if (arg == "--time-limit" || arg == "--hostile") {
            o.given.push_back(arg);
            if (arg == "--time-limit") o.given.push_back(argv[k]);
        }
    }
    if (o.deliverable.empty()) throw Fatal("no deliverable named (see --help)");
    if (!find_exercise(o.deliverable)) throw Fatal("unknown deliverable " + o.deliverable);
    for (++k; k < argc; ++k) o.command.push_back(argv[k]);
    if (o.command.empty()) throw Fatal("no command to check (give it after --; see --help)");
    return o;
}

// This program's own path, so that the collection's programs are found beside it.
std::string own_path(const char* argv0) {
    char buffer[PATH_MAX];
    const ssize_t got = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (got > 0) return std::string(buffer, static_cast<std::size_t>(got));
    if (char* real = realpath(argv0, nullptr)) {
        std::string path = real;
        free(real);
        return path;
    }
    return argv0;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// One argument as the shell reads it back unchanged.
std::string shell_quoted(const std::string& arg) {
    const bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("_-./=:,+@%", c) != nullptr;
    });
    if (plain) return arg;
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool is_refused(const std::string& out) {
    return out.rfind("Refused: ", 0) == 0 || out.find("\nRefused: ") != std::string::npos;
}

// Writes the input where the replay command can find it; returns the path.
std::string save_input(const std::string& deliverable, const std::string& input) {
    const char* folder = std::getenv("TMPDIR");
    std::string path =
        std::string(folder && *folder ? folder : "/tmp") + "/exercise_check-" + deliverable + "-XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return "";
    const ssize_t put = write(fd, input.data(), input.size());
    close(fd);
    if (put != static_cast<ssize_t>(input.size())) return "";
    return name.data();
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

    // The collection's program gets at least this long, and may write this much.
    static constexpr std::chrono::milliseconds kCollectionLimit{120000};
    static constexpr std::size_t kCollectionCap = 64u << 20;
    static constexpr std::chrono::milliseconds kHostileLimit{1000};

    // What the collection allows the candidate to write: far above its own output.
    static std::size_t output_cap(const std::string& reference) { return (1u << 20) + 64 * reference.size(); }

    const Result& judge(const std::string& input, bool hostile) {
        const auto key = std::make_pair(hostile, input);
        auto known = cache_.find(key);
        if (known != cache_.end()) return known->second;
        Result r;
        // A garbled input may send the collection's own strategies into work without
        // end (an exponential recursion, a digit line of millions): a case on which it
        // needs more than a second is left out. A valid input always gets its answer.
        r.reference = run_or_stop(
            {collection_}, input,
            hostile ? std::min(limit_, kHostileLimit) : std::max(limit_, kCollectionLimit), kCollectionCap);
        if (hostile && (r.reference.timed_out || r.reference.output_capped)) {
            r.left_out = true;
            return cache_.emplace(key, std::move(r)).first->second;
        }
        check_collection(r.reference, input);
        r.left_out = !hostile && is_refused(r.reference.out);
        if (!r.left_out) {
            r.candidate = run_or_stop(options_.command, input, limit_, output_cap(r.reference.out));
            if (!r.candidate.start_error.empty()) throw Fatal(r.candidate.start_error);
            classify(r, input, hostile);
        }
        return cache_.emplace(key, std::move(r)).first->second;
    }

   private:
    void check_collection(const Outcome& o, const std::string& input) const {
        std::string what;
        if (!o.start_error.empty())
            what = o.start_error;
        else if (o.timed_out)
            what = "did not end within " + std::to_string(kCollectionLimit.count() / 1000) + " s";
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
};

// ---- hostile inputs -----------------------------------------------------------------

std::vector<std::string> tokens_of(const std::string& input) {
    std::vector<std::string> tokens;
    std::istringstream in(input);
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

std::string joined(const std::vector<std::string>& tokens) {
    std::string text;
    for (std::size_t k = 0; k < tokens.size(); ++k) text += tokens[k] + (k + 1 < tokens.size() ? " " : "\n");
    return text;
}

// Inputs cut short or garbled, as a program meets them by mistake: the tokens of
// a valid input cut after some token, or with one token replaced or removed.
std::vector<std::string> hostile_variant(const std::string& input, Random& rng) {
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

std::string verdict_line(const Result& r, const Options& o) {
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

std::string indented(const std::string& listing) {
    std::string out;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) out += "  " + line + "\n";
    return out;
}

// The most of an output that a report shows.
constexpr std::size_t kShownBytes = std::size_t{64} * 1024;

// `invoked` is this program as it was started, which the replay command repeats.
void report(const Options& o, const std::string& invoked, const std::string& label, const std::string& input,
            const Result& r, const std::string& shrinking) {
    std::cout << "exercise_check: " << o.deliverable << ": " << verdict_line(r, o) << ", on " << label
              << "\n";
    if (!shrinking.empty()) std::cout << shrinking << "\n";
    std::cout << "input:\n" << indented(allowed_output::numbered_listing(input));
    std::cout << "the collection's output:\n" << indented(allowed_output::numbered_listing(r.reference.out));
    std::cout << "your output"
              << (r.kind == Kind::differ || r.kind == Kind::status ? "" : " until it was stopped") << ":\n"
              << indented(allowed_output::numbered_listing(r.candidate.out.substr(0, kShownBytes)));
    if (r.candidate.out.size() > kShownBytes)
        std::cout << "  (" << r.candidate.out.size() << " bytes in all)\n";
    if (!r.candidate.err.empty())
        std::cout << "your standard error:\n"
                  << indented(allowed_output::numbered_listing(r.candidate.err.substr(0, 4096)));
    if (r.kind == Kind::differ) std::cout << "first difference: " << r.why << "\n";
    const std::string saved = save_input(o.deliverable, input);
    if (saved.empty()) {
        std::cout << "the input could not be written to a file\n";
    } else {
        std::string replay =
            shell_quoted(invoked) + " " + shell_quoted(o.deliverable) + " --input " + shell_quoted(saved);
        for (const std::string& g : o.given) replay += " " + shell_quoted(g);
        replay += " --";
        for (const std::string& part : o.command) replay += " " + shell_quoted(part);
        std::cout << "input written to " << saved << "\nreplay: " << replay << "\n";
    }
    std::cout << "seed: " << o.seed << "\n";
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
    const std::string collection = folder_of(self) + "/" + o.deliverable;
    if (access(collection.c_str(), X_OK) != 0)
        throw Fatal("the collection's program " + collection +
                    " is missing (it is looked for beside exercise_check)");
    Judge judge(o, collection);

    if (!o.input_file.empty()) {
        std::ifstream file(o.input_file, std::ios::binary);
        if (!file) throw Fatal("cannot read " + o.input_file);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        const Result& r = judge.judge(bytes.str(), o.hostile);
        if (r.left_out) {
            std::cout << "exercise_check: " << o.deliverable
                      << (o.hostile ? ": the collection's program refuses this input or needs more than a "
                                      "second for it; nothing was compared\n"
                                    : ": the collection refuses this input, so the exercise leaves it open; "
                                      "nothing was compared\n");
            return 0;
        }
        if (r.kind == Kind::agree) {
            std::cout << "exercise_check: " << o.deliverable << ": agrees on " << o.input_file << "\n";
            return 0;
        }
        report(o, invoked, o.input_file, bytes.str(), r, "");
        return 1;
    }

    const ShrinkBudget budget{4000, std::chrono::seconds(60)};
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
            std::size_t tried = 0;
            const Draw::Choices smallest = shrink(choices, steps, budget, &tried);
            const std::string small_input = build_input(exercise, smallest, o.max_size).value_or(*input);
            report(o, invoked, label, small_input, judge.judge(small_input, false),
                   "shrunk in " + std::to_string(tried) + " tries from " +
                       std::to_string(tokens_of(*input).size()) + " tokens to " +
                       std::to_string(tokens_of(small_input).size()));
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
    return 0;
}

}  // namespace
}  // namespace exercise_check

int main(int argc, char** argv) {
    using namespace exercise_check;
    signal(SIGPIPE, SIG_IGN);  // a command that stops reading must not end the checker
    take_charge_of_descendants();
    try {
        const Options options = parse(argc, argv);
        return run(options, argv[0], own_path(argv[0]));
    } catch (const Interrupted&) {
        std::cout.flush();
        std::cerr << "exercise_check: stopped by " << signal_name(interruption())
                  << "; every process of the run was ended\n";
        end_by(interruption());
    } catch (const Fatal& e) {
        std::cout.flush();
        std::cerr << "exercise_check: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "exercise_check: " << e.what() << "\n";
        return 2;
    }
}

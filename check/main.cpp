// exercise_check: holds a solution of one exercise against the collection's
// program for it. It draws inputs from the exercise's grammar (the edge cases
// the collection's tests name, then random instances that favour edges), runs
// both programs on each, and compares standard output and exit status through
// the shared rule of allowed outputs; every run of the solution is held to the
// limits of limits.h, and a run that passes one gets that verdict (verdict.h).
// On the first failure it shrinks the input while the failure remains, shows
// both outputs, writes the input to a file and prints the command that replays
// it. Then comes the scale tier (scale.h): large and extreme instances, timed
// against the collection's. A learner's folder or a class of them is checked
// deliverable by deliverable (batch.h), with report files for CI systems and
// autograders (report_files.h).
//
//   exercise_check <deliverable> [options] -- <command> [args...]
//   exercise_check --all DIR [options]
//   exercise_check --all-learners DIR [options]
//
// Exit status: 0 when every case agrees, 1 on a difference or a misbehaving or
// too slow command, 2 on a usage error or when the collection's program is
// missing or misbehaves. SIGINT and SIGTERM end every process of the run in
// progress, and then the checker by the same signal.

#include <cstdint>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "check/batch.h"
#include "check/deliverable.h"
#include "check/exercises/exercises.h"
#include "check/system/files.h"
#include "check/limits.h"
#include "check/options.h"
#include "check/system/process.h"
#include "check/system/sandbox.h"
#include "check/report/report_files.h"

namespace exercise_check {
namespace {

const char* const kUsage =
    "usage: exercise_check <deliverable> [options] -- <command> [args...]\n"
    "       exercise_check --all DIR [options]            (every solution in DIR: DIR/<deliverable> or .py)\n"
    "       exercise_check --all-learners DIR [options]   (every learner folder DIR/<learner>/)\n"
    "options: [--cases N] [--seed S] [--time-limit SECONDS] [--memory-limit MIB] [--max-processes N]\n"
    "         [--max-size K] [--input FILE] [--hostile] [--no-scale] [--scale-budget SECONDS]\n"
    "         [--scale-memory MIB] [--time-factor F] [--trace-out DIR] [--junit FILE] [--json FILE]\n"
    "         [--sandbox auto|on|off]";

// What the command line asks for.
struct Invocation {
    Options options;
    std::string all, all_learners;  // the folder of --all or --all-learners
    std::string junit, json;
};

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

// A folder to check, named in one line when it is not one.
void check_folder_given(const std::string& option, const std::string& folder) {
    if (is_folder(folder)) return;
    throw Fatal(option + " " + folder + ": " +
                (is_file(folder) ? "it is a file, not a folder" : "no such folder"));
}

Invocation parse(int argc, char** argv) {
    Invocation in;
    Options& o = in.options;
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
        } else if (arg == "--memory-limit") {
            o.memory_limit = memory_limit_from(value());
        } else if (arg == "--max-processes") {
            o.max_processes = max_processes_from(value());
        } else if (arg == "--scale-budget") {
            parse_seconds(arg, value(), 86400, o.scale_budget);
        } else if (arg == "--time-factor") {
            parse_seconds("--time-factor", value(), 1000, o.time_factor);
            o.time_factor_given = true;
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
        } else if (arg == "--all") {
            in.all = value();
        } else if (arg == "--all-learners") {
            in.all_learners = value();
        } else if (arg == "--junit") {
            in.junit = value();
        } else if (arg == "--json") {
            in.json = value();
        } else if (arg == "--sandbox") {
            SandboxMode mode;
            o.sandbox = value();
            if (!sandbox_mode_from(o.sandbox, mode)) throw Fatal("--sandbox takes auto, on or off");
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
        // What a replay repeats: the options that change how a run is judged.
        if (arg == "--time-limit" || arg == "--time-factor" || arg == "--memory-limit" ||
            arg == "--max-processes" || arg == "--hostile" || arg == "--sandbox") {
            o.given.push_back(arg);
            if (arg != "--hostile") o.given.push_back(argv[k]);
        }
    }
    for (++k; k < argc; ++k) o.command.push_back(argv[k]);
    check_limits(o);
    if (!in.all.empty() || !in.all_learners.empty()) {
        const std::string option = in.all.empty() ? "--all-learners" : "--all";
        if (!in.all.empty() && !in.all_learners.empty()) throw Fatal("--all and --all-learners exclude each other");
        if (!o.deliverable.empty() || !o.command.empty())
            throw Fatal(option + " checks the solutions in its folder: no deliverable and no command with it");
        if (!o.input_file.empty()) throw Fatal("--input names one input of one deliverable: not with " + option);
        check_folder_given(option, in.all.empty() ? in.all_learners : in.all);
        return in;
    }
    if (o.deliverable.empty()) throw Fatal("no deliverable named (see --help)");
    if (!find_exercise(o.deliverable))
        throw Fatal("unknown deliverable " + o.deliverable + "; the deliverables are " + deliverable_names());
    if (o.command.empty()) throw Fatal("no command to check (give it after --; see --help)");
    return in;
}

// Writes to standard output and keeps a copy, for the report files of a single check.
class CopyingBuffer : public std::streambuf {
   public:
    const std::string& copy() const { return copy_; }

   protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        copy_ += static_cast<char>(c);
        return std::cout.rdbuf()->sputc(static_cast<char>(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        copy_.append(s, static_cast<std::size_t>(n));
        return std::cout.rdbuf()->sputn(s, n);
    }
    int sync() override { return std::cout.rdbuf()->pubsync(); }

   private:
    std::string copy_;
};

int check_single(const Invocation& in, const ReportFiles& files) {
    const Options& o = in.options;
    if (!files.wanted()) return check_deliverable(o, std::cout).verdict == Verdict::accepted ? 0 : 1;
    CopyingBuffer buffer;
    std::ostream out(&buffer);
    TestRecord t;
    t.name = o.deliverable;
    const auto start = std::chrono::steady_clock::now();
    t.summary = check_deliverable(o, out);
    out.flush();
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.report = buffer.copy();
    std::string command;
    for (const std::string& part : o.command) command += (command.empty() ? "" : " ") + part;
    if (!files.write({LearnerRecord{command, {t}}}, false)) return 2;
    return t.summary.verdict == Verdict::accepted ? 0 : 1;
}

}  // namespace
}  // namespace exercise_check

int main(int argc, char** argv) {
    using namespace exercise_check;
    // This program again, as the run server inside a sandbox (system/sandbox.h).
    if (argc >= 2 && std::string(argv[1]) == kServeRunsOption) return serve_runs(argc, argv);
    prepare_runs();
    // The arguments in UTF-8, which argv holds on Windows only in the console's code page.
    std::vector<std::string> arguments = command_line(argc, argv);
    std::vector<char*> utf8_argv;
    utf8_argv.reserve(arguments.size() + 1);
    for (std::string& a : arguments) utf8_argv.push_back(&a[0]);
    utf8_argv.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = utf8_argv.data();
    try {
        Invocation in = parse(argc, argv);
        in.options.invoked = argv[0];
        in.options.self = own_path(argv[0]);
        const ReportFiles files(in.junit, in.json);
        // --sandbox on refuses at once, in one line, where the runs cannot be isolated.
        if (in.options.sandbox == "on" && (!in.all.empty() || !in.all_learners.empty()))
            const Sandbox probe(
                SandboxSetup{SandboxMode::on, in.all.empty() ? in.all_learners : in.all, in.options.python, in.options.self, {}});
        if (!in.all.empty()) return check_folder(in.options, in.all, files);
        if (!in.all_learners.empty()) return check_class(in.options, in.all_learners, files);
        return check_single(in, files);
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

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
// A folder's or a class's checks with -j above 1 start this program again, one
// check each, with `--batch-job FILE --invoked NAME --job-folder DIR` (batch.h): options of its
// own, not for people, and so not in the usage.
//
// Exit status: 0 when every case agrees, 1 on a difference or a misbehaving or
// too slow command, 2 on a usage error or when the collection's program is
// missing or misbehaves. SIGINT and SIGTERM end every process of the run in
// progress, and then the checker by the same signal.

#include <algorithm>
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
#include "check/system/jobs.h"
#include "check/system/process.h"
#include "check/system/sandbox.h"
#include "check/report/report_files.h"

namespace exercise_check {
namespace {

const char* const kUsage =
    "usage: exercise_check <deliverable> [options] -- <command> [args...]\n"
    "       exercise_check --all DIR [options]            (every solution in DIR: DIR/<deliverable> or .py)\n"
    "       exercise_check --all-learners DIR [options]   (every learner folder DIR/<learner>/)\n";

// The options, one line each: what it does, its range and its default.
struct OptionLine {
    const char* option;
    const char* text;
};
const OptionLine kOptions[] = {
    {"--cases N", "cases in all, the named edge cases first, 1 to 10000000 (default 500)"},
    {"--seed S", "picks the random cases; a seed gives the same inputs everywhere (default 1)"},
    {"--max-size K", "the longest list or word of the small cases, 1 to 10000 (default 100)"},
    {"--input FILE", "judges the one input in FILE, as a report's replay does (default: drawn cases)"},
    {"--hostile", "also feeds inputs cut short or garbled, where only the conduct counts (default off)"},
    {"--strict", "counts a presentation error (only whitespace or prompts astray) as wrong (default off)"},
    {"--time-limit SECONDS", "processor time of one run, up to 86400, and three times it of wall time (default 10)"},
    {"--memory-limit MIB", "resident memory of one run, 64 to 65536, 0 for none (default 1024)"},
    {"--max-processes N", "processes and threads alive at once in one run, 1 to 4096 (default 32)"},
    {"--time-factor F", "too slow beyond F times the collection's time (default 10; 50 for .py under --all)"},
    {"--no-scale", "leaves out the scale tier of large and extreme instances (default: run it)"},
    {"--scale-budget SECONDS", "the time of the whole scale tier, up to 86400 (default 60)"},
    {"--scale-memory MIB", "what one scale instance's tables may take, 16 to 65536 (default 256)"},
    {"--trace-out DIR", "writes yours.trace, collection.trace and input.txt of the input reported (default none)"},
    {"--junit FILE", "also writes the verdicts as JUnit XML (default none)"},
    {"--json FILE", "also writes the verdicts as JSON in the shape autograders take (default none)"},
    {"--gradescope FILE", "also writes Gradescope's results.json of this submission (default none)"},
    {"--prairielearn FILE", "also writes PrairieLearn's external-grader results.json (default none)"},
    {"--points FILE", "a deliverable's points, '<deliverable> <points>' a line, for the files above (default 1 each)"},
    {"--python PATH", "with --all and --all-learners: the interpreter of .py solutions (default python3)"},
    {"--reports DIR", "with --all and --all-learners: writes each report as a file in DIR (default: printed)"},
    {"-j N", "with --all and --all-learners: checks at once, 1 to 4096 (default: the processor count)"},
    {"--json-dir DIR", "with --all-learners: one JSON file per learner and class.json in DIR (default none)"},
    {"--sandbox MODE", "auto: every run of your command isolated where it can be; on: or refuse; off: not (default auto)"},
    {"--help, -h", "prints this and the deliverables"},
};

std::string usage() {
    std::string text = std::string(kUsage) + "options:\n";
    for (const OptionLine& line : kOptions) {
        std::string option = line.option;
        option.resize(std::max<std::size_t>(option.size() + 2, 25), ' ');
        text += "  " + option + line.text + "\n";
    }
    return text;
}

// What the command line asks for.
struct Invocation {
    Options options;
    std::string all, all_learners;  // the folder of --all or --all-learners
    ReportPaths reports;
    BatchOptions batch;
    bool jobs_given = false;
    std::string batch_job, invoked;  // a check as a job of a batch (batch.h): its file, the batch's argv[0]
    bool job_folder = false;         // and the learner's folder given (Options::folder)
};

// What only the whole run of a folder or a class takes, and so is not repeated
// by each check of it run as a job of its own.
bool belongs_to_batch(const std::string& option) {
    for (const char* o : {"--all", "--all-learners", "--junit", "--json", "--gradescope", "--prairielearn",
                          "--points", "--json-dir", "--reports", "-j", "--trace-out", "--batch-job", "--invoked",
                          "--job-folder"})
        if (option == o) return true;
    return false;
}

// "--x takes seconds, more than 0 and at most `most`", read into `value`.
void parse_seconds(const std::string& option, const std::string& text, double most, double& value) {
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so the test below needs `end` at the
    // terminator: "2.5" and "1e2" pass, "5s" does not.
    value = std::strtod(text.c_str(), &end);
    // Written as !(value > 0) rather than value <= 0 so that "nan" is refused as well, since
    // comparisons with NaN are false; "inf" fails against `most`.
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

// The platforms' files are of one submission, --json-dir is of a class.
void check_report_paths(const Invocation& in) {
    const ReportPaths& r = in.reports;
    if (!in.all_learners.empty()) {
        if (!r.gradescope.empty() || !r.prairielearn.empty())
            throw Fatal(std::string(r.gradescope.empty() ? "--prairielearn" : "--gradescope") +
                        " writes the results of one submission: not with --all-learners (see --json-dir)");
        if (!r.json_dir.empty()) check_folder_given("--json-dir", r.json_dir);
    } else if (!r.json_dir.empty()) {
        throw Fatal("--json-dir writes a file per learner: only with --all-learners");
    }
}

Invocation parse(int argc, char** argv) {
    Invocation in;
    Options& o = in.options;
    // --help anywhere before the command asks for the usage.
    for (int k = 1; k < argc && std::string(argv[k]) != "--"; ++k) {
        if (std::string(argv[k]) == "--help" || std::string(argv[k]) == "-h") {
            std::cout << usage() << "deliverables: " << deliverable_names() << "\n";
            std::exit(0);
        }
    }
    int k = 1;
    for (; k < argc && std::string(argv[k]) != "--"; ++k) {
        const std::string arg = argv[k];
        const int first = k;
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
            in.reports.junit = value();
        } else if (arg == "--json") {
            in.reports.json = value();
        } else if (arg == "--gradescope") {
            in.reports.gradescope = value();
        } else if (arg == "--prairielearn") {
            in.reports.prairielearn = value();
        } else if (arg == "--points") {
            in.reports.points = value();
        } else if (arg == "--json-dir") {
            in.reports.json_dir = value();
        } else if (arg == "--python") {
            o.python = value();
            if (o.python.empty()) throw Fatal("--python takes the path of a Python 3 interpreter");
        } else if (arg == "--reports") {
            in.batch.reports = value();
        } else if (arg == "-j") {
            if (!parse_unsigned(value(), number) || number < 1 || number > 4096)
                throw Fatal("-j takes a count of checks at once from 1 to 4096");
            in.batch.jobs = static_cast<unsigned>(number);
            in.jobs_given = true;
        } else if (arg == "--batch-job") {
            in.batch_job = value();
        } else if (arg == "--invoked") {
            in.invoked = value();
        } else if (arg == "--job-folder") {
            o.folder = value();
            in.job_folder = true;
        } else if (arg == "--sandbox") {
            SandboxMode mode;
            o.sandbox = value();
            if (!sandbox_mode_from(o.sandbox, mode)) throw Fatal("--sandbox takes auto, on or off");
        } else if (arg == "--hostile") {
            o.hostile = true;
        } else if (arg == "--no-scale") {
            o.scale = false;
        } else if (arg == "--strict") {
            o.strict = true;
        } else if (!arg.empty() && arg[0] == '-') {
            throw Fatal("unknown option " + arg);
        } else if (o.deliverable.empty()) {
            o.deliverable = arg;
        } else {
            throw Fatal("one deliverable only; " + arg + " is a second (the command follows --)");
        }
        // What a replay repeats: the options that change how a run is judged.
        if (arg == "--time-limit" || arg == "--time-factor" || arg == "--memory-limit" ||
            arg == "--max-processes" || arg == "--hostile" || arg == "--strict" || arg == "--sandbox") {
            o.given.push_back(arg);
            if (arg != "--hostile" && arg != "--strict") o.given.push_back(argv[k]);
        }
        if (!arg.empty() && arg[0] == '-' && !belongs_to_batch(arg)) o.arguments.insert(o.arguments.end(), argv + first, argv + k + 1);
    }
    for (++k; k < argc; ++k) o.command.push_back(argv[k]);
    if (in.job_folder && in.batch_job.empty()) throw Fatal("unknown option --job-folder");
    check_limits(o);
    check_report_paths(in);
    if (!in.all.empty() || !in.all_learners.empty()) {
        const std::string option = in.all.empty() ? "--all-learners" : "--all";
        if (!in.all.empty() && !in.all_learners.empty()) throw Fatal("--all and --all-learners exclude each other");
        if (!o.deliverable.empty() || !o.command.empty())
            throw Fatal(option + " checks the solutions in its folder: no deliverable and no command with it");
        if (!o.input_file.empty()) throw Fatal("--input names one input of one deliverable: not with " + option);
        check_folder_given(option, in.all.empty() ? in.all_learners : in.all);
        if (!in.jobs_given) in.batch.jobs = processor_count();
        return in;
    }
    if (!in.batch.reports.empty() || in.jobs_given || (!o.python.empty() && in.batch_job.empty()))
        throw Fatal(std::string(!in.batch.reports.empty() ? "--reports" : in.jobs_given ? "-j" : "--python") +
                    " belongs to --all and --all-learners; a single check runs the command given");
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
        in.options.invoked = in.invoked.empty() ? argv[0] : in.invoked;
        in.options.self = own_path(argv[0]);
        if (!in.batch_job.empty()) return run_batch_job(in.options, in.batch_job);
        const ReportFiles files(in.reports);
        // --sandbox on refuses at once, in one line, where the runs cannot be isolated.
        if (in.options.sandbox == "on" && (!in.all.empty() || !in.all_learners.empty()))
            const Sandbox probe(SandboxSetup{SandboxMode::on, in.all.empty() ? in.all_learners : in.all,
                                             python_interpreter(in.options).front(), in.options.self, {}, ""});
        if (!in.all.empty()) return check_folder(in.options, in.all, files, in.batch);
        if (!in.all_learners.empty()) return check_class(in.options, in.all_learners, files, in.batch);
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

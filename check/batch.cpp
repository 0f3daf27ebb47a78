#include "check/batch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>

#include "check/deliverable.h"
#include "check/report/words.h"
#include "check/exercises/exercises.h"
#include "check/system/files.h"
#include "check/system/jobs.h"
#include "check/system/process.h"
#include "check/timing.h"

namespace exercise_check {
namespace {

using Clock = std::chrono::steady_clock;

// What a folder holds for one deliverable.
struct Entry {
    std::string deliverable;
    Verdict found = Verdict::no_solution;  // accepted: something to run; or no_solution, not_executable
    std::string folder;  // the learner's
    std::string path;
    bool python = false;
    std::string why;  // for not_executable
};

Entry entry_for(const std::string& folder, const std::string& deliverable) {
    Entry e;
    e.deliverable = deliverable;
    e.folder = folder;
    const std::string program = path_join(folder, executable_name(deliverable));
    const std::string script = path_join(folder, deliverable + ".py");
    if (is_executable(program)) {
        e.found = Verdict::accepted;
        e.path = program;
    } else if (is_file(script)) {
        e.found = Verdict::accepted;
        e.path = script;
        e.python = true;
    } else if (is_folder(program) || is_file(program)) {
        e.found = Verdict::not_executable;
        e.path = program;
        e.why = why_not_runnable(program);
    } else {
        e.path = program;
    }
    return e;
}

// One learner's folder and what it holds; `traces` is the folder of its --trace-out.
struct Learner {
    std::string name, folder, who, traces;
    std::vector<Entry> entries;
};

// The record of an entry that is not run: no solution, or one that cannot be.
TestRecord not_run(const Entry& e) {
    TestRecord t;
    t.name = e.deliverable;
    t.summary.verdict = e.found;
    t.summary.verdict_name = verdict_word(e.found);
    if (e.found == Verdict::no_solution) {
        t.report = "no solution: " + e.path + " does not exist, nor " + e.path + ".py\n";
        return t;
    }
    if (e.found == Verdict::not_executable) {
        t.report = "cannot start " + e.path + ": " + e.why + "\n";
        return t;
    }
    return t;
}

// The options of the check of one entry: its deliverable and command, and for
// Python the interpreter's time factor unless one was given.
Options options_for(const Options& base, const Entry& e, const std::string& traces) {
    Options o = base;
    o.deliverable = e.deliverable;
    o.command = e.python ? python_interpreter(base) : std::vector<std::string>{};
    // The runs' working folder is the learner's: the command is named by its whole path.
    o.folder = e.folder;
    o.command.push_back(absolute_path(e.path));
    // One folder of traces per solution, named for its deliverable.
    if (!traces.empty()) o.trace_out = path_join(traces, e.deliverable);
    if (e.python && !o.time_factor_given) {
        std::ostringstream factor;
        factor << kPythonTimeFactor;
        o.time_factor = kPythonTimeFactor;
        o.time_factor_given = true;
        o.given.insert(o.given.end(), {"--time-factor", factor.str()});
        o.arguments.insert(o.arguments.end(), {"--time-factor", factor.str()});
    }
    return o;
}

TestRecord failed(const std::string& name, Verdict verdict, const std::string& report) {
    TestRecord t;
    t.name = name;
    t.summary.verdict = verdict;
    t.summary.verdict_name = verdict_word(verdict);
    t.report = report;
    return t;
}

// The check of o.command, here and now.
TestRecord check_here(const Options& o) {
    TestRecord t;
    std::ostringstream out;
    const auto start = Clock::now();
    try {
        t.summary = check_deliverable(o, out);
        t.name = o.deliverable;
        t.report = out.str();
    } catch (const CannotStart& error) {
        t = failed(o.deliverable, Verdict::not_executable, out.str() + error.what() + "\n");
    } catch (const Fatal& error) {
        t = failed(o.deliverable, Verdict::checker_error, out.str() + error.what() + "\n");
    }
    t.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return t;
}

// ---- a check as a job of its own ---------------------------------------------------------

// A job's file: a first line that names it, the figures a line each, then the
// verdict's name, the report and the sandbox's line, each after its length in bytes.
const char* const kJobHeading = "exercise_check job 2";

std::string job_text(const TestRecord& t) {
    std::ostringstream text;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", t.seconds);
    text << kJobHeading << "\n"
         << static_cast<int>(t.summary.verdict) << "\n"
         << t.summary.cases << "\n"
         << static_cast<std::int64_t>(t.summary.time.count()) << "\n"
         << (t.summary.wall ? 1 : 0) << "\n"
         << t.summary.peak_memory << "\n"
         << seconds << "\n"
         << t.summary.verdict_name.size() << "\n"
         << t.summary.verdict_name << "\n"
         << t.report.size() << "\n"
         << t.report << t.summary.isolation.size() << "\n"
         << t.summary.isolation;
    return text.str();
}

// A job's file read back; false when it is not one (a job that ended before writing it).
bool read_job(const std::string& text, TestRecord& t) {
    std::istringstream in(text);
    std::string heading;
    if (!std::getline(in, heading) || heading != kJobHeading) return false;
    int verdict = 0, wall = 0;
    std::int64_t time = 0;
    std::size_t name_size = 0, report_size = 0;
    if (!(in >> verdict >> t.summary.cases >> time >> wall >> t.summary.peak_memory >> t.seconds >> name_size))
        return false;
    if (verdict < 0 || verdict > static_cast<int>(Verdict::checker_error) || name_size > text.size()) return false;
    t.summary.verdict = static_cast<Verdict>(verdict);
    t.summary.time = std::chrono::nanoseconds(time);
    t.summary.wall = wall != 0;
    in.get();
    t.summary.verdict_name.resize(name_size);
    if (!in.read(&t.summary.verdict_name[0], static_cast<std::streamsize>(name_size))) return false;
    if (!(in >> report_size) || report_size > text.size()) return false;
    in.get();
    t.report.resize(report_size);
    if (report_size > 0 && !in.read(&t.report[0], static_cast<std::streamsize>(report_size))) return false;
    std::size_t isolation_size = 0;
    if (!(in >> isolation_size) || isolation_size > text.size()) return false;
    in.get();
    t.summary.isolation.resize(isolation_size);
    return isolation_size == 0 ||
           static_cast<bool>(in.read(&t.summary.isolation[0], static_cast<std::streamsize>(isolation_size)));
}

// This program again, as the single check `o` that writes its job's file.
std::vector<std::string> job_command(const Options& o, const std::string& file) {
    std::vector<std::string> argv = {o.self, o.deliverable};
    argv.insert(argv.end(), o.arguments.begin(), o.arguments.end());
    if (!o.trace_out.empty()) argv.insert(argv.end(), {"--trace-out", o.trace_out});
    // The learner's folder, which the sandbox of its runs shows and makes their working folder.
    argv.insert(argv.end(), {"--batch-job", file, "--invoked", o.invoked, "--job-folder", o.folder, "--"});
    argv.insert(argv.end(), o.command.begin(), o.command.end());
    return argv;
}

// ---- progress -----------------------------------------------------------------------------

std::string seconds_of(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// One line on standard error per entry done: which of all, its verdict, and the time left.
class Progress {
   public:
    Progress(std::size_t total, std::size_t runs) : total_(total), runs_(runs), start_(Clock::now()) {}

    void done(const std::string& who, const TestRecord& t, bool was_run) {
        ++done_;
        runs_done_ += was_run ? 1 : 0;
        std::string line = "exercise_check: [" + std::to_string(done_) + "/" + std::to_string(total_) + "] " +
                           who + t.name + ": " + t.summary.verdict_name +
                           (t.found() ? " (" + seconds_of(t.seconds) + ")" : "");
        // The checks left take as long as those done so far did, on average, at the same pace.
        if (runs_done_ > 0 && runs_done_ < runs_) {
            const double spent = std::chrono::duration<double>(Clock::now() - start_).count();
            const double left = spent / static_cast<double>(runs_done_) * static_cast<double>(runs_ - runs_done_);
            line += ", about " + seconds_of(left) + " left";
        }
        std::cerr << line << "\n";
    }

   private:
    std::size_t total_, runs_, done_ = 0, runs_done_ = 0;
    Clock::time_point start_;
};

// ---- the summary --------------------------------------------------------------------------

std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

bool was_run(const TestRecord& t) {
    return t.summary.verdict != Verdict::no_solution && t.summary.verdict != Verdict::not_executable &&
           t.summary.verdict != Verdict::checker_error;
}

// The summary table of one learner: deliverable, verdict, cases, time, peak memory.
void print_table(std::ostream& out, const LearnerRecord& l) {
    std::size_t name_width = std::string("deliverable").size(), verdict_width = std::string("verdict").size();
    for (const TestRecord& t : l.tests) {
        name_width = std::max(name_width, t.name.size());
        verdict_width = std::max(verdict_width, t.summary.verdict_name.size());
    }
    out << padded("deliverable", name_width) << "  " << padded("verdict", verdict_width) << "  " << right("cases", 6)
        << "  " << right("time", 12) << "  " << right("peak memory", 11) << "\n";
    for (const TestRecord& t : l.tests) {
        std::string line = padded(t.name, name_width) + "  " + padded(t.summary.verdict_name, verdict_width);
        if (was_run(t))
            line += "  " + right(std::to_string(t.summary.cases), 6) + "  " +
                    right(seconds_text(t.summary.time) + (t.summary.wall ? " wall" : ""), 12) + "  " +
                    right(mib_text(t.summary.peak_memory), 11);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << "\n";
    }
}

struct Counts {
    std::size_t found = 0, accepted = 0, errors = 0;
};

Counts counts_of(const LearnerRecord& l) {
    Counts c;
    for (const TestRecord& t : l.tests) {
        c.found += t.found() ? 1 : 0;
        c.accepted += t.summary.verdict == Verdict::accepted ? 1 : 0;
        c.errors += t.summary.verdict == Verdict::checker_error ? 1 : 0;
    }
    return c;
}

std::string counts_text(const LearnerRecord& l) {
    const Counts c = counts_of(l);
    return std::to_string(c.found) + " of " + counted(l.tests.size(), "deliverable") + " with a solution, " +
           std::to_string(c.accepted) + " accepted";
}

int status_of(const std::vector<LearnerRecord>& learners, const std::string& folder) {
    Counts all;
    for (const LearnerRecord& l : learners) {
        const Counts c = counts_of(l);
        all.found += c.found;
        all.accepted += c.accepted;
        all.errors += c.errors;
    }
    if (all.errors > 0) {
        std::cerr << "exercise_check: the collection's program misbehaved or is missing (see the reports)\n";
        return 2;
    }
    if (all.found == 0) {
        std::cerr << "exercise_check: no solution found in " << folder
                  << " (an executable named after a deliverable, or <deliverable>.py)\n";
        return 2;
    }
    return all.accepted == all.found ? 0 : 1;
}

// The last table of a class: a row per learner, a column per deliverable (numbered, with a key).
void print_class_table(std::ostream& out, const std::vector<LearnerRecord>& learners) {
    out << "the class: " << counted(learners.size(), "learner") << "\n";
    std::string key;
    for (std::size_t k = 0; k < exercises().size(); ++k)
        key += (k ? ", " : "") + std::to_string(k + 1) + " " + exercises()[k].name;
    out << "deliverables: " << key << "\n";
    out << "verdicts: ";
    bool first = true;
    for (Verdict v : {Verdict::accepted, Verdict::wrong_answer, Verdict::presentation_error, Verdict::time_limit, Verdict::memory_limit,
                      Verdict::output_limit, Verdict::file_size_limit, Verdict::processes, Verdict::runtime_error,
                      Verdict::too_slow, Verdict::no_solution, Verdict::not_executable, Verdict::checker_error}) {
        out << (first ? "" : ", ") << verdict_code(v) << " " << verdict_word(v);
        first = false;
    }
    out << "\n";
    std::size_t width = std::string("learner").size();
    for (const LearnerRecord& l : learners) width = std::max(width, l.name.size());
    std::string header = padded("learner", width) + "  accepted";
    for (std::size_t k = 0; k < exercises().size(); ++k) header += "  " + padded(std::to_string(k + 1), 3);
    while (header.back() == ' ') header.pop_back();
    out << header << "\n";
    for (const LearnerRecord& l : learners) {
        const Counts c = counts_of(l);
        std::string line = padded(l.name, width) + "  " +
                           padded(std::to_string(c.accepted) + "/" + std::to_string(l.tests.size()), 8);
        for (const TestRecord& t : l.tests) line += "  " + padded(verdict_code(t.summary.verdict), 3);
        while (line.back() == ' ') line.pop_back();
        out << line << "\n";
    }
}

// ---- the reports --------------------------------------------------------------------------

bool is_reported(const TestRecord& t) { return t.found() && t.summary.verdict != Verdict::accepted; }

// Makes `folder` and those above it; false with `error` set when that failed.
bool make_folder(const std::string& folder, std::string& error) {
    std::error_code code;
    const std::filesystem::path path = std::filesystem::u8path(folder);
    std::filesystem::create_directories(path, code);
    if (std::filesystem::is_directory(path)) return true;
    error = code ? code.message() : "it is not a folder";
    return false;
}

// The reports of one learner's solutions not accepted: on standard output, each
// under the learner's name in a class (`learner`), or with --reports as a file
// per solution checked, in `folder`. False when a file could not be written
// (said on standard error).
bool put_reports(const LearnerRecord& l, const std::string& learner, const std::string& folder) {
    if (folder.empty()) {
        for (const TestRecord& t : l.tests)
            if (is_reported(t))
                std::cout << "\n" << (learner.empty() ? "" : learner + ", " + t.name + ":\n") << t.report;
        return true;
    }
    std::cout << "\n";
    std::string error, not_accepted;
    if (!make_folder(folder, error)) {
        std::cerr << "exercise_check: cannot make the folder of reports " << folder << ": " << error << "\n";
        return false;
    }
    bool written = true;
    std::size_t files = 0;
    for (const TestRecord& t : l.tests) {
        if (!t.found()) continue;
        const std::string path = path_join(folder, t.name + ".txt");
        if (!write_whole_file(path, t.report, error)) {
            std::cerr << "exercise_check: cannot write the report " << path << ": " << error << "\n";
            written = false;
            continue;
        }
        ++files;
        if (is_reported(t)) not_accepted += (not_accepted.empty() ? "" : ", ") + t.name + ".txt";
    }
    std::cout << "reports: " << files << (files == 1 ? " file" : " files") << " in " << folder
              << (not_accepted.empty() ? "" : "; not accepted: " + not_accepted) << "\n";
    return written;
}

// ---- the interpreter of .py solutions -------------------------------------------------------

std::string joined_command(const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& part : command) text += (text.empty() ? "" : " ") + part;
    return text;
}

bool has_separator(const std::string& path) { return path.find_first_of("/\\") != std::string::npos; }

// The interpreter as the summary names it, "/usr/bin/python3 (Python 3.11.2)",
// from one run of `--version`. An interpreter named by --python that cannot be
// run is a usage error; the system's own, when missing, is named so, and each
// .py solution is then not executable.
std::string python_described(const Options& o) {
    const std::vector<std::string> interpreter = python_interpreter(o);
    const std::string name = joined_command(interpreter);
    if (!o.python.empty() && has_separator(o.python)) {
        const std::string why = is_folder(o.python)       ? "is a folder"
                                : !is_file(o.python)      ? "does not exist"
                                : !is_executable(o.python) ? "is not executable"
                                                          : "";
        if (!why.empty()) throw Fatal("--python " + o.python + ": " + why);
    }
    std::vector<std::string> argv = interpreter;
    argv.push_back("--version");
    const Outcome run = run_command(argv, "", wall_limit(std::chrono::seconds(30), 1 << 16));
    if (run.interrupted) throw Interrupted{};
    std::string version = run.out.empty() ? run.err : run.out;  // Python 2 said it on standard error
    version = version.substr(0, version.find_first_of("\r\n"));
    if (!run.start_error.empty()) {
        if (!o.python.empty()) throw Fatal("--python " + o.python + ": does not exist or cannot be started");
        return name + ", which cannot be started here (name the interpreter with --python PATH)";
    }
    if (run.exit_status != 0 || version.rfind("Python 3", 0) != 0) {
        const std::string what = "is not a Python 3 interpreter (" + name + " --version " +
                                 (version.empty() ? "says nothing" : "says \"" + version + "\"") + ")";
        if (!o.python.empty()) throw Fatal("--python " + o.python + ": " + what);
        return name + ", which " + what;
    }
    return name + " (" + version + ")";
}

bool any_python(const std::vector<Learner>& learners) {
    for (const Learner& l : learners)
        for (const Entry& e : l.entries)
            if (e.python && e.found == Verdict::accepted) return true;
    return false;
}

// ---- running the checks ---------------------------------------------------------------------

struct Job {
    std::size_t learner, entry;
    std::string file;
};

// Runs every entry of every learner, -j at once, and calls `learner_done(k)` for
// each learner, in order, once all of its entries and those before it are done.
std::vector<LearnerRecord> run_all(const Options& base, const std::vector<Learner>& learners, unsigned jobs,
                                   const std::function<void(std::size_t, const LearnerRecord&)>& learner_done) {
    std::vector<LearnerRecord> records(learners.size());
    std::vector<std::vector<std::optional<TestRecord>>> done(learners.size());
    std::size_t total = 0, runs = 0;
    for (std::size_t k = 0; k < learners.size(); ++k) {
        records[k].name = learners[k].name;
        done[k].resize(learners[k].entries.size());
        total += learners[k].entries.size();
        for (const Entry& e : learners[k].entries) runs += e.found == Verdict::accepted ? 1 : 0;
    }
    Progress progress(total, runs);
    std::size_t printed = 0;
    const auto finish = [&](std::size_t k, std::size_t d, TestRecord t) {
        progress.done(learners[k].who, t, learners[k].entries[d].found == Verdict::accepted);
        done[k][d] = std::move(t);
        // The learners whose entries are all done, in order.
        for (; printed < learners.size(); ++printed) {
            const auto& entries = done[printed];
            if (!std::all_of(entries.begin(), entries.end(), [](const auto& r) { return r.has_value(); })) break;
            for (auto& r : done[printed]) records[printed].tests.push_back(std::move(*r));
            learner_done(printed, records[printed]);
        }
    };
    if (jobs <= 1) {
        for (std::size_t k = 0; k < learners.size(); ++k)
            for (std::size_t d = 0; d < learners[k].entries.size(); ++d) {
                const Entry& e = learners[k].entries[d];
                finish(k, d, e.found == Verdict::accepted ? check_here(options_for(base, e, learners[k].traces))
                                                          : not_run(e));
            }
        return records;
    }
    // Each check that runs is a job: this program again, its record in a file of its own.
    std::vector<Job> list;
    std::vector<std::vector<std::string>> commands;
    for (std::size_t k = 0; k < learners.size(); ++k)
        for (std::size_t d = 0; d < learners[k].entries.size(); ++d) {
            const Entry& e = learners[k].entries[d];
            if (e.found != Verdict::accepted) continue;
            const std::string file = save_temporary("exercise_check-job-", "");
            if (file.empty()) {
                for (const Job& j : list) std::remove(j.file.c_str());
                throw Fatal("cannot make a file for a job in the folder for temporary files");
            }
            list.push_back({k, d, file});
            commands.push_back(job_command(options_for(base, e, learners[k].traces), file));
        }
    for (std::size_t k = 0; k < learners.size(); ++k)
        for (std::size_t d = 0; d < learners[k].entries.size(); ++d)
            if (learners[k].entries[d].found != Verdict::accepted) finish(k, d, not_run(learners[k].entries[d]));
    const bool whole = run_side_by_side(commands, jobs, [&](std::size_t j, const JobEnd& end) {
        const Job& job = list[j];
        const std::string& name = learners[job.learner].entries[job.entry].deliverable;
        std::string text, error;
        TestRecord t;
        const bool read = read_file(job.file, std::size_t{1} << 30, text, error) && read_job(text, t);
        std::remove(job.file.c_str());
        if (!read) {
            const std::string how = !end.how.empty()                  ? end.how
                                    : end.exit_status == 0 ? "ended"
                                                           : "ended with status " + std::to_string(end.exit_status);
            t = failed(name, Verdict::checker_error,
                       "the check of " + name + " as a job of its own " + how + " without its report\n");
        }
        t.name = name;
        finish(job.learner, job.entry, std::move(t));
    });
    if (!whole) {
        for (const Job& j : list) std::remove(j.file.c_str());
        throw Interrupted{};
    }
    return records;
}

unsigned jobs_here(unsigned asked) {
    const unsigned most = most_jobs_at_once();
    if (asked > most) {
        std::cerr << "exercise_check: -j " << asked << ": at most " << most << " checks run at once here\n";
        return most;
    }
    return asked;
}

int finish(const std::vector<LearnerRecord>& learners, bool class_of_learners, const std::string& folder,
           const ReportFiles& files, bool reports_written) {
    const int status = status_of(learners, folder);
    if (!files.write(learners, class_of_learners) || !reports_written) return 2;
    return status;
}

std::vector<Entry> entries_of(const std::string& folder) {
    std::vector<Entry> entries;
    for (const Exercise& exercise : exercises()) entries.push_back(entry_for(folder, exercise.name));
    return entries;
}

// --reports DIR is made before any run, so that a folder that cannot be is a usage error at once.
void prepare_reports(const BatchOptions& batch) {
    std::string error;
    if (!batch.reports.empty() && !make_folder(batch.reports, error))
        throw Fatal("cannot make the folder of --reports " + batch.reports + ": " + error);
}

}  // namespace

std::vector<std::string> python_interpreter(const Options& o) {
    if (o.python.empty()) return python_command();
    return {has_separator(o.python) ? absolute_path(o.python) : o.python};
}

int check_folder(const Options& base, const std::string& folder, const ReportFiles& files,
                 const BatchOptions& batch) {
    prepare_reports(batch);
    const std::vector<Learner> learners{{folder, folder, "", base.trace_out, entries_of(folder)}};
    const std::string python =
        any_python(learners) || !base.python.empty() ? python_described(base) : std::string();
    bool written = true;
    const std::vector<LearnerRecord> records =
        run_all(base, learners, jobs_here(batch.jobs), [&](std::size_t, const LearnerRecord& l) {
            std::cout << "exercise_check: " << folder << ": " << counts_text(l)
                      << (python.empty() ? "" : "; the .py ones ran with " + python) << "\n";
            print_table(std::cout, l);
            // The reports of the solutions not accepted, as a check of each alone writes them.
            written = put_reports(l, "", batch.reports);
            std::cout.flush();
        });
    return finish(records, false, folder, files, written);
}

int check_class(const Options& base, const std::string& folder, const ReportFiles& files,
                const BatchOptions& batch) {
    std::vector<Learner> learners;
    for (const std::string& name : folder_entries(folder)) {
        const std::string path = path_join(folder, name);
        if (name[0] == '.' || !is_folder(path)) continue;
        // Each learner's traces in a folder of its own, so that no two learners' runs share one.
        const std::string traces = base.trace_out.empty() ? "" : path_join(base.trace_out, name);
        learners.push_back({name, path, name + ": ", traces, entries_of(path)});
    }
    if (learners.empty()) throw Fatal("no learner folder in " + folder + " (one folder per learner is checked)");
    prepare_reports(batch);
    const std::string python =
        any_python(learners) || !base.python.empty() ? python_described(base) : std::string();
    bool written = true;
    const std::vector<LearnerRecord> records =
        run_all(base, learners, jobs_here(batch.jobs), [&](std::size_t, const LearnerRecord& l) {
            std::cout << "learner " << l.name << ": " << counts_text(l) << "\n";
            print_table(std::cout, l);
            written = put_reports(l, l.name, batch.reports.empty() ? "" : path_join(batch.reports, l.name)) &&
                      written;
            std::cout << "\n";
            std::cout.flush();
        });
    if (!python.empty()) std::cout << "the .py solutions ran with " << python << "\n";
    print_class_table(std::cout, records);
    std::cout.flush();
    return finish(records, true, folder, files, written);
}

int run_batch_job(const Options& o, const std::string& file) {
    // A job's standard error is the batch's: its own progress lines (a long shrink) would
    // come without its name among those of the others, so they are left out.
    std::streambuf* const err = std::cerr.rdbuf(nullptr);
    TestRecord t;
    try {
        t = check_here(o);
    } catch (const Interrupted&) {
        throw;  // the batch says it once
    } catch (...) {
        std::cerr.rdbuf(err);
        std::cerr.clear();
        throw;
    }
    std::cerr.rdbuf(err);
    std::cerr.clear();
    std::string error;
    if (!write_whole_file(file, job_text(t), error)) {
        std::cerr << "exercise_check: cannot write the job's file " << file << ": " << error << "\n";
        return 2;
    }
    return 0;
}

}  // namespace exercise_check

#include "check/batch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "check/deliverable.h"
#include "check/exercises/exercises.h"
#include "check/system/files.h"
#include "check/timing.h"

namespace exercise_check {
namespace {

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
        e.why = is_folder(program) ? "it is a folder" : "it is a file without the right to run it";
    } else {
        e.path = program;
    }
    return e;
}

TestRecord check_entry(const Options& base, const Entry& e) {
    TestRecord t;
    t.name = e.deliverable;
    t.summary.verdict = e.found;
    t.summary.verdict_name = verdict_word(e.found);
    if (e.found == Verdict::no_solution) {
        t.report = "no solution: neither " + e.path + " nor " + e.path + ".py is there\n";
        return t;
    }
    if (e.found == Verdict::not_executable) {
        t.report = e.path + " cannot be run: " + e.why + "\n";
        return t;
    }
    Options o = base;
    o.deliverable = e.deliverable;
    o.command = e.python ? python_command() : std::vector<std::string>{};
    // The runs' working folder is the learner's: the command is named by its whole path.
    o.folder = e.folder;
    o.command.push_back(absolute_path(e.path));
    // One folder of traces per solution, named for its deliverable.
    if (!o.trace_out.empty()) o.trace_out = path_join(base.trace_out, e.deliverable);
    if (e.python && !o.time_factor_given) {
        std::ostringstream factor;
        factor << kPythonTimeFactor;
        o.time_factor = kPythonTimeFactor;
        o.given.insert(o.given.end(), {"--time-factor", factor.str()});
    }
    std::ostringstream out;
    const auto start = std::chrono::steady_clock::now();
    try {
        t.summary = check_deliverable(o, out);
        t.report = out.str();
    } catch (const CannotStart& error) {
        t.summary = RunSummary{};
        t.summary.verdict = Verdict::not_executable;
        t.summary.verdict_name = verdict_word(Verdict::not_executable);
        t.report = out.str() + error.what() + "\n";
    } catch (const Fatal& error) {
        t.summary = RunSummary{};
        t.summary.verdict = Verdict::checker_error;
        t.summary.verdict_name = verdict_word(Verdict::checker_error);
        t.report = out.str() + error.what() + "\n";
    }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return t;
}

std::string seconds_of(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// Checks every deliverable in `folder`, with a progress line for each (`who` names the learner).
LearnerRecord check_learner(const Options& base, const std::string& folder, const std::string& name,
                            const std::string& who) {
    LearnerRecord l;
    l.name = name;
    const std::size_t count = exercises().size();
    for (const Exercise& exercise : exercises()) {
        l.tests.push_back(check_entry(base, entry_for(folder, exercise.name)));
        const TestRecord& t = l.tests.back();
        std::cerr << "exercise_check: [" << l.tests.size() << "/" << count << "] " << who << t.name << ": "
                  << t.summary.verdict_name << (t.found() ? " (" + seconds_of(t.seconds) + ")" : "") << "\n";
    }
    return l;
}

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
    return std::to_string(c.found) + " of " + std::to_string(l.tests.size()) + " deliverables with a solution, " +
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

int finish(const std::vector<LearnerRecord>& learners, bool class_of_learners, const std::string& folder,
           const ReportFiles& files) {
    const int status = status_of(learners, folder);
    if (!files.write(learners, class_of_learners)) return 2;
    return status;
}

// The last table of a class: a row per learner, a column per deliverable (numbered, with a key).
void print_class_table(std::ostream& out, const std::vector<LearnerRecord>& learners) {
    out << "the class: " << learners.size() << " learners\n";
    std::string key;
    for (std::size_t k = 0; k < exercises().size(); ++k)
        key += (k ? ", " : "") + std::to_string(k + 1) + " " + exercises()[k].name;
    out << "deliverables: " << key << "\n";
    out << "verdicts: ";
    bool first = true;
    for (Verdict v : {Verdict::accepted, Verdict::wrong_answer, Verdict::time_limit, Verdict::memory_limit,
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

}  // namespace

int check_folder(const Options& base, const std::string& folder, const ReportFiles& files) {
    std::vector<LearnerRecord> learners{check_learner(base, folder, folder, "")};
    const LearnerRecord& l = learners.front();
    std::cout << "exercise_check: " << folder << ": " << counts_text(l) << "\n";
    print_table(std::cout, l);
    // The reports of the solutions not accepted, as a check of each alone writes them.
    for (const TestRecord& t : l.tests)
        if (t.found() && t.summary.verdict != Verdict::accepted) std::cout << "\n" << t.report;
    std::cout.flush();
    return finish(learners, false, folder, files);
}

int check_class(const Options& base, const std::string& folder, const ReportFiles& files) {
    std::vector<std::string> names;
    for (const std::string& name : folder_entries(folder))
        if (name[0] != '.' && is_folder(path_join(folder, name))) names.push_back(name);
    if (names.empty()) throw Fatal("no learner folder in " + folder + " (one folder per learner is checked)");
    std::vector<LearnerRecord> learners;
    for (const std::string& name : names) {
        learners.push_back(check_learner(base, path_join(folder, name), name, name + ": "));
        std::cout << "learner " << name << ": " << counts_text(learners.back()) << "\n";
        print_table(std::cout, learners.back());
        std::cout << "\n";
        std::cout.flush();
    }
    print_class_table(std::cout, learners);
    std::cout.flush();
    return finish(learners, true, folder, files);
}

}  // namespace exercise_check

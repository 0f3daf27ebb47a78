// A learner's folder, and a class of them. In a folder, the solution of a
// deliverable is an executable named after it (tie_ranks, tie_ranks.exe), else
// a Python file (tie_ranks.py, run with the interpreter of --python and the
// time factor of an interpreter); sources are not compiled. Each is checked as
// a single deliverable would be; progress goes to standard error, one line per
// deliverable with the jobs done of all and an estimate of the time left, and
// the summary to standard output, followed by the report of every solution not
// accepted (or with --reports DIR, a file per solution checked).
//
// With -j N above 1, each (learner, deliverable) is a job of its own: this
// program started again as a single check (`--batch-job FILE`, with the
// learner's folder as `--job-folder DIR` for the sandbox of its runs), at most
// N at once, which writes its summary, report and sandbox line to FILE. The
// tables and reports come out in the same order as with -j 1.
//
// Exit status: 0 when every solution found is accepted, 1 when any is not, 2
// when none is found, the collection's program misbehaves, or a report could
// not be written.

#pragma once

#include <string>
#include <vector>

#include "check/options.h"
#include "check/report/report_files.h"

namespace exercise_check {

// The time factor given to a Python solution unless --time-factor is given.
inline constexpr double kPythonTimeFactor = 50;

// What belongs to the whole run of a folder or a class, not to each check.
struct BatchOptions {
    std::string reports;  // --reports DIR: the reports as files, not on standard output
    unsigned jobs = 1;    // -j N: checks at once
};

// exercise_check --all DIR: every deliverable with a solution in `folder`.
int check_folder(const Options& base, const std::string& folder, const ReportFiles& files,
                 const BatchOptions& batch);

// exercise_check --all-learners DIR: every learner folder DIR/<learner>/.
int check_class(const Options& base, const std::string& folder, const ReportFiles& files,
                const BatchOptions& batch);

// One check as a job of a batch: checks o.command as o.deliverable and writes its
// summary and report to `file`, whatever the verdict. Exit status 0 once written.
int run_batch_job(const Options& o, const std::string& file);

// The interpreter of the .py solutions: --python (a path made absolute, since a
// sandboxed run's working folder is the learner's), else the system's.
std::vector<std::string> python_interpreter(const Options& o);

}  // namespace exercise_check

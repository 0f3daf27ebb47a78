// A learner's folder, and a class of them. In a folder, the solution of a
// deliverable is an executable named after it (tie_ranks, tie_ranks.exe), else
// a Python file (tie_ranks.py, run with Python and the time factor of an
// interpreter); sources are not compiled. Each is checked as a single
// deliverable would be; progress goes to standard error, one line per
// deliverable, and the summary to standard output.
//
// Exit status: 0 when every solution found is accepted, 1 when any is not, 2
// when none is found or the collection's program misbehaves.

#pragma once

#include <string>
#include <vector>

#include "check/options.h"
#include "check/report/report_files.h"

namespace exercise_check {

// The time factor given to a Python solution unless --time-factor is given.
inline constexpr double kPythonTimeFactor = 50;

// exercise_check --all DIR: every deliverable with a solution in `folder`.
int check_folder(const Options& base, const std::string& folder, const ReportFiles& files);

// exercise_check --all-learners DIR: every learner folder DIR/<learner>/.
int check_class(const Options& base, const std::string& folder, const ReportFiles& files);

}  // namespace exercise_check

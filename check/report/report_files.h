// The report files that CI systems and autograders read: JUnit XML (one
// testsuite per learner, one testcase per deliverable) and JSON in the shape
// autograders take ({"score", "max_score", "tests": [...]}, one object per
// learner). Whatever bytes a learner's program wrote, the files stay well
// formed: text is made valid UTF-8 first (a byte that is not shows as \xNN),
// and the characters that XML cannot hold show the same way.

#pragma once

#include <string>
#include <vector>

#include "check/deliverable.h"

namespace exercise_check {

// One deliverable of one learner: its verdict, figures and report.
struct TestRecord {
    std::string name;     // the deliverable
    RunSummary summary;   // verdict and figures
    std::string report;   // what the check wrote, or why there was no check
    double seconds = 0;   // wall time of the whole check
    bool found() const { return summary.verdict != Verdict::no_solution; }
};

struct LearnerRecord {
    std::string name;  // the learner's folder, or what was checked
    std::vector<TestRecord> tests;
};

// `bytes` as valid UTF-8: each byte that is not part of a well-formed sequence becomes "\xNN".
std::string valid_utf8(const std::string& bytes);

std::string xml_escaped(const std::string& bytes, bool attribute);
std::string json_escaped(const std::string& bytes);

std::string junit_xml(const std::vector<LearnerRecord>& learners);

// One learner: {"score", "max_score", "tests"}; a class: {"score", "max_score",
// "learners": [{"name", "score", "max_score", "tests"}, ...]}.
std::string results_json(const std::vector<LearnerRecord>& learners, bool class_of_learners);

// The files asked for with --junit and --json. Each is created at once, empty,
// so that a path that cannot be written is a usage error before any run; at the
// end it is written whole, through a temporary file and a rename.
class ReportFiles {
   public:
    ReportFiles(std::string junit_path, std::string json_path);  // throws Fatal
    bool wanted() const { return !junit_.empty() || !json_.empty(); }
    // False, with one line on standard error per file, when one could not be written.
    bool write(const std::vector<LearnerRecord>& learners, bool class_of_learners) const;

   private:
    std::string junit_, json_;
};

}  // namespace exercise_check

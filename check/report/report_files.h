// The report files that CI systems and autograders read: JUnit XML (one
// testsuite per learner, one testcase per deliverable), JSON in the judge's own
// shape ({"score", "max_score", "tests": [...]}, one object per learner, or a
// file per learner beside a summary of the class), and the results.json files
// of Gradescope and of PrairieLearn's external grader. Whatever bytes a
// learner's program wrote, the files stay well formed: text is made valid
// UTF-8 first (a byte that is not shows as \xNN), and the characters that XML
// cannot hold show the same way. JSON is written by nlohmann/json, XML by the
// small writer of report_files.cpp, each over one escaping of text.

#pragma once

#include <map>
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

// The assignment that the scores count: each deliverable's points. Without a
// file, every deliverable counts 1; with one (--points FILE: a line
// `<deliverable> <points>` each, blank lines and lines starting with # aside),
// only the deliverables it names count, with their points.
class Points {
   public:
    Points() = default;
    // Reads a --points file; a malformed one throws Fatal naming the file and line.
    static Points read(const std::string& path);
    static Points parse(const std::string& text, const std::string& path);
    bool counts(const std::string& deliverable) const { return !given_ || points_.count(deliverable) > 0; }
    double of(const std::string& deliverable) const;

   private:
    bool given_ = false;
    std::map<std::string, double> points_;
};

std::string junit_xml(const std::vector<LearnerRecord>& learners);

// One learner: {"score", "max_score", "tests"}; a class: {"score", "max_score",
// "learners": [{"name", "score", "max_score", "tests"}, ...]}.
std::string results_json(const std::vector<LearnerRecord>& learners, bool class_of_learners,
                         const Points& points = Points());

// Gradescope's results.json for one submission: a test per deliverable of the assignment.
std::string gradescope_json(const LearnerRecord& learner, const Points& points);

// PrairieLearn's external-grader results.json for one submission; not gradable
// when the judge itself failed on a deliverable (the collection's program).
std::string prairielearn_json(const LearnerRecord& learner, const Points& points);

// Where the report files go; an empty path asks for none.
struct ReportPaths {
    std::string junit, json, gradescope, prairielearn;
    std::string json_dir;  // a class: DIR/<learner>.json each, and DIR/class.json
    std::string points;    // the --points file
};

// The files asked for. Each is created at once, empty, so that a path that
// cannot be written is a usage error before any run; at the end it is written
// whole, through a temporary file and a rename.
class ReportFiles {
   public:
    explicit ReportFiles(ReportPaths paths);  // throws Fatal
    bool wanted() const;
    // False, with one line on standard error per file, when one could not be written.
    bool write(const std::vector<LearnerRecord>& learners, bool class_of_learners) const;

   private:
    ReportPaths paths_;
    Points points_;
};

}  // namespace exercise_check

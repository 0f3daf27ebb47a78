/*
 * Turns the records of finished checks into JUnit XML and three shapes of JSON, and writes them to
 * the paths asked for. ReportFiles works in two phases: its constructor reads the points and
 * creates the files empty, and write() later builds the contents in memory before it writes them
 * out. The JSON builders share sheet_of, which picks the tests that count and adds up their
 * scores, while junit_xml ignores the points and lists every test. Text from a learner's program
 * passes valid_utf8 on its way out, through text() for JSON and inside xml_escaped for XML.
 */
#include "check/report/report_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "check/exercises/exercises.h"
#include "check/options.h"
#include "check/system/files.h"

namespace exercise_check {
namespace {

// The default range is that of a plain continuation byte; sequence_at narrows it for some second
// bytes. A position past the end gives false, so a sequence cut off by the end of the string is
// rejected without reading beyond it.
bool continuation(const std::string& s, std::size_t at, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    if (at >= s.size()) return false;
    const auto c = static_cast<unsigned char>(s[at]);
    return c >= lo && c <= hi;
}

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF) with its code point, or 0.
std::size_t sequence_at(const std::string& s, std::size_t at, char32_t& code) {
    // Callers keep `at` below the size. At the size itself this would read the terminating null
    // and report a sequence of one byte.
    const auto b = static_cast<unsigned char>(s[at]);
    std::size_t length = 0;
    if (b < 0x80) {
        code = b;
        return 1;
    }
    // 0x80 to 0xBF cannot start a sequence, and 0xC0 and 0xC1 could only start overlong forms of
    // ASCII, so these leave length at 0.
    if (b >= 0xC2 && b <= 0xDF) {
        length = continuation(s, at + 1) ? 2 : 0;
    } else if (b >= 0xE0 && b <= 0xEF) {
        // After E0 a second byte below A0 would encode a value that fits in two bytes; after ED
        // one above 9F would reach the surrogates, which begin at U+D800 (ED A0 80).
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        length = continuation(s, at + 1, lo, hi) && continuation(s, at + 2) ? 3 : 0;
    } else if (b >= 0xF0 && b <= 0xF4) {
        // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last one there is.
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        length = continuation(s, at + 1, lo, hi) && continuation(s, at + 2) && continuation(s, at + 3) ? 4 : 0;
    }
    if (length == 0) return 0;
    // The lead byte gives its low 5, 4 or 3 bits and each later byte adds 6. For E2 82 AC: 0x2,
    // then 0x2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
    code = length == 2 ? b & 0x1Fu : length == 3 ? b & 0x0Fu : b & 0x07u;
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3Fu);
    return length;
}

std::string byte_text(unsigned char b) {
    // The result is four characters and a null, so 8 bytes are enough for each value of b.
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(b));
    return text;
}

std::string number(double value, const char* format) {
    // snprintf cuts the text at 31 characters instead of overrunning the buffer. With "%.3f", 1.5
    // becomes "1.500".
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

using Json = nlohmann::ordered_json;

// Text for a JSON string: valid UTF-8, with invalid bytes shown as \xNN.
Json text(const std::string& bytes) { return valid_utf8(bytes); }

// A score: an integer where it is one (1, not 1.0), else the number.
Json score_value(double value) {
    // The bound is tested before the cast because converting a double outside the range of int64
    // is undefined. Infinity fails the bound and NaN fails the equality, so neither reaches the
    // cast; 2.5 stays 2.5.
    if (std::floor(value) == value && std::fabs(value) < 1e15) return static_cast<std::int64_t>(value);
    return value;
}

// The dump of every JSON report file; the replacing handler keeps any string
// that escaped valid_utf8 from making the file invalid.
std::string dumped(const Json& document) {
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// How a verdict counts in the report files. Only `accepted` passes; a missing
// solution is skipped in JUnit (and fails elsewhere); the judge's own failure is
// an error; every other verdict, a new one too, is a failure of the solution.
bool accepted(const TestRecord& t) { return t.summary.verdict == Verdict::accepted; }
bool skipped(const TestRecord& t) { return t.summary.verdict == Verdict::no_solution; }
bool judge_failed(const TestRecord& t) { return t.summary.verdict == Verdict::checker_error; }

// The tests of an assignment, with their points.
struct Scored {
    // Points into the LearnerRecord that sheet_of was given, so a Sheet must not outlive that
    // record or a change to its tests.
    const TestRecord* test;
    double score, max_score;
};

struct Sheet {
    std::vector<Scored> tests;
    double score = 0, max_score = 0;
};

// Scoring is all or nothing: with points of 2 and 1 and just the first accepted, the sheet holds 2
// of 3. The loop runs over the learner's tests, so a deliverable that the points name but the
// record lacks adds nothing to either total.
Sheet sheet_of(const LearnerRecord& l, const Points& points) {
    Sheet sheet;
    for (const TestRecord& t : l.tests) {
        if (!points.counts(t.name)) continue;
        const double max_score = points.of(t.name);
        sheet.tests.push_back({&t, accepted(t) ? max_score : 0, max_score});
        sheet.score += sheet.tests.back().score;
        sheet.max_score += max_score;
    }
    return sheet;
}

// "2 of 3 deliverables accepted, 2 of 3 points": the first line of a
// platform's summary, after the deliverables on which the judge itself failed.
std::string sheet_summary(const Sheet& sheet) {
    std::size_t passed = 0;
    std::string faults;
    for (const Scored& s : sheet.tests) {
        // A deliverable on which the judge failed is not accepted but stays in the number of
        // deliverables and in the maximum, so the figures after the notice still cover the whole
        // sheet.
        passed += accepted(*s.test) ? 1 : 0;
        if (judge_failed(*s.test)) faults += (faults.empty() ? "" : ", ") + s.test->name;
    }
    std::ostringstream out;
    if (!faults.empty()) out << "not graded: the judge failed on " << faults << " (the collection's program); ";
    out << passed << " of " << sheet.tests.size() << " deliverables accepted, " << sheet.score << " of "
        << sheet.max_score << " points";
    return out.str();
}

bool judge_failed_on_any(const Sheet& sheet) {
    for (const Scored& s : sheet.tests)
        if (judge_failed(*s.test)) return true;
    return false;
}

// One learner's object, used alone and as an element of a class's list. The keys appear in the
// order they are set here, since ordered_json keeps insertion order; `named` puts the name first.
Json json_learner(const LearnerRecord& l, const Points& points, bool named) {
    const Sheet sheet = sheet_of(l, points);
    Json learner = Json::object();
    if (named) learner["name"] = text(l.name);
    learner["score"] = score_value(sheet.score);
    learner["max_score"] = score_value(sheet.max_score);
    Json tests = Json::array();
    for (const Scored& s : sheet.tests) {
        const TestRecord& t = *s.test;
        // nlohmann/json takes a braced list for an object when each element is a pair that begins
        // with a string; otherwise it becomes an array. The status knows two values, so a missing
        // solution and a judge's failure both read "failed" here, unlike in JUnit.
        tests.push_back({{"name", text(t.name)},
                         {"verdict", text(t.summary.verdict_name)},
                         {"score", score_value(s.score)},
                         {"max_score", score_value(s.max_score)},
                         {"status", accepted(t) ? "passed" : "failed"},
                         {"output", text(t.report)}});
        // The key is left out when there is nothing to say, so a reader has to treat it as
        // optional.
        if (!t.summary.isolation.empty()) tests.back()["isolation"] = text(t.summary.isolation);
    }
    learner["tests"] = std::move(tests);
    return learner;
}

// An XML document written element by element, every attribute and text through
// xml_escaped, indented two spaces a level.
class XmlWriter {
   public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    // Nothing is closed automatically: text() is a complete document once each open() has been
    // matched by a close().
    XmlWriter() { out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }
    void open(const std::string& tag, const Attributes& attributes) {
        start(tag, attributes);
        out_ += ">\n";
        // Pushed after start(), which indents by the number of open elements; the tag itself must
        // not count as its own parent.
        open_.push_back(tag);
    }
    // <tag .../> without text, <tag ...>text</tag> with it.
    void leaf(const std::string& tag, const Attributes& attributes, const std::string* content = nullptr) {
        start(tag, attributes);
        if (content == nullptr) {
            out_ += "/>\n";
            return;
        }
        // The content stands directly between the tags, with no indentation or line break added,
        // because whitespace there would become part of the text.
        out_ += ">" + xml_escaped(*content, false) + "</" + tag + ">\n";
    }
    void close() {
        // Needs an open element, as both size() - 1 and back() rely on one. The tag is written
        // before it is popped, and the - 1 puts it at the depth of its opening tag: 0 for the
        // root.
        out_ += indent(open_.size() - 1) + "</" + open_.back() + ">\n";
        open_.pop_back();
    }
    const std::string& text() const { return out_; }

   private:
    static std::string indent(std::size_t depth) { return std::string(2 * depth, ' '); }
    void start(const std::string& tag, const Attributes& attributes) {
        out_ += indent(open_.size()) + "<" + tag;
        // Values are escaped, while tags and attribute names go in as they are, so those have to
        // be valid XML names already.
        for (const auto& [name, value] : attributes) out_ += " " + name + "=\"" + xml_escaped(value, true) + "\"";
    }

    std::string out_;
    std::vector<std::string> open_;
};

// The figures of one testsuite, or of all of them once add() has summed them. Accepted tests have
// no field of their own: they are what remains of `tests` after failures, errors and skipped.
struct SuiteCounts {
    std::size_t tests = 0, failures = 0, errors = 0, skipped = 0;
    double seconds = 0;
    void add(const SuiteCounts& c) {
        tests += c.tests;
        failures += c.failures;
        errors += c.errors;
        skipped += c.skipped;
        seconds += c.seconds;
    }
    XmlWriter::Attributes attributes(const std::string& name) const {
        return {{"name", name},
                {"tests", std::to_string(tests)},
                {"failures", std::to_string(failures)},
                {"errors", std::to_string(errors)},
                {"skipped", std::to_string(skipped)},
                {"time", number(seconds, "%.3f")}};
    }
};

// The three conditions exclude each other, so a test is counted in at most one of skipped, errors
// and failures. junit_xml chooses each test's element by the same three predicates; the two must
// change together or the totals will not match the elements.
SuiteCounts counts_of(const LearnerRecord& l) {
    SuiteCounts c;
    for (const TestRecord& t : l.tests) {
        ++c.tests;
        c.skipped += skipped(t) ? 1 : 0;
        c.errors += judge_failed(t) ? 1 : 0;
        c.failures += !accepted(t) && !skipped(t) && !judge_failed(t) ? 1 : 0;
        c.seconds += t.seconds;
    }
    return c;
}

}  // namespace

std::string valid_utf8(const std::string& bytes) {
    std::string text;
    // A lower bound, since an invalid byte grows to four characters.
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = sequence_at(bytes, at, code);
        if (length == 0) {
            // Moves on by a single byte, so that the next one gets its own chance to start a
            // sequence: 61 FF 62 becomes a\xFFb, and E2 82 41 becomes \xE2\x82A.
            text += byte_text(static_cast<unsigned char>(bytes[at++]));
        } else {
            text.append(bytes, at, length);
            at += length;
        }
    }
    return text;
}

std::string xml_escaped(const std::string& bytes, bool attribute) {
    // After this each sequence_at below finds a sequence and returns at least 1, which is what
    // makes the loop advance. Text that is already valid comes back unchanged, so a second pass
    // does no harm.
    const std::string text = valid_utf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = sequence_at(text, at, code);
        const char c = text[at];
        if (code == '&') {
            out += "&amp;";
        } else if (code == '<') {
            out += "&lt;";
        } else if (code == '>') {
            // XML forbids the sequence ]]> in text, and escaping each > rules it out.
            out += "&gt;";
        } else if (code == '"' && attribute) {
            // Attributes are written between double quotes, so a quote would end the value there;
            // in element text it needs no escape.
            out += "&quot;";
        } else if (code == '\r' || (attribute && (code == '\n' || code == '\t'))) {
            // Written as references, so that a reader's normalisation of line ends keeps them.
            out += "&#" + std::to_string(static_cast<unsigned>(code)) + ";";
        } else if ((code < 0x20 && code != '\n' && code != '\t') || code == 0xFFFE || code == 0xFFFF) {
            // Characters XML 1.0 cannot hold at all.
            out += code < 0x20 ? byte_text(static_cast<unsigned char>(c)) : code == 0xFFFE ? "\\uFFFE" : "\\uFFFF";
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

std::string junit_xml(const std::vector<LearnerRecord>& learners) {
    SuiteCounts all;
    // The totals are attributes of the root's opening tag, so they have to be known before
    // anything else is written.
    for (const LearnerRecord& l : learners) all.add(counts_of(l));
    XmlWriter xml;
    xml.open("testsuites", all.attributes("exercise_check"));
    for (const LearnerRecord& l : learners) {
        xml.open("testsuite", counts_of(l).attributes(l.name));
        for (const TestRecord& t : l.tests) {
            xml.open("testcase", {{"name", t.name}, {"classname", l.name}, {"time", number(t.seconds, "%.3f")}});
            if (!t.summary.isolation.empty()) {
                xml.open("properties", {});
                xml.leaf("property", {{"name", "isolation"}, {"value", t.summary.isolation}});
                xml.close();
            }
            // `message` carries the verdict as the record words it, `type` the fixed words of the
            // verdict alone, so that failures can be grouped by type.
            const XmlWriter::Attributes result = {{"message", t.summary.verdict_name},
                                                  {"type", verdict_word(t.summary.verdict)}};
            if (skipped(t)) {
                // A skipped test gets the message only; its report is not written.
                xml.leaf("skipped", {{"message", t.summary.verdict_name}});
            } else if (judge_failed(t)) {
                xml.leaf("error", result, &t.report);
            } else if (!accepted(t)) {
                xml.leaf("failure", result, &t.report);
            } else {
                // The report of an accepted test is kept as well, in an element that does not mark
                // the test as failed.
                xml.leaf("system-out", {}, &t.report);
            }
            xml.close();
        }
        xml.close();
    }
    xml.close();
    return xml.text();
}

std::string results_json(const std::vector<LearnerRecord>& learners, bool class_of_learners, const Points& points) {
    // For a single check only the first learner is used, without a name. An empty list gives a
    // record without tests, so the result has a score of 0, a maximum of 0 and an empty `tests`.
    if (!class_of_learners)
        return dumped(json_learner(learners.empty() ? LearnerRecord{} : learners.front(), points, false));
    double score = 0, max_score = 0;
    Json list = Json::array();
    for (const LearnerRecord& l : learners) {
        list.push_back(json_learner(l, points, true));
        // Read back from the finished object, so the class total adds up the very scores shown for
        // its learners. get<double> also converts the integers that score_value stores for whole
        // scores.
        score += list.back()["score"].get<double>();
        max_score += list.back()["max_score"].get<double>();
    }
    return dumped({{"score", score_value(score)}, {"max_score", score_value(max_score)}, {"learners", list}});
}

// Only the tests that count under `points` are listed, and only their seconds are added up.
std::string gradescope_json(const LearnerRecord& learner, const Points& points) {
    const Sheet sheet = sheet_of(learner, points);
    double seconds = 0;
    Json tests = Json::array();
    for (const Scored& s : sheet.tests) {
        const TestRecord& t = *s.test;
        seconds += t.seconds;
        tests.push_back({{"name", text(t.name)},
                         {"score", score_value(s.score)},
                         {"max_score", score_value(s.max_score)},
                         {"status", accepted(t) ? "passed" : "failed"},
                         {"output", text(t.report)},
                         {"output_format", "text"},
                         {"visibility", "visible"}});
    }
    return dumped({{"score", score_value(sheet.score)},
                   {"execution_time", score_value(std::ceil(seconds))},
                   {"output", text(sheet_summary(sheet))},
                   {"visibility", "visible"},
                   {"stdout_visibility", "hidden"},
                   {"tests", tests}});
}

std::string prairielearn_json(const LearnerRecord& learner, const Points& points) {
    const Sheet sheet = sheet_of(learner, points);
    Json tests = Json::array();
    for (const Scored& s : sheet.tests) {
        const TestRecord& t = *s.test;
        tests.push_back({{"name", text(t.name)},
                         {"points", score_value(s.score)},
                         {"max_points", score_value(s.max_score)},
                         {"message", text(t.summary.verdict_name)},
                         {"output", text(t.report)}});
    }
    const std::string message = sheet_summary(sheet);
    // A judge's failure makes the whole submission ungradable, though the tests and a score are
    // still written.
    return dumped({{"gradable", !judge_failed_on_any(sheet)},
                   {"score", sheet.max_score > 0 ? sheet.score / sheet.max_score : 0.0},
                   {"message", text(message)},
                   {"output", text(message)},
                   {"tests", tests}});
}

// ---- the points of an assignment --------------------------------------------------------

// The largest --points file read, and the most points of one deliverable.
constexpr std::size_t kPointsFileBytes = std::size_t{1} << 20;
constexpr double kMostPoints = 1000000;

Points Points::read(const std::string& path) {
    std::string bytes, error;
    // One byte more than the limit is asked for, so that the size check can tell a file of exactly
    // 1 MiB from a larger one.
    if (!read_file(path, kPointsFileBytes + 1, bytes, error)) throw Fatal("--points " + path + ": " + error);
    if (bytes.size() > kPointsFileBytes) throw Fatal("--points " + path + ": larger than 1 MiB");
    return parse(bytes, path);
}

namespace {

// The one line of a malformed --points file: the file, the line, what is wrong.
[[noreturn]] void malformed(const std::string& path, std::size_t line, std::initializer_list<std::string> parts) {
    std::string message = "--points " + path + ":" + std::to_string(line) + ": ";
    for (const std::string& part : parts) message += part;
    throw Fatal(message);
}

}  // namespace

Points Points::parse(const std::string& bytes, const std::string& path) {
    Points p;
    // From here on a deliverable that is not named is worth nothing, instead of the 1 that holds
    // without a file.
    p.given_ = true;
    std::map<std::string, std::size_t> named_on;
    std::istringstream in(bytes);
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any line is skipped, so blank lines and comments are included and the
        // number matches the one in an editor.
        ++number;
        // Splitting into words would skip the carriage return of a CRLF file anyway; removing it
        // keeps it out of the line that an error message quotes.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string deliverable, figure, extra;
        words >> deliverable >> figure >> extra;
        // Only a first word that begins with # makes a comment. A # after the points is a third
        // word and an error.
        if (deliverable.empty() || deliverable[0] == '#') continue;
        if (figure.empty() || !extra.empty())
            malformed(path, number, {"a line is `<deliverable> <points>`, not \"", valid_utf8(line), "\""});
        if (!find_exercise(deliverable)) malformed(path, number, {"unknown deliverable ", valid_utf8(deliverable)});
        char* end = nullptr;
        const double points = std::strtod(figure.c_str(), &end);
        // strtod also reads "nan" and "inf": NaN fails `points >= 0`, which is why the test is
        // negated rather than written as `points < 0`, and infinity exceeds the maximum. For "2x"
        // `end` stops at the x, and for a word without a number it stays at the start.
        if (*end != '\0' || !(points >= 0) || points > kMostPoints)
            malformed(path, number,
                      {"the points of ", deliverable, " are a number from 0 to 1000000, not ", valid_utf8(figure)});
        if (named_on.count(deliverable))
            malformed(path, number,
                      {deliverable, " is named twice (first on line ", std::to_string(named_on[deliverable]), ")"});
        named_on[deliverable] = number;
        p.points_[deliverable] = points;
    }
    // A file of blank lines and comments only would make every score 0 of 0, so it is refused.
    if (p.points_.empty()) throw Fatal("--points " + path + ": it names no deliverable");
    return p;
}

// A result of 0 does not show whether a deliverable counts: one named with 0 points is still
// listed among the tests, and one not named is left out. counts() tells them apart.
double Points::of(const std::string& deliverable) const {
    if (!given_) return 1;
    const auto at = points_.find(deliverable);
    return at == points_.end() ? 0 : at->second;
}

// ---- the files -----------------------------------------------------------------------------

namespace {

// The summary of a class beside a file per learner in --json-dir.
const char* const kClassFile = "class.json";

}  // namespace

ReportFiles::ReportFiles(ReportPaths paths) : paths_(std::move(paths)) {
    // Read before any file is created, so a malformed points file stops the program with the
    // earlier reports untouched. From here on paths_ has to be used, because `paths` has been
    // moved from.
    if (!paths_.points.empty()) points_ = Points::read(paths_.points);
    const std::string summary = paths_.json_dir.empty() ? "" : path_join(paths_.json_dir, kClassFile);
    // The pairs hold references to the strings in paths_ and to `summary`, which therefore has to
    // be a named variable that lives as long as the loop.
    const std::pair<const std::string&, const char*> files[] = {{paths_.junit, "--junit"},
                                                                {paths_.json, "--json"},
                                                                {paths_.gradescope, "--gradescope"},
                                                                {paths_.prairielearn, "--prairielearn"},
                                                                {summary, "--json-dir"}};
    for (const auto& [path, what] : files) {
        std::string error;
        // Writing nothing replaces the contents of an earlier report, so that one is gone even if
        // the checks never finish. For --json-dir only the class summary is tried; the learners'
        // names are not known yet.
        if (path.empty() || write_whole_file(path, "", error)) continue;
        std::string message = "cannot write the report file of ";
        message += what;
        message += " " + path;
        message += ": " + error;
        throw Fatal(message);
    }
}

// The points file is left out: by itself it asks for no report.
bool ReportFiles::wanted() const {
    return !paths_.junit.empty() || !paths_.json.empty() || !paths_.gradescope.empty() ||
           !paths_.prairielearn.empty() || !paths_.json_dir.empty();
}

bool ReportFiles::write(const std::vector<LearnerRecord>& learners, bool class_of_learners) const {
    // The Gradescope and PrairieLearn files describe a single submission, so they take the first
    // learner, or an empty record when there is none.
    const LearnerRecord one = learners.empty() ? LearnerRecord{} : learners.front();
    std::vector<std::pair<std::string, std::string>> files;  // path, contents
    if (!paths_.junit.empty()) files.emplace_back(paths_.junit, junit_xml(learners));
    if (!paths_.json.empty()) files.emplace_back(paths_.json, results_json(learners, class_of_learners, points_));
    if (!paths_.gradescope.empty()) files.emplace_back(paths_.gradescope, gradescope_json(one, points_));
    if (!paths_.prairielearn.empty()) files.emplace_back(paths_.prairielearn, prairielearn_json(one, points_));
    bool written = true;
    if (!paths_.json_dir.empty()) {
        for (const LearnerRecord& l : learners) {
            // A learner named "class" would get the same path as the summary. That learner's own
            // file is dropped, the summary still includes the learner, and write() returns false.
            if (l.name + ".json" == kClassFile) {
                std::cerr << "exercise_check: --json-dir: the learner " << l.name << " would overwrite "
                          << kClassFile << "; its file is not written\n";
                written = false;
                continue;
            }
            files.emplace_back(path_join(paths_.json_dir, l.name + ".json"), results_json({l}, false, points_));
        }
        files.emplace_back(path_join(paths_.json_dir, kClassFile), results_json(learners, true, points_));
    }
    // By now all contents are built, so an exception while building them leaves the files as they
    // were. A file that fails is reported and the rest are still tried.
    for (const auto& [path, contents] : files) {
        std::string error;
        if (write_whole_file(path, contents, error)) continue;
        std::cerr << "exercise_check: cannot write the report file " << path << ": " << error << "\n";
        written = false;
    }
    return written;
}

}  // namespace exercise_check

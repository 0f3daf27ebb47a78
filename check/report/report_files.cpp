#include "check/report/report_files.h"

#include <cstdio>
#include <iostream>

#include "check/system/files.h"
#include "check/options.h"

namespace exercise_check {
namespace {

bool continuation(const std::string& s, std::size_t at, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    if (at >= s.size()) return false;
    const auto c = static_cast<unsigned char>(s[at]);
    return c >= lo && c <= hi;
}

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF) with its code point, or 0.
std::size_t sequence_at(const std::string& s, std::size_t at, char32_t& code) {
    const auto b = static_cast<unsigned char>(s[at]);
    std::size_t length = 0;
    if (b < 0x80) {
        code = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        length = continuation(s, at + 1) ? 2 : 0;
    } else if (b >= 0xE0 && b <= 0xEF) {
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        length = continuation(s, at + 1, lo, hi) && continuation(s, at + 2) ? 3 : 0;
    } else if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        length = continuation(s, at + 1, lo, hi) && continuation(s, at + 2) && continuation(s, at + 3) ? 4 : 0;
    }
    if (length == 0) return 0;
    code = length == 2 ? b & 0x1Fu : length == 3 ? b & 0x0Fu : b & 0x07u;
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3Fu);
    return length;
}

std::string byte_text(unsigned char b) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(b));
    return text;
}

std::string number(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// <failure message="..." type="...">the report</failure>, of escaped texts.
std::string result_element(const std::string& tag, const std::string& message, const std::string& type,
                           const std::string& text) {
    std::string element = "      <" + tag;
    element += " message=\"";
    element += message;
    element += "\" type=\"";
    element += type;
    element += "\">";
    element += text;
    element += "</" + tag + ">\n";
    return element;
}

bool accepted(const TestRecord& t) { return t.summary.verdict == Verdict::accepted; }

std::size_t score_of(const LearnerRecord& l) {
    std::size_t score = 0;
    for (const TestRecord& t : l.tests) score += accepted(t) ? 1 : 0;
    return score;
}

std::string json_learner(const LearnerRecord& l, const std::string& indent, bool named) {
    std::string text = "{";
    if (named) text += "\"name\": \"" + json_escaped(l.name) + "\", ";
    text += "\"score\": " + std::to_string(score_of(l)) + ", \"max_score\": " + std::to_string(l.tests.size()) +
            ", \"tests\": [";
    for (std::size_t k = 0; k < l.tests.size(); ++k) {
        const TestRecord& t = l.tests[k];
        text += (k ? ",\n" : "\n") + indent + "  {\"name\": \"" + json_escaped(t.name) + "\", \"verdict\": \"" +
                json_escaped(t.summary.verdict_name) + "\", \"score\": " + (accepted(t) ? "1" : "0") +
                ", \"max_score\": 1, \"status\": \"" + (accepted(t) ? "passed" : "failed") +
                (t.summary.isolation.empty() ? "" : "\", \"isolation\": \"" + json_escaped(t.summary.isolation)) +
                "\", \"output\": \"" + json_escaped(t.report) + "\"}";
    }
    return text + (l.tests.empty() ? "]}" : "\n" + indent + "]}");
}

}  // namespace

std::string valid_utf8(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = sequence_at(bytes, at, code);
        if (length == 0) {
            text += byte_text(static_cast<unsigned char>(bytes[at++]));
        } else {
            text.append(bytes, at, length);
            at += length;
        }
    }
    return text;
}

std::string xml_escaped(const std::string& bytes, bool attribute) {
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
            out += "&gt;";
        } else if (code == '"' && attribute) {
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

std::string json_escaped(const std::string& bytes) {
    const std::string text = valid_utf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(b));
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

std::string junit_xml(const std::vector<LearnerRecord>& learners) {
    std::size_t tests = 0, failures = 0, errors = 0, skipped = 0;
    double seconds = 0;
    std::string suites;
    for (const LearnerRecord& l : learners) {
        std::size_t suite_failures = 0, suite_errors = 0, suite_skipped = 0;
        double suite_seconds = 0;
        std::string cases;
        for (const TestRecord& t : l.tests) {
            suite_seconds += t.seconds;
            cases += "    <testcase name=\"" + xml_escaped(t.name, true) + "\" classname=\"" +
                     xml_escaped(l.name, true) + "\" time=\"" + number(t.seconds, "%.3f") + "\">\n";
            if (!t.summary.isolation.empty())
                cases += "      <properties><property name=\"isolation\" value=\"" +
                         xml_escaped(t.summary.isolation, true) + "\"/></properties>\n";
            const std::string message = xml_escaped(t.summary.verdict_name, true);
            const std::string type = xml_escaped(verdict_word(t.summary.verdict), true);
            const std::string report = xml_escaped(t.report, false);
            if (t.summary.verdict == Verdict::no_solution) {
                ++suite_skipped;
                cases += "      <skipped message=\"" + message + "\"/>\n";
            } else if (t.summary.verdict == Verdict::checker_error) {
                ++suite_errors;
                cases += result_element("error", message, type, report);
            } else if (!accepted(t)) {
                ++suite_failures;
                cases += result_element("failure", message, type, report);
            } else {
                cases += "      <system-out>" + report + "</system-out>\n";
            }
            cases += "    </testcase>\n";
        }
        suites += "  <testsuite name=\"" + xml_escaped(l.name, true) + "\" tests=\"" +
                  std::to_string(l.tests.size()) + "\" failures=\"" + std::to_string(suite_failures) +
                  "\" errors=\"" + std::to_string(suite_errors) + "\" skipped=\"" + std::to_string(suite_skipped) +
                  "\" time=\"" + number(suite_seconds, "%.3f") + "\">\n" + cases + "  </testsuite>\n";
        tests += l.tests.size();
        failures += suite_failures;
        errors += suite_errors;
        skipped += suite_skipped;
        seconds += suite_seconds;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"exercise_check\" tests=\"" +
           std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
           std::to_string(errors) + "\" skipped=\"" + std::to_string(skipped) + "\" time=\"" +
           number(seconds, "%.3f") + "\">\n" + suites + "</testsuites>\n";
}

std::string results_json(const std::vector<LearnerRecord>& learners, bool class_of_learners) {
    if (!class_of_learners) return json_learner(learners.empty() ? LearnerRecord{} : learners.front(), "", false) + "\n";
    std::size_t score = 0, max_score = 0;
    std::string list;
    for (std::size_t k = 0; k < learners.size(); ++k) {
        score += score_of(learners[k]);
        max_score += learners[k].tests.size();
        list += (k ? ",\n  " : "\n  ") + json_learner(learners[k], "  ", true);
    }
    return "{\"score\": " + std::to_string(score) + ", \"max_score\": " + std::to_string(max_score) +
           ", \"learners\": [" + list + (learners.empty() ? "]}\n" : "\n]}\n");
}

ReportFiles::ReportFiles(std::string junit_path, std::string json_path)
    : junit_(std::move(junit_path)), json_(std::move(json_path)) {
    for (const auto& [path, what] : {std::make_pair(junit_, "--junit"), std::make_pair(json_, "--json")}) {
        std::string error;
        if (path.empty() || write_whole_file(path, "", error)) continue;
        std::string message = "cannot write the report file of ";
        message += what;
        message += " ";
        message += path;
        message += ": ";
        message += error;
        throw Fatal(message);
    }
}

bool ReportFiles::write(const std::vector<LearnerRecord>& learners, bool class_of_learners) const {
    bool written = true;
    std::string error;
    if (!junit_.empty() && !write_whole_file(junit_, junit_xml(learners), error)) {
        std::cerr << "exercise_check: cannot write the report file " << junit_ << ": " << error << "\n";
        written = false;
    }
    if (!json_.empty() && !write_whole_file(json_, results_json(learners, class_of_learners), error)) {
        std::cerr << "exercise_check: cannot write the report file " << json_ << ": " << error << "\n";
        written = false;
    }
    return written;
}

}  // namespace exercise_check

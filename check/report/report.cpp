#include "check/report/report.h"

#include <algorithm>
#include <sstream>

#include "check/system/files.h"
#include "check/judge.h"
#include "check/report/words.h"
#include "rules/allowed_output.h"

namespace exercise_check {

std::string listing(const std::string& text) {
    std::string out;
    std::istringstream in(allowed_output::numbered_listing(text.substr(0, kShownBytes)));
    std::size_t shown = 0;
    for (std::string line; shown < kShownLines && std::getline(in, line); ++shown) out += "  " + line + "\n";
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              (!text.empty() && text.back() != '\n' ? 1 : 0);
    if (shown < lines || text.size() > kShownBytes)
        out += "  ... (" + counted(lines, "line") + ", " + counted(text.size(), "byte") + " in all)\n";
    return out;
}

namespace {

// Where the input of a report is kept: the --input file given, or a new file.
std::string input_path(const Options& o, const std::string& input) {
    return o.input_file.empty() ? save_input(o.deliverable, input) : o.input_file;
}

// The last line of a Python traceback in what a run wrote to standard error, or
// "" where there is none (or its end was not kept).
std::string traceback_end(const std::string& err) {
    if (err.find("Traceback (most recent call last):") == std::string::npos || err.size() >= kErrorBytes) return "";
    const std::size_t end = err.find_last_not_of("\r\n");
    if (end == std::string::npos) return "";
    const std::size_t newline = err.rfind('\n', end);
    const std::size_t from = newline == std::string::npos ? 0 : newline + 1;
    return err.substr(from, end + 1 - from);
}

// What may help after a crash or an exit status, where trace points do not:
// the exception that ended a Python solution, and where the runner cannot give
// the stack, that the stack is the executable's own. A limit's figure is in the
// verdict's line.
std::string hint_of(const Result& r) {
    if (r.kind == Kind::status) {
        const std::string last = traceback_end(r.candidate.err);
        if (!last.empty()) return "your command ended with a Python exception: " + last;
    }
    if (r.kind == Kind::crash) return stack_note();
    return "";
}

}  // namespace

void print_replay(std::ostream& out, const Options& o, const std::string& input) {
    const std::string saved = input_path(o, input);
    if (saved.empty()) {
        out << "the input could not be written to a file\n";
        return;
    }
    std::string replay =
        shell_quoted(o.invoked) + " " + shell_quoted(o.deliverable) + " --input " + shell_quoted(saved);
    for (const std::string& g : o.given) replay += " " + shell_quoted(g);
    replay += " --";
    for (const std::string& part : o.command) replay += " " + shell_quoted(part);
    out << (o.input_file.empty() ? "input written to " : "input in ") << saved << "\nreplay: " << replay << "\n";
}

Finding finding_of(Verdict verdict, const std::string& name, const Outcome& c) {
    Finding f{verdict, name};
    f.measured = true;
    f.time = c.counted_time();
    f.wall = !c.cpu_measured;
    f.peak_memory = c.peak_memory;
    return f;
}

Finding report(std::ostream& out, const Options& o, const std::string& label,
               const std::string& input, const Result& r, const std::string& shrinking, TraceJudge* traces) {
    Finding finding = finding_of(verdict_of(r.kind), verdict_name(r, o), r.candidate);
    out << "exercise_check: " << o.deliverable << ": " << finding.name << ": " << verdict_line(r, o) << ", on "
        << label << "\n";
    if (!shrinking.empty()) out << shrinking << "\n";
    out << "input:\n" << listing(input);
    out << "the collection's output:\n" << listing(r.reference.out);
    const bool compared = r.kind == Kind::differ || r.kind == Kind::presentation;
    out << "your output" << (compared || r.kind == Kind::status ? "" : " until it was stopped")
        << ":\n"
        << listing(r.candidate.out);
    if (r.candidate.held_output)
        out << "(your command ended while a process it started held its output open; that process was "
               "ended and the output judged as it was at the end)\n";
    if (!r.candidate.err.empty()) out << "your standard error:\n" << listing(r.candidate.err);
    if (compared) out << "first difference: " << r.why << "\n";
    const std::string hint = hint_of(r);
    if (!hint.empty()) out << "hint: " << hint << "\n";
    // Where every number agrees the steps of the algorithm are not in question.
    if (traces && r.kind != Kind::presentation)
        traces->report(out, input, r.kind == Kind::differ, output_cap_for(r.reference.out), r.limit);
    print_replay(out, o, input);
    out << "seed: " << o.seed << "\n";
    return finding;
}

}  // namespace exercise_check

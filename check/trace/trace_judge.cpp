// The traced reruns of the judge and the lines they add to a report.

#include "check/trace/trace_judge.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "check/system/files.h"
#include "check/judge.h"
#include "check/limits.h"
#include "check/system/process.h"
#include "check/trace/trace_compare.h"
#include "check/trace/trace_read.h"

namespace exercise_check {
namespace {

// The collection's traced program gets as long as its ordinary one does.
constexpr std::chrono::milliseconds kCollectionLimit{30000};
// The shift works out to 67,108,864 bytes (64 MiB).
constexpr std::size_t kCollectionCap = std::size_t{64} << 20;

const char* const kHowToTrace =
    "add trace points to see the first step at which your run parts from the collection's "
    "(docs/trace.md, \"In your own solution\")";

// What one traced run leaves behind. A set `error` must be looked at before `trace`; when no
// temporary file could be made the program was never started, and `outcome` keeps its default
// value.
struct TracedRun {
    Outcome outcome;
    std::string trace;  // at most trace_file::kMaxBytes and one byte more
    std::string error;  // the trace file could not be read back
};

// Runs `argv` on `input` with `environment` and EXERCISE_TRACE_FILE naming a new
// temporary file, whose size the run may not take past the reader's bound; in
// `sandbox` when given, with the file in the sandbox's folder for files read back.
TracedRun run_traced(const std::vector<std::string>& argv, const std::string& input, Limits limits,
                     Environment environment = {}, Sandbox* sandbox = nullptr) {
    TracedRun run;
    const std::string file =
        sandbox ? sandbox->new_run_file("exercise_check-trace-") : save_temporary("exercise_check-trace-", "");
    if (file.empty()) {
        run.error = "no temporary file could be made for the trace";
        return run;
    }
    // A file size of 0 counts as no bound set, and a smaller bound already given is kept. The one
    // byte past kMaxBytes lets a trace that overruns the bound be told from one that just fills
    // it.
    if (limits.file_size == 0 || limits.file_size > trace_file::kMaxBytes + 1) limits.file_size = trace_file::kMaxBytes + 1;
    // `environment` is this function's own copy, so the caller's list does not gather one entry
    // per run.
    environment.emplace_back("EXERCISE_TRACE_FILE", file);
    run.outcome = sandbox ? sandbox->run(argv, input, limits, environment) : run_command(argv, input, limits, environment);
    if (!trace_file::read_bounded_file(file, run.trace, run.error)) run.error = "the trace file " + run.error;
    // The file is removed before the interrupt is thrown, so that an interrupted run does not
    // leave it behind.
    std::remove(file.c_str());
    if (run.outcome.interrupted) throw Interrupted{};
    return run;
}

}  // namespace

// The result of one comparison, whose `what` says which members count: `error` goes with
// unreadable, `parting` with compared. Both trace texts are kept here because `keep` writes them
// out after the runs are over.
struct TraceJudge::Compared {
    enum What { absent, silent, unreadable, compared } what = absent;
    std::string error;
    trace_compare::Parting parting;
    std::string yours, collection;
    bool stopped = false;  // the command's rerun was stopped (a hang): its trace is cut short
};

TraceJudge::TraceJudge(std::string deliverable, const std::string& self, std::vector<std::string> command,
                       Limits learner, Environment environment, std::string trace_out, Sandbox& sandbox)
    : deliverable_(std::move(deliverable)),
      command_(std::move(command)),
      learner_(learner),
      environment_(std::move(environment)),
      trace_out_(std::move(trace_out)),
      sandbox_(sandbox) {
    // The traced program is looked for in the folder `trace` beside this executable, under the
    // deliverable's name. If it cannot be executed, `traced_` stays empty, which `compare` and
    // `note` take to mean that no comparison is possible.
    const std::string traced = path_join(path_join(folder_of(self), "trace"), executable_name(deliverable_));
    if (is_executable(traced)) traced_ = traced;
}

// Reruns the learner's command and then the collection's program on the same input, and compares
// the traces. `what` is set ahead of each stage to the outcome that an early return there should
// report.
TraceJudge::Compared TraceJudge::compare(const std::string& input, std::size_t output_cap,
                                         std::chrono::milliseconds cpu) {
    Compared c;
    if (traced_.empty()) return c;
    c.what = Compared::silent;
    if (silent_) return c;
    Limits limits = learner_;
    limits.output_cap = output_cap;
    // A `cpu` of zero keeps the learner's ordinary limits; otherwise the wall limit is scaled from
    // it, as kWallBackstop times `cpu`.
    if (cpu.count() > 0) {
        limits.cpu = cpu;
        limits.wall = kWallBackstop * cpu;
    }
    const TracedRun yours = run_traced(command_, input, limits, environment_, &sandbox_);
    // Only an empty trace from the very first rerun sets `silent_`, which spares all later reruns.
    // If the first input gives a trace and the second gives none, the second alone is reported
    // silent and a third is still run.
    const bool first = !tried_;
    tried_ = true;
    if (yours.error.empty() && yours.trace.empty()) {
        silent_ = silent_ || first;
        return c;
    }
    // From here on the result counts as unreadable until both traces have been read.
    c.what = Compared::unreadable;
    if (!yours.error.empty()) {
        c.error = yours.error;
        return c;
    }
    // The collection's program runs only once the learner's trace is known to hold something. It
    // gets neither the learner's environment nor the sandbox.
    const TracedRun theirs = run_traced({traced_}, input, wall_limit(kCollectionLimit, kCollectionCap));
    c.yours = yours.trace;
    c.collection = theirs.trace;
    // A run that did not exit cleanly may have left its trace unfinished, so the reader is told so
    // for the learner's trace below.
    c.stopped = !yours.outcome.exited_cleanly();
    trace_file::Trace mine, collection;
    std::string error;
    if (!trace_file::read(yours.trace, mine, error, c.stopped)) {
        c.error = "your trace cannot be read: " + error;
        return c;
    }
    // When the run itself reported an error, the trace is not parsed and `error` is still empty,
    // so the message takes its reason from `theirs.error`.
    if (!theirs.error.empty() || !trace_file::read(theirs.trace, collection, error)) {
        c.error = "the collection's trace cannot be read: " + (theirs.error.empty() ? error : theirs.error);
        return c;
    }
    c.what = Compared::compared;
    c.parting = trace_compare::compare(deliverable_, collection, mine);
    if (mine.deliverable != deliverable_)
        c.parting.notes.insert(c.parting.notes.begin(),
                               "your trace names " + mine.deliverable + "; it is compared as " + deliverable_ + "'s");
    return c;
}

// --trace-out: both traces and the input, for the page's "your trace" view.
void TraceJudge::keep(const Compared& c, const std::string& input) const {
    if (trace_out_.empty() || c.what != Compared::compared) return;
    // A failure to make the folder is not reported here, because the first write into it then
    // fails and raises Fatal with a reason.
    std::error_code ignored;
    std::filesystem::create_directories(trace_out_, ignored);
    std::string error;
    for (const auto& file : {std::make_pair("yours.trace", &c.yours), std::make_pair("collection.trace", &c.collection),
                             std::make_pair("input.txt", &input)})
        if (!write_whole_file(path_join(trace_out_, file.first), *file.second, error))
            throw Fatal("--trace-out: " + error);
}

// Writes the outcome of one comparison in full, including why there was none; `note` stays quiet
// in most of those cases.
void TraceJudge::report(std::ostream& out, const std::string& input, bool output_differs, std::size_t output_cap,
                        std::chrono::milliseconds cpu) {
    const Compared c = compare(input, output_cap, cpu);
    switch (c.what) {
        case Compared::absent:
            out << "trace: the collection's traced program " << path_join("trace", executable_name(deliverable_))
                << " is not beside exercise_check, so the runs were not compared step by step\n";
            return;
        case Compared::silent:
            // Only where trace points help: after a wrong answer, not after a limit or a crash.
            if (output_differs) out << "trace: your command writes no trace; " << kHowToTrace << "\n";
            return;
        case Compared::unreadable:
            out << "trace: " << c.error << "\n";
            return;
        case Compared::compared:
            break;
    }
    for (const std::string& note : c.parting.notes) out << "trace: " << note << "\n";
    // The order of these branches matters. An empty step means agreement only if something was
    // compared, and a stopped run must be caught before the last two, which claim agreement to the
    // trace's end.
    if (!c.parting.step.empty())
        out << "first parting step: " << c.parting.step << "\n";
    else if (!c.parting.compared)
        out << "first parting step: not found: your trace reports no step of a kind that the collection's run "
               "reports\n";
    else if (c.stopped)
        out << "first parting step: none as far as your trace goes (your run was stopped before its end)\n";
    else if (output_differs)
        out << "first parting step: none; your trace agrees with the collection's to its end: the algorithm "
               "agrees and the printing differs\n";
    else
        out << "first parting step: none; your trace agrees with the collection's to its end\n";
    keep(c, input);
}

// For inputs where the output was right: speaks up only if the runs part all the same, or once if
// a trace cannot be read. The first line skips the costly reruns when no further note could come
// of them.
void TraceJudge::note(std::ostream& out, const std::string& label, const std::string& input, std::size_t output_cap,
                      std::chrono::milliseconds cpu) {
    if (traced_.empty() || silent_ || unreadable_ || notes_ == kMostNotes) return;
    const Compared c = compare(input, output_cap, cpu);
    // A trace that cannot be read is named once; the reruns after it would only repeat it.
    if (c.what == Compared::unreadable) {
        unreadable_ = true;
        out << "note: on " << label << " your output agrees with the collection's, but " << c.error << "\n";
        return;
    }
    // Here a missing or silent trace, or one that agrees, adds nothing to the report and does not
    // use up a note.
    if (c.what != Compared::compared || c.parting.step.empty()) return;
    out << "note: on " << label << " your output agrees with the collection's, but your run parts from its run: "
        << c.parting.step << "\n";
    // The count rises before the test, so the closing line follows directly after the last note
    // allowed: were kMostNotes 3, the third note would print it and a fourth call would return at
    // the top.
    if (++notes_ == kMostNotes) out << "(the last such note: the edge cases after this one are not traced)\n";
    // The same three file names are used for each noted case, so the folder does not hold one set
    // per case.
    keep(c, input);
}

}  // namespace exercise_check

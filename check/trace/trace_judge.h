// trace_judge: the judge's use of traces. On an input it reports (a shrunk
// difference, or a named edge case whose output agrees), the learner's command
// runs once more with EXERCISE_TRACE_FILE set, untimed, and so does the
// collection's traced program (trace/<deliverable> beside exercise_check); the
// report then says where the two runs first part. A command that writes no
// trace is found out on its first traced rerun and never rerun again, so a
// solution without trace points costs nothing more; the hint to add them
// follows a wrong answer only. Timed runs never get the variable.

#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "check/system/process.h"
#include "check/system/sandbox.h"

namespace exercise_check {

class TraceJudge {
public:
    // `self` is exercise_check's own path; `learner` the limits of every run of
    // the command (each rerun gets them with the output cap of its input, and
    // its trace file cannot grow past what the reader takes), `environment` its
    // variables (learner_environment, limits.h); `trace_out`, when
    // not empty, is the folder that gets yours.trace, collection.trace and
    // input.txt of the input reported. The command's reruns go through `sandbox`.
    TraceJudge(std::string deliverable, const std::string& self, std::vector<std::string> command, Limits learner,
               Environment environment, std::string trace_out, Sandbox& sandbox);

    // The lines of a failure's report on `input`: the first parting step, or
    // one line saying why there is none. `output_differs`: the outputs differ
    // (not a crash or a hang), so traces that agree mean the printing differs.
    // `cpu`: the processor-time limit of the run reported, which its rerun gets too.
    void report(std::ostream& out, const std::string& input, bool output_differs, std::size_t output_cap,
                std::chrono::milliseconds cpu);

    // On a named edge case whose output agrees: a note with the first parting
    // step where the runs part, or naming the line of a trace that cannot be
    // read (once), else nothing. Never a note for a command without a trace.
    void note(std::ostream& out, const std::string& label, const std::string& input, std::size_t output_cap,
              std::chrono::milliseconds cpu);

private:
    struct Compared;
    Compared compare(const std::string& input, std::size_t output_cap, std::chrono::milliseconds cpu);
    void keep(const Compared& c, const std::string& input) const;

    std::string deliverable_;
    std::string traced_;  // the collection's traced program, or "" when absent
    std::vector<std::string> command_;
    Limits learner_;
    Environment environment_;
    std::string trace_out_;
    Sandbox& sandbox_;
    bool silent_ = false;       // the command wrote no trace on its first traced rerun
    bool tried_ = false;        // it has had its first traced rerun
    bool unreadable_ = false;   // a note named a trace that cannot be read
    std::size_t notes_ = 0;     // notes written
    static constexpr std::size_t kMostNotes = 3;
};

}  // namespace exercise_check

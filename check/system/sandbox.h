// The sandbox that every run of the learner's command goes through, set up
// once per check of one deliverable and reused by each of its runs.
//
// On Linux, where bubblewrap (`bwrap`) is installed and may make namespaces,
// the check starts one sandbox: no network, a read-only view of the system's
// program folders, the Python interpreter the command runs (its first word
// where that is one, else that of .py solutions) with its installation, the
// folder of the judge's own exercise_trace module that the runs' PYTHONPATH
// names, and the learner's folder (at its own path, the runs'
// working folder; the files the command names by path, where they lie outside
// it, are visible too, each file alone), a private writable /tmp, and one
// writable folder of the check's own for the files the judge reads back (the
// trace). Inside it runs a small run server, this program started again
// (serve_runs), which starts each run in a user, a process and a mount
// namespace of its own (with a /proc of its own), so that nothing a run does
// (kill -9 -1, ptrace) reaches the server or outlives the run. The
// checker still feeds and reads the run's pipes and watches its use through
// /proc, where the run's processes have ids of this process's namespace.
//
// Elsewhere (Windows: each run in a job object only; other systems) and with
// `--sandbox off` the runs go straight to run_command, and the report's first
// line says so. The collection's own program never runs in the sandbox.

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "check/system/process.h"

namespace exercise_check {

enum class SandboxMode { automatic, on, off };

// "auto", "on", "off" read into `mode`; false for anything else.
inline bool sandbox_mode_from(const std::string& text, SandboxMode& mode) {
    if (text == "auto")
        mode = SandboxMode::automatic;
    else if (text == "on")
        mode = SandboxMode::on;
    else if (text == "off")
        mode = SandboxMode::off;
    else
        return false;
    return true;
}

struct SandboxSetup {
    SandboxMode mode = SandboxMode::automatic;
    std::string folder;           // the learner's folder; "" for the current one
    std::string python = "python3";  // the interpreter of .py solutions (a path, or searched on PATH)
    std::string self;             // this program's own path
    std::vector<std::string> command;  // the learner's: the files it names are visible too
    std::string trace_module;     // the folder of the trace module (limits.h), shown read-only; "" for none
};

class Sandbox {
   public:
    // Sets the sandbox up, or notes why it cannot be. Throws Fatal when the
    // mode is `on` and it cannot: the message says why, in one line.
    explicit Sandbox(const SandboxSetup& setup);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    bool isolated() const;

    // The first line of every report: "isolated: no network, read-only files,
    // own processes", or "not isolated: " and why.
    const std::string& line() const;

    // run_command, in the sandbox where there is one. Throws Fatal when the
    // sandbox itself failed during the check.
    Outcome run(const std::vector<std::string>& argv, const std::string& input, const Limits& limits,
                const Environment& environment = {});

    // A new empty file that a run may write and this process read back after
    // it, its name starting with `prefix`; "" when none could be made.
    std::string new_run_file(const std::string& prefix);

    struct State;

   private:
    std::unique_ptr<State> state_;
};

// The option that starts this program as a sandbox's run server: hidden.
inline constexpr const char* kServeRunsOption = "--serve-runs";

// The run server's main: `exercise_check --serve-runs FD`. Returns the exit status.
int serve_runs(int argc, char** argv);

}  // namespace exercise_check

// Starting a command on given standard input, the POSIX way, and collecting
// what it does: its output (up to a cap), its exit, a crash, or a hang that the
// time limit ends. Whatever the command does (never read, close its streams,
// write without end, leave children behind), the caller gets a result in time.

#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace exercise_check {

struct Outcome {
    std::string out;             // standard output, at most the cap
    std::string err;             // standard error, at most kErrorBytes
    int exit_status = -1;        // the exit code when the command exited
    int signal = 0;              // the signal that ended it, or 0
    bool timed_out = false;      // killed when the time limit ran out
    bool output_capped = false;  // killed for writing more than the cap
    bool held_output = false;    // it ended, but a process it left held its output open
    bool interrupted = false;    // stopped because the checker got SIGINT or SIGTERM
    std::chrono::nanoseconds elapsed{0};  // from the start until it ended (or was stopped)
    std::string start_error;     // the command could not be started: why

    bool exited_cleanly() const {
        return start_error.empty() && !timed_out && !output_capped && !interrupted && signal == 0;
    }
};

// How long output is still read after the command ended, from processes it left.
inline constexpr std::chrono::milliseconds kHeldGrace{250};

// Standard error is kept for reports only; more of it is read and dropped.
inline constexpr std::size_t kErrorBytes = 16 * 1024;

// Runs argv[0] (searched on PATH when it has no '/') with argv[1...] in its own
// process group, feeds it `input`, closes its standard input, and waits until
// it ends or `limit` runs out; then every process it started is ended (see
// process_tree.h). A command that ended while a process it left keeps its
// output open is judged on what was written until a moment after its end
// (kHeldGrace); the holder is ended. SIGPIPE is ignored from the first call
// on, so that a command that stops reading its input cannot end the caller.
Outcome run_command(const std::vector<std::string>& argv, const std::string& input,
                    std::chrono::milliseconds limit, std::size_t output_cap);

// The name of a signal, "SIGSEGV", or "signal 42".
std::string signal_name(int signal);

}  // namespace exercise_check

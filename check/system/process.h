// Running one command: the checker's only tie to the system it runs on. A run
// gets its standard input, a few variables added to the environment, and its
// limits; it comes back with what it wrote, how it ended, and what it used.
// Whatever the command does (never read, close its streams, write without end,
// allocate without end, start processes without end, leave children behind),
// the caller gets an outcome in time, and no process of the run outlives it.
//
// One implementation per system (process_posix.cpp, process_windows.cpp, and
// process_web.cpp for the judge's module in the practice page); the rest of
// check/ never asks which system it is on.

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace exercise_check {

// What one run may use. A zero is "no limit" except for `wall` and
// `output_cap`, which every run has.
struct Limits {
    std::chrono::milliseconds wall{0};  // from the start; for a timed run, the backstop
    std::chrono::milliseconds cpu{0};   // processor time (user + system) of all the run's processes
    std::size_t output_cap = 0;         // bytes of standard output; past them the run is ended
    std::uint64_t memory = 0;           // bytes of resident memory, summed over the run's processes
    unsigned processes = 0;             // tasks (processes and threads) alive at once
    std::uint64_t file_size = 0;        // the largest file the run may write
    std::uint64_t stack = 0;            // bytes the main thread's stack may grow to (POSIX); 0: the checker's own
    bool no_core_files = false;
};

// A run limited by wall time and output only, as the collection's own program is.
inline Limits wall_limit(std::chrono::milliseconds wall, std::size_t output_cap) {
    Limits limits;
    limits.wall = wall;
    limits.output_cap = output_cap;
    return limits;
}

// Variables added to (or replacing those of) the checker's environment.
using Environment = std::vector<std::pair<std::string, std::string>>;

struct Outcome {
    std::string out;             // standard output, at most the cap
    std::string err;             // standard error, at most kErrorBytes
    int exit_status = -1;        // the exit code when the command exited
    int signal = 0;              // the POSIX signal that ended it, or 0
    std::uint32_t exception = 0; // Windows: the exception status that ended it (0xC0000005), or 0
    bool timed_out = false;      // ended by the wall or the processor-time limit
    bool cpu_limit_hit = false;  // ... and it was the processor-time limit
    bool output_capped = false;  // ended for writing more than the cap
    bool memory_exceeded = false;       // ended for using more than the memory limit
    bool too_many_processes = false;    // ended for running more tasks than allowed
    bool file_size_exceeded = false;    // a file it wrote reached the file-size limit
    bool held_output = false;    // it ended, but a process it left held its output open
    bool interrupted = false;    // stopped because the checker was interrupted
    std::chrono::nanoseconds elapsed{0};  // wall time, from the start until it ended (or was stopped)
    std::chrono::nanoseconds cpu{0};      // processor time of the run's processes
    bool cpu_measured = false;   // false where the system gives no processor time: use `elapsed`
    std::uint64_t peak_memory = 0;        // the largest sum of resident memory seen, bytes
    std::string start_error;     // the command could not be started: why
    std::string fault;           // where a run is no process (the page): the runtime's words for
                                 // the error that ended it, "ZeroDivisionError, line 7"

    bool exited_cleanly() const {
        return start_error.empty() && !timed_out && !output_capped && !interrupted && signal == 0 &&
               exception == 0 && fault.empty() && !memory_exceeded && !too_many_processes && !file_size_exceeded;
    }
    // The time that counts against a limit: processor time where it was measured.
    std::chrono::nanoseconds counted_time() const { return cpu_measured ? cpu : elapsed; }
};

// How long output is still read after the command ended, from processes it left.
inline constexpr std::chrono::milliseconds kHeldGrace{250};

// Standard error is kept for reports only; more of it is read and dropped.
inline constexpr std::size_t kErrorBytes = 16 * 1024;

// Runs argv[0] (searched on PATH when it holds no path separator) with
// argv[1...], feeds it `input`, closes its standard input, and waits until it
// ends or a limit ends it; then every process it started is ended. A command
// that ended while a process it left keeps its output open is judged on what
// was written until a moment after its end (kHeldGrace); the holder is ended.
Outcome run_command(const std::vector<std::string>& argv, const std::string& input, const Limits& limits,
                    const Environment& environment = {});

// Called once, first: takes charge of the run's descendants where the system
// allows, and notes an interruption (SIGINT, SIGTERM; Ctrl+C, Ctrl+Break)
// instead of ending at once, so that the run in progress is ended first.
void prepare_runs();

// The interruption noted since prepare_runs (a signal number), or 0.
int interruption();

// "SIGINT", or the console event's name.
std::string interruption_name(int interruption);

// Ends the checker the way the interruption would have, after the runs are ended.
[[noreturn]] void end_by_interruption(int interruption);

// The name of a POSIX signal, "SIGSEGV", or "signal 42".
std::string signal_name(int signal);

// Where the runner cannot give a run the stack of Limits::stack (Windows, whose
// executables carry their stack's size from the link), a line that says so for
// a report of a crash; "" where it can.
std::string stack_note();

}  // namespace exercise_check

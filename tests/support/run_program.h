// Test support: runs a built program of the collection on given standard-input
// bytes and collects what it wrote, with a time limit that kills a runaway run.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
    std::string out;          // standard output, byte for byte
    std::string err;          // standard error, byte for byte
    int exit_status = -1;     // the exit code, or 128 + signal when a signal ended the run
    bool timed_out = false;   // the time limit ran out and the program was killed
};

// Default limit: generous, so a slow, loaded machine or a sanitizer build never
// trips it; it is there to stop a hang, not to measure speed.
inline constexpr std::chrono::seconds kDefaultLimit{120};

// Starts `path` with no arguments, feeds it `input` on standard input, then
// closes standard input and waits until it ends or `limit` runs out.
RunResult run_program(const std::string& path, const std::string& input,
                      std::chrono::milliseconds limit = kDefaultLimit);

// Where the program's standard output goes: a pipe the run collects (the
// default); /dev/full, where every write fails with ENOSPC; nowhere, the
// descriptor closed, so that every write fails with EBADF; or a pipe whose
// reading end is closed, where a write raises SIGPIPE or fails with EPIPE.
enum class StandardOutput { pipe, dev_full, closed, broken_pipe };

// A resource limit for RunOptions that stands for RLIM_INFINITY.
inline constexpr std::uint64_t kUnlimited = UINT64_MAX;

// How a run is started. The limits are set in the child before it starts the
// program (soft and hard limit alike for the address space; the soft limit of
// the stack, which the program itself reads); empty leaves the test's own.
struct RunOptions {
    StandardOutput standard_output = StandardOutput::pipe;
    std::optional<std::uint64_t> address_space_bytes;  // RLIMIT_AS
    std::optional<std::uint64_t> stack_bytes;          // RLIMIT_STACK
    bool default_sigpipe = false;                      // SIGPIPE at its default action instead of ignored
    std::chrono::milliseconds limit = kDefaultLimit;
};

// The same run as above, started as `options` say. SIGPIPE is ignored in the
// program, as in every run of run_program, unless the options say otherwise.
RunResult run_program(const std::string& path, const std::string& input, const RunOptions& options);

// Full path of a program built in this build tree's bin/ directory.
std::string program_path(const std::string& deliverable);

// One case of a dialogue table: what it shows, the exact input, the exact output.
struct Case {
    std::string label;
    std::string input;
    std::string expected;
};

// Runs every case of the table against the program and checks, for each, the
// exact output, exit status 0, an empty standard error (so any sanitizer report
// fails) and an end inside the time limit. Failures name the case's label.
void expect_dialogues(const std::string& deliverable, const std::vector<Case>& cases);

// The same checks for one run whose output is compared by the caller; returns the run.
RunResult run_clean(const std::string& deliverable, const std::string& input,
                    std::chrono::milliseconds limit = kDefaultLimit);

// The lines of a program's output, without their line ends; text after the last
// line end, if any, is the last element.
std::vector<std::string> split_lines(const std::string& text);

// The figure of a line whose other parts are fixed: the number n when `text` is
// exactly before + n + after (n written in decimal digits), otherwise -1. For
// refusals whose figure follows the build, such as the depth a stack holds.
long long figure_between(const std::string& text, const std::string& before, const std::string& after);

}  // namespace testing_support

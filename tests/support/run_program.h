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
    std::string line_end_fault;  // with CR LF line ends expected: where a line end lacked its CR
};

// Default limit: generous, so a slow, loaded machine or a sanitizer build never
// trips it; it is there to stop a hang, not to measure speed.
inline constexpr std::chrono::seconds kDefaultLimit{120};

// Starts `path` with no arguments, feeds it `input` on standard input, then
// closes standard input and waits until it ends or `limit` runs out.
RunResult run_program(const std::string& path, const std::string& input,
                      std::chrono::milliseconds limit = kDefaultLimit);

// The same with arguments: command[0] is started and given the rest.
RunResult run_command(const std::vector<std::string>& command, const std::string& input,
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

// The runs above, started as `options` say. SIGPIPE is ignored in the program,
// as in every run, unless the options say otherwise.
RunResult run_program(const std::string& path, const std::string& input, const RunOptions& options);
RunResult run_command(const std::vector<std::string>& command, const std::string& input,
                      const RunOptions& options);

// The build under test. CTest sets these per build; without them the programs
// are those of this build tree's bin/, started directly.
//   EXERCISE_BIN_DIR           folder of the programs
//   EXERCISE_LAUNCHER          a program that starts each one, given its path (wine, node)
//   EXERCISE_SUFFIX            appended to the deliverable's name (".exe", ".js")
//   EXERCISE_NEWLINE           "crlf": each "\n" of standard output arrives as "\r\n"
//   EXERCISE_RETRY_ON_TIMEOUT  "1": a run that ran out of time is started once more,
//                              for a launcher that can stall on its own
//   EXERCISE_EXACT_OUTPUT      "1": the build's standard library is the one the tables
//                              were written with, so dialogues must match byte for byte
//   EXERCISE_LAUNCH_FAILURE    the words in which the launcher says that it could
//                              not start the program; such a run is started once more
std::string program_path(const std::string& deliverable);

// Runs a deliverable of the build under test, through its launcher. With CR LF
// line ends each "\r\n" of the output becomes "\n" again, and a "\n" without
// its "\r" is recorded in line_end_fault, so the result reads as a native run's.
// A run that ran out of time, or that the launcher could not start, is started
// once more where the environment allows it, and says so on standard output;
// the second run's result is the result.
RunResult run_deliverable(const std::string& deliverable, const std::string& input,
                          std::chrono::milliseconds limit = kDefaultLimit);
RunResult run_deliverable(const std::string& deliverable, const std::string& input,
                          const RunOptions& options);

// Turns text-mode line ends back into "\n": each "\r\n" becomes "\n", and the
// first "\n" without a "\r" before it is described in `fault` (left empty when
// there is none). A "\r" of the program's own stays, so the mapping is exact.
std::string from_crlf(const std::string& text, std::string& fault);

// Whether the build under test has the text-mode standard streams of Windows
// (EXERCISE_NEWLINE=crlf): output writes each "\n" as "\r\n"; input reads
// "\r\n" as "\n" and ends at a byte 0x1A, as if nothing followed it.
bool text_mode_streams();

// Width in bits of std::size_t in the build under test: 32 for i686 and wasm32
// builds, 64 for x86_64 ones, read from the header of the deliverable's program
// file (ELF or PE; a .js program is wasm32). Refusal lines that name the memory
// budget differ between the two, since a 32-bit target gets a smaller budget.
int target_bits(const std::string& deliverable);

// `wide` when the build under test is a 64-bit one, `narrow` when it is 32-bit.
std::string by_target(const std::string& deliverable, const std::string& wide, const std::string& narrow);

// One case of a dialogue table: what it shows, the exact input, the exact output.
struct Case {
    std::string label;
    std::string input;
    std::string expected;
};

// Runs every case of the table against the program and checks, for each, that
// the output is one its dialogue allows (allowed_output::allowed: the exact
// bytes, but where the dialogue leaves an order or a figure open), exit status
// 0, an empty standard error (so any sanitizer report fails), an end inside the
// time limit and, where the build writes CR LF, every line end in that form.
// Failures name the case's label.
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

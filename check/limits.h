// The limits of one run of the learner's command, and the rules of the options
// that set them. The collection's own program is limited by wall time and
// output only (Judge); every run of the learner's command gets all of these:
//
//   processor time  --time-limit (default 10 s), user + system time of all the
//                   run's processes; on the small cases --time-factor times the
//                   collection's own time on the case, at least 1 s (and at most
//                   --time-limit), so that a hang costs a second there; wall time
//                   three times as long is a backstop for a command that waits
//                   instead of working;
//   memory          --memory-limit (default 1024 MiB; 0: none), the resident
//                   memory of the run's processes, summed;
//   processes       --max-processes (default 32), processes and threads alive at once;
//   files           no file the run writes grows past 64 MiB; no core files;
//   stack           as large as the memory limit (POSIX), so that a recursion
//                   that fits in memory runs; without a memory limit, 1024 MiB
//                   (kStackWithoutMemoryLimitMiB);
//   output          1 MiB plus 64 times the collection's output.
//
// and PYTHONPATH with the folder of the trace module (learner_environment).

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "check/options.h"
#include "check/system/process.h"

namespace exercise_check {

inline constexpr std::uint64_t kLeastMemoryMiB = 64;
inline constexpr std::uint64_t kMostMemoryMiB = 65536;
inline constexpr unsigned kMostProcesses = 4096;
inline constexpr std::uint64_t kFileSizeLimit = std::uint64_t{64} << 20;
inline constexpr int kWallBackstop = 3;  // the wall limit, in times the processor-time limit
// The stack of a run without a memory limit: that of the default limit, finite so
// that a recursion without end still ends before it takes the machine's memory.
inline constexpr std::uint64_t kStackWithoutMemoryLimitMiB = 1024;

// What the candidate may write on an input: far above the collection's own output.
inline std::size_t output_cap_for(const std::string& reference_output) {
    return (std::size_t{1} << 20) + 64 * reference_output.size();
}

// --memory-limit's value, or a Fatal that says what it takes.
std::uint64_t memory_limit_from(const std::string& text);

// --max-processes's value, or a Fatal that says what it takes.
unsigned max_processes_from(const std::string& text);

// The rules between options, checked once they are all read: a memory limit
// below twice --scale-memory would be spent on the scale tier's own tables.
void check_limits(const Options& o);

// The limits of a run of the learner's command, with `cpu` of processor time.
Limits learner_limits(const Options& o, std::chrono::milliseconds cpu, std::size_t output_cap);

// The folder of the learner's trace module that this checker reads
// (exercise_trace.py): <prefix>/include/exercise beside an installed
// <prefix>/bin/exercise_check; in a build tree, include/exercise of the source
// folder that exercise_check.source beside the checker names; "" when neither has it.
std::string trace_module_folder(const std::string& self);

// The variables of every run of the learner's command: PYTHONPATH with the
// trace module's folder first, then the learner's own, so that `import
// exercise_trace` works in a Python solution without a setting of its own.
Environment learner_environment(const Options& o);

// The time limit of the options, in milliseconds.
std::chrono::milliseconds time_limit_of(const Options& o);

// The least processor-time limit of a small case.
inline constexpr std::chrono::milliseconds kLeastCaseLimit{1000};

// The limit of a run on a small case on which the collection's program took
// `reference`: --time-factor times that, at least kLeastCaseLimit, at most
// --time-limit. A run stopped there took more than the factor allows, as the
// rule of too slow has it (timing.h).
std::chrono::milliseconds case_limit(const Options& o, std::chrono::nanoseconds reference);

// "10 s", "0.3 s": the time limit as the user gave it.
std::string time_limit_text(const Options& o);

}  // namespace exercise_check

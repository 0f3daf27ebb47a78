// What the processes of one run use while it runs: processor time, resident
// memory and tasks, read at each poll of the runner (POSIX-internal).
//
// On Linux the run's processes are found in /proc without a look at every
// process of the system: process ids are handed out in rising order (wrapping
// at pid_max), and /proc/loadavg names the last one, so each look reads only
// the ids handed out since the previous look and keeps those whose parent is a
// process of the run (or this one) or that are in the run's process group. A
// process is looked at once when it appears and then at every poll until it is
// gone. A look costs a few reads of /proc per process of the run.
//
// Processor time is user + system of the living (and not yet reaped) processes,
// each with the time of the children it waited for, plus that of the run's
// processes this one reaped; so the time of short-lived children counts. The
// memory is the sum of the resident sets; the peak is the largest sum seen, or
// a process's own high-water mark where that is larger.
//
// Elsewhere (no /proc) nothing is measured while the run runs: live() is false.

#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace exercise_check {

struct Usage {
    std::chrono::nanoseconds cpu{0};  // processor time of the run so far
    std::uint64_t memory = 0;         // resident bytes of the run's processes at the last look
    std::uint64_t peak = 0;           // the largest resident figure seen
    unsigned tasks = 0;               // processes and threads alive at the last look
};

class UsageWatch {
   public:
    // Made just before the run's process is started: notes the last process id
    // handed out, and this process's own resident size (see reaped()).
    UsageWatch();

    // Whether the running processes can be measured here.
    bool live() const { return live_; }

    // The run's first process, which leads its process group, and the process
    // its orphans are handed to: this one, or the first process of a sandboxed
    // run's own process namespace.
    void started(pid_t leader, pid_t reaper);

    // Looks at the run's processes now.
    const Usage& look();

    // The leader was reaped, with these figures (wait4).
    void reaped(const rusage& leader);

    const Usage& usage() const { return usage_; }

   private:
    struct Process {
        pid_t pid;
        std::chrono::nanoseconds cpu{0};  // its time and that of the children it waited for
    };
    // What follows the process ids exists on Linux only.
    bool live_ = false;
    pid_t leader_ = -1;
    [[maybe_unused]] pid_t reaper_ = -1;
    [[maybe_unused]] pid_t self_ = -1;
    [[maybe_unused]] long long last_seen_ = -1;  // the last process id looked at; -1: ids cannot be followed
    [[maybe_unused]] long long pid_max_ = 0;
    [[maybe_unused]] std::uint64_t own_resident_ = 0;
    std::chrono::nanoseconds banked_{0};  // the time of processes this one reaped
    std::vector<Process> processes_;      // the run's processes, as last seen
    Usage usage_;
};

}  // namespace exercise_check

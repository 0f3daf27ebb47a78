// The POSIX runner's parts, shared by its two ways of starting a run (POSIX-
// internal): as a child of the checker (process_posix.cpp), or by the run
// server of a sandbox (sandbox_linux.cpp). Either way the checker itself feeds
// and reads the run's pipes, watches its use through /proc (process_usage.h)
// and decides when it ends; only the start, the wait and the end differ.

#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "check/system/process.h"

namespace exercise_check {

// How the processes of one run are started, waited for and ended.
class Launcher {
   public:
    virtual ~Launcher() = default;

    struct Started {
        pid_t leader = -1;  // the run's first process, leader of its group, as this process sees it
        pid_t reaper = -1;  // the process that its orphans are handed to
        std::string error;  // it could not be started: why ("cannot fork: ...")
        int exec_error = 0; // the errno of the exec that failed, or 0
    };

    // Starts argv (searched on PATH) in the environment envp, its standard
    // streams on in, out and err; returns once the exec has succeeded or failed.
    virtual Started start(const std::vector<char*>& argv, char** envp, int in, int out, int err,
                          const Limits& limits) = 0;

    // A descriptor that becomes readable when the leader may have ended, or -1.
    virtual int ended_fd() const { return -1; }

    // Without waiting: true once the leader has ended, with its wait status and use.
    virtual bool ended(int& status, rusage& used) = 0;

    // Ends every process of the run and returns once they are gone. Unless
    // `leader_ended`, the leader's wait status and use go to status and used.
    virtual void end(bool leader_ended, int* status, rusage* used) = 0;
};

// run_command with the processes started by `launcher`.
Outcome run_launched(Launcher& launcher, const std::vector<std::string>& argv, const std::string& input,
                     const Limits& limits, const Environment& environment);

// The run's own process between fork and exec (async-signal-safe calls only):
// its group, signals, limits and streams set up, then argv executed. When the
// exec fails its errno is written to `report` and the process ends with 127.
[[noreturn]] void become(const std::vector<char*>& argv, char** envp, int in, int out, int err, int report,
                         const Limits& limits);

}  // namespace exercise_check

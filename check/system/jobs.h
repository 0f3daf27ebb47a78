// The checker's own jobs, side by side: the checks of a folder or a class, each
// a process of this program (batch.h), at most so many at once. A job gets the
// checker's environment and working folder and no standard input; what it
// reports it writes to a file of its own, so that nothing is read from it here
// while it runs. An interruption of the checker (SIGINT, SIGTERM; Ctrl+C) is
// passed on to the jobs running, which end their own runs as a check alone
// does, and they are waited for.
//
// One implementation per system (jobs_posix.cpp, jobs_windows.cpp), with no
// threads.

#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace exercise_check {

// How a job ended: its exit status, or why there is none.
struct JobEnd {
    int exit_status = -1;  // when it exited
    std::string how;       // empty when it exited; else "was ended by SIGSEGV", "could not be started: ..."
};

// Starts commands[k] (argv[0] a path) in the order given, at most `at_once` of
// them running at a time, and calls `ended(k, end)` as each ends, in the order
// they end. Returns false when the checker was interrupted (the jobs running
// then were given the interruption and waited for; no other was started).
bool run_side_by_side(const std::vector<std::vector<std::string>>& commands, unsigned at_once,
                      const std::function<void(std::size_t, const JobEnd&)>& ended);

// The processors this system offers (at least 1).
unsigned processor_count();

// The most jobs that run_side_by_side runs at once here.
unsigned most_jobs_at_once();

}  // namespace exercise_check

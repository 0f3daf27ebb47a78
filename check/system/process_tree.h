// The process tree of the commands the checker starts: every run gets a process
// group of its own, and when the run ends, however it ends, every process it
// started is ended and reaped, so that nothing of the learner's outlives the run.
//
// On Linux the checker makes itself the subreaper of its descendants
// (PR_SET_CHILD_SUBREAPER): a process whose parent ended is handed to the
// checker rather than to init, so one that left the group (setsid) is still
// found, as a child of the checker, after the run's own process has ended.
// Elsewhere the group alone is ended; a descendant that left it is out of reach.
//
// SIGINT and SIGTERM to the checker end the run in progress the same way: the
// handler only notes the signal; the runner sees it, ends the tree and the
// checker then ends by the same signal.

#pragma once

#include <sys/resource.h>
#include <sys/types.h>

namespace exercise_check {

// Makes this process the subreaper of its descendants where the system has one,
// and notes SIGINT and SIGTERM instead of ending at once. Called once, first.
void take_charge_of_descendants();

// Whether this process is the subreaper of its descendants.
bool is_subreaper();

// The signal (SIGINT or SIGTERM) noted since take_charge_of_descendants, or 0.
int interruption();

// Ends the process group `group` and, when this process is a subreaper, every
// other process it has come to parent, repeatedly until none is left; reaps
// them all. `leader` (the run's own process, the group's leader) is reaped too
// unless `leader_reaped`; its wait status goes to `status` then, and what it
// used to `usage` when that is given.
void end_tree(pid_t leader, bool leader_reaped, int* status, rusage* usage = nullptr);

// A process of the checker's own that lives across runs (a sandbox's run
// server): never ended by end_tree while it is spared.
void spare(pid_t pid);
void unspare(pid_t pid);

// Ends this process by `signal`, the default way, after the runs are ended.
[[noreturn]] void end_by(int signal);

}  // namespace exercise_check

// The checker's jobs on POSIX: each started with posix_spawn in the checker's
// own process group (so that Ctrl+C at a terminal reaches every job, as it
// reaches a check alone), reaped by polling, a signal noted by the checker
// passed on to each job still running.

#include "check/system/jobs.h"

#include "check/system/process.h"
#include "check/system/process_tree.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace exercise_check {
namespace {

JobEnd end_of(int status) {
    JobEnd end;
    if (WIFEXITED(status))
        end.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.how = "was ended by " + signal_name(WTERMSIG(status));
    else
        end.how = "ended in an unknown way";
    return end;
}

pid_t start(const std::vector<std::string>& command, std::string& error) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int code = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) {
        error = "could not be started: " + std::string(std::strerror(code));
        return -1;
    }
    return pid;
}

}  // namespace

bool run_side_by_side(const std::vector<std::vector<std::string>>& commands, unsigned at_once,
                      const std::function<void(std::size_t, const JobEnd&)>& ended) {
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    if (at_once == 0) at_once = 1;
    while (next < commands.size() || !running.empty()) {
        if (interruption()) {
            for (const auto& job : running) kill(job.first, interruption());
            for (const auto& job : running) {
                int status = 0;
                while (waitpid(job.first, &status, 0) < 0 && errno == EINTR) {
                }
            }
            return false;
        }
        while (next < commands.size() && running.size() < at_once) {
            std::string error;
            const pid_t pid = start(commands[next], error);
            if (pid < 0) {
                JobEnd end;
                end.how = error;
                ended(next++, end);
                continue;
            }
            running[pid] = next++;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            // A process that is no job of these: one of a job's descendants, left to
            // this subreaper by a job that ended without ending it.
            const auto job = running.find(pid);
            if (job == running.end()) continue;
            const std::size_t index = job->second;
            running.erase(job);
            ended(index, end_of(status));
            continue;
        }
        if (pid < 0 && errno == ECHILD) {
            // Reaped elsewhere, which nothing here does: each is said to have ended unseen.
            for (const auto& job : running) ended(job.second, JobEnd{-1, "ended unseen"});
            running.clear();
            continue;
        }
        poll(nullptr, 0, 20);
    }
    return true;
}

unsigned processor_count() {
    const long long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<unsigned>(count) : 1u;
}

unsigned most_jobs_at_once() { return 4096; }

}  // namespace exercise_check

#include "check/system/process_tree.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace exercise_check {
namespace {

volatile sig_atomic_t noted_signal = 0;
bool subreaper = false;

std::mutex spared_lock;
std::vector<pid_t> spared;

bool is_spared(pid_t pid) {
    const std::lock_guard<std::mutex> hold(spared_lock);
    return std::find(spared.begin(), spared.end(), pid) != spared.end();
}

extern "C" void note_signal(int number) { noted_signal = number; }

void reap(pid_t pid, int* status, rusage* usage = nullptr) {
    while (wait4(pid, status, 0, usage) < 0 && errno == EINTR) {
    }
}

// The processes whose parent this process is: from the kernel's list of the
// children of this (single-threaded) process, or else from every /proc/<pid>/stat.
std::vector<pid_t> own_children() {
    std::vector<pid_t> children;
    const std::string self = std::to_string(getpid());
    std::ifstream list("/proc/self/task/" + self + "/children");
    if (list) {
        for (long long pid = 0; list >> pid;) children.push_back(static_cast<pid_t>(pid));
        return children;
    }
    DIR* proc = opendir("/proc");
    if (!proc) return children;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string text;
        std::getline(stat, text);
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        const std::size_t ppid_at = text.find(' ', close + 2);
        if (ppid_at == std::string::npos) continue;
        if (std::strtoll(text.c_str() + ppid_at + 1, nullptr, 10) == getpid())
            children.push_back(static_cast<pid_t>(std::strtoll(name.c_str(), nullptr, 10)));
    }
    closedir(proc);
    return children;
}

}  // namespace

void take_charge_of_descendants() {
#if defined(__linux__) && defined(PR_SET_CHILD_SUBREAPER)
    subreaper = prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
#endif
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait in progress returns, and the runner looks
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool is_subreaper() { return subreaper; }

int interruption() { return noted_signal; }

void end_tree(pid_t leader, bool leader_reaped, int* status, rusage* usage) {
    kill(-leader, SIGKILL);
    if (!leader_reaped) reap(leader, status, usage);
    if (!subreaper) return;
    // A process ended here hands its own children to this one: look again until
    // a look finds none. Each round ends at least the processes it found, so a
    // tree of any depth is gone after as many rounds as it is deep.
    for (;;) {
        std::vector<pid_t> children = own_children();
        children.erase(std::remove_if(children.begin(), children.end(), is_spared), children.end());
        if (children.empty()) break;
        for (pid_t child : children) {
            kill(-child, SIGKILL);  // the group a setsid left behind it, if it leads one
            kill(child, SIGKILL);
        }
        for (pid_t child : children) reap(child, nullptr);
    }
}

void spare(pid_t pid) {
    const std::lock_guard<std::mutex> hold(spared_lock);
    spared.push_back(pid);
}

void unspare(pid_t pid) {
    const std::lock_guard<std::mutex> hold(spared_lock);
    spared.erase(std::remove(spared.begin(), spared.end(), pid), spared.end());
}

void end_by(int number) {
    signal(number, SIG_DFL);
    raise(number);
    _exit(128 + number);
}

}  // namespace exercise_check

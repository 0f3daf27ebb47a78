// The POSIX runner: each run in its own process group, fed and read through
// non-blocking pipes in one poll loop; the tree of processes it started is
// ended after it (process_tree.h). The loop is the same for a run started in a
// sandbox (process_posix.h, sandbox_linux.cpp).

#include "check/system/process.h"

#include "check/system/process_posix.h"
#include "check/system/process_tree.h"
#include "check/system/process_usage.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace exercise_check {
namespace {

using Clock = std::chrono::steady_clock;

// How often the run's use of the system is looked at (process_usage.h).
constexpr std::chrono::milliseconds kLookEvery{20};

// A pipe whose ends are closed on exec and never block the parent.
bool make_pipe(int ends[2]) {
    if (pipe(ends) != 0) return false;
    for (int k = 0; k < 2; ++k) fcntl(ends[k], F_SETFD, FD_CLOEXEC);
    return true;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Reads what fd has now into sink, keeping at most `keep` bytes in it; false at end of file.
bool read_some(int fd, std::string& sink, std::size_t keep, std::size_t& total) {
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return false;
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    total += static_cast<std::size_t>(got);
    if (sink.size() < keep) sink.append(buffer, std::min(static_cast<std::size_t>(got), keep - sink.size()));
    return true;
}

}  // namespace

// Runs in the child between fork and exec: only async-signal-safe calls (and
// getrlimit, as plain a system call as setrlimit).
[[noreturn]] void become(const std::vector<char*>& argv, char** envp, int in, int out, int err, int report,
                         const Limits& limits) {
    setpgid(0, 0);
    // The checker ignores SIGPIPE; the command gets the usual defaults.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (limits.file_size > 0) {
        const rlimit size{static_cast<rlim_t>(limits.file_size), static_cast<rlim_t>(limits.file_size)};
        setrlimit(RLIMIT_FSIZE, &size);
    }
    if (limits.no_core_files) {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
    // A stack as deep as the run's memory, as judges give it, within the hard limit
    // and below the "unlimited" value (whose memory layout would differ).
    rlimit stack{};
    if (limits.stack > 0 && getrlimit(RLIMIT_STACK, &stack) == 0) {
        std::uint64_t bytes = std::min<std::uint64_t>(limits.stack, static_cast<std::uint64_t>(RLIM_INFINITY) - 1);
        if (stack.rlim_max != RLIM_INFINITY) bytes = std::min<std::uint64_t>(bytes, stack.rlim_max);
        stack.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_STACK, &stack);
    }
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    environ = envp;  // the command's environment, built before the fork
    execvp(argv[0], argv.data());
    const int code = errno;
    ssize_t ignored = write(report, &code, sizeof code);
    (void)ignored;
    _exit(127);
}

void prepare_runs() {
    signal(SIGPIPE, SIG_IGN);  // a command that stops reading must not end the checker
    take_charge_of_descendants();
}

std::string interruption_name(int number) { return signal_name(number); }

std::string stack_note() { return ""; }

void end_by_interruption(int number) { end_by(number); }

std::string signal_name(int number) {
    switch (number) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGKILL:
            return "SIGKILL";
        case SIGTERM:
            return "SIGTERM";
        case SIGPIPE:
            return "SIGPIPE";
        case SIGXCPU:
            return "SIGXCPU";
        case SIGXFSZ:
            return "SIGXFSZ";
        default:
            return "signal " + std::to_string(number);
    }
}

namespace {

// The checker's environment with `extra` added or replacing, as "NAME=value" texts.
std::vector<std::string> environment_with(const Environment& extra) {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : extra) replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) entries.push_back(entry);
    }
    for (const auto& [name, value] : extra) entries.push_back(std::string(name).append("=").append(value));
    return entries;
}

// The run as a child of this process, in a process group of its own.
class ChildLauncher : public Launcher {
   public:
    Started start(const std::vector<char*>& argv, char** envp, int in, int out, int err,
                  const Limits& limits) override {
        Started started;
        int report[2];
        if (!make_pipe(report)) {
            started.error = std::string("cannot make a pipe: ") + std::strerror(errno);
            return started;
        }
        const pid_t child = fork();
        if (child == 0) become(argv, envp, in, out, err, report[1], limits);
        close(report[1]);
        if (child < 0) {
            started.error = std::string("cannot fork: ") + std::strerror(errno);
            close(report[0]);
            return started;
        }
        setpgid(child, child);  // also here, so that the group exists whichever runs first
        child_ = child;
        started.leader = child;
        started.reaper = getpid();
        // The exec either succeeds, closing the report pipe, or sends its errno.
        int code = 0;
        ssize_t got = 0;
        do got = read(report[0], &code, sizeof code);
        while (got < 0 && errno == EINTR);
        close(report[0]);
        if (got == static_cast<ssize_t>(sizeof code)) started.exec_error = code;
        return started;
    }

    bool ended(int& status, rusage& used) override { return wait4(child_, &status, WNOHANG, &used) == child_; }

    void end(bool leader_ended, int* status, rusage* used) override {
        end_tree(child_, leader_ended, status, used);
    }

   private:
    pid_t child_ = -1;
};

}  // namespace

Outcome run_command(const std::vector<std::string>& args, const std::string& input, const Limits& limits,
                    const Environment& environment) {
    ChildLauncher launcher;
    return run_launched(launcher, args, input, limits, environment);
}

Outcome run_launched(Launcher& launcher, const std::vector<std::string>& args, const std::string& input,
                     const Limits& limits, const Environment& environment) {
    const std::size_t output_cap = limits.output_cap;
    // Writing to a command that stopped reading must fail, not end this process.
    signal(SIGPIPE, SIG_IGN);
    Outcome outcome;
    if (interruption()) {
        outcome.interrupted = true;
        return outcome;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> entries = environment_with(environment);
    std::vector<char*> envp;
    envp.reserve(entries.size() + 1);
    for (const std::string& e : entries) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int in[2], out[2], err[2];
    if (!make_pipe(in) || !make_pipe(out) || !make_pipe(err)) {
        outcome.start_error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return outcome;
    }
    UsageWatch watch;
    const Clock::time_point start = Clock::now();
    const Launcher::Started started = launcher.start(argv, envp.data(), in[0], out[1], err[1], limits);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!started.error.empty() || started.exec_error != 0) {
        outcome.start_error = !started.error.empty()
                                  ? started.error
                                  : "cannot start " + args[0] + ": " + std::strerror(started.exec_error);
        for (int fd : {in[1], out[0], err[0]}) close(fd);
        if (started.leader > 0) launcher.end(false, nullptr, nullptr);
        return outcome;
    }
    watch.started(started.leader, started.reaper);

    int to_child = in[1], from_out = out[0], from_err = err[0];
    for (int fd : {to_child, from_out, from_err}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (input.empty()) close_fd(to_child);

    // Where processor time cannot be read while the run runs, its limit is one of wall time.
    const bool cpu_live = watch.live();
    std::size_t written = 0, out_total = 0, err_total = 0;
    int status = 0;
    rusage used{};
    bool reaped = false, tree_ended = false;
    const Clock::time_point deadline = start + limits.wall;
    Clock::time_point ended, next_look = start + kLookEvery;
    while (!reaped || from_out >= 0 || from_err >= 0) {
        if (!reaped && launcher.ended(status, used)) {
            reaped = true;
            ended = Clock::now();
            outcome.elapsed = ended - start;
            watch.reaped(used);
        }
        if (interruption()) {
            outcome.interrupted = true;
            break;
        }
        Clock::time_point now = Clock::now();
        if (out_total > output_cap) {
            outcome.output_capped = true;
            break;
        }
        // The limits of use, looked at every kLookEvery, and on the whole run:
        // processes left behind by an ended command count too.
        if (now >= next_look && (!reaped || !tree_ended)) {
            const Usage& usage = watch.look();
            now = Clock::now();
            next_look = now + kLookEvery;
            if (limits.memory > 0 && usage.peak > limits.memory) {
                outcome.memory_exceeded = true;
                break;
            }
            if (limits.processes > 0 && usage.tasks > limits.processes) {
                outcome.too_many_processes = true;
                break;
            }
        }
        if (!reaped && limits.cpu.count() > 0 &&
            (cpu_live ? watch.usage().cpu > limits.cpu : now - start > limits.cpu)) {
            outcome.timed_out = outcome.cpu_limit_hit = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // After its end, the time limit only bounds what is still read from its pipes.
        if (left <= 0) {
            outcome.timed_out = !reaped;
            break;
        }
        // The command has ended and something it left still holds its output: end
        // that, and read what is left in the pipes up to their end.
        if (reaped && !tree_ended && now - ended >= kHeldGrace) {
            outcome.held_output = true;
            launcher.end(true, nullptr, nullptr);
            tree_ended = true;
            close_fd(to_child);
        }
        // Ended, and its output read to the end: nothing is left to wait for.
        if (reaped && from_out < 0 && from_err < 0) break;
        pollfd fds[4];
        nfds_t count = 0;
        if (from_out >= 0) fds[count++] = {from_out, POLLIN, 0};
        if (from_err >= 0) fds[count++] = {from_err, POLLIN, 0};
        if (to_child >= 0) fds[count++] = {to_child, POLLOUT, 0};
        const int ended_fd = reaped ? -1 : launcher.ended_fd();
        if (ended_fd >= 0) fds[count++] = {ended_fd, POLLIN, 0};
        // Until the child is reaped, wake up now and then to look for its end and its use.
        long long wait_ms = count == 0 ? 1 : kLookEvery.count();
        if (!reaped) {
            const auto to_look = std::chrono::duration_cast<std::chrono::milliseconds>(next_look - now).count() + 1;
            wait_ms = std::min<long long>({wait_ms, left, std::max<long long>(to_look, 1)});
        }
        if (poll(fds, count, static_cast<int>(std::max<long long>(wait_ms, 0))) < 0 && errno != EINTR) break;
        for (nfds_t k = 0; k < count; ++k) {
            if (fds[k].revents == 0 || fds[k].fd == ended_fd) continue;
            if (fds[k].fd == to_child) {
                const ssize_t put = write(to_child, input.data() + written, input.size() - written);
                if (put > 0) written += static_cast<std::size_t>(put);
                // A command that closed its input (or never reads it) just gets no more.
                if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                    close_fd(to_child);
            } else if (fds[k].fd == from_out) {
                if (!read_some(from_out, outcome.out, output_cap, out_total)) close_fd(from_out);
            } else if (!read_some(from_err, outcome.err, kErrorBytes, err_total)) {
                close_fd(from_err);
            }
        }
    }
    for (int* fd : {&to_child, &from_out, &from_err}) close_fd(*fd);
    // The last figures of a run ended before its end (that of an ended one is exact).
    if (!reaped) watch.look();
    launcher.end(reaped, &status, &used);
    if (!reaped) {
        outcome.elapsed = Clock::now() - start;
        watch.reaped(used);
    }
    outcome.cpu = watch.usage().cpu;
    outcome.cpu_measured = cpu_live;
    outcome.peak_memory = watch.usage().peak;
    const bool ended_by_checker = outcome.timed_out || outcome.output_capped || outcome.interrupted ||
                                  outcome.memory_exceeded || outcome.too_many_processes;
    if (!ended_by_checker) {
        if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
        outcome.file_size_exceeded = outcome.signal == SIGXFSZ;
    }
    return outcome;
}

}  // namespace exercise_check

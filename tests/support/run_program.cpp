#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace testing_support {
namespace {

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is available on fd into sink; returns false at end of file.
bool drain(int fd, std::string& sink) {
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            sink.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

rlim_t as_rlim(std::uint64_t bytes) { return bytes == kUnlimited ? RLIM_INFINITY : static_cast<rlim_t>(bytes); }

// In the child, before exec: where standard output goes, and the limits.
// Only async-signal-safe calls; a step that fails ends the child with 127.
void prepare_child(const RunOptions& options) {
    if (options.standard_output == StandardOutput::dev_full) {
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(127);
        close(full);
    } else if (options.standard_output == StandardOutput::closed) {
        close(STDOUT_FILENO);
    } else if (options.standard_output == StandardOutput::broken_pipe) {
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) _exit(127);
        close(ends[0]);
        close(ends[1]);
    }
    if (options.default_sigpipe) signal(SIGPIPE, SIG_DFL);
    if (options.address_space_bytes) {
        const rlimit limit{as_rlim(*options.address_space_bytes), as_rlim(*options.address_space_bytes)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (options.stack_bytes) {
        rlimit limit{};
        if (getrlimit(RLIMIT_STACK, &limit) != 0) _exit(127);
        limit.rlim_cur = as_rlim(*options.stack_bytes);
        if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(127);
    }
}

}  // namespace

RunResult run_program(const std::string& path, const std::string& input, std::chrono::milliseconds limit) {
    RunOptions options;
    options.limit = limit;
    return run_program(path, input, options);
}

RunResult run_program(const std::string& path, const std::string& input, const RunOptions& options) {
    const std::chrono::milliseconds limit = options.limit;
    // A program may stop reading early; writing to its closed input must not kill the test.
    signal(SIGPIPE, SIG_IGN);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    pid_t child = fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        prepare_child(options);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    int to_child = in_pipe[1], from_out = out_pipe[0], from_err = err_pipe[0];
    set_nonblocking(to_child);
    set_nonblocking(from_out);
    set_nonblocking(from_err);

    RunResult result;
    std::size_t written = 0;
    if (input.empty()) {
        close(to_child);
        to_child = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (from_out >= 0 || from_err >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(child, SIGKILL);
            break;
        }
        pollfd fds[3];
        nfds_t count = 0;
        if (from_out >= 0) fds[count++] = {from_out, POLLIN, 0};
        if (from_err >= 0) fds[count++] = {from_err, POLLIN, 0};
        if (to_child >= 0) fds[count++] = {to_child, POLLOUT, 0};
        int ready = poll(fds, count, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        for (nfds_t k = 0; ready > 0 && k < count; ++k) {
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == to_child) {
                ssize_t put = write(to_child, input.data() + written, input.size() - written);
                if (put > 0) written += static_cast<std::size_t>(put);
                if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                    close(to_child);
                    to_child = -1;
                }
            } else {
                int& fd = fds[k].fd == from_out ? from_out : from_err;
                if (!drain(fd, fds[k].fd == from_out ? result.out : result.err)) {
                    close(fd);
                    fd = -1;
                }
            }
        }
    }
    for (int fd : {to_child, from_out, from_err})
        if (fd >= 0) close(fd);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string program_path(const std::string& deliverable) { return std::string(PROGRAM_DIR) + "/" + deliverable; }

RunResult run_clean(const std::string& deliverable, const std::string& input, std::chrono::milliseconds limit) {
    RunResult run = run_program(program_path(deliverable), input, limit);
    EXPECT_FALSE(run.timed_out) << deliverable << " did not end within the time limit";
    EXPECT_EQ(run.exit_status, 0) << deliverable << " exit status";
    EXPECT_EQ(run.err, "") << deliverable << " wrote to standard error";
    return run;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

long long figure_between(const std::string& text, const std::string& before, const std::string& after) {
    if (text.size() <= before.size() + after.size() || text.compare(0, before.size(), before) != 0 ||
        text.compare(text.size() - after.size(), after.size(), after) != 0)
        return -1;
    const std::string digits = text.substr(before.size(), text.size() - before.size() - after.size());
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(digits);
}

void expect_dialogues(const std::string& deliverable, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(deliverable + ": " + c.label);
        RunResult run = run_clean(deliverable, c.input);
        EXPECT_EQ(run.out, c.expected);
    }
}

}  // namespace testing_support

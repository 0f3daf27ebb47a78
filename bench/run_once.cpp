// run_once: runs one command with standard input and output redirected and
// reports its wall time and peak resident memory.
//
//   run_once INPUT OUTPUT COMMAND ARGS...
//
// prints "<wall seconds> <peak KiB> <exit status> <system seconds> <user seconds>".
//
// The peak a child reports includes what its process held before it replaced
// itself with the command, so the process that forks must be small: this one
// uses only the C library (and is linked without the C++ one), which keeps it
// far below any program measured. A runner in a large interpreter would add its
// own size to every figure. A command still running after kLimitSeconds is
// killed, so a runaway benchmark cannot stall the whole table.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

constexpr unsigned kLimitSeconds = 900;
pid_t child = 0;

void kill_child(int) { kill(child, SIGKILL); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: run_once INPUT OUTPUT COMMAND ARGS...\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        std::perror("run_once");
        return 2;
    }
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    child = fork();
    if (child == 0) {
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    std::signal(SIGALRM, kill_child);
    alarm(kLimitSeconds);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds =
        static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const double system = static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec * 1e-6;
    const double user = static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec * 1e-6;
    std::printf("%.6f %ld %d %.6f %.6f\n", seconds, usage.ru_maxrss, code, system, user);
    return 0;
}

// windows_runner: the checker's Windows runner on one command, with the limits
// given, printing what came back, for the tests under Wine of what only the
// runner sees (tests/check_wine_test.cpp).
//   windows_runner MEMORY_MIB PROCESSES CPU_MS WALL_MS -- COMMAND [ARGS...]
// prints "memory_exceeded too_many_processes timed_out cpu_limit_hit
// cpu_measured exit=N exception=0xX peak_mib=N" with 0 or 1 for each flag.
//   windows_runner quote ARGS...
// prints the arguments as a line for cmd.exe, each quoted as the replay line is.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/system/files.h"
#include "check/system/process.h"

int main(int argc, char** argv) {
    using namespace exercise_check;
    prepare_runs();
    const std::vector<std::string> args = command_line(argc, argv);
    if (args.size() >= 2 && args[1] == "quote") {
        std::string line;
        for (std::size_t k = 2; k < args.size(); ++k) line += (k > 2 ? " " : "") + shell_quoted(args[k]);
        std::printf("%s\n", line.c_str());
        return 0;
    }
    if (args.size() < 7 || args[5] != "--") return 2;
    Limits limits = wall_limit(std::chrono::milliseconds(std::atoll(args[4].c_str())), 1 << 20);
    limits.memory = std::strtoull(args[1].c_str(), nullptr, 10) << 20;
    limits.processes = static_cast<unsigned>(std::atoi(args[2].c_str()));
    limits.cpu = std::chrono::milliseconds(std::atoll(args[3].c_str()));
    const Outcome o = run_command(std::vector<std::string>(args.begin() + 6, args.end()), "", limits);
    std::printf("%d %d %d %d %d exit=%d exception=0x%08X peak_mib=%llu%s%s\n", o.memory_exceeded,
                o.too_many_processes, o.timed_out, o.cpu_limit_hit, o.cpu_measured, o.exit_status,
                static_cast<unsigned>(o.exception), static_cast<unsigned long long>(o.peak_memory >> 20),
                o.start_error.empty() ? "" : " ", o.start_error.c_str());
    return 0;
}

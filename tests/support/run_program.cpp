/*
 * Starts a program in a child process, feeds its standard input while collecting standard output
 * and standard error, and turns the outcome into test expectations. The run functions all end in
 * the run_command that takes options, where fork, three pipes and one poll loop do the work.
 * run_deliverable builds the command from environment variables, may run it a second time and
 * converts line ends; run_clean adds expectations to that, and expect_dialogues compares the
 * output of each case. Settings are read from the environment at each use. A run leaves SIGPIPE
 * ignored in the test process afterwards.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "rules/allowed_output.h"

namespace testing_support {
namespace {

// Adds the flag to those already set on fd. drain relies on it: on a blocking descriptor its last
// read would wait for more output and stall the poll loop.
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
        // Having nothing more to read for now keeps the descriptor open; a real read error is
        // reported like end of file, so the caller closes it.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// The value of an environment variable, or `fallback` when it is unset or empty.
std::string setting(const char* name, const std::string& fallback = "") {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

rlim_t as_rlim(std::uint64_t bytes) { return bytes == kUnlimited ? RLIM_INFINITY : static_cast<rlim_t>(bytes); }

// In the child, before exec: where standard output goes, and the limits.
// Only async-signal-safe calls; a step that fails ends the child with 127.
void prepare_child(const RunOptions& options) {
    // Each of these cases takes standard output away from the collecting pipe, so the parent sees
    // end of file there and the result's `out` stays empty.
    if (options.standard_output == StandardOutput::dev_full) {
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(127);
        close(full);
    } else if (options.standard_output == StandardOutput::closed) {
        close(STDOUT_FILENO);
    } else if (options.standard_output == StandardOutput::broken_pipe) {
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) _exit(127);
        // With both original ends closed, standard output is the only writer left on a pipe that
        // has no reader.
        close(ends[0]);
        close(ends[1]);
    }
    // An ignored signal stays ignored across exec, so the SIG_IGN set in the parent has to be
    // undone here.
    if (options.default_sigpipe) signal(SIGPIPE, SIG_DFL);
    // Tests whether a limit was given, not its value: a limit of 0 is applied too.
    if (options.address_space_bytes) {
        const rlimit limit{as_rlim(*options.address_space_bytes), as_rlim(*options.address_space_bytes)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (options.stack_bytes) {
        rlimit limit{};
        // Fetches the present limits so that the hard one is kept. A soft limit above it makes
        // setrlimit fail, and the child ends with 127.
        if (getrlimit(RLIMIT_STACK, &limit) != 0) _exit(127);
        limit.rlim_cur = as_rlim(*options.stack_bytes);
        if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(127);
    }
}

RunOptions with_limit(std::chrono::milliseconds limit) {
    RunOptions options;
    options.limit = limit;
    return options;
}

}  // namespace

RunResult run_program(const std::string& path, const std::string& input, std::chrono::milliseconds limit) {
    return run_command({path}, input, with_limit(limit));
}

RunResult run_program(const std::string& path, const std::string& input, const RunOptions& options) {
    return run_command({path}, input, options);
}

RunResult run_command(const std::vector<std::string>& command, const std::string& input,
                      std::chrono::milliseconds limit) {
    return run_command(command, input, with_limit(limit));
}

// Input is written and both outputs are read in the same loop. Writing all the input first could
// deadlock: the program would block on a full output pipe while the test blocks on a full input
// pipe.
RunResult run_command(const std::vector<std::string>& command, const std::string& input, const RunOptions& options) {
    const std::chrono::milliseconds limit = options.limit;
    if (command.empty()) throw std::invalid_argument("run_command: no program to start");
    // Built before the fork: the child only calls what is safe there.
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    // The pointers refer to the strings in `command`, which must stay unchanged until the fork;
    // execv does not write through them.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    // A program may stop reading early; writing to its closed input must not kill the test.
    signal(SIGPIPE, SIG_IGN);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the pipe ends themselves out of the started program. If it inherited the
    // writing end of its own input, it would never see end of file there.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    pid_t child = fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        // Copies made by dup2 do not carry close-on-exec, so these three descriptors survive the
        // exec.
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        // Comes after the dup2 calls, since it may replace the standard output they have just set
        // up.
        prepare_child(options);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream flushes of the
        // test process that the child was copied from.
        _exit(127);
    }
    // The parent gives up the child's ends. Were it to keep the writing ends of the output pipes,
    // the loop below would never see end of file.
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
    // Only the outputs keep the loop going; input still unsent when both have closed is dropped.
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
        // Waits at most a second per round, so 120,000 ms left becomes 1,000; a round with nothing
        // ready just checks the deadline again.
        int ready = poll(fds, count, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        for (nfds_t k = 0; ready > 0 && k < count; ++k) {
            // poll also reports hang-ups and errors that were not asked for, so a pipe closed at
            // the other end is handled below as well.
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == to_child) {
                // A pipe may take only part of the input: if 65,536 of 100,000 bytes go in, the
                // next write starts at byte 65,536 with 34,464 left.
                ssize_t put = write(to_child, input.data() + written, input.size() - written);
                if (put > 0) written += static_cast<std::size_t>(put);
                // An error such as EPIPE, from a program that stopped reading, ends the feeding
                // but not the run. Closing after the last byte gives the program its end of input.
                if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                    close(to_child);
                    to_child = -1;
                }
            } else {
                // A reference, so that the -1 below marks the right descriptor as finished.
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
    // A run killed at the time limit by SIGKILL, signal 9, gives 137.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string program_path(const std::string& deliverable) {
    return setting("EXERCISE_BIN_DIR", PROGRAM_DIR) + "/" + deliverable + setting("EXERCISE_SUFFIX");
}

std::string from_crlf(const std::string& text, std::string& fault) {
    fault.clear();
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Only the carriage return directly before a line feed is dropped: "\r\r\n" becomes
        // "\r\n".
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        // Offsets count in the text as received: in "a\r\nb\n" the fault is at byte 4. Later
        // faults are not recorded.
        if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r') && fault.empty())
            fault = "byte " + std::to_string(at) + " is a line feed without a carriage return before it";
        plain += text[at];
    }
    return plain;
}

RunResult run_deliverable(const std::string& deliverable, const std::string& input, std::chrono::milliseconds limit) {
    return run_deliverable(deliverable, input, with_limit(limit));
}

RunResult run_deliverable(const std::string& deliverable, const std::string& input, const RunOptions& options) {
    const std::chrono::milliseconds limit = options.limit;
    std::vector<std::string> command;
    const std::string launcher = setting("EXERCISE_LAUNCHER");
    // The launcher is passed as one word, without splitting at spaces, and receives the program's
    // path as its argument.
    if (!launcher.empty()) command.push_back(launcher);
    command.push_back(program_path(deliverable));

    RunResult run = run_command(command, input, options);
    // A launcher can fail on its own now and then: stall, or fail to start the
    // program at all (it then says so in its own words, which no program of
    // the collection writes). Such a run is started once more; a program that
    // really hangs runs out of time again and fails.
    const std::string not_started = setting("EXERCISE_LAUNCH_FAILURE");
    std::string retry_reason;
    if (run.timed_out && setting("EXERCISE_RETRY_ON_TIMEOUT") == "1")
        retry_reason = "did not end within " + std::to_string(limit.count()) + " ms";
    else if (!not_started.empty() && run.exit_status != 0 &&
             (run.out.find(not_started) != std::string::npos || run.err.find(not_started) != std::string::npos))
        retry_reason = "was not started (\"" + not_started + "\", status " + std::to_string(run.exit_status) + ")";
    if (!retry_reason.empty()) {
        std::cout << "[  RETRY   ] " << deliverable << " " << retry_reason
                  << (launcher.empty() ? "" : " under " + launcher) << "; started once more" << std::endl;
        // The second run replaces the whole first result and is not examined for another retry.
        run = run_command(command, input, options);
    }
    // Done last, so the launcher's words are searched for in the raw output and only the final run
    // is converted.
    if (setting("EXERCISE_NEWLINE") == "crlf") {
        run.out = from_crlf(run.out, run.line_end_fault);
        std::string ignored;  // standard error is only ever read as a message
        run.err = from_crlf(run.err, ignored);
    }
    return run;
}

// The expectations are non-fatal: each one is checked, and the run is returned even when some
// fail.
RunResult run_clean(const std::string& deliverable, const std::string& input, std::chrono::milliseconds limit) {
    RunResult run = run_deliverable(deliverable, input, limit);
    EXPECT_FALSE(run.timed_out) << deliverable << " did not end within the time limit";
    EXPECT_EQ(run.line_end_fault, "") << deliverable << " wrote a line end without its carriage return";
    EXPECT_EQ(run.exit_status, 0) << deliverable << " exit status; its output begins with\n"
                                  << run.out.substr(0, 400) << "\n(end of the excerpt)";
    EXPECT_EQ(run.err, "") << deliverable << " wrote to standard error";
    return run;
}

bool text_mode_streams() { return setting("EXERCISE_NEWLINE") == "crlf"; }

int target_bits(const std::string& deliverable) {
    const std::string path = program_path(deliverable);
    // The size test comes first because size() - 3 is unsigned and would wrap on a shorter path.
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, ".js") == 0) return 32;  // wasm32
    std::ifstream file(path, std::ios::binary);
    std::string head(4096, '\0');
    file.read(&head[0], static_cast<std::streamsize>(head.size()));
    // Keeps only the bytes really read; a file that cannot be opened leaves `head` empty and ends
    // in the failure below.
    head.resize(static_cast<std::size_t>(file.gcount()));
    const auto byte = [&head](std::size_t at) -> std::size_t {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed; positions
        // past the end read as 0.
        return at < head.size() ? static_cast<unsigned char>(head[at]) : 0u;
    };
    // The literal is split because E is a hexadecimal digit and would otherwise be taken into the
    // \x7f escape.
    if (head.compare(0, 4, "\x7f" "ELF") == 0) return byte(4) == 1 ? 32 : 64;  // EI_CLASS 1 is ELFCLASS32
    if (head.compare(0, 2, "MZ") == 0) {
        // The PE header's offset is at 0x3C; its optional header, 24 bytes on,
        // opens with the magic 0x10B for a 32-bit image and 0x20B for a 64-bit one.
        const std::size_t pe = byte(0x3C) | byte(0x3D) << 8 | byte(0x3E) << 16 | byte(0x3F) << 24;
        // Makes sure the two magic bytes lie inside `head`. With the offset 0x80 they are at 0x98
        // and 0x99, and 0B 01 there reads as 0x10B. The signature needs its explicit length, as it
        // contains null characters.
        if (pe + 26 <= head.size() && head.compare(pe, 4, std::string("PE\0\0", 4)) == 0) {
            const std::size_t magic = byte(pe + 24) | byte(pe + 25) << 8;
            if (magic == 0x10B) return 32;
            if (magic == 0x20B) return 64;
        }
    }
    ADD_FAILURE() << "cannot tell the target of " << path << " from its header";
    return 64;
}

std::string by_target(const std::string& deliverable, const std::string& wide, const std::string& narrow) {
    return target_bits(deliverable) == 32 ? narrow : wide;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

long long figure_between(const std::string& text, const std::string& before, const std::string& after) {
    // At least one character must remain between the two parts, so they cannot overlap and the
    // figure is never empty.
    if (text.size() <= before.size() + after.size() || text.compare(0, before.size(), before) != 0 ||
        text.compare(text.size() - after.size(), after.size(), after) != 0)
        return -1;
    const std::string digits = text.substr(before.size(), text.size() - before.size() - after.size());
    // Any 18 digits fit in a long long, so stoll cannot overflow. A minus sign is refused, which
    // leaves -1 free to mean no match.
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(digits);
}

void expect_dialogues(const std::string& deliverable, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Adds the label to failures reported inside run_clean too; a failing case does not stop
        // the ones after it.
        SCOPED_TRACE(deliverable + ": " + c.label);
        RunResult run = run_clean(deliverable, c.input);
        // Byte equality, except where the dialogue leaves an order or a figure to
        // the library; byte equality throughout where the build's library is the
        // one the tables were written with.
        std::string why;
        if (setting("EXERCISE_EXACT_OUTPUT") == "1") {
            EXPECT_EQ(run.out, c.expected) << "the build's standard library is the tables' own: byte for byte";
        } else if (!allowed_output::allowed(deliverable, c.input, c.expected, run.out, &why)) {
            ADD_FAILURE() << why << "\nexpected:\n"
                          << allowed_output::numbered_listing(c.expected) << "actual:\n"
                          << allowed_output::numbered_listing(run.out);
        }
    }
}

}  // namespace testing_support

// Entry point of the fuzzing builds, linked in front of each program, whose own
// main is renamed program_main there.
//
// It reads the whole input, then leaves out inputs that choose an exponential
// strategy on an instance too large to end within the fuzzer's time limit: that
// slowness is the exercise's nature, and with those inputs left out every hang
// the fuzzer reports is a real one. Every other input goes to the program on its
// standard input, unchanged. An exit status other than 0 becomes an abort, so the
// fuzzer records it as a crash.
//
// With FUZZ_GATE_EXPLAIN set in the environment, a left-out input is named on
// standard error.

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

int program_main();

namespace {

// Each cap reads the input the way its program does and returns why the input
// is left out, or nullptr to run it.
using Cap = const char* (*)(std::istringstream&);

// Largest instances on which the plain recursions end in well under a second
// in the sanitizer builds.
constexpr std::size_t kRecursionWordsTogether = 16;

const char* subsequence_menu(std::istringstream& in) {
    std::string first, second;
    int choice = 0;
    in >> first >> second >> choice;
    if (first == second || choice == 1 || choice == 2) return nullptr;
    if (first.size() + second.size() <= kRecursionWordsTogether) return nullptr;
    return "recursion on words of more than 16 characters together";
}

struct Entry {
    const char* program;
    Cap cap;
};

const Entry kCaps[] = {
    {"subsequence_menu", subsequence_menu},
};

std::string read_all(int fd) {
    std::string input;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            input.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return input;
        }
    }
}

// Puts `input` back on standard input, as a file the program reads from the start.
void refeed_stdin(const std::string& input) {
    const int fd = memfd_create("input", 0);
    if (fd < 0) std::abort();
    for (std::size_t put = 0; put < input.size();) {
        const ssize_t wrote = write(fd, input.data() + put, input.size() - put);
        if (wrote < 0 && errno != EINTR) std::abort();
        if (wrote > 0) put += static_cast<std::size_t>(wrote);
    }
    if (lseek(fd, 0, SEEK_SET) != 0 || dup2(fd, STDIN_FILENO) < 0) std::abort();
    close(fd);
}

}  // namespace

int main(int, char** argv) {
    const std::string input = read_all(STDIN_FILENO);
    const char* slash = std::strrchr(argv[0], '/');
    const std::string program = slash ? slash + 1 : argv[0];
    for (const Entry& entry : kCaps) {
        if (program != entry.program) continue;
        std::istringstream in(input);
        if (const char* why = entry.cap(in)) {
            if (std::getenv("FUZZ_GATE_EXPLAIN")) std::fprintf(stderr, "capped: %s\n", why);
            return 0;
        }
    }
    refeed_stdin(input);
    const int status = program_main();
    if (status != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", program.c_str(), status);
        std::abort();
    }
    return 0;
}

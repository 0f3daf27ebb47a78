// Entry point of the fuzzing builds, linked in front of each program, whose own
// main is renamed program_main there.
//
// It reads the whole input, then leaves out inputs that choose an exponential
// strategy on an instance too large to end within the fuzzer's time limit: that
// slowness is the exercise's nature, and with those inputs left out no hang the
// fuzzer reports is an exponential path. Every other input goes to the program
// on its standard input, unchanged. An exit status other than 0 becomes an abort, so the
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
#include <vector>

int program_main();

namespace {

// Each cap reads the input the way its program does and returns why the input
// is left out, or nullptr to run it.
using Cap = const char* (*)(std::istringstream&);

// Largest instances on which the plain recursions end in well under a second
// in the sanitizer builds: a recursion call copies its strings or vectors.
constexpr std::size_t kRecursionWordsTogether = 16;  // two branches per mismatch
constexpr std::size_t kEditWordsTogether = 14;       // three branches per mismatch
constexpr int kRecursionItems = 16;                  // two branches per item
constexpr int kRecursionIndex = 25;                  // about 2 * F(n+1) calls
constexpr double kRecursionCalls = 2e6;

const char* subsequence_menu(std::istringstream& in) {
    std::string first, second;
    int choice = 0;
    in >> first >> second >> choice;
    if (first == second || choice == 1 || choice == 2) return nullptr;
    if (first.size() + second.size() <= kRecursionWordsTogether) return nullptr;
    return "recursion on words of more than 16 characters together";
}

const char* edit_distance_menu(std::istringstream& in) {
    std::string first, second;
    int choice = 0;
    in >> first >> second >> choice;
    if (choice == 1 || choice == 2) return nullptr;
    if (first.size() + second.size() <= kEditWordsTogether) return nullptr;
    return "recursion on words of more than 14 characters together";
}

// The menu loop serves choices until one is not 1, 2 or 3; any recursion among
// them counts.
const char* knapsack_menu(std::istringstream& in) {
    int n = 0;
    if (!(in >> n) || n <= kRecursionItems) return nullptr;
    int number = 0;
    for (long long k = 0; k < 2LL * n + 1 && in >> number; ++k) {
    }
    for (int choice = 0; in >> choice && choice >= 1 && choice <= 3;)
        if (choice == 1) return "recursion on more than 16 items";
    return nullptr;
}

const char* fibonacci_menu(std::istringstream& in) {
    int n = 0, choice = 0;
    in >> n >> choice;
    if (choice == 1 || choice == 2 || n <= kRecursionIndex) return nullptr;
    return "recursion on an index above 25";
}

// The recursion makes one call per node of its tree; the number of calls is
// counted here, a row of amounts per denomination, where that is cheap.
const char* coin_ways_menu(std::istringstream& in) {
    int n = 0;
    if (!(in >> n) || n < 0) return nullptr;
    std::vector<int> coins;
    for (int k = 0, coin = 0; k < n; ++k) {
        if (!(in >> coin) || coin <= 0) return nullptr;  // left to the program's own checks
        coins.push_back(coin);
    }
    int amount = 0, choice = 0;
    if (!(in >> amount) || !(in >> choice) || choice != 1 || amount <= 0) return nullptr;
    if ((n + 1.0) * (amount + 1.0) > 1e6) return "recursion on a large instance";
    std::vector<double> calls(static_cast<std::size_t>(amount) + 1, 1.0);  // no denomination: one call each
    for (int coin : coins) {
        for (int s = 1; s <= amount; ++s)  // calls[s] still holds the row without this coin
            calls[s] = 1 + calls[s] + (coin <= s ? calls[s - coin] : 0);
        if (calls[amount] > kRecursionCalls) return "recursion of more than two million calls";
    }
    return nullptr;
}

struct Entry {
    const char* program;
    Cap cap;
};

const Entry kCaps[] = {
    {"subsequence_menu", subsequence_menu}, {"edit_distance_menu", edit_distance_menu},
    {"knapsack_menu", knapsack_menu},       {"fibonacci_menu", fibonacci_menu},
    {"coin_ways_menu", coin_ways_menu},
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

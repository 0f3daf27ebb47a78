// The programs at a terminal: a pseudo-terminal stands for the learner's
// screen and keyboard. A step types one line only once the prompt that asks for
// it is on the screen, so a prompt that the program had not flushed before it
// waited for its answer would never come, and the step fails at its time limit
// instead. Native builds only: under a launcher (Wine, Node) the test is skipped.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: a loaded machine or a sanitizer build must never reach it; only a
// prompt that does not come at all does.
constexpr std::chrono::seconds kPromptLimit{60};

// A program started on the slave side of a pseudo-terminal, as its controlling
// terminal and its standard input, output and error.
class Terminal {
public:
    explicit Terminal(const std::string& path) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* slave_name = ptsname(master_);
        if (slave_name == nullptr) return;
        const std::string slave_path = slave_name;
        child_ = fork();
        if (child_ == 0) {
            setsid();
            const int slave = open(slave_path.c_str(), O_RDWR);  // the session's controlling terminal
            if (slave < 0) _exit(126);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            if (slave > 2) close(slave);
            close(master_);
            signal(SIGPIPE, SIG_DFL);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    ~Terminal() {
        if (child_ > 0 && !ended_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return master_ >= 0 && child_ > 0; }

    // Reads the screen until `text` shows after what earlier waits matched;
    // false if the program ends or the limit passes first.
    bool wait_for(const std::string& text) {
        const Clock::time_point deadline = Clock::now() + kPromptLimit;
        for (;;) {
            const std::size_t at = screen_.find(text, matched_);
            if (at != std::string::npos) {
                matched_ = at + text.size();
                return true;
            }
            if (!read_some(deadline)) return false;
        }
    }

    // Types one line, as a user would after reading the prompt.
    void type(const std::string& line) {
        const std::string keys = line + "\n";
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Ctrl-D at the start of a line: the end of the input.
    void end_input() { ASSERT_EQ(write(master_, "\x04", 1), 1); }

    // Reads the rest of the screen and the program's exit status (-1 if it did not end in time).
    int finish() {
        const Clock::time_point deadline = Clock::now() + kPromptLimit;
        while (read_some(deadline)) {
        }
        for (;;) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() > deadline) return -1;
            usleep(10'000);
        }
    }

    // What the terminal showed, its CR LF line ends as "\n".
    const std::string& screen() const { return screen_; }

private:
    // One read of whatever the terminal shows next; false at its end or the deadline.
    bool read_some(Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
        char bytes[4096];
        const ssize_t got = read(master_, bytes, sizeof bytes);
        if (got <= 0) return false;  // EIO once the program has closed its side
        for (ssize_t k = 0; k < got; ++k)
            if (bytes[k] != '\r') screen_ += bytes[k];
        return true;
    }

    int master_ = -1;
    pid_t child_ = -1;
    bool ended_ = false;
    std::string screen_;
    std::size_t matched_ = 0;
};

// One line typed after a prompt; an empty prompt types at once, an empty line types nothing.
struct Step {
    std::string prompt;
    std::string line;
};

void converse(const std::string& deliverable, const std::vector<Step>& steps, bool end_input_after) {
    const char* launcher = std::getenv("EXERCISE_LAUNCHER");
    if (launcher != nullptr && *launcher != '\0')
        GTEST_SKIP() << "the programs run under a launcher; a terminal is a native build's";
    Terminal terminal(testing_support::program_path(deliverable));
    ASSERT_TRUE(terminal.started());
    for (const Step& step : steps) {
        ASSERT_TRUE(terminal.wait_for(step.prompt))
            << "\"" << step.prompt << "\" is not on the screen; it shows:\n" << terminal.screen();
        if (!step.line.empty()) terminal.type(step.line);
    }
    if (end_input_after) terminal.end_input();
    EXPECT_EQ(terminal.finish(), 0) << terminal.screen();
}

TEST(Terminal, EachPromptOfTheLongestCommonSubsequenceShowsBeforeItsAnswerIsRead) {
    converse("subsequence_menu",
             {
                 {"Input first string\n", "abcde"},
                 {"Input second string\n", "ace"},
                 {"Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n", "2"},
                 {"The length of longest subsequence string using tabulation is: 3\n", ""},
             },
             false);
}

TEST(Terminal, TheKnapsackMenuShowsAgainBeforeEveryChoiceIsRead) {
    const std::string menu = "0/1 Knapsack\nEnter your choice\n1.Recursive\n2.Memoization\n3.Tabulation\n";
    converse("knapsack_menu",
             {
                 {"Enter the value of n\n", "3"},
                 {"", "10 20 30"},
                 {"", "60 100 120"},
                 {"Enter capacity: \n", "50"},
                 {menu, "1"},
                 {"The Maximum capacity of Knapsack using recusion is: 220\n", ""},
                 {menu, "3"},
                 {"The Maximum capacity of Knapsack using tabulation is: 220\n", ""},
                 {menu, ""},
             },
             true);
}

}  // namespace

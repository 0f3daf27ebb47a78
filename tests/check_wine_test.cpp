// exercise_check.exe of a Windows build, run under Wine from the host: a right
// and a wrong solution, and (where EXERCISE_CHECK_TESTS is "full") a time-out,
// a child left running, arguments that need quoting, a folder with a name
// beyond ASCII, and Ctrl+C. The commands checked are Windows programs of the
// build: the collection's own, a learner's tie_ranks with a planted fault, and
// windows_probe (tests/support/windows_probe.cpp).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

const std::string kLauncher = variable("EXERCISE_LAUNCHER");
const std::string kBin = variable("EXERCISE_BIN_DIR");
const std::string kSolutions = variable("EXERCISE_SOLUTION_DIR");
const bool kFull = variable("EXERCISE_CHECK_TESTS") == "full";

#define SKIP_UNLESS_FULL() \
    if (!kFull) GTEST_SKIP() << "the full set runs in the 64-bit Windows build"

// A path of this system as Wine's programs name it: Z: is the root.
std::string windows_path(const std::string& path) {
    std::string p = "Z:" + path;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

struct CheckRun {
    int status = -1;
    std::string out, err;
};

// exercise_check.exe (`checker`, by default the build's) under Wine, with `args`, no scale tier.
CheckRun check(const std::vector<std::string>& args, const std::string& checker = kBin + "/exercise_check.exe") {
    std::vector<std::string> argv = {kLauncher, checker};
    argv.insert(argv.end(), args.begin(), args.end());
    const testing_support::RunResult r = testing_support::run_command(argv, "", 300s);
    EXPECT_FALSE(r.timed_out);
    return {r.exit_status, r.out, r.err};
}

// The value after "<key>" up to the end of its line, in a report.
std::string field(const std::string& report, const std::string& key) {
    const std::size_t at = report.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return report.substr(from, report.find_first_of("\r\n", from) - from);
}

bool exists(const std::string& path) { return fs::exists(path); }

// A folder of its own for one test.
fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

const std::string kOptions[] = {"--cases", "20", "--no-scale"};

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& command) {
    head.insert(head.end(), std::begin(kOptions), std::end(kOptions));
    head.push_back("--");
    head.insert(head.end(), command.begin(), command.end());
    return head;
}

TEST(ExerciseCheckWindows, ARightSolutionAgreesAndAWrongOneIsShrunkWithItsReplay) {
    const CheckRun right = check(with({"tie_ranks"}, {windows_path(kBin + "/tie_ranks.exe")}));
    EXPECT_EQ(right.status, 0) << right.out << right.err;
    EXPECT_NE(right.out.find("tie_ranks: agrees on all "), std::string::npos) << right.out;

    const CheckRun wrong = check(with({"tie_ranks"}, {windows_path(kSolutions + "/faulty_tie_ranks.exe")}));
    ASSERT_EQ(wrong.status, 1) << wrong.out << wrong.err;
    EXPECT_NE(wrong.out.find("its output differs from the collection's"), std::string::npos) << wrong.out;
    EXPECT_EQ(field(wrong.out, "first difference: "), "line 1, column 2: expected '\\t', got '\\r'") << wrong.out;
    // The input is kept in the system's folder for temporary files, and the replay names it.
    const std::string saved = field(wrong.out, "input written to ");
    EXPECT_EQ(saved.find(":\\"), 1u) << saved;
    EXPECT_NE(field(wrong.out, "replay: ").find(" --input " + saved + " -- "), std::string::npos) << wrong.out;
}

TEST(ExerciseCheckWindows, AHangIsEndedAtTheTimeLimit) {
    SKIP_UNLESS_FULL();
    const auto start = std::chrono::steady_clock::now();
    const CheckRun r = check(with({"tie_ranks", "--time-limit", "1"},
                                  {windows_path(kSolutions + "/windows_probe.exe"), "sleep"}));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("it did not end within the time limit of 1 s"), std::string::npos) << r.out;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
}

// A child that holds the output open is ended with the run's job, as is one
// that Ctrl+C finds running; each would mark its survival after 2.5 s.
void expect_ended(const std::string& marker) {
    ASSERT_TRUE(exists(marker + ".started")) << "the lingering child never started";
    const auto started = fs::last_write_time(marker + ".started");
    while (fs::file_time_type::clock::now() < started + 4s) std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(exists(marker + ".survived")) << "a child of the run outlived it";
}

TEST(ExerciseCheckWindows, AChildLeftRunningIsEndedWithTheJob) {
    SKIP_UNLESS_FULL();
    const fs::path folder = fresh_folder("check_wine_child");
    const std::string marker = (folder / "child").string();
    const CheckRun r = check({"tie_ranks", "--cases", "2", "--no-scale", "--",
                              windows_path(kSolutions + "/windows_probe.exe"), "leave",
                              windows_path(kBin + "/tie_ranks.exe"), windows_path(marker)});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    expect_ended(marker);
    fs::remove_all(folder);
}

// Spaces, quotes, backslashes before a quote and at the end, an empty argument,
// letters beyond ASCII, and what cmd.exe reads: % & ^ ! ( | ) < >.
const std::vector<std::string> kArguments = {"a b", "c\"d", "e\\\"f\\", "g\\h\\", "", "\xc3\xa9 \xc3\xbc",
                                             "50% & 100%", "x^y!z", "(p|q)<r>"};

// Each argument reaches the command as given (the probe runs the collection's
// program in its place only then), and the replay line's quoting for cmd.exe
// gives each back through cmd.exe (Wine's reads its input in the console's
// code page, so there without the letters beyond ASCII).
TEST(ExerciseCheckWindows, EveryArgumentReachesTheCommandAsGiven) {
    SKIP_UNLESS_FULL();
    const std::string probe = windows_path(kSolutions + "/windows_probe.exe");
    std::vector<std::string> command = {probe, "args", windows_path(kBin + "/tie_ranks.exe")};
    command.insert(command.end(), kArguments.begin(), kArguments.end());
    const CheckRun r = check(with({"tie_ranks"}, command));
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    std::vector<std::string> ascii = {kSolutions + "/windows_runner.exe", "quote", probe, "args", "-"};
    std::string expected = "arguments:";
    for (const std::string& a : kArguments) {
        if (a.find('\xc3') != std::string::npos) continue;
        ascii.push_back(a);
        expected += " [" + a + "]";
    }
    ascii.insert(ascii.begin(), kLauncher);
    const testing_support::RunResult line = testing_support::run_command(ascii, "", 120s);
    ASSERT_EQ(line.exit_status, 0) << line.err;
    const testing_support::RunResult typed =
        testing_support::run_command({kLauncher, "cmd"}, line.out + "exit\r\n", 120s);
    // The whole line: nothing more came through after the last argument.
    const std::size_t at = typed.out.find(expected);
    ASSERT_NE(at, std::string::npos) << line.out << typed.out;
    EXPECT_NE(std::string("\r\n").find(typed.out[at + expected.size()]), std::string::npos) << typed.out;
}

// The checker in a folder named beyond ASCII finds the collection's program
// beside it, and its replay line quotes the solution's path for cmd.exe.
TEST(ExerciseCheckWindows, AFolderNamedBeyondAsciiWorks) {
    SKIP_UNLESS_FULL();
    const fs::path folder = fresh_folder("check \xc3\xa9t\xc3\xa9");
    for (const std::string& file : {kBin + "/exercise_check.exe", kBin + "/tie_ranks.exe",
                                    kSolutions + "/faulty_tie_ranks.exe"})
        fs::copy_file(file, folder / fs::path(file).filename());
    const std::string checker = (folder / "exercise_check.exe").string();
    const std::string solution = windows_path((folder / "faulty_tie_ranks.exe").string());
    EXPECT_EQ(check(with({"tie_ranks"}, {windows_path((folder / "tie_ranks.exe").string())}), checker).status, 0);
    const CheckRun wrong = check(with({"tie_ranks"}, {solution}), checker);
    EXPECT_EQ(wrong.status, 1) << wrong.out << wrong.err;
    EXPECT_NE(field(wrong.out, "replay: ").find(" -- \"" + solution + "\""), std::string::npos) << wrong.out;
    fs::remove_all(folder);
}

// A class checked by jobs side by side (-j 2, each job exercise_check.exe started
// again) gets the tables and reports of the checks in the checker's own process.
TEST(ExerciseCheckWindows, AClassOnTwoCoresIsJudgedAsOnOne) {
    SKIP_UNLESS_FULL();
    const fs::path folder = fresh_folder("check_class");
    fs::create_directories(folder / "ann");
    fs::create_directories(folder / "ben");
    fs::copy_file(kBin + "/tie_ranks.exe", folder / "ann" / "tie_ranks.exe");
    fs::copy_file(kSolutions + "/faulty_tie_ranks.exe", folder / "ben" / "tie_ranks.exe");
    std::string tables[2];
    for (int k = 0; k < 2; ++k) {
        const CheckRun r = check({"--all-learners", windows_path(folder.string()), "--cases", "20", "--no-scale",
                                  "-j", k == 0 ? "1" : "2"});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("ben, tie_ranks:"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("first difference: line 1, column 2: expected '\\t', got '\\r'"), std::string::npos)
            << r.out;
        tables[k] = r.out.substr(std::min(r.out.size(), r.out.find("the class: 2 learners")));
    }
    EXPECT_NE(tables[0], "");
    EXPECT_EQ(tables[1], tables[0]);
    fs::remove_all(folder);
}

// The runner alone: each limit that it keeps by looking at the job (Wine keeps
// none of a job's limits itself), a crash's exception status, and processor time
// that Wine does not account, so that the limit is one of wall time.
TEST(ExerciseCheckWindows, TheRunnerKeepsTheLimitsOfTheJob) {
    SKIP_UNLESS_FULL();
    const std::string probe = windows_path(kSolutions + "/windows_probe.exe");
    struct Row {
        std::string label, mode;
        std::vector<std::string> limits;  // memory MiB, processes, processor ms, wall ms
        std::string outcome;
    };
    const std::vector<Row> rows = {
        {"allocates without end", "allocate", {"64", "0", "0", "20000"}, "1 0 0 0 0 exit=-1 exception=0x00000000"},
        {"starts processes that stay", "spawn", {"0", "8", "0", "20000"}, "0 1 0 0 0 exit=-1 exception=0x00000000"},
        {"hangs", "sleep", {"0", "0", "500", "20000"}, "0 0 1 1 0 exit=-1 exception=0x00000000"},
        {"crashes", "crash", {"0", "0", "0", "20000"}, "0 0 0 0 0 exit=-1 exception=0xC0000005"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> argv = {kLauncher, kSolutions + "/windows_runner.exe"};
        argv.insert(argv.end(), row.limits.begin(), row.limits.end());
        argv.insert(argv.end(), {"--", probe, row.mode});
        const auto start = std::chrono::steady_clock::now();
        const testing_support::RunResult r = testing_support::run_command(argv, "", 120s);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
        EXPECT_EQ(r.out.rfind(row.outcome, 0), 0u) << r.out << r.err;
        if (row.mode == "allocate") {
            // Ended past 64 MiB: the peak, in whole MiB rounded down, is at least the limit.
            EXPECT_GE(std::stoi(field(r.out, "peak_mib=")), 64) << r.out;
        }
    }
}

// The process that runs exercise_check.exe with `needle` among its arguments:
// Wine's loader may start a 64-bit program through start.exe, a process of its
// own that waits for it, and the console event must reach the checker itself.
pid_t checker_process_with(const std::string& needle) {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string line = text.str();
        if (line.find("exercise_check.exe") != std::string::npos && line.find(needle) != std::string::npos &&
            line.rfind("start.exe", 0) != 0)
            return static_cast<pid_t>(std::stol(name));
    }
    return -1;
}

TEST(ExerciseCheckWindows, CtrlCEndsTheRunAndThenTheChecker) {
    SKIP_UNLESS_FULL();
    const fs::path folder = fresh_folder("check_wine_interrupt");
    const std::string marker = (folder / "run").string();
    const std::string err_file = (folder / "err").string();
    std::vector<std::string> argv = {kLauncher, kBin + "/exercise_check.exe", "tie_ranks", "--time-limit", "60",
                                     "--no-scale", "--", windows_path(kSolutions + "/windows_probe.exe"),
                                     "linger", windows_path(marker)};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t checker = fork();
    if (checker == 0) {
        const int null = open("/dev/null", O_RDWR);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execvp(args[0], args.data());
        _exit(127);
    }
    ASSERT_GT(checker, 0);
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (!exists(marker + ".started") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    const pid_t target = checker_process_with(windows_path(marker));
    ASSERT_GT(target, 0) << "no process of exercise_check.exe found";
    kill(target, SIGINT);
    int status = 0;
    while (waitpid(checker, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    if (std::chrono::steady_clock::now() >= until) {
        kill(checker, SIGKILL);
        waitpid(checker, &status, 0);
        FAIL() << "the checker did not end after Ctrl+C";
    }
    // STATUS_CONTROL_C_EXIT, 0xC000013A, of which Wine keeps the low byte.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0x3A) << status;
    std::ifstream err(err_file);
    std::stringstream said;
    said << err.rdbuf();
    EXPECT_NE(said.str().find("exercise_check: stopped by Ctrl+C"), std::string::npos) << said.str();
    expect_ended(marker);
    fs::remove_all(folder);
}

}  // namespace

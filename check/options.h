// What one check of a deliverable is asked to do: the options of the command
// line, one deliverable and one command. A folder or a class (batch.h) makes
// one of these per solution it finds.

#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace exercise_check {

// A usage error, or a collection program that is missing or misbehaves: exit 2.
struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The learner's command could not be started at all (no such file, no right to run it).
struct CannotStart : Fatal {
    using Fatal::Fatal;
};

// SIGINT or SIGTERM reached the checker: the run in progress was ended.
struct Interrupted {};

struct Options {
    std::string deliverable;
    std::size_t cases = 500;
    std::uint64_t seed = 1;
    double time_limit = 10;             // seconds of processor time per run of the command
    std::uint64_t memory_limit = 1024;  // MiB of resident memory per run; 0: none
    unsigned max_processes = 32;        // tasks alive at once per run
    std::size_t max_size = 100;
    std::string input_file;
    bool hostile = false;
    bool scale = true;
    double scale_budget = 60;                           // seconds for the whole scale tier
    std::size_t scale_memory = std::size_t{256} << 20;  // bytes for one instance's tables
    double time_factor = 10;
    bool time_factor_given = false;
    bool strict = false;    // --strict: a presentation error is a wrong answer
    std::string trace_out;  // --trace-out: the folder for both traces and the input reported
    // --python: the interpreter of the .py solutions of a folder or a class; empty: the
    // system's own (python_command(): python3; on Windows py -3 or python).
    std::string python;
    std::vector<std::string> command;
    std::vector<std::string> given;  // the options as given, for the replay command
    std::string invoked;  // this program as it was called, the first word of the replay command
    std::string self;     // this program's own path: the collection's programs stand beside it
    // The options as given that each check of a folder or a class repeats (all but those
    // of the whole batch: its folder, report files and -j), for a check run as a job of its own.
    std::vector<std::string> arguments;
    std::string sandbox = "auto";    // --sandbox: auto, on or off (system/sandbox.h)
    std::string folder;   // the learner's folder, the runs' working folder in a sandbox; "": the current one
};

// A decimal number of at most 20 digits that fits in 64 bits.
inline bool parse_unsigned(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

}  // namespace exercise_check

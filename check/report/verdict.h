// Verdicts: how a run of the learner's command ended, decided in one place
// (kind_of_run, then the comparison of outputs in Judge) and named in one
// place, as judges name them, with the figures beside the limits.

#pragma once

#include <chrono>
#include <string>

#include "check/options.h"
#include "check/system/process.h"

namespace exercise_check {

// What happened on one input. Shrinking keeps an input only while the same
// kind of failure remains, so a crash and an exit status stay apart here.
// `presentation`: the output differs only in whitespace or the prompts' text (rules/allowed_output.h).
enum class Kind { agree, differ, presentation, crash, status, hang, flood, memory, processes, file_size };

struct Result {
    bool left_out = false;  // outside the exercise (refused by the collection) or beyond judging
    Outcome reference, candidate;
    Kind kind = Kind::agree;
    std::string why;  // the first differing position, for a difference
    // The processor-time limit the candidate ran with: --time-limit, or on a
    // small case the limit derived from the collection's time (Judge).
    std::chrono::milliseconds limit{0};
};

// The verdicts of a check, and of an entry of a folder that could not be checked.
enum class Verdict {
    accepted,
    wrong_answer,
    presentation_error,  // every number agrees; whitespace or a prompt differs (a wrong answer under --strict)
    time_limit,
    memory_limit,
    output_limit,
    file_size_limit,
    processes,
    runtime_error,
    too_slow,
    no_solution,     // a folder has nothing for the deliverable
    not_executable,  // a folder has an entry for it that cannot be run
    checker_error,   // the collection's own program is missing or misbehaves
};

// How the candidate's run ended, judged by its limits, signal and exit status
// alone; Kind::agree when its output is what remains to be compared.
Kind kind_of_run(const Outcome& candidate, int reference_status);

Verdict verdict_of(Kind kind);

// The verdict's name without figures: "memory limit exceeded".
std::string verdict_word(Verdict verdict);

// A short code for the table of a class: "AC", "WA", "TLE", ...
std::string verdict_code(Verdict verdict);

// The verdict of a failed run with its figure, as a report's first line names
// it: "memory limit exceeded (1024 MiB)", "runtime error (SIGSEGV, segmentation
// fault)", "runtime error (exit status 3)", "started more than 32 processes".
std::string verdict_name(const Result& r, const Options& o);

// What the run did, in a sentence, with its figures: "its output differs from
// the collection's", "it did not end within the time limit of 1 s (1.004 s of
// processor time)", "it was ended by SIGSEGV".
std::string verdict_line(const Result& r, const Options& o);

// "SIGSEGV, segmentation fault" or "0xC0000005, access violation": how a crash ended.
std::string crash_name(const Outcome& o);

}  // namespace exercise_check

/*
 * Sorts the way a run ended into a Kind, maps the Kind to a Verdict and puts both into words.
 * kind_of_run looks at limits, crashes and the exit status but not at the output, so Kind::differ
 * and Kind::presentation never come from it. verdict_word and verdict_code give fixed texts for a
 * verdict, while verdict_name and verdict_line take the whole Result and add its figures. The
 * functions keep no state between calls apart from constant tables.
 */
#include "check/report/verdict.h"

#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "check/limits.h"
#include "check/report/words.h"
#include "check/timing.h"
#include "rules/allowed_output.h"

namespace exercise_check {
namespace {

// The usual words for a signal, by its name (the numbers differ between systems).
std::string signal_words(const std::string& name) {
    // Built once, on the first call. A name that is not in the table gives an empty string, which
    // crash_name takes as a sign to show the name alone.
    static const std::vector<std::pair<std::string, std::string>> words = {
        {"SIGSEGV", "segmentation fault"},   {"SIGABRT", "aborted"},
        {"SIGFPE", "arithmetic exception"},  {"SIGBUS", "bus error"},
        {"SIGILL", "illegal instruction"},   {"SIGKILL", "killed"},
        {"SIGTERM", "terminated"},           {"SIGPIPE", "broken pipe"},
        {"SIGTRAP", "trace trap"},           {"SIGXCPU", "processor time limit"},
        {"SIGXFSZ", "file size limit"},      {"SIGSYS", "bad system call"},
    };
    for (const auto& [signal, text] : words)
        if (signal == name) return text;
    return "";
}

// The words of the Windows exception statuses that end a program.
std::string exception_words(std::uint32_t code) {
    // Compared as a whole 32-bit value, so a status that differs in any bit is not found and gives
    // an empty string.
    static const std::vector<std::pair<std::uint32_t, std::string>> words = {
        {0xC0000005u, "access violation"},
        {0xC00000FDu, "stack overflow"},
        {0xC0000094u, "integer division by zero"},
        {0xC0000095u, "integer overflow"},
        {0xC000008Eu, "floating-point division by zero"},
        {0xC000001Du, "illegal instruction"},
        {0xC0000096u, "privileged instruction"},
        {0xC0000409u, "stack buffer overrun"},
        {0xC0000374u, "heap corruption"},
        {0xC000013Au, "ended by Ctrl+C"},
        {0x80000003u, "breakpoint"},
    };
    for (const auto& [status, text] : words)
        if (status == code) return text;
    return "";
}

std::string hex_status(std::uint32_t code) {
    // Padded to eight digits, so the text is 10 characters and a null, whatever the code.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

std::string seconds_of(double seconds) {
    // A stream drops trailing zeros, giving "1 s" or "0.25 s" where std::to_string would print
    // 1.000000.
    std::ostringstream text;
    text << seconds << " s";
    return text.str();
}

// How far a run ended by its time limit `limit` got: the figure that counts and the other one.
std::string time_figures(const Outcome& c, std::chrono::milliseconds limit) {
    // The order matters: without a measurement c.cpu says nothing, so it must not be quoted. With
    // one, a run that did not hit its processor time limit was ended by the wall-clock backstop,
    // and both figures are given, since a sleeping program may have used little processor time.
    if (!c.cpu_measured) return seconds_text(c.elapsed) + " wall; processor time is not measured here";
    if (c.cpu_limit_hit) return seconds_text(c.cpu) + " of processor time";
    // The limit becomes seconds as a double before it is multiplied, so 1500 ms counts as 1.5 s
    // and not as a whole number of seconds.
    return "ended by the backstop of " + seconds_of(kWallBackstop * std::chrono::duration<double>(limit).count()) +
           " of wall time, having used " + seconds_text(c.cpu) + " of processor time";
}

// "it did not end within the time limit of 1 s (...)": the limit it ran with,
// and on a small case whose limit was derived, how.
std::string time_limit_line(const Result& r, const Options& o) {
    // A limit of 0 means that the result carries none of its own, and the one from the options
    // applies.
    const std::chrono::milliseconds limit = r.limit.count() > 0 ? r.limit : time_limit_of(o);
    // Only a limit below that of the options counts as derived. With 10 s in the options, a case
    // run with 2 s gets the explanation of how its limit came about, and a case run with 10 s does
    // not.
    const bool derived = limit < time_limit_of(o);
    std::ostringstream factor;
    factor << o.time_factor;
    return "it did not end within the time limit of " +
           (derived ? seconds_of(std::chrono::duration<double>(limit).count()) : time_limit_text(o)) + " (" +
           (derived ? "this case's limit: " + factor.str() + " times the collection's " +
                          seconds_text(r.reference.counted_time()) + ", at least " +
                          seconds_of(std::chrono::duration<double>(kLeastCaseLimit).count()) + "; "
                    : "") +
           time_figures(r.candidate, limit) + ")";
}

}  // namespace

Kind kind_of_run(const Outcome& c, int reference_status) {
    // The limits first: a run the runner ended for one of them was also ended by a signal.
    if (c.file_size_exceeded) return Kind::file_size;
    // Several flags can be set on one run and the first match wins: a run with memory_exceeded
    // that was ended by SIGKILL is reported as memory, not as a crash.
    if (c.memory_exceeded) return Kind::memory;
    if (c.too_many_processes) return Kind::processes;
    if (c.timed_out) return Kind::hang;
    if (c.output_capped) return Kind::flood;
    // These are the three marks that crash_name tells apart, so a Kind::crash from here has
    // something to name.
    if (c.signal || c.exception || !c.fault.empty()) return Kind::crash;
    // Compared with the reference's status and not with 0: if the reference ends with 1, a
    // candidate that ends with 1 agrees and one that ends with 0 does not.
    if (c.exit_status != reference_status) return Kind::status;
    return Kind::agree;
}

// Crash and status share one verdict; verdict_name keeps them apart in words. No Kind leads to
// too_slow, no_solution, not_executable or checker_error, so those cannot come from here. The
// switch has no default, so a compiler that checks switches can point out a Kind that was added
// and not mapped.
Verdict verdict_of(Kind kind) {
    switch (kind) {
        case Kind::agree:
            return Verdict::accepted;
        case Kind::differ:
            return Verdict::wrong_answer;
        case Kind::presentation:
            return Verdict::presentation_error;
        case Kind::crash:
        case Kind::status:
            return Verdict::runtime_error;
        case Kind::hang:
            return Verdict::time_limit;
        case Kind::flood:
            return Verdict::output_limit;
        case Kind::memory:
            return Verdict::memory_limit;
        case Kind::processes:
            return Verdict::processes;
        case Kind::file_size:
            return Verdict::file_size_limit;
    }
    // Reached only by a value outside the enumerators; it must not pass as accepted.
    return Verdict::wrong_answer;
}

// The verdict without any figures. junit_xml writes it as the `type` of a failure or an error, so
// a change of wording here shows up in those files.
std::string verdict_word(Verdict verdict) {
    switch (verdict) {
        case Verdict::accepted:
            return "accepted";
        case Verdict::wrong_answer:
            return "wrong answer";
        case Verdict::presentation_error:
            return "presentation error";
        case Verdict::time_limit:
            return "time limit exceeded";
        case Verdict::memory_limit:
            return "memory limit exceeded";
        case Verdict::output_limit:
            return "output limit exceeded";
        case Verdict::file_size_limit:
            return "file size limit exceeded";
        case Verdict::processes:
            return "started too many processes";
        case Verdict::runtime_error:
            return "runtime error";
        case Verdict::too_slow:
            return "too slow";
        case Verdict::no_solution:
            return "no solution";
        case Verdict::not_executable:
            return "not executable";
        case Verdict::checker_error:
            return "checker error";
    }
    return "";
}

// The short form of each verdict. A value outside the enumerators gives "?", where verdict_word
// gives an empty string.
std::string verdict_code(Verdict verdict) {
    switch (verdict) {
        case Verdict::accepted:
            return "AC";
        case Verdict::wrong_answer:
            return "WA";
        case Verdict::presentation_error:
            return "PE";
        case Verdict::time_limit:
            return "TLE";
        case Verdict::memory_limit:
            return "MLE";
        case Verdict::output_limit:
            return "OLE";
        case Verdict::file_size_limit:
            return "FLE";
        case Verdict::processes:
            return "PLE";
        case Verdict::runtime_error:
            return "RE";
        case Verdict::too_slow:
            return "TS";
        case Verdict::no_solution:
            return "-";
        case Verdict::not_executable:
            return "NX";
        case Verdict::checker_error:
            return "ERR";
    }
    return "?";
}

std::string crash_name(const Outcome& o) {
    // A fault comes first because its text is already complete. Then an exception code, as in
    // "0xC0000005, access violation", and last the signal, as in "SIGSEGV, segmentation fault". A
    // code or name without known words stands alone.
    if (!o.fault.empty()) return o.fault;
    if (o.exception) {
        const std::string words = exception_words(o.exception);
        return hex_status(o.exception) + (words.empty() ? "" : ", " + words);
    }
    const std::string name = signal_name(o.signal);
    const std::string words = signal_words(name);
    return name + (words.empty() ? "" : ", " + words);
}

// The verdict's words with the detail that this run adds, such as "runtime error (exit status 3)".
// Kinds without a detail, a hang for one, fall to the default and get the words of verdict_word.
std::string verdict_name(const Result& r, const Options& o) {
    switch (r.kind) {
        case Kind::memory:
            return "memory limit exceeded (" + std::to_string(o.memory_limit) + " MiB)";
        case Kind::processes:
            return "started more than " + counted(o.max_processes, "process", "processes");
        case Kind::crash:
            return "runtime error (" + crash_name(r.candidate) + ")";
        case Kind::status:
            return "runtime error (exit status " + std::to_string(r.candidate.exit_status) + ")";
        default:
            return verdict_word(verdict_of(r.kind));
    }
}

std::string verdict_line(const Result& r, const Options& o) {
    const Outcome& c = r.candidate;
    switch (r.kind) {
        case Kind::differ:
            return "its output differs from the collection's";
        case Kind::presentation:
            return std::string("its output differs from the collection's only in ") +
                   (allowed_output::words_are_answers(o.deliverable) ? "whitespace; every word agrees"
                                                                      : "whitespace or the prompts' text; every "
                                                                        "number agrees") +
                   " (--strict counts this as a wrong answer)";
        case Kind::hang:
            return time_limit_line(r, o);
        case Kind::flood:
            // The cap depends on the reference's output, so it is worked out again from it. By the
            // formula in the message, 1024 bytes of output allow 1048576 + 65536 = 1114112 bytes.
            // That formula is plain text and has to be kept in step with output_cap_for.
            return "it wrote more than " + counted(output_cap_for(r.reference.out), "byte") +
                   " (1 MiB plus 64 times the collection's output)";
        case Kind::crash:
            // The same order of fault, exception and signal as in crash_name, but a signal appears
            // here by its name alone, without the usual words.
            if (!c.fault.empty()) return "it was ended by " + c.fault;
            return c.exception ? "it was ended by the exception " + crash_name(c) : "it was ended by " + signal_name(c.signal);
        case Kind::status:
            // Both statuses are given, since the reference's need not be 0.
            return "it ended with status " + std::to_string(c.exit_status) + " where the collection's ends with " +
                   std::to_string(r.reference.exit_status);
        case Kind::memory:
            return "its resident memory passed the limit of " + std::to_string(o.memory_limit) + " MiB (" +
                   mib_text(c.peak_memory) + " when it was ended; --memory-limit)";
        case Kind::processes:
            return "it had more than " + counted(o.max_processes, "process", "processes") +
                   " alive at once (--max-processes; threads count too where the system counts them)";
        case Kind::file_size:
            return "it wrote a file past " + mib_text(kFileSizeLimit) + ", the largest a run may write";
        case Kind::agree:
            break;
    }
    return "it agrees";
}

}  // namespace exercise_check

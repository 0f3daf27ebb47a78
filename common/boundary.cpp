// boundary: what every program of the collection does where the process itself
// meets a limit. add_program compiles this file into each program, with the
// program's name as GUARD_DELIVERABLE.
//
// - Output that cannot be written: standard output passes through a watch
//   that hands every byte and every flush on unchanged and keeps the error of
//   the first write that fails. However the program ends (a return
//   from main, or exit after a refusal), standard output is flushed and
//   checked as the process exits; if anything was lost, one line
//   "<deliverable>: cannot write the output: <reason>" goes to standard error
//   and the status is 1. A closed pipe ends the process by SIGPIPE before
//   that, unless SIGPIPE is ignored; then EPIPE is reported like any error.
// - Memory that cannot be had: the new-handler refuses the input with one line
//   naming the allocation (guard::MemoryUse) and ends the run with status 0.
//   The line starts a line of its own even when the failure comes in the
//   middle of one, which the watch can tell.
// - The stack: the frame address at program start is kept as guard::stack_base,
//   so that the recursion budget can leave out what is in use already.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <streambuf>

#include "common/guard.h"

#ifndef GUARD_DELIVERABLE
#error "GUARD_DELIVERABLE names the program in its error line; add_program defines it"
#endif

namespace {

// Standard output as the program writes it. Bytes gather in a buffer of the
// watch's own and go on to the stream's original buffer, in order, whenever
// this one is full and whenever the program flushes; so every flush reaches
// the original, and the system, at the same point as without the watch, and
// between flushes the bytes leave in blocks of the usual size. Passing each
// piece on at once instead would cost a second virtual call per insertion
// (a fifth more time for the longest traces). The watch remembers the last
// byte passed on and the error of the first write that failed.
class WatchedOutput : public std::streambuf {
public:
    void attach(std::streambuf* target) {
        target_ = target;
        setp(buffer_, buffer_ + sizeof buffer_);
    }
    std::streambuf* target() const { return target_; }

    // Whether the next byte written starts a line (true before any output).
    bool at_line_start() const { return pptr() > pbase() ? pptr()[-1] == '\n' : last_ == '\n'; }

    bool failed() const { return failed_; }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!pass_on()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    // The original is synced only when bytes reached it since its last sync:
    // every extraction flushes the tied stream, and with libc++ each sync of
    // the original is a call of fflush, which with nothing new had nothing to do.
    int sync() override {
        if (!pass_on()) return -1;
        if (!passed_since_sync_) return 0;
        if (target_->pubsync() == -1) {
            note_failure();
            return -1;
        }
        passed_since_sync_ = false;
        return 0;
    }

private:
    bool pass_on() {
        const std::streamsize pending = pptr() - pbase();
        if (pending > 0 && !failed_) {
            last_ = pptr()[-1];
            passed_since_sync_ = true;
            if (target_->sputn(pbase(), pending) != pending) note_failure();
        }
        setp(buffer_, buffer_ + sizeof buffer_);  // after a failure, what follows is dropped
        return !failed_;
    }

    // errno is read right after the failed call, before anything can change it.
    void note_failure() {
        if (failed_) return;
        failed_ = true;
        error_ = errno;
    }

    std::streambuf* target_ = nullptr;
    char buffer_[8192];
    char last_ = '\n';
    bool failed_ = false;
    bool passed_since_sync_ = true;  // until the first sync, whatever came before is not known to be out
    int error_ = 0;
};

WatchedOutput watched_output;

// The refusal of an allocation that failed. Nothing here allocates: the memory
// has just run out. The handler is removed first, so that a failure after this
// point cannot come back here.
[[noreturn]] void refuse_allocation() {
    std::set_new_handler(nullptr);
    const char* what = guard::memory_use_what != nullptr ? guard::memory_use_what : "this input";
    char line[256];
    if (guard::memory_use_bytes > 0) {
        const std::uint64_t mebibytes = (guard::memory_use_bytes + (std::uint64_t{1} << 20) - 1) >> 20;
        std::snprintf(line, sizeof line, "Refused: not enough memory for %s (%llu MiB)", what,
                      static_cast<unsigned long long>(mebibytes));
    } else {
        std::snprintf(line, sizeof line, "Refused: not enough memory for %s", what);
    }
    if (!watched_output.at_line_start()) std::cout << '\n';
    std::cout << line << std::endl;
    std::exit(0);
}

// Constructed before main and destroyed as the process exits, after main
// returns or exit is called, and before the streams themselves are flushed.
class ProcessBoundary {
public:
    ProcessBoundary() {
        guard::stack_base = GUARD_FRAME_ADDRESS();
        // Every program unties standard output from C's stdio at its start; done
        // here first, so that the buffer the watch forwards to is the one that
        // stays. A second call changes nothing.
        std::ios::sync_with_stdio(false);
        watched_output.attach(std::cout.rdbuf());
        std::cout.rdbuf(&watched_output);
        std::set_new_handler(refuse_allocation);
    }

    ~ProcessBoundary() {
        std::cout.flush();
        const bool lost = watched_output.failed() || !std::cout;
        std::cout.rdbuf(watched_output.target());
        if (!lost) return;
        const int error = watched_output.error();
        std::fprintf(stderr, "%s: cannot write the output: %s\n", GUARD_DELIVERABLE,
                     error != 0 ? std::strerror(error) : "the stream reports an error");
        std::fflush(stderr);
        std::_Exit(1);
    }

    ProcessBoundary(const ProcessBoundary&) = delete;
    ProcessBoundary& operator=(const ProcessBoundary&) = delete;
};

ProcessBoundary process_boundary;

}  // namespace

// fast_input: the stream buffer and the number extraction under std::cin (see
// fast_input.h). add_program compiles this file into every program; a static
// object installs both before main runs.

#include "common/fast_input.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <streambuf>

#if defined(_WIN32)
#include <io.h>
#define FAST_INPUT_DESCRIPTOR_READ 1
#elif defined(__has_include)
#if __has_include(<unistd.h>)
#include <unistd.h>
#define FAST_INPUT_DESCRIPTOR_READ 1
#endif
#endif
#ifndef FAST_INPUT_DESCRIPTOR_READ
#define FAST_INPUT_DESCRIPTOR_READ 0  // no descriptor read known: the standard buffer stays
#endif

namespace fast_input {
namespace {

// The plain form read the way the standard's extraction reads it: one sign,
// then digits for as long as they come; reading stops on the first character
// that cannot continue the token and leaves it unread. The magnitude is
// bounded by the type before each step, so nothing overflows; past the bound
// the digits are still taken, as the standard takes them. `Cursor` gives
// at_end(), peek() and advance() over the characters. The type is the
// platform's own `long` on purpose, not a 64-bit one: it is what num_get
// extracts `>> int` through, and its range (32 bits on Windows) is where the
// library's own reading clamps, so the result must be clamped there too.
template <typename Cursor>
void read_plain_long(Cursor& at, std::ios_base::iostate& err, long& v) {
    bool at_end = at.at_end();
    char c = at_end ? '\0' : at.peek();
    const bool negative = !at_end && c == '-';
    if (!at_end && (c == '-' || c == '+')) {
        at.advance();
        at_end = at.at_end();
        if (!at_end) c = at.peek();
    }
    const unsigned long bound = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    const unsigned long tenth = bound / 10, last_digit = bound % 10;
    unsigned long magnitude = 0;
    bool digits = false;
    bool beyond = false;
    while (!at_end && static_cast<unsigned>(c - '0') <= 9) {
        const unsigned long digit = static_cast<unsigned long>(c - '0');
        if (beyond || magnitude > tenth || (magnitude == tenth && digit > last_digit))
            beyond = true;
        else
            magnitude = magnitude * 10 + digit;
        digits = true;
        at.advance();
        at_end = at.at_end();
        if (!at_end) c = at.peek();
    }
    if (!digits) {
        v = 0;
        err = std::ios_base::failbit;
    } else if (beyond) {
        v = negative ? LONG_MIN : LONG_MAX;
        err = std::ios_base::failbit;
    } else {
        // -(m - 1) - 1 forms -2^63 (or -2^31) without passing through an unrepresentable value.
        v = negative && magnitude != 0 ? -static_cast<long>(magnitude - 1) - 1 : static_cast<long>(magnitude);
    }
    if (at_end) err |= std::ios_base::eofbit;
}

// Any input, through the facet's iterators.
class IteratorCursor {
public:
    IteratorCursor(NumberReader::iter_type& in, const NumberReader::iter_type& end) : in_(in), end_(end) {}
    bool at_end() const { return in_ == end_; }
    char peek() const { return *in_; }
    void advance() { ++in_; }

private:
    NumberReader::iter_type& in_;
    const NumberReader::iter_type& end_;
};

#if FAST_INPUT_DESCRIPTOR_READ

// Descriptor 0 in blocks. The last bytes before each new block are kept in
// front of it, so that a character taken can be put back as with the
// standard's buffer.
class DescriptorInput : public std::streambuf {
public:
    std::uint64_t consumed() const { return delivered_ - static_cast<std::uint64_t>(egptr() - gptr()); }

    // Reading the buffered bytes in place, for the number extraction of std::cin.
    class Cursor {
    public:
        explicit Cursor(DescriptorInput& input) : input_(input), next_(input.gptr()), end_(input.egptr()) {}
        ~Cursor() { input_.gbump(static_cast<int>(next_ - input_.gptr())); }
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;

        bool at_end() {
            if (next_ < end_) return false;
            input_.gbump(static_cast<int>(next_ - input_.gptr()));
            const bool none = traits_type::eq_int_type(input_.underflow(), traits_type::eof());
            next_ = input_.gptr();
            end_ = input_.egptr();
            return none;
        }
        char peek() const { return *next_; }
        void advance() { ++next_; }

    private:
        DescriptorInput& input_;
        char* next_;
        char* end_;
    };

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const std::size_t kept = eback() == nullptr ? 0 : std::min<std::size_t>(kPutBack, gptr() - eback());
        if (kept > 0) std::memmove(buffer_ + kPutBack - kept, gptr() - kept, kept);
        char* const start = buffer_ + kPutBack;
        const std::size_t got = read_block(start);
        setg(start - kept, start, start + got);
        if (got == 0) return traits_type::eof();
        delivered_ += got;
        return traits_type::to_int_type(*gptr());
    }

private:
    static constexpr std::size_t kPutBack = 16;
    static constexpr std::size_t kBlock = std::size_t{1} << 16;  // 64 KiB

    // What descriptor 0 has now, up to a block; 0 at the end of the input or
    // on an error, which the standard's buffer treats as the end as well.
    static std::size_t read_block(char* to) {
        for (;;) {
#if defined(_WIN32)
            const int got = _read(0, to, static_cast<unsigned>(kBlock));
#else
            const ssize_t got = read(0, to, kBlock);
#endif
            if (got > 0) return static_cast<std::size_t>(got);
            if (got == 0 || errno != EINTR) return 0;
        }
    }

    char buffer_[kPutBack + kBlock];
    std::uint64_t delivered_ = 0;
};

DescriptorInput standard_input;

#endif

}  // namespace

NumberReader::NumberReader(const std::locale& base, std::size_t refs)
    : std::num_get<char>(refs), plain_(std::use_facet<std::numpunct<char>>(base).grouping().empty()) {}

// The stream's extractions call this with an iterator on the stream's own
// buffer; for std::cin over this file's buffer the characters are read from
// that buffer in place, which saves an iterator's calls per character.
NumberReader::iter_type NumberReader::do_get(iter_type in, iter_type end, std::ios_base& io,
                                             std::ios_base::iostate& err, long& v) const {
    if (!plain_ || (io.flags() & std::ios_base::basefield) != std::ios_base::dec)
        return std::num_get<char>::do_get(in, end, io, err, v);
#if FAST_INPUT_DESCRIPTOR_READ
    if (&io == static_cast<std::ios_base*>(&std::cin) && std::cin.rdbuf() == &standard_input) {
        bool at_end = false;
        {
            DescriptorInput::Cursor at(standard_input);
            read_plain_long(at, err, v);
            at_end = (err & std::ios_base::eofbit) != 0;
        }
        return at_end ? end : iter_type(&standard_input);
    }
#endif
    IteratorCursor at(in, end);
    read_plain_long(at, err, v);
    return in;
}

namespace {

// Constructed before main; as the process ends, std::cin gets its own buffer
// back before this file's buffer goes.
class Installation {
public:
    Installation() {
        // Every program unties the streams from C's stdio at its start; with
        // libstdc++ that call replaces std::cin's buffer the first time, so it
        // is made here first and the program's own call changes nothing.
        std::ios::sync_with_stdio(false);
#if FAST_INPUT_DESCRIPTOR_READ
        original_ = std::cin.rdbuf(&standard_input);
#endif
        const std::locale current = std::cin.getloc();
        std::cin.imbue(std::locale(current, new NumberReader(current)));
    }

    ~Installation() {
        if (original_ != nullptr) std::cin.rdbuf(original_);
    }

    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

private:
    std::streambuf* original_ = nullptr;
};

Installation installation;

}  // namespace

std::uint64_t standard_input_consumed() {
#if FAST_INPUT_DESCRIPTOR_READ
    return standard_input.consumed();
#else
    return 0;
#endif
}

}  // namespace fast_input

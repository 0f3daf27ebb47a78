// fast_input: how every program reads standard input. Linking common/fast_input.cpp
// installs, before main, two things under std::cin:
//
// - a stream buffer that reads descriptor 0 in blocks of 64 KiB (on Windows
//   through the C runtime's _read, so that text mode turns CR LF into LF and
//   ends the input at a byte 0x1A, as the standard buffer does). A read that
//   returns fewer bytes than asked is what a pipe or a terminal has so far;
//   only a read of nothing is the end. At a terminal a read returns one line,
//   so the program waits for a line exactly where it did before;
// - NumberReader, a num_get whose decimal extraction of a long (the one the
//   stream's `>> int` goes through) reads the characters itself instead of
//   through the library's generic parse, with the standard's result: the
//   value, failbit and eofbit, and the position after the token.
//
// std::cin stays tied to std::cout, so every extraction still flushes the
// prompts first. Strings and every other type are read as before.
#pragma once

#include <cstdint>
#include <ios>
#include <locale>

namespace fast_input {

// std::num_get<char> with its own decimal extraction of long. The result is
// the standard's for every input: an optional '+' or '-', then the longest run
// of digits '0'-'9'; with no digit, 0 and failbit (a sign alone is taken); a
// magnitude beyond long, the nearest bound and failbit (every digit is taken);
// eofbit when the input ended while the token was read. Other bases (hex, oct,
// or read from the prefix) and locales that group digits go to the standard's
// own extraction.
class NumberReader : public std::num_get<char> {
public:
    // `base` is the locale the facet joins: it serves the plain form only
    // where that locale groups no digits.
    explicit NumberReader(const std::locale& base, std::size_t refs = 0);

protected:
    iter_type do_get(iter_type in, iter_type end, std::ios_base& io, std::ios_base::iostate& err,
                     long& v) const override;
    using std::num_get<char>::do_get;

private:
    bool plain_ = false;  // the locale's digits are ungrouped: the plain form applies
};

// Bytes of standard input that std::cin has consumed so far: those read from
// descriptor 0 less those still in its buffer. 0 where the stream buffer of
// this file is not in place (a platform without a descriptor read).
std::uint64_t standard_input_consumed();

}  // namespace fast_input

// input_differential: std::cin as the programs read it (common/fast_input.cpp's
// stream buffer on descriptor 0 and its number extraction) against the
// standard library's own reading of the same bytes, extraction by extraction.
// Built for the build's own target, so that it compares on the library and the
// platform the programs run on (tests/input_test.cpp feeds it).
//
// Standard input: a count n on a line of its own, then a corpus of n bytes (as
// the program reads them: after text mode's CR LF to LF where there is one), then
// the same corpus again, which ends the input. The first copy is read raw into a
// std::istringstream, which reads it with the library's stream buffer and num_get;
// the second is read through std::cin. A third reader, a std::istringstream of
// the first copy with the collection's num_get imbued, checks that facet on the
// path it takes for any stream other than std::cin. A fixed pseudo-random sequence picks each
// extraction, the same for all: an int (most of them), a string or one
// character; after a failure both streams are cleared and one character is
// taken from each. After every extraction the value, the stream state and the
// position must be the same. Prints one line, "agree: ..." with the counts, or
// the first difference, and ends with status 0 either way.

#include <cstdint>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "common/fast_input.h"

namespace {

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::string state_name(std::ios_base::iostate s) {
    std::string name;
    if (s & std::ios_base::failbit) name += "fail ";
    if (s & std::ios_base::eofbit) name += "eof ";
    if (s & std::ios_base::badbit) name += "bad ";
    return name.empty() ? "good" : name.substr(0, name.size() - 1);
}

// Where a stream of the copy stands, whatever its state.
long long position(std::istringstream& copy) {
    return static_cast<long long>(copy.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in));
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    long long n = -1;
    std::cin >> n;
    if (std::cin.get() != '\n' || n < 0) {
        std::cout << "input_differential: no byte count on the first line\n";
        return 0;
    }
    std::string copy(static_cast<std::size_t>(n), '\0');
    std::cin.read(&copy[0], static_cast<std::streamsize>(n));
    if (std::cin.gcount() != n) {
        std::cout << "input_differential: the first copy has " << std::cin.gcount() << " of " << n << " bytes\n";
        return 0;
    }
    const std::uint64_t origin = fast_input::standard_input_consumed();
    std::istringstream standard(copy);
    std::istringstream iterated(copy);
    iterated.imbue(std::locale(iterated.getloc(), new fast_input::NumberReader(iterated.getloc())));

    std::uint64_t random = 2026;
    long long ints = 0, failed_ints = 0, beyond_int = 0, strings = 0, characters = 0;
    std::string what;
    for (;;) {
        const std::uint64_t pick = splitmix(random) % 10;
        std::string ours_value, standard_value, iterated_value;
        if (pick < 7) {
            int ours = 12345, theirs = 12345, other = 12345;  // a value the extraction leaves alone when nothing is read
            std::cin >> ours;
            standard >> theirs;
            iterated >> other;
            ours_value = std::to_string(ours);
            standard_value = std::to_string(theirs);
            iterated_value = std::to_string(other);
            what = "int";
            ++ints;
            if (standard.fail()) ++failed_ints;
            if (standard.fail() && (theirs == 2147483647 || theirs == -2147483647 - 1)) ++beyond_int;
        } else if (pick < 9) {
            std::cin >> ours_value;
            standard >> standard_value;
            iterated >> iterated_value;
            what = "string";
            ++strings;
        } else {
            ours_value = std::to_string(std::cin.get());
            standard_value = std::to_string(standard.get());
            iterated_value = std::to_string(iterated.get());
            what = "character";
            ++characters;
        }
        const long long ours_at = static_cast<long long>(fast_input::standard_input_consumed() - origin);
        const long long standard_at = position(standard);
        if (iterated_value != standard_value || iterated.rdstate() != standard.rdstate() ||
            position(iterated) != standard_at) {
            std::cout << "the facet on a string stream differs at extraction " << ints + strings + characters
                      << " (" << what << ", byte " << standard_at << "): value " << iterated_value.substr(0, 40)
                      << " / " << standard_value.substr(0, 40) << ", state " << state_name(iterated.rdstate())
                      << " / " << state_name(standard.rdstate()) << ", position " << position(iterated) << " / "
                      << standard_at << '\n';
            return 0;
        }
        if (ours_value != standard_value || std::cin.rdstate() != standard.rdstate() || ours_at != standard_at) {
            std::cout << "differ at extraction " << ints + strings + characters << " (" << what << ", byte "
                      << standard_at << "): value " << ours_value.substr(0, 40) << " / "
                      << standard_value.substr(0, 40) << ", state " << state_name(std::cin.rdstate()) << " / "
                      << state_name(standard.rdstate()) << ", position " << ours_at << " / " << standard_at
                      << '\n';
            return 0;
        }
        if (standard.fail()) {
            if (standard.eof()) break;
            std::cin.clear();
            standard.clear();
            iterated.clear();
            const int ours = std::cin.get(), theirs = standard.get(), other = iterated.get();
            ++characters;
            if (ours != theirs || other != theirs) {
                std::cout << "differ after a failure at byte " << standard_at << ": character " << ours << " / "
                          << theirs << " / " << other << '\n';
                return 0;
            }
        }
    }
    std::cout << "agree: " << ints << " ints (" << failed_ints << " failed, " << beyond_int << " beyond int), "
              << strings << " strings, " << characters << " characters\n";
    return 0;
}

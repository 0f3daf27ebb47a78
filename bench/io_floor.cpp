// io_floor: the unavoidable work of one run of a program, and nothing else.
//
//   io_floor KINDS RECORDING < input > output
//
// It reads standard input with the same `std::cin >>` extractions as the
// program (unsynchronised streams, cin tied to cout, and common/fast_input.cpp's
// stream buffer and number extraction under cin, as in every program), then
// replays the program's recorded output: the bytes of RECORDING.out, cut into
// the write calls listed in RECORDING.writes (one native 32-bit length each), each
// written with `std::cout.write` and pushed out with one flush. A program's
// ended lines, its tie flushes before a read and its full-buffer spills are
// each one write call, so the floor makes the same calls with the same bytes.
//
// KINDS lists the extractions in order, separated by spaces: `i` reads one
// int, `s` one string; a count after the letter repeats it (`i2`), and `*`
// repeats it until the input ends (`i*`, `s*`). For example "s2 i" reads two
// words and a choice, "i2 s*" two counts and then words to the end.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "io_floor: %s\n", why.c_str());
    std::exit(2);
}

// Maps a whole file read-only; an empty file maps to nothing.
std::pair<const char*, std::size_t> map_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) fail("cannot read " + path);
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    if (size == 0) return {nullptr, 0};
    void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes == MAP_FAILED) fail("cannot map " + path);
    close(fd);
    return {static_cast<const char*>(bytes), size};
}

// Performs the extractions of KINDS, keeping only the last value read, as a
// program that stored nothing would.
void extract(const std::string& kinds) {
    std::istringstream runs(kinds);
    for (std::string run; runs >> run;) {
        const char kind = run[0];
        if (kind != 'i' && kind != 's') fail("unknown extraction kind in '" + run + "'");
        const bool to_end = run.size() == 2 && run[1] == '*';
        const long long count = to_end ? -1 : run.size() == 1 ? 1 : std::atoll(run.c_str() + 1);
        for (long long k = 0; to_end || k < count; ++k) {
            if (kind == 'i') {
                int x = 0;
                if (!(std::cin >> x) && to_end) break;
            } else {
                std::string word;
                if (!(std::cin >> word) && to_end) break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc != 3) fail("usage: io_floor KINDS RECORDING");
    const std::string recording = argv[2];
    const auto [bytes, size] = map_file(recording + ".out");
    const auto [lengths, lengths_size] = map_file(recording + ".writes");
    if (lengths_size % sizeof(std::uint32_t) != 0) fail(recording + ".writes is not a list of lengths");

    extract(argv[1]);

    std::size_t at = 0;
    for (std::size_t k = 0; k < lengths_size / sizeof(std::uint32_t); ++k) {
        std::uint32_t n = 0;
        std::memcpy(&n, lengths + k * sizeof n, sizeof n);
        if (n > size - at) fail("the write lengths run past the recorded output");
        std::cout.write(bytes + at, static_cast<std::streamsize>(n));
        std::cout.flush();
        at += n;
    }
    if (at != size) fail("the write lengths do not cover the recorded output");
    return 0;
}

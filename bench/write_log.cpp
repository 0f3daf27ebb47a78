// write_log: preloaded into one recording run of a program
// (LD_PRELOAD=libwrite_log.so BENCH_WRITE_LOG=<file>). Every write or writev
// to standard output goes through unchanged, and the number of bytes it wrote
// is appended to the log as one native 32-bit length. The output stream
// reaches the kernel only through these two calls, so the log is the list of
// the program's flushes (ended lines, tie flushes before reads, full-buffer
// spills, the flush at exit) with the bytes each carried.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

void log_length(ssize_t written) {
    static int log_fd = -2;
    if (log_fd == -2) {
        const char* path = std::getenv("BENCH_WRITE_LOG");
        log_fd =
            path ? static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0644))
                 : -1;
    }
    if (log_fd < 0 || written <= 0) return;
    const std::uint32_t length = static_cast<std::uint32_t>(written);
    syscall(SYS_write, log_fd, &length, sizeof length);  // straight to the kernel, not through write below
}

template <typename F>
F next_symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    static auto real = next_symbol<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t written = real(fd, buffer, count);
    if (fd == STDOUT_FILENO) log_length(written);
    return written;
}

extern "C" ssize_t writev(int fd, const struct iovec* pieces, int count) {
    static auto real = next_symbol<ssize_t (*)(int, const struct iovec*, int)>("writev");
    const ssize_t written = real(fd, pieces, count);
    if (fd == STDOUT_FILENO) log_length(written);
    return written;
}

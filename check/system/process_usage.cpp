#include "check/system/process_usage.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace exercise_check {
namespace {

std::chrono::nanoseconds time_of(const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
}

#if defined(__linux__)

// A small file of /proc, read whole into `buffer` and ended with a 0; false
// when it is not there (the process is gone).
bool read_small(const char* path, char* buffer, std::size_t size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t got = 0;
    do got = read(fd, buffer, size - 1);
    while (got < 0 && errno == EINTR);
    close(fd);
    if (got <= 0) return false;
    buffer[got] = '\0';
    return true;
}

// The fields of /proc/<pid>/stat that a look needs.
struct Stat {
    char state = '?';
    long long ppid = 0, pgrp = 0;
    long long ticks = 0;  // utime + stime + cutime + cstime
    long long threads = 0;
    long long resident_pages = 0;
};

bool read_stat(long long pid, Stat& s) {
    char path[64], text[1024];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", pid);
    if (!read_small(path, text, sizeof text)) return false;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const char* p = std::strrchr(text, ')');
    if (!p || p[1] != ' ' || p[2] == '\0') return false;
    s.state = p[2];
    p += 3;
    long long field[25] = {};
    for (int k = 4; k <= 24; ++k) {
        char* end = nullptr;
        field[k] = std::strtoll(p, &end, 10);
        if (end == p) return false;
        p = end;
    }
    s.ppid = field[4];
    s.pgrp = field[5];
    s.ticks = field[14] + field[15] + field[16] + field[17];
    s.threads = field[20];
    s.resident_pages = field[24];
    return true;
}

// "Tgid:" and "VmHWM:" (kB) of /proc/<pid>/status; false when it is gone.
bool read_status(long long pid, long long& tgid, std::uint64_t& high_water) {
    char path[64], text[4096];
    std::snprintf(path, sizeof path, "/proc/%lld/status", pid);
    if (!read_small(path, text, sizeof text)) return false;
    tgid = -1;
    high_water = 0;
    if (const char* at = std::strstr(text, "\nTgid:")) tgid = std::strtoll(at + 6, nullptr, 10);
    if (const char* at = std::strstr(text, "\nVmHWM:")) high_water = std::strtoull(at + 7, nullptr, 10) * 1024;
    return true;
}

// The last process id handed out, from the fifth field of /proc/loadavg, or -1.
long long last_process_id() {
    char text[256];
    if (!read_small("/proc/loadavg", text, sizeof text)) return -1;
    const char* last = std::strrchr(text, ' ');
    if (!last) return -1;
    char* end = nullptr;
    const long long pid = std::strtoll(last + 1, &end, 10);
    return end == last + 1 ? -1 : pid;
}

long long read_number(const char* path, long long otherwise) {
    char text[64];
    if (!read_small(path, text, sizeof text)) return otherwise;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end == text ? otherwise : value;
}

const long long kTicksPerSecond = sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100;
const long long kPageBytes = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;

std::chrono::nanoseconds ticks_time(long long ticks) {
    return std::chrono::nanoseconds(ticks * (1000000000LL / kTicksPerSecond));
}

// More new ids than this in one look (a wrap, a long pause) are found by a
// listing of /proc rather than one by one.
constexpr long long kMostProbes = 4096;

#endif

}  // namespace

UsageWatch::UsageWatch() {
#if defined(__linux__)
    self_ = getpid();
    Stat own;
    live_ = read_stat(self_, own);
    if (!live_) return;
    last_seen_ = last_process_id();
    // The kernel's own bound when the setting cannot be read.
    static const long long pid_max = read_number("/proc/sys/kernel/pid_max", 4194304);
    pid_max_ = pid_max;
    own_resident_ = static_cast<std::uint64_t>(own.resident_pages) * static_cast<std::uint64_t>(kPageBytes);
#endif
}

void UsageWatch::started(pid_t leader, pid_t reaper) {
    leader_ = leader;
    reaper_ = reaper;
    processes_.push_back({leader, std::chrono::nanoseconds(0)});
}

const Usage& UsageWatch::look() {
#if defined(__linux__)
    if (!live_) return usage_;
    // The processes started since the last look: each is the run's when its
    // parent is (parents are looked at first, having the lower ids), when this
    // process (or the sandboxed run's reaper) is its parent (the run's own
    // process, or one left to this subreaper), or when it is in the run's group. Threads have ids too; they
    // are counted with their process.
    const long long last = last_seen_ >= 0 ? last_process_id() : -1;
    if (last >= 0) {
        const auto is_run_process = [&](pid_t pid) {
            for (const Process& p : processes_)
                if (p.pid == pid) return true;
            return false;
        };
        const auto probe = [&](long long pid) {
            if (pid == leader_) return;
            Stat s;
            if (!read_stat(pid, s)) return;
            if (s.pgrp != leader_ && s.ppid != reaper_ && !is_run_process(static_cast<pid_t>(s.ppid))) return;
            long long tgid = -1;
            std::uint64_t high_water = 0;
            if (!read_status(pid, tgid, high_water) || tgid != pid || is_run_process(static_cast<pid_t>(pid)))
                return;
            processes_.push_back({static_cast<pid_t>(pid), std::chrono::nanoseconds(0)});
        };
        const long long count = last >= last_seen_ ? last - last_seen_ : pid_max_ - 1 - last_seen_ + last;
        if (count <= kMostProbes) {
            long long pid = last_seen_;
            for (long long k = 0; k < count; ++k) {
                if (++pid >= pid_max_) pid = 1;
                probe(pid);
            }
        } else if (DIR* proc = opendir("/proc")) {
            std::vector<long long> ids;
            while (const dirent* entry = readdir(proc)) {
                char* end = nullptr;
                const long long pid = std::strtoll(entry->d_name, &end, 10);
                if (end == entry->d_name || *end != '\0') continue;
                const bool in_window = last >= last_seen_ ? pid > last_seen_ && pid <= last
                                                          : pid > last_seen_ || pid <= last;
                if (in_window) ids.push_back(pid);
            }
            closedir(proc);
            // In the order they were handed out.
            std::sort(ids.begin(), ids.end(), [&](long long a, long long b) {
                return (a > last_seen_) != (b > last_seen_) ? a > last_seen_ : a < b;
            });
            for (long long pid : ids) probe(pid);
        }
        last_seen_ = last;
    }
    std::chrono::nanoseconds cpu = banked_;
    std::uint64_t memory = 0, peak = usage_.peak;
    unsigned tasks = 0;
    std::size_t kept = 0;
    for (Process& p : processes_) {
        Stat s;
        if (!read_stat(p.pid, s)) continue;  // gone: reaped by its parent, whose time now holds its own
        p.cpu = ticks_time(s.ticks);
        cpu += p.cpu;
        if (s.state != 'Z' && s.state != 'X') {
            memory += static_cast<std::uint64_t>(s.resident_pages) * static_cast<std::uint64_t>(kPageBytes);
            tasks += static_cast<unsigned>(std::max(1LL, s.threads));
            long long tgid = 0;
            std::uint64_t high_water = 0;
            if (read_status(p.pid, tgid, high_water)) peak = std::max(peak, high_water);
        }
        processes_[kept++] = p;
    }
    processes_.resize(kept);
    usage_.cpu = std::max(usage_.cpu, cpu);
    usage_.memory = memory;
    usage_.peak = std::max(peak, memory);
    usage_.tasks = tasks;
#endif
    return usage_;
}

void UsageWatch::reaped(const rusage& leader) {
    banked_ += time_of(leader.ru_utime) + time_of(leader.ru_stime);
    std::chrono::nanoseconds cpu = banked_;
    std::size_t kept = 0;
    for (const Process& p : processes_) {
        if (p.pid == leader_) continue;
        cpu += p.cpu;
        processes_[kept++] = p;
    }
    processes_.resize(kept);
    usage_.cpu = std::max(usage_.cpu, cpu);
#if defined(__linux__)
    // The high-water mark of a process includes the copy of this one it was
    // forked as, before its exec: it tells only when it is above that.
    const std::uint64_t high_water = static_cast<std::uint64_t>(leader.ru_maxrss) * 1024;
    if (high_water > own_resident_) usage_.peak = std::max(usage_.peak, high_water);
#endif
}

}  // namespace exercise_check

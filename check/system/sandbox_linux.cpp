// The Linux sandbox (sandbox.h): one bubblewrap sandbox per check, a run
// server inside it, each run in namespaces of its own made by the server.
//
// The checker and the server talk over a socket pair (SOCK_SEQPACKET) that
// bubblewrap passes on as descriptor 3. For each run the checker sends the
// command, its environment and its limits, with the run's three pipe ends and
// one end of a socket pair of the run's own. The run's first process is made
// ahead of the request, as soon as the run before has been handed on: the
// server clones it into new user, process and mount namespaces, and that
// process, pid 1 there, maps its user and mounts a /proc of its namespace while
// the run before goes on and the checker runs the collection's program, then
// waits for the request, which the server passes on to it. It starts the command (become(), as a run outside does) and
// stays to reap what the command leaves, until the checker asks the server to
// end the run: killing the namespace's first process ends every process in it.
// Over the run's socket that first process tells the checker the command's
// start and end; the kernel adds its credentials, and so the checker learns the
// process ids of the command and of its reaper as this process's namespace
// numbers them, which is what the looks at /proc (process_usage.h) need.
//
// The server and each run's first process are not dumpable: a run's process
// cannot read their memory or their view of the files through /proc.

#include "check/system/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <type_traits>

#include "check/options.h"
#include "check/system/files.h"
#include "check/system/process_posix.h"
#include "check/system/process_tree.h"

extern char** environ;

namespace exercise_check {
namespace {

constexpr const char* kIsolated = "isolated: no network, read-only files, own processes";
constexpr const char* kNoBubblewrap = "bubblewrap is not installed (Debian: bubblewrap)";
constexpr const char* kNoNamespaces = "bubblewrap cannot make namespaces here";
// Not a reason to give: the sandbox is tried again with bubblewrap's /proc.
constexpr const char* kNoOwnProc = "a run cannot mount a /proc of its own here";

// How long the sandbox and its server get to answer: far more than they need.
constexpr int kAnswerMs = 30000;
// The private /tmp of a sandbox.
constexpr std::uint64_t kTmpBytes = std::uint64_t{256} << 20;
// The descriptor the server finds its socket on.
constexpr int kServerFd = 3;
// The most bytes of one request: the command and its environment.
constexpr std::size_t kMostRequest = 1u << 20;
// The server's third argument where each run mounts a /proc of its own.
constexpr const char* kOwnProc = "own-proc";

static_assert(std::is_trivially_copyable<Limits>::value, "limits travel as bytes");

enum Kind : std::uint32_t { ready = 1, refused, run, end, hello, started, failed, leader_ended };

struct Request {
    Kind kind;
    Limits limits;
    std::uint32_t argc, envc;
};

struct Message {
    Kind kind;
    int number;   // an errno, or a wait status
    rusage used;  // of the leader, with leader_ended
};

// ---- sockets ---------------------------------------------------------------------

// Sends `message` on `fd`, with descriptors and (pid != 0) credentials naming that process.
bool send_message(int fd, const void* data, std::size_t size, const int* fds, std::size_t fd_count,
                  pid_t pid = 0) {
    iovec part{const_cast<void*>(data), size};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4) + CMSG_SPACE(sizeof(ucred))];
    std::memset(control, 0, sizeof control);
    std::size_t used = 0;
    if (fd_count > 0 || pid != 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        if (fd_count > 0) {
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * fd_count);
            std::memcpy(CMSG_DATA(c), fds, sizeof(int) * fd_count);
            used += CMSG_SPACE(sizeof(int) * fd_count);
            c = CMSG_NXTHDR(&header, c);
        }
        if (pid != 0) {
            const ucred who{pid, getuid(), getgid()};
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_CREDENTIALS;
            c->cmsg_len = CMSG_LEN(sizeof who);
            std::memcpy(CMSG_DATA(c), &who, sizeof who);
            used += CMSG_SPACE(sizeof who);
        }
        header.msg_controllen = used;
    }
    for (;;) {
        const ssize_t sent = sendmsg(fd, &header, MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(size)) return true;
        if (sent < 0 && errno == EINTR) continue;
        return false;
    }
}

// Receives one message into `data` (at most `size` bytes): its length, 0 at
// the end, -1 on an error. Descriptors it carries go to `fds` (at most 4),
// its sender's process id to `pid`.
ssize_t receive_message(int fd, void* data, std::size_t size, int* fds, std::size_t* fd_count, pid_t* pid,
                        int flags = 0) {
    iovec part{data, size};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4) + CMSG_SPACE(sizeof(ucred))];
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t got = 0;
    do got = recvmsg(fd, &header, MSG_CMSG_CLOEXEC | flags);
    while (got < 0 && errno == EINTR);
    if (fd_count) *fd_count = 0;
    if (got < 0) return -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET) continue;
        if (c->cmsg_type == SCM_RIGHTS) {
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            int given[4];
            std::memcpy(given, CMSG_DATA(c), sizeof(int) * std::min<std::size_t>(count, 4));
            for (std::size_t k = 0; k < count && k < 4; ++k) {
                if (fds && fd_count && *fd_count < 4)
                    fds[(*fd_count)++] = given[k];
                else
                    close(given[k]);
            }
        } else if (c->cmsg_type == SCM_CREDENTIALS && pid) {
            ucred who;
            std::memcpy(&who, CMSG_DATA(c), sizeof who);
            *pid = who.pid;
        }
    }
    if (header.msg_flags & MSG_TRUNC) return -1;
    return got;
}

// Waits up to `ms` for `fd` to be readable (or at its end).
bool readable_within(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    int got = 0;
    do got = poll(&p, 1, ms);
    while (got < 0 && errno == EINTR);
    return got > 0;
}

// ---- the run server -------------------------------------------------------------

// Writes `text` to the file at `path`; false when it cannot.
bool write_text(const char* path, const char* text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::size_t size = std::strlen(text);
    const bool whole = write(fd, text, size) == static_cast<ssize_t>(size);
    close(fd);
    return whole;
}

// What the first process of a run's namespaces needs. The server sets up the
// user's maps and the sockets before the clone; the first process, made ahead
// of its run, reads the rest from the run's request.
struct RunPlan {
    std::vector<std::string> strings;
    std::vector<char*> argv, envp;
    Limits limits;
    int in = -1, out = -1, err = -1, channel = -1, control = -1, report = -1;
    int request = -1;      // the first process's end of the socket its run's request comes on
    int server_end = -1;   // the server's end of it
    char* buffer = nullptr;  // kMostRequest bytes for the request (the first process's copy)
    char uid_map[64], gid_map[64];
    bool trial = false;     // only whether the namespaces can be made
    bool own_proc = false;  // each run mounts a /proc of its own
};

// A /proc of the run's own process namespace over the sandbox's, in the run's
// own mount namespace: a program that reads /proc/<its pid> finds itself there,
// and nothing else. The kernel lets a namespace mount a /proc only where a whole
// one is in sight; bubblewrap's own covers parts of itself, so the sandbox holds
// the system's instead, which the run's covers, never to be uncovered: what
// covers it belongs to the run's first process, and a run has no capability to
// unmount it (nor may a namespace of its own unmount what it was given).
bool mount_own_proc() {
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
}

// A run's request read into `plan`: its limits, then its strings, argv and
// then the environment, each ended by a 0. False when it is malformed.
bool read_request(const char* data, std::size_t size, RunPlan& plan) {
    Request request;
    if (size < sizeof request) return false;
    std::memcpy(&request, data, sizeof request);
    plan.strings.clear();
    const char* at = data + sizeof request;
    const char* const stop = data + size;
    while (at < stop) {
        const char* zero = static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(stop - at)));
        if (!zero) return false;
        plan.strings.emplace_back(at, zero);
        at = zero + 1;
    }
    if (request.kind != run || plan.strings.size() != std::size_t{request.argc} + request.envc || request.argc == 0)
        return false;
    plan.argv.clear();
    plan.envp.clear();
    for (std::size_t k = 0; k < plan.strings.size(); ++k)
        (k < request.argc ? plan.argv : plan.envp).push_back(&plan.strings[k][0]);
    plan.argv.push_back(nullptr);
    plan.envp.push_back(nullptr);
    plan.limits = request.limits;
    return true;
}

// The command's process, spawned by the run's first process.
int become_command(void* given) {
    const RunPlan& plan = *static_cast<const RunPlan*>(given);
    become(plan.argv, const_cast<char**>(plan.envp.data()), plan.in, plan.out, plan.err, plan.report, plan.limits);
}

// The first process of a run's namespaces (pid 1 there), made before the
// run's request comes: it maps its user onto the server's and mounts its
// /proc, then waits for the request; it starts the command, tells the checker
// of its start and end, and reaps whatever else ends until it is killed.
// The making of the namespaces thus goes on while the checker does other work
// (the collection's program runs on the next input), not while it waits.
int run_first_process(void* given) {
    RunPlan& plan = *static_cast<RunPlan*>(given);
    if (plan.trial) _exit(!plan.own_proc || mount_own_proc() ? 0 : 1);
    close(plan.control);
    close(plan.server_end);
    int error = 0;
    if (!write_text("/proc/self/setgroups", "deny") || !write_text("/proc/self/uid_map", plan.uid_map) ||
        !write_text("/proc/self/gid_map", plan.gid_map) || (plan.own_proc && !mount_own_proc()))
        error = errno ? errno : EPERM;
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    int report[2] = {-1, -1};
    if (error == 0 && pipe2(report, O_CLOEXEC) != 0) error = errno;
    std::vector<char> stack(std::size_t{64} * 1024);

    int fds[4];
    std::size_t fd_count = 0;
    const ssize_t got = receive_message(plan.request, plan.buffer, kMostRequest, fds, &fd_count, nullptr);
    if (got <= 0 || fd_count != 4) _exit(0);  // no run comes: the server has ended
    close(plan.request);
    plan.in = fds[0];
    plan.out = fds[1];
    plan.err = fds[2];
    plan.channel = fds[3];
    if (error == 0 && !read_request(plan.buffer, static_cast<std::size_t>(got), plan)) error = EINVAL;
    Message m{};
    if (error != 0) {
        m.kind = failed;
        m.number = error;
        send_message(plan.channel, &m, sizeof m, nullptr, 0);
        _exit(1);
    }
    // The command's process shares this one's memory until its exec (as a spawn
    // does), which this one waits for anyway: nothing is copied.
    plan.report = report[1];
    const pid_t leader = clone(become_command, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
    for (int fd : {report[1], plan.in, plan.out, plan.err}) close(fd);
    if (leader < 0) {
        m.kind = failed;
        m.number = errno;
        send_message(plan.channel, &m, sizeof m, nullptr, 0);
        _exit(1);
    }
    int code = 0;
    ssize_t read_bytes = 0;
    do read_bytes = read(report[0], &code, sizeof code);
    while (read_bytes < 0 && errno == EINTR);
    close(report[0]);
    // Its own id, then the command's, as the checker numbers them: told together, read at one wake-up.
    m.kind = hello;
    send_message(plan.channel, &m, sizeof m, nullptr, 0, getpid());
    m.kind = started;
    m.number = read_bytes == static_cast<ssize_t>(sizeof code) ? code : 0;
    send_message(plan.channel, &m, sizeof m, nullptr, 0, leader);
    for (;;) {
        int status = 0;
        rusage used{};
        const pid_t pid = wait4(-1, &status, 0, &used);
        if (pid == leader) {
            Message e{};
            e.kind = leader_ended;
            e.number = status;
            e.used = used;
            send_message(plan.channel, &e, sizeof e, nullptr, 0);
        } else if (pid < 0 && errno == ECHILD) {
            pause();
        }
    }
}

// Clones the first process of a run into new user, process and mount namespaces; its pid, or -1.
pid_t clone_run(RunPlan& plan) {
    static std::vector<char> stack(std::size_t{256} * 1024);
    return clone(run_first_process, stack.data() + stack.size(),
                 CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS | SIGCHLD, &plan);
}

// A run's first process made ahead of its run, and the server's end of the
// socket it waits on for the run's request.
struct Prepared {
    pid_t pid = -1;
    int fd = -1;
    int error = 0;  // why none could be made
};

Prepared prepare_run(RunPlan& plan) {
    Prepared p;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        p.error = errno;
        return p;
    }
    plan.server_end = pair[0];
    plan.request = pair[1];
    p.pid = clone_run(plan);
    p.error = errno;
    close(pair[1]);
    if (p.pid > 0)
        p.fd = pair[0];
    else
        close(pair[0]);
    return p;
}

void discard(Prepared& p) {
    if (p.pid > 0) kill(p.pid, SIGKILL);
    if (p.fd >= 0) close(p.fd);
    p = Prepared{};
}

}  // namespace

int serve_runs(int argc, char** argv) {
    if (argc < 3) return 2;
    const int control = std::atoi(argv[2]);
    // Nothing of the runs may look into this process.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    signal(SIGPIPE, SIG_IGN);
    fcntl(control, F_SETFD, FD_CLOEXEC);
    RunPlan plan;
    // With the system's /proc in sight (the checker binds it), each run mounts one of
    // its own over it; else the runs see the sandbox's (bubblewrap's).
    plan.own_proc = argc > 3 && std::string(argv[3]) == kOwnProc;
    std::snprintf(plan.uid_map, sizeof plan.uid_map, "%u %u 1", static_cast<unsigned>(getuid()),
                  static_cast<unsigned>(getuid()));
    std::snprintf(plan.gid_map, sizeof plan.gid_map, "%u %u 1", static_cast<unsigned>(getgid()),
                  static_cast<unsigned>(getgid()));
    plan.control = control;
    {
        // Whether a run's namespaces can be made here at all.
        plan.trial = true;
        const pid_t trial = clone_run(plan);
        Message m{};
        m.number = trial > 0 ? 0 : errno;
        int status = 0;
        if (trial > 0) waitpid(trial, &status, 0);
        const bool made = trial > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        m.kind = made ? ready : refused;
        if (trial > 0 && !made) m.number = EPERM;  // its /proc could not be mounted
        plan.trial = false;
        if (!send_message(control, &m, sizeof m, nullptr, 0) || !made) return 1;
    }
    std::vector<char> buffer(kMostRequest);
    plan.buffer = buffer.data();
    // Always one first process ready for the next run.
    Prepared next = prepare_run(plan);
    pid_t current = -1;
    for (;;) {
        // The first processes of ended runs, once the end of their namespace is over.
        for (pid_t ended; (ended = waitpid(-1, nullptr, WNOHANG)) > 0;)
            if (ended == current) current = -1;  // its id may be another's by the end of its run
        int fds[4];
        std::size_t fd_count = 0;
        const ssize_t got = receive_message(control, buffer.data(), buffer.size(), fds, &fd_count, nullptr);
        if (got <= 0) return 0;  // the checker is done, or gone
        Request request;
        if (static_cast<std::size_t>(got) < sizeof request) return 2;
        std::memcpy(&request, buffer.data(), sizeof request);
        if (request.kind == end) {
            for (std::size_t k = 0; k < fd_count; ++k) close(fds[k]);
            // Killed, every process of its namespace goes with it. The end of a
            // namespace takes a millisecond or two: it goes on beside the next
            // run, which nothing of it can reach, and is reaped later.
            if (current > 0) kill(current, SIGKILL);
            current = -1;
            continue;
        }
        if (request.kind != run || fd_count != 4) return 2;
        // The request goes on, as it came, to the first process made for it (it reads it
        // itself); where that one has ended, or none could be made, to one made now.
        bool handed = false;
        int error = 0;
        for (int attempt = 0; attempt < 2 && !handed; ++attempt) {
            if (next.pid <= 0) next = prepare_run(plan);
            if (next.pid <= 0) {
                error = next.error;
                break;
            }
            handed = send_message(next.fd, buffer.data(), static_cast<std::size_t>(got), fds, 4);
            if (handed) {
                current = next.pid;
                close(next.fd);  // what was sent stays to be read
                next = Prepared{};
            } else {
                error = errno;
                discard(next);
            }
        }
        if (!handed) {
            Message m{};
            m.kind = failed;
            m.number = error ? error : EAGAIN;
            send_message(fds[3], &m, sizeof m, nullptr, 0);
        }
        // Closed before the next first process is made, so that it holds none of this run's pipes.
        for (int fd : fds) close(fd);
        next = prepare_run(plan);
    }
}

namespace {

// ---- the checker's side -----------------------------------------------------------

// The system's program folders, read-only. /etc is bound whole rather than file
// by file: each mount of the sandbox is copied for every run, and a run, never
// root, reads only what every user may read there.
const char* const kSystemFolders[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};

std::string found_on_path(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= folders.size()) {
        const std::size_t colon = std::min(folders.find(':', from), folders.size());
        const std::string folder = folders.substr(from, colon - from);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat s;
        if (stat(candidate.c_str(), &s) == 0 && S_ISREG(s.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = colon + 1;
    }
    return "";
}

bool under_system_folder(const std::string& path) {
    for (const char* folder : kSystemFolders) {
        const std::string f = folder;
        if (path.compare(0, f.size() + 1, f + "/") == 0) return true;
    }
    return false;
}

std::string real_path(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string text = real;
    std::free(real);
    return text;
}

// An absolute path for `path`, with "." and empty parts dropped, symbolic links kept.
std::string absolute(const std::string& path) {
    std::string whole = path;
    if (path.empty() || path[0] != '/') {
        char here[PATH_MAX];
        if (!getcwd(here, sizeof here)) return "";
        whole = std::string(here) + "/" + path;
    }
    std::string clean;
    std::size_t from = 0;
    while (from < whole.size()) {
        std::size_t slash = whole.find('/', from);
        if (slash == std::string::npos) slash = whole.size();
        const std::string part = whole.substr(from, slash - from);
        if (part == "..") {
            const std::size_t last = clean.rfind('/');
            clean.erase(last == std::string::npos ? 0 : last);
        } else if (!part.empty() && part != ".") {
            clean += "/" + part;
        }
        from = slash + 1;
    }
    return clean.empty() ? "/" : clean;
}

std::string interpreter_prefix(const std::string& python);

// The installation of the interpreter of .py solutions, when it lies outside
// the system's folders (a version manager's): its sys.base_prefix, or "".
std::string python_prefix(const std::string& python) {
    // Asked once per interpreter: a check of a folder sets up one sandbox per deliverable.
    static std::vector<std::pair<std::string, std::string>> known;
    for (const auto& [name, prefix] : known)
        if (name == python) return prefix;
    std::string prefix = interpreter_prefix(python);
    known.emplace_back(python, prefix);
    return prefix;
}

std::string interpreter_prefix(const std::string& python) {
    const std::string found = found_on_path(python);
    if (found.empty()) return "";
    const std::string real = real_path(found);
    if (!real.empty() && under_system_folder(real) && under_system_folder(absolute(found))) return "";
    const Outcome o = run_command({found, "-S", "-c", "import sys; print(sys.base_prefix)"}, "",
                                  wall_limit(std::chrono::milliseconds(kAnswerMs), 4096));
    std::string prefix = o.out;
    while (!prefix.empty() && (prefix.back() == '\n' || prefix.back() == '\r')) prefix.pop_back();
    if (!o.exited_cleanly() || o.exit_status != 0 || prefix.empty() || prefix[0] != '/' || prefix == "/") return "";
    return prefix;
}

// Whether `part` of a command names a Python interpreter (python3, /opt/py/bin/python3.12, py).
bool names_python(const std::string& part) {
    const std::string name = part.substr(part.rfind('/') == std::string::npos ? 0 : part.rfind('/') + 1);
    return name.rfind("python", 0) == 0 || name == "py";
}

// Whether the command runs Python: an interpreter named python..., or a .py script.
bool runs_python(const std::vector<std::string>& command) {
    for (const std::string& part : command) {
        if (names_python(part) || (part.size() > 3 && part.compare(part.size() - 3, 3, ".py") == 0)) return true;
    }
    return false;
}

// The interpreter that runs the command's Python: its first word where that is one
// (given by path, or a name on PATH), else the interpreter of .py solutions.
std::string python_of(const SandboxSetup& setup) {
    if (!setup.command.empty() && names_python(setup.command.front())) return setup.command.front();
    return setup.python;
}

void add(std::vector<std::string>& args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
}

}  // namespace

struct Sandbox::State {
    bool isolated = false;
    std::string line;
    std::string folder;       // the learner's folder: the runs' working folder
    std::string runs_folder;  // written by runs, read back by the checker
    std::string path_front;   // put before PATH in the runs' environment
    pid_t bubblewrap = -1;
    int control = -1;
    unsigned files = 0;
    bool broken = false;

    void stop() {
        if (control >= 0) close(control);
        control = -1;
        if (bubblewrap > 0) {
            // The server ends at the end of its socket; bubblewrap with it.
            for (int k = 0; k < 200 && waitpid(bubblewrap, nullptr, WNOHANG) == 0; ++k) usleep(5000);
            if (waitpid(bubblewrap, nullptr, WNOHANG) == 0) {
                kill(bubblewrap, SIGKILL);
                waitpid(bubblewrap, nullptr, 0);
            }
            unspare(bubblewrap);
        }
        bubblewrap = -1;
        if (!runs_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(runs_folder, ignored);
        }
        runs_folder.clear();
    }

    // Starts bubblewrap and its server; "" when the server is ready, else why not.
    std::string start(const SandboxSetup& setup, const std::string& bwrap, bool own_proc) {
        const char* given_tmp = std::getenv("TMPDIR");
        const std::string tmp = given_tmp && *given_tmp ? given_tmp : "/tmp";
        std::string pattern = absolute(tmp) + "/exercise_check-runs-XXXXXX";
        if (!mkdtemp(&pattern[0])) return "no folder for the runs' files could be made in " + tmp;
        runs_folder = pattern;
        std::vector<std::string> args = {bwrap};
        add(args, {"--unshare-user", "--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts",
                   "--unshare-cgroup-try", "--die-with-parent", "--new-session", "--cap-drop", "ALL",
                   "--as-pid-1"});
        // A run may not map the owner of the system's files, root: inside, root is another user.
        if (getuid() == 0) add(args, {"--uid", "65534", "--gid", "65534"});
        for (const char* system : kSystemFolders) {
            struct stat s;
            if (lstat(system, &s) != 0) continue;
            if (S_ISLNK(s.st_mode)) {
                char target[PATH_MAX];
                const ssize_t got = readlink(system, target, sizeof target - 1);
                if (got > 0) add(args, {"--symlink", std::string(target, static_cast<std::size_t>(got)), system});
            } else if (S_ISDIR(s.st_mode)) {
                add(args, {"--ro-bind", system, system});
            }
        }
        add(args, {"--ro-bind", "/etc", "/etc"});
        add(args, {"--dev", "/dev"});
        add(args, own_proc ? std::initializer_list<std::string>{"--bind", "/proc", "/proc"}
                           : std::initializer_list<std::string>{"--proc", "/proc"});
        add(args, {"--size", std::to_string(kTmpBytes), "--tmpfs", "/tmp"});
        // The interpreter is asked for its installation by a run outside the sandbox: never
        // one of the learner's folder, whose files are the learner's.
        const std::string python = python_of(setup), found = found_on_path(python);
        const auto learners = [&](const std::string& path) {
            return path.compare(0, folder.size() + 1, folder + "/") == 0;
        };
        const bool askable = !found.empty() && !learners(absolute(found)) && !learners(real_path(found));
        const std::string prefix = runs_python(setup.command) && askable ? python_prefix(python) : "";
        if (!prefix.empty()) {
            add(args, {"--ro-bind-try", prefix, prefix});
            path_front = prefix + "/bin";
        }
        // The trace module's folder, the one that the runs' PYTHONPATH names first; the
        // learner's own PYTHONPATH shows only what lies in the learner's folder.
        if (!setup.trace_module.empty() && is_folder(setup.trace_module)) {
            const std::string module = absolute(setup.trace_module);
            add(args, {"--ro-bind", module, module});
        }
        add(args, {"--ro-bind", setup.self, setup.self, "--bind", runs_folder, runs_folder});
        // The files the command names outside the learner's folder (its program, a script), each
        // alone; and where one is a symbolic link to a program, that program. (A link in a learner's
        // folder to any other file outside it shows nothing: the learner chose that link.)
        const auto outside = [&](const std::string& path) {
            return !path.empty() && !under_system_folder(path) && path.compare(0, folder.size() + 1, folder + "/") != 0;
        };
        for (const std::string& part : setup.command) {
            if (part.find('/') == std::string::npos || !is_file(part)) continue;
            const std::string whole = absolute(part), real = real_path(part);
            if (outside(whole)) add(args, {"--ro-bind", whole, whole});
            if (real != whole && outside(real) && is_executable(real)) add(args, {"--ro-bind", real, real});
        }
        // The learner's folder last, so that it shows through whatever holds it; then nothing
        // outside the mounts may be written, the sandbox's own root folder included.
        // The server's calls bound at its start, not anew in each run's first process, a fresh copy of it.
        add(args, {"--setenv", "LD_BIND_NOW", "1"});
        add(args, {"--ro-bind", folder, folder, "--remount-ro", "/", "--chdir", folder, "--", setup.self,
                   kServeRunsOption, std::to_string(kServerFd), own_proc ? kOwnProc : "-"});

        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        int pair[2], errors[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return kNoNamespaces;
        if (pipe2(errors, O_CLOEXEC) != 0) {
            close(pair[0]);
            close(pair[1]);
            return kNoNamespaces;
        }
        const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
        const pid_t child = fork();
        if (child == 0) {
            // A group of its own: Ctrl+C at the terminal reaches the checker, which ends the runs itself.
            setpgid(0, 0);
            dup2(nothing, STDIN_FILENO);
            dup2(nothing, STDOUT_FILENO);
            dup2(errors[1], STDERR_FILENO);
            dup2(pair[1], kServerFd);  // without close-on-exec
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(nothing);
        close(pair[1]);
        close(errors[1]);
        control = pair[0];
        if (child < 0) {
            close(errors[0]);
            return kNoNamespaces;
        }
        bubblewrap = child;
        spare(child);
        Message m{};
        const bool answered = readable_within(control, kAnswerMs) &&
                              receive_message(control, &m, sizeof m, nullptr, nullptr, nullptr) ==
                                  static_cast<ssize_t>(sizeof m);
        std::string said;
        if (!answered || m.kind != ready) {
            char text[512];
            fcntl(errors[0], F_SETFL, O_NONBLOCK);
            const ssize_t got = read(errors[0], text, sizeof text - 1);
            if (got > 0) said.assign(text, static_cast<std::size_t>(got));
            if (said.find('\n') != std::string::npos) said.erase(said.find('\n'));
        }
        close(errors[0]);
        if (answered && m.kind == ready) return "";
        stop();
        if (answered && m.kind == refused && own_proc && m.number == EPERM) return kNoOwnProc;
        if (answered && m.kind == refused) return std::string(kNoNamespaces) + "\nclone: " + std::strerror(m.number);
        // bubblewrap says why it stopped; most often, that it may not make a namespace.
        if (said.empty() || said.find("namespace") != std::string::npos ||
            said.find("not permitted") != std::string::npos || said.find("No space left") != std::string::npos)
            return std::string(kNoNamespaces) + (said.empty() ? "" : "\n" + said);
        return "bubblewrap cannot set the sandbox up: " + said;
    }
};

namespace {

// A run through the sandbox's server.
class ServerLauncher : public Launcher {
   public:
    explicit ServerLauncher(Sandbox::State& state) : state_(state) {}
    ~ServerLauncher() override {
        if (channel_ >= 0) close(channel_);
    }

    Started start(const std::vector<char*>& argv, char** envp, int in, int out, int err,
                  const Limits& limits) override {
        Started s;
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
            s.error = std::string("cannot make a socket: ") + std::strerror(errno);
            return s;
        }
        const int on = 1;
        setsockopt(pair[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
        channel_ = pair[0];
        Request request{};
        request.kind = run;
        request.limits = limits;
        std::string bytes(sizeof request, '\0');
        for (std::size_t k = 0; argv[k]; ++k, ++request.argc) bytes.append(argv[k]).push_back('\0');
        for (std::size_t k = 0; envp[k]; ++k, ++request.envc) bytes.append(envp[k]).push_back('\0');
        std::memcpy(&bytes[0], &request, sizeof request);
        if (bytes.size() > kMostRequest) {
            close(pair[1]);
            s.error = "the command and its environment are too long for the sandbox (" +
                      std::to_string(bytes.size()) + " bytes)";
            return s;
        }
        const int fds[4] = {in, out, err, pair[1]};
        const bool sent = send_message(state_.control, bytes.data(), bytes.size(), fds, 4);
        close(pair[1]);
        if (!sent) return broken(s);
        // Its first process, then the command's start.
        for (int k = 0; k < 2; ++k) {
            Message m{};
            pid_t pid = 0;
            if (!readable_within(channel_, kAnswerMs) ||
                receive_message(channel_, &m, sizeof m, nullptr, nullptr, &pid) != static_cast<ssize_t>(sizeof m))
                return broken(s);
            if (m.kind == failed) {
                s.error = std::string("the sandbox cannot start a run: ") + std::strerror(m.number);
                begun_ = true;
                end(true, nullptr, nullptr);
                state_.broken = true;
                return s;
            }
            if (m.kind == hello) s.reaper = pid;
            if (m.kind == started) {
                s.leader = pid;
                s.exec_error = m.number;
            }
        }
        begun_ = true;
        if (s.leader <= 0 || s.reaper <= 0) return broken(s);
        return s;
    }

    int ended_fd() const override { return channel_; }

    bool ended(int& status, rusage& used) override {
        if (leader_ended_) return take(status, used);
        Message m{};
        const ssize_t got = receive_message(channel_, &m, sizeof m, nullptr, nullptr, nullptr, MSG_DONTWAIT);
        if (got == static_cast<ssize_t>(sizeof m) && m.kind == leader_ended) {
            leader_ended_ = true;
            status_ = m.number;
            used_ = m.used;
            return take(status, used);
        }
        if (got == 0) {
            // Its first process is gone, and the command with it.
            leader_ended_ = true;
            status_ = SIGKILL;
            return take(status, used);
        }
        return false;
    }

    // The server kills the run's first process, and every process of its
    // namespace with it, before it reads the next request; no answer need be
    // waited for. The sandbox's own end ends whatever is still ending.
    void end(bool leader_ended, int* status, rusage* used) override {
        if (begun_ && !over_) {
            over_ = true;
            Request request{};
            request.kind = Kind::end;
            if (!send_message(state_.control, &request, sizeof request, nullptr, 0)) state_.broken = true;
        }
        if (leader_ended) return;
        int s = SIGKILL;
        rusage u{};
        if (!ended(s, u)) s = SIGKILL;  // ended before it could say so
        if (status) *status = s;
        if (used) *used = u;
    }

   private:
    Started broken(Started& s) {
        state_.broken = true;
        s.error = "the sandbox's run server has ended";
        s.leader = -1;
        return s;
    }

    bool take(int& status, rusage& used) {
        status = status_;
        used = used_;
        return true;
    }

    Sandbox::State& state_;
    int channel_ = -1;
    bool begun_ = false, over_ = false, leader_ended_ = false;
    int status_ = 0;
    rusage used_{};
};

}  // namespace

Sandbox::Sandbox(const SandboxSetup& setup) : state_(std::make_unique<State>()) {
    State& s = *state_;
    std::string why;
    if (setup.mode == SandboxMode::off) {
        why = "--sandbox off";
    } else {
        s.folder = absolute(setup.folder.empty() ? "." : setup.folder);
        const std::string bwrap = found_on_path("bwrap");
        if (bwrap.empty())
            why = kNoBubblewrap;
        else if (s.folder.empty() || s.folder == "/")
            why = "the learner's folder is the whole file system";
        else
            why = s.start(setup, bwrap, true);
        // Where the runs cannot have a /proc of their own, they see the sandbox's.
        if (why == kNoOwnProc) why = s.start(setup, bwrap, false);
    }
    s.isolated = why.empty();
    const std::string first = why.substr(0, why.find('\n'));
    s.line = s.isolated ? kIsolated : "not isolated: " + first;
    if (!s.isolated && setup.mode == SandboxMode::on) {
        const std::string detail = why.find('\n') == std::string::npos ? "" : " (" + why.substr(why.find('\n') + 1) + ")";
        throw Fatal("--sandbox on, but the runs cannot be isolated: " + first + detail);
    }
}

Sandbox::~Sandbox() { state_->stop(); }

bool Sandbox::isolated() const { return state_->isolated; }

const std::string& Sandbox::line() const { return state_->line; }

Outcome Sandbox::run(const std::vector<std::string>& argv, const std::string& input, const Limits& limits,
                     const Environment& environment) {
    State& s = *state_;
    if (!s.isolated) return run_command(argv, input, limits, environment);
    if (s.broken) throw Fatal("the sandbox of the runs has failed (its run server ended)");
    Environment inside = environment;
    // The checker's folder for temporary files is not in sight: the private /tmp is.
    if (std::getenv("TMPDIR")) inside.emplace_back("TMPDIR", "/tmp");
    if (!s.path_front.empty()) {
        const char* path = std::getenv("PATH");
        inside.emplace_back("PATH", s.path_front + (path ? std::string(":") + path : ""));
    }
    ServerLauncher launcher(s);
    Outcome o = run_launched(launcher, argv, input, limits, inside);
    if (s.broken && !o.interrupted) throw Fatal("the sandbox of the runs has failed (its run server ended)");
    return o;
}

std::string Sandbox::new_run_file(const std::string& prefix) {
    State& s = *state_;
    if (!s.isolated) return save_temporary(prefix, "");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = s.runs_folder + "/" + prefix + std::to_string(++s.files);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) break;
    }
    return "";
}

}  // namespace exercise_check

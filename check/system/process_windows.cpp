// The Windows runner: each run in a Job Object of its own, which ends every
// process of the run at once (TerminateJobObject) and, marked to kill on
// close, with the checker's own end too. Standard input is written and the
// two outputs are read by a thread each, so that no pipe waits on another.
//
// The limits: the job is given its memory and process limits for the system
// to keep, and, since a system may take them without keeping them (Wine reads
// them back as 0), the runner also looks at the job every 20 ms (its processes'
// working sets, its count of active processes) and ends it past a limit.
// Processor time is the job's own account (user + kernel time of every process
// it held); Wine keeps none, so there the limit is one of wall time and
// Outcome::cpu_measured is false. Threads are not counted on Windows: the
// process limit counts processes.

#include "check/system/process.h"

#include "check/system/files.h"
#include "check/system/windows_text.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace exercise_check {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLookEvery{20};

// The console event noted (its CTRL_* number + 1), and an event the runner waits on.
std::atomic<int> noted_event{0};
HANDLE interrupt_event = nullptr;

BOOL WINAPI note_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    noted_event = static_cast<int>(event) + 1;
    if (interrupt_event) SetEvent(interrupt_event);
    return TRUE;
}

// Wine keeps no processor time in a job: its ntdll names itself.
bool job_keeps_processor_time() {
    static const bool keeps = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
    }();
    return keeps;
}

std::chrono::nanoseconds hundreds_of_ns(LONGLONG count) { return std::chrono::nanoseconds(count * 100); }

// One pipe read by a thread of its own, keeping at most `keep` bytes; past
// `cap` bytes it sets `over` (an event) for the runner.
struct Reader {
    HANDLE pipe = nullptr;
    std::string kept;
    std::size_t keep = 0;
    std::size_t cap = static_cast<std::size_t>(-1);
    std::atomic<std::size_t> total{0};
    HANDLE over = nullptr;
};

DWORD WINAPI read_pipe(void* argument) {
    Reader& r = *static_cast<Reader*>(argument);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(r.pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (r.kept.size() < r.keep) r.kept.append(buffer, std::min<std::size_t>(got, r.keep - r.kept.size()));
        if ((r.total += got) > r.cap && r.over) SetEvent(r.over);
    }
    return 0;
}

struct Writer {
    HANDLE pipe = nullptr;
    const std::string* input = nullptr;
};

// A command that closes its input, or ends, just gets no more of it.
DWORD WINAPI write_pipe(void* argument) {
    Writer& w = *static_cast<Writer*>(argument);
    std::size_t put = 0;
    while (put < w.input->size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(w.input->size() - put, 1 << 16));
        DWORD wrote = 0;
        if (!WriteFile(w.pipe, w.input->data() + put, chunk, &wrote, nullptr)) break;
        put += wrote;
    }
    CloseHandle(w.pipe);
    w.pipe = nullptr;
    return 0;
}

// A pipe whose one end (`child_end`: 0 reading, 1 writing) the child inherits.
bool make_pipe(HANDLE ends[2], int child_end) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&ends[0], &ends[1], &inherit, 0)) return false;
    SetHandleInformation(ends[1 - child_end], HANDLE_FLAG_INHERIT, 0);
    return true;
}

void close_handle(HANDLE& h) {
    if (h) CloseHandle(h);
    h = nullptr;
}

bool ends_with_py(const std::string& path) {
    if (path.size() < 3) return false;
    std::string end = path.substr(path.size() - 3);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".py";
}

// The command line: a script ending in .py runs with Python; every argument quoted by the rules of argument_text.
std::wstring command_line_of(const std::vector<std::string>& args) {
    std::vector<std::string> argv = args;
    if (!argv.empty() && ends_with_py(argv[0])) {
        static const std::vector<std::string> python = python_command();
        argv.insert(argv.begin(), python.begin(), python.end());
    }
    std::wstring line;
    for (std::size_t k = 0; k < argv.size(); ++k) {
        if (k) line += L' ';
        // The program's name is read up to the next quote, without escapes.
        const std::wstring arg = wide(argv[k]);
        line += k == 0 && arg.find_first_of(L" \t") != std::wstring::npos ? L"\"" + arg + L"\"" : argument_text(arg);
    }
    return line;
}

// The checker's environment with `extra` added or replacing (names compared
// without case, as Windows does), as a block of "NAME=value\0" ending in "\0".
std::wstring environment_block(const Environment& extra) {
    std::vector<std::wstring> names;
    for (const auto& entry : extra) names.push_back(wide(entry.first) + L"=");
    std::wstring block;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* e = strings; *e; e += std::wcslen(e) + 1) {
            bool replaced = false;
            for (const std::wstring& name : names)
                replaced = replaced || _wcsnicmp(e, name.c_str(), name.size()) == 0;
            if (!replaced) block.append(e, std::wcslen(e) + 1);
        }
        FreeEnvironmentStringsW(strings);
    }
    for (const auto& [name, value] : extra) block += wide(name + "=" + value) + L'\0';
    return block + L'\0';
}

// What the job's processes use now: working sets summed, and the largest peak
// working set of one of them.
void job_memory(HANDLE job, std::uint64_t& now, std::uint64_t& peak) {
    now = 0;
    std::vector<char> space(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + 1024 * sizeof(ULONG_PTR));
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(space.data());
    list->NumberOfAssignedProcesses = 1024;
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, static_cast<DWORD>(space.size()),
                                   nullptr) &&
        GetLastError() != ERROR_MORE_DATA)
        return;
    for (DWORD k = 0; k < list->NumberOfProcessIdsInList; ++k) {
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE,
                                           static_cast<DWORD>(list->ProcessIdList[k]));
        if (!process) continue;
        PROCESS_MEMORY_COUNTERS counters{};
        if (GetProcessMemoryInfo(process, &counters, sizeof counters)) {
            now += counters.WorkingSetSize;
            peak = std::max<std::uint64_t>(peak, counters.PeakWorkingSetSize);
        }
        CloseHandle(process);
    }
}

}  // namespace

void prepare_runs() {
    // No dialog for a crash or a missing disk: a crash ends the process with its status.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // A run inherits its three pipes and nothing of the checker's own: with its
    // standard handles, what a run left behind would hold the checker's output open.
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE own = GetStdHandle(which);
        if (own && own != INVALID_HANDLE_VALUE) SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
    }
    interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(note_console_event, TRUE);
}

int interruption() { return noted_event; }

std::string interruption_name(int number) {
    switch (number - 1) {
        case CTRL_C_EVENT:
            return "Ctrl+C";
        case CTRL_BREAK_EVENT:
            return "Ctrl+Break";
        case CTRL_CLOSE_EVENT:
            return "the console's closing";
        default:
            return "console event " + std::to_string(number - 1);
    }
}

std::string stack_note() {
    return "the stack is your executable's own on Windows (its size is fixed when it is linked, "
           "-Wl,--stack,<bytes> with MinGW), not raised to the memory limit";
}

void end_by_interruption(int) {
    std::fflush(nullptr);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

std::string signal_name(int number) {
    switch (number) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "signal " + std::to_string(number);
    }
}

Outcome run_command(const std::vector<std::string>& args, const std::string& input, const Limits& limits,
                    const Environment& environment) {
    Outcome outcome;
    if (interruption()) {
        outcome.interrupted = true;
        return outcome;
    }
    HANDLE in[2] = {}, out[2] = {}, err[2] = {};
    if (!make_pipe(in, 0) || !make_pipe(out, 1) || !make_pipe(err, 1)) {
        outcome.start_error = "cannot make a pipe: " + system_message(GetLastError());
        for (HANDLE h : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (h) CloseHandle(h);
        return outcome;
    }

    // The job, with the limits the system may keep itself.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION set{};
    set.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (limits.memory > 0) {
        set.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_JOB_MEMORY;
        set.JobMemoryLimit = static_cast<SIZE_T>(std::min<std::uint64_t>(limits.memory, SIZE_MAX));
    }
    // One process more than allowed may start, so that the look finds the run past its limit and names it;
    // the system refuses any further one.
    if (limits.processes > 0) {
        set.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
        set.BasicLimitInformation.ActiveProcessLimit = limits.processes + 1;
    }
    if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &set, sizeof set)) {
        outcome.start_error = "cannot make a job object: " + system_message(GetLastError());
        for (HANDLE h : {in[0], in[1], out[0], out[1], err[0], err[1], job})
            if (h) CloseHandle(h);
        return outcome;
    }
    // Which of them the system keeps: those it reads back.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION kept{};
    QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &kept, sizeof kept, nullptr);
    const bool system_keeps_memory =
        limits.memory > 0 && (kept.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_JOB_MEMORY) &&
        kept.JobMemoryLimit == set.JobMemoryLimit;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in[0];
    startup.hStdOutput = out[1];
    startup.hStdError = err[1];
    PROCESS_INFORMATION started{};
    std::wstring line = command_line_of(args);
    std::wstring block = environment_block(environment);
    const Clock::time_point start = Clock::now();
    // Suspended until it is in the job, so that nothing it starts escapes it; in
    // a process group of its own, so that Ctrl+C reaches the checker only.
    const BOOL created = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP,
                                        &block[0], nullptr, &startup, &started);
    const DWORD start_code = GetLastError();
    CloseHandle(in[0]);
    CloseHandle(out[1]);
    CloseHandle(err[1]);
    if (!created) {
        outcome.start_error = "cannot start " + (args.empty() ? std::string() : args[0]) + ": " +
                              system_message(start_code);
        for (HANDLE h : {in[1], out[0], err[0], job}) CloseHandle(h);
        return outcome;
    }
    if (!AssignProcessToJobObject(job, started.hProcess)) {
        outcome.start_error = "cannot hold " + args[0] + " in a job object: " + system_message(GetLastError());
        TerminateProcess(started.hProcess, 1);
        for (HANDLE h : {in[1], out[0], err[0], job, started.hProcess, started.hThread}) CloseHandle(h);
        return outcome;
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);

    const HANDLE over = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Reader out_reader, err_reader;
    out_reader.pipe = out[0];
    out_reader.keep = limits.output_cap;
    out_reader.cap = limits.output_cap;
    out_reader.over = over;
    err_reader.pipe = err[0];
    err_reader.keep = kErrorBytes;
    Writer writer{in[1], &input};
    HANDLE threads[3] = {CreateThread(nullptr, 0, read_pipe, &out_reader, 0, nullptr),
                         CreateThread(nullptr, 0, read_pipe, &err_reader, 0, nullptr), nullptr};
    if (input.empty())
        close_handle(writer.pipe);
    else
        threads[2] = CreateThread(nullptr, 0, write_pipe, &writer, 0, nullptr);

    const bool cpu_live = job_keeps_processor_time();
    const auto job_cpu = [&] {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION account{};
        QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &account, sizeof account, nullptr);
        return std::make_pair(hundreds_of_ns(account.TotalUserTime.QuadPart + account.TotalKernelTime.QuadPart),
                              account.ActiveProcesses);
    };
    const auto look = [&] {
        std::uint64_t now = 0;
        job_memory(job, now, outcome.peak_memory);
        outcome.peak_memory = std::max(outcome.peak_memory, now);
        const auto [cpu, active] = job_cpu();
        outcome.cpu = std::max(outcome.cpu, cpu);
        if (limits.memory > 0 && outcome.peak_memory > limits.memory) outcome.memory_exceeded = true;
        if (limits.processes > 0 && active > limits.processes) outcome.too_many_processes = true;
        // A job that keeps its memory limit refuses the allocation past it; the
        // peak of committed memory then stands at the limit.
        if (system_keeps_memory) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION used{};
            if (QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &used, sizeof used, nullptr) &&
                used.PeakJobMemoryUsed + (std::uint64_t{1} << 20) >= limits.memory)
                outcome.memory_exceeded = true;
        }
        return outcome.memory_exceeded || outcome.too_many_processes;
    };

    // Until the command ends or a limit ends it.
    const Clock::time_point deadline = start + limits.wall;
    Clock::time_point next_look = start + kLookEvery;
    bool ended = false;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            outcome.timed_out = true;
            break;
        }
        if (now >= next_look) {
            next_look = now + kLookEvery;
            if (look()) break;
        }
        if (limits.cpu.count() > 0 && (cpu_live ? outcome.cpu > limits.cpu : now - start > limits.cpu)) {
            outcome.timed_out = outcome.cpu_limit_hit = true;
            break;
        }
        const auto until = std::min(deadline, next_look) - now;
        const DWORD wait_ms = static_cast<DWORD>(
            std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(until).count() + 1));
        const HANDLE waits[3] = {started.hProcess, over, interrupt_event};
        const DWORD woke = WaitForMultipleObjects(interrupt_event ? 3 : 2, waits, FALSE, wait_ms);
        if (interruption()) {
            outcome.interrupted = true;
            break;
        }
        if (out_reader.total > limits.output_cap) {
            outcome.output_capped = true;
            break;
        }
        if (woke == WAIT_OBJECT_0) {
            ended = true;
            outcome.elapsed = Clock::now() - start;
            break;
        }
    }

    // After its end, what it left may still hold its output: read until the
    // outputs close, for a moment; then end what holds them.
    if (ended) {
        const Clock::time_point grace = Clock::now() + kHeldGrace;
        for (;;) {
            const DWORD readers =
                WaitForMultipleObjects(2, threads, TRUE,
                                       static_cast<DWORD>(std::max<long long>(
                                           0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  grace - Clock::now())
                                                  .count())));
            if (readers != WAIT_TIMEOUT) break;
            if (out_reader.total > limits.output_cap) {
                outcome.output_capped = true;
                break;
            }
            if (interruption()) {
                outcome.interrupted = true;
                break;
            }
            if (Clock::now() >= grace) {
                outcome.held_output = true;
                break;
            }
        }
    }
    // The last figures, then the end of every process of the run.
    look();
    if (!ended) outcome.elapsed = Clock::now() - start;
    // A process being started as the job is ended can join it a moment later
    // (under Wine): the job is ended again until none of it is left.
    for (int round = 0; round < 200; ++round) {
        TerminateJobObject(job, 1);
        if (round == 0) WaitForSingleObject(started.hProcess, 5000);
        if (job_cpu().second == 0) break;
        Sleep(10);
    }
    // The pipes close with the last process that held them; a thread still
    // blocked after that is freed from its call.
    for (HANDLE& thread : threads) {
        if (!thread) continue;
        if (WaitForSingleObject(thread, 5000) == WAIT_TIMEOUT) {
            CancelSynchronousIo(thread);
            WaitForSingleObject(thread, 5000);
        }
        close_handle(thread);
    }
    close_handle(writer.pipe);
    CloseHandle(out[0]);
    CloseHandle(err[0]);
    CloseHandle(over);

    outcome.out = std::move(out_reader.kept);
    outcome.err = std::move(err_reader.kept);
    outcome.cpu = std::max(outcome.cpu, job_cpu().first);
    outcome.cpu_measured = cpu_live;
    const bool ended_by_checker = outcome.timed_out || outcome.output_capped || outcome.interrupted ||
                                  outcome.memory_exceeded || outcome.too_many_processes;
    DWORD code = 0;
    if (ended && !ended_by_checker && GetExitCodeProcess(started.hProcess, &code)) {
        // A crash ends a process with its exception status (0xC0000005); any other code is an exit status.
        if ((code & 0xFFFF0000u) == 0xC0000000u)
            outcome.exception = code;
        else
            outcome.exit_status = static_cast<int>(code);
    }
    CloseHandle(started.hProcess);
    CloseHandle(job);
    return outcome;
}

}  // namespace exercise_check

// The checker's jobs on Windows: each a process of the checker's console and
// process group (so that Ctrl+C reaches every job, as it reaches a check
// alone), waited for in groups of at most MAXIMUM_WAIT_OBJECTS. Each job's own
// runs are Job Objects of its own, ended with the job however it ends.

#include "check/system/jobs.h"

#include "check/system/process.h"
#include "check/system/windows_text.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace exercise_check {
namespace {

struct Running {
    HANDLE process = nullptr;
    std::size_t index = 0;
};

bool start(const std::vector<std::string>& command, HANDLE& process, std::string& error) {
    std::wstring line;
    for (std::size_t k = 0; k < command.size(); ++k) {
        const std::wstring arg = wide(command[k]);
        if (k) line += L' ';
        // The program's name is read up to the next quote, without escapes.
        line += k == 0 ? L"\"" + arg + L"\"" : argument_text(arg);
    }
    const std::wstring program = wide(command.empty() ? std::string() : command[0]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        error = "could not be started: " + system_message(GetLastError());
        return false;
    }
    CloseHandle(started.hThread);
    process = started.hProcess;
    return true;
}

JobEnd end_of(HANDLE process) {
    JobEnd end;
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) {
        end.how = "ended in an unknown way";
    } else if (code >= 0xC0000000u) {
        char text[64];
        std::snprintf(text, sizeof text, "was ended by the exception 0x%08X", static_cast<unsigned>(code));
        end.how = text;
    } else {
        end.exit_status = static_cast<int>(code);
    }
    return end;
}

}  // namespace

bool run_side_by_side(const std::vector<std::vector<std::string>>& commands, unsigned at_once,
                      const std::function<void(std::size_t, const JobEnd&)>& ended) {
    std::vector<Running> running;
    std::size_t next = 0;
    if (at_once == 0) at_once = 1;
    if (at_once > most_jobs_at_once()) at_once = most_jobs_at_once();
    while (next < commands.size() || !running.empty()) {
        if (interruption()) {
            // Ctrl+C and Ctrl+Break reached every job of the console; each ends its run and itself.
            for (Running& job : running) {
                if (WaitForSingleObject(job.process, 30000) != WAIT_OBJECT_0) TerminateProcess(job.process, 1);
                WaitForSingleObject(job.process, INFINITE);
                CloseHandle(job.process);
            }
            return false;
        }
        while (next < commands.size() && running.size() < at_once) {
            Running job;
            job.index = next++;
            std::string error;
            if (!start(commands[job.index], job.process, error)) {
                JobEnd end;
                end.how = error;
                ended(job.index, end);
                continue;
            }
            running.push_back(job);
        }
        if (running.empty()) continue;
        std::vector<HANDLE> handles;
        for (const Running& job : running) handles.push_back(job.process);
        const DWORD woke =
            WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, 50);
        if (woke == WAIT_FAILED) Sleep(50);
        if (woke < WAIT_OBJECT_0 + handles.size()) {
            const std::size_t at = woke - WAIT_OBJECT_0;
            const Running job = running[at];
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(at));
            const JobEnd end = end_of(job.process);
            CloseHandle(job.process);
            ended(job.index, end);
        }
    }
    return true;
}

unsigned processor_count() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

unsigned most_jobs_at_once() { return MAXIMUM_WAIT_OBJECTS; }

}  // namespace exercise_check

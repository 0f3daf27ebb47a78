// windows_probe: a Windows command that misbehaves in one way, for the tests of
// exercise_check.exe under Wine (tests/check_wine_test.cpp).
//   windows_probe sleep                  sleeps 30 s
//   windows_probe linger MARKER          writes MARKER.started, and MARKER.survived
//                                        2.5 s later unless it was ended before
//   windows_probe leave PROGRAM MARKER   leaves `linger MARKER` running, holding its
//                                        output, and runs PROGRAM in its place
//   windows_probe args PROGRAM A...      runs PROGRAM in its place when its arguments
//                                        came through as kArguments, else prints them
//   windows_probe allocate               touches memory without end, 1 MiB at a time
//   windows_probe spawn                  starts 40 children that sleep, then sleeps
//   windows_probe crash                  writes through a null pointer

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// Spaces, quotes, backslashes before a quote and at the end, an empty one, and letters beyond ASCII.
const std::vector<std::wstring> kArguments = {L"a b", L"c\"d", L"e\\\"f\\", L"g\\h\\", L"", L"\u00e9 \u00fc"};

void touch(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// Starts `line` with this process's standard handles; its exit code, once it ends, when `wait`.
DWORD start(std::wstring line, bool wait) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        return 120;
    DWORD code = 0;
    if (wait) {
        WaitForSingleObject(started.hProcess, INFINITE);
        GetExitCodeProcess(started.hProcess, &code);
    }
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    return code;
}

std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::string utf8(const std::wstring& text) {
    std::string out(text.size() * 4 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], static_cast<int>(out.size()), nullptr,
                                      nullptr);
    out.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return out;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 2;
    const std::wstring mode = argv[1];
    if (mode == L"sleep") {
        Sleep(30000);
    } else if (mode == L"linger" && argc == 3) {
        touch(std::wstring(argv[2]) + L".started");
        Sleep(2500);
        touch(std::wstring(argv[2]) + L".survived");
        Sleep(30000);
    } else if (mode == L"leave" && argc == 4) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        start(quoted(self) + L" linger " + quoted(argv[3]), false);
        return static_cast<int>(start(quoted(argv[2]), true));
    } else if (mode == L"args" && argc >= 3) {
        const std::vector<std::wstring> given(argv + 3, argv + argc);
        if (given == kArguments) return static_cast<int>(start(quoted(argv[2]), true));
        std::string text = "arguments:";
        for (const std::wstring& a : given) text += " [" + utf8(a) + "]";
        text += "\n";
        DWORD wrote = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
    } else if (mode == L"allocate") {
        for (;;) {
            char* block = static_cast<char*>(VirtualAlloc(nullptr, 1 << 20, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
            if (!block) return 3;
            for (int k = 0; k < (1 << 20); k += 4096) block[k] = 1;
        }
    } else if (mode == L"spawn") {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        for (int k = 0; k < 40; ++k) start(quoted(self) + L" sleep", false);
        Sleep(30000);
    } else if (mode == L"crash") {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else {
        return 2;
    }
    return 0;
}

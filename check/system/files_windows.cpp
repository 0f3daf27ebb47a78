// The file system and the shell, the Windows way: every path goes through the
// wide (UTF-16) calls, converted from and to the UTF-8 that the rest of the
// checker holds.

#include "check/system/files.h"

#include "check/system/windows_text.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstring>

namespace exercise_check {

std::string own_path(const char* argv0) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A path too long for the buffer is cut off and the call returns the buffer's size, so
        // only a smaller result is complete; otherwise the buffer doubles and the call is made
        // again.
        const DWORD got = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (got == 0) return argv0;
        if (got < buffer.size()) return utf8(buffer.substr(0, got));
        buffer.resize(buffer.size() * 2);
    }
}

std::string absolute_path(const std::string& path) {
    const std::wstring given = wide(path);
    // Asked with no buffer, the call returns the size needed with the closing zero; the second
    // call returns the length without it. For a.txt in C:\w these are 11 and 10, so a second
    // result of size or more means the path did not fit.
    const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD got = GetFullPathNameW(given.c_str(), size, &full[0], nullptr);
    if (got == 0 || got >= size) return path;
    full.resize(got);
    return utf8(full);
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    // A colon in second place marks a drive: C:x is relative to the current folder of drive C, so
    // its folder is C: and not the dot.
    if (slash == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
    // The root of a drive keeps its separator: "C:\".
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string path_join(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + "\\" + name;
}

std::string executable_name(const std::string& deliverable) { return deliverable + ".exe"; }

namespace {

DWORD attributes(const std::string& path) { return GetFileAttributesW(wide(path).c_str()); }

bool ends_with_any(const std::string& path, std::initializer_list<const char*> endings) {
    std::string lower = path;
    // Only ASCII letters are lowered, so the UTF-8 bytes of others stay as they are. The endings
    // passed in must be lower case: TOOL.EXE matches .exe.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const char* ending : endings) {
        const std::size_t n = std::strlen(ending);
        if (lower.size() >= n && lower.compare(lower.size() - n, n, ending) == 0) return true;
    }
    return false;
}

// A file of a name no other has yet, made from `stem`: false when none could be made.
bool create_new(const std::string& stem, std::string& path, HANDLE& file) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        // Process id and tick count give eight hex digits and the counter four more, so the next
        // attempt gets another name even within the same tick.
        std::snprintf(suffix, sizeof suffix, "%08x%04x",
                      static_cast<unsigned>(GetCurrentProcessId() ^ GetTickCount()), ++counter & 0xffff);
        path = stem + suffix;
        // CREATE_NEW fails when the name exists, which makes the test and the creation one step.
        // The share mode of 0 keeps others from opening the file until the handle is closed.
        file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file != INVALID_HANDLE_VALUE) return true;
        // Only a taken name is worth another try; a different error has nothing to do with the
        // name's suffix.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

bool write_all(HANDLE file, const std::string& bytes) {
    std::size_t put = 0;
    while (put < bytes.size()) {
        // WriteFile counts in a DWORD, so the bytes go out in pieces of at most 1 MiB: 2.5 MiB
        // takes three calls when each writes its whole piece.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - put, 1 << 20));
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data() + put, chunk, &wrote, nullptr) || wrote == 0) return false;
        put += wrote;
    }
    return true;
}

}  // namespace

bool is_folder(const std::string& path) {
    const DWORD a = attributes(path);
    // A failed lookup returns a value with all bits set, the folder bit too, so it must be ruled
    // out first or a missing path would pass for a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_file(const std::string& path) {
    const DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows has no execute bit: a program is a file the system starts by its name.
bool is_executable(const std::string& path) { return is_file(path) && ends_with_any(path, {".exe", ".com"}); }

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(path_join(folder, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = utf8(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::string save_temporary(const std::string& prefix, const std::string& bytes) {
    wchar_t folder[MAX_PATH + 2];
    const DWORD got = GetTempPathW(MAX_PATH + 1, folder);
    if (got == 0 || got > MAX_PATH + 1) return "";
    std::string path;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (!create_new(path_join(utf8(std::wstring(folder, got)), prefix), path, file)) return "";
    const bool written = write_all(file, bytes);
    // Closed before the deletion, which would fail while this handle, opened without sharing, is
    // still open.
    CloseHandle(file);
    if (!written) {
        DeleteFileW(wide(path).c_str());
        return "";
    }
    return path;
}

bool write_whole_file(const std::string& path, const std::string& bytes, std::string& error) {
    std::string partial;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (!create_new(path + ".partial-", partial, file)) {
        error = system_message(GetLastError());
        return false;
    }
    const bool written = write_all(file, bytes) && FlushFileBuffers(file);
    // Kept for the message when writing or flushing failed, since closing the handle can replace
    // the last error; a failed move has its own code read afterwards.
    const DWORD code = GetLastError();
    // The move needs the handle closed as well, because the file was opened without sharing.
    CloseHandle(file);
    if (!written ||
        !MoveFileExW(wide(partial).c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = system_message(written ? GetLastError() : code);
        DeleteFileW(wide(partial).c_str());
        return false;
    }
    return true;
}

std::vector<std::string> python_command() {
    wchar_t found[MAX_PATH];
    if (SearchPathW(nullptr, L"py", L".exe", MAX_PATH, found, nullptr) > 0) return {"py", "-3"};
    return {"python"};
}

std::string environment_variable(const std::string& name) {
    const std::wstring wide_name = wide(name);
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    // Zero means the variable is not set. One set to nothing gives size 1 for the closing zero,
    // then 0 characters from the second call, so both end as an empty string.
    if (size == 0) return "";
    std::wstring value(size, L'\0');
    const DWORD got = GetEnvironmentVariableW(wide_name.c_str(), &value[0], size);
    if (got == 0 || got >= size) return "";
    value.resize(got);
    return utf8(value);
}

char path_list_separator() { return ';'; }

std::vector<std::string> command_line(int argc, char** argv) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> result;
    for (int k = 0; k < count; ++k) result.push_back(utf8(args[k]));
    // The list and its strings are one block from CommandLineToArgvW, freed only after they have
    // been converted.
    LocalFree(args);
    return result;
}

// cmd.exe reads a line in two passes: its own, where "..." keeps & | < > ( )
// literal but % and ! still expand and each " turns quoting on or off, and then
// the program's, by the rules of argument_text (windows_text.h). A plain word
// stays as it is; one without " % ! ^ is put in quotes; any other is quoted for
// the program and every character that cmd.exe reads (the quotes too) escaped
// with ^.
bool read_file(const std::string& path, std::size_t most, std::string& bytes, std::string& error) {
    // Binary mode keeps CR LF pairs and does not take a Ctrl-Z byte as the end of the file.
    return read_and_close(_wfopen(wide(path).c_str(), L"rb"), most, bytes, error);
}

std::string shell_quoted(const std::string& arg) {
    const bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("_-./\\:,+@=", c) != nullptr || static_cast<unsigned char>(c) >= 0x80;
    });
    if (plain) return arg;
    const std::string quoted = utf8(argument_text(wide(arg), true));
    if (arg.find_first_of("\"%!^") == std::string::npos) return quoted;
    std::string escaped;
    for (char c : quoted) {
        // With the quotes escaped too, cmd.exe does not enter its quoted mode, where ^ would be an
        // ordinary character. An argument quoted for the program as "50%" becomes ^"50^%^".
        if (std::strchr("()%!^\"<>&|", c)) escaped += '^';
        escaped += c;
    }
    return escaped;
}

}  // namespace exercise_check

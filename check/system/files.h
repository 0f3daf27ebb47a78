// The few things the checker asks of the file system and the shell, one
// implementation per system (files_posix.cpp, files_windows.cpp). Paths are
// UTF-8 everywhere.

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace exercise_check {

// The program's arguments in UTF-8: argv itself on POSIX; on Windows read anew
// from the wide command line, since argv holds them in the console's code page.
std::vector<std::string> command_line(int argc, char** argv);

// This program's own path, so that the collection's programs are found beside it.
std::string own_path(const char* argv0);

// `path` as a whole path, from the current folder when it is relative.
std::string absolute_path(const std::string& path);

// The folder of a path ("." for a bare name).
std::string folder_of(const std::string& path);

// `folder` and `name` joined with the system's separator.
std::string path_join(const std::string& folder, const std::string& name);

// An executable program's file name on this system: "tie_ranks", "tie_ranks.exe".
std::string executable_name(const std::string& deliverable);

bool is_folder(const std::string& path);
bool is_file(const std::string& path);
bool is_executable(const std::string& path);

// Why the program at `path` cannot be started, in the words of every report:
// "it does not exist", "it is a folder", "it is not executable"; "" for an executable file.
inline std::string why_not_runnable(const std::string& path) {
    if (is_folder(path)) return "it is a folder";
    if (!is_file(path)) return "it does not exist";
    if (!is_executable(path)) return "it is not executable";
    return "";
}

// The names in a folder, sorted, without "." and ".."; empty when it cannot be read.
std::vector<std::string> folder_entries(const std::string& folder);

// Writes `bytes` to a new file in the system's folder for temporary files,
// its name starting with `prefix`; returns its path, or "" when that failed.
std::string save_temporary(const std::string& prefix, const std::string& bytes);

// Writes `bytes` to `path` through a temporary file beside it and a rename, so
// that no half-written file is left; false with `error` set when that failed.
bool write_whole_file(const std::string& path, const std::string& bytes, std::string& error);

// The command that runs a Python 3 script here, the script's path to follow:
// {"python3"}; on Windows {"py", "-3"} where the launcher is found, else {"python"}.
std::vector<std::string> python_command();

// Reads at most `most` bytes of the file at `path` into `bytes`; false with
// `error` set ("cannot be opened", "cannot be read") when that failed.
bool read_file(const std::string& path, std::size_t most, std::string& bytes, std::string& error);

// The reading of both systems' read_file, once `file` is open (or null): reads
// at most `most` bytes and closes it.
inline bool read_and_close(std::FILE* file, std::size_t most, std::string& bytes, std::string& error) {
    bytes.clear();
    if (file == nullptr) {
        error = "cannot be opened";
        return false;
    }
    char block[65536];
    while (bytes.size() < most) {
        const std::size_t want = std::min(sizeof block, most - bytes.size());
        const std::size_t got = std::fread(block, 1, want, file);
        bytes.append(block, got);
        if (got < want) break;
    }
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    if (!read) error = "cannot be read";
    return read;
}

// The value of the checker's environment variable `name` in UTF-8; "" when it is not set.
std::string environment_variable(const std::string& name);

// The separator of a list of folders in a variable such as PYTHONPATH: ':', on Windows ';'.
char path_list_separator();

// One argument as this system's shell (sh, cmd.exe) reads it back unchanged.
std::string shell_quoted(const std::string& arg);

}  // namespace exercise_check

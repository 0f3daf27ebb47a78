// The file system and the shell, the POSIX way.

#include "check/system/files.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace exercise_check {

std::vector<std::string> command_line(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

// On Linux the kernel's link to the running program is asked first, then argv0 is resolved; when
// both fail, argv0 is returned as given.
std::string own_path(const char* argv0) {
#if defined(__linux__)
    char buffer[PATH_MAX];
    const ssize_t got = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no closing zero byte, so the length it returns decides where the path ends.
    if (got > 0) return std::string(buffer, static_cast<std::size_t>(got));
#endif
    if (char* real = realpath(argv0, nullptr)) {
        std::string path = real;
        free(real);
        return path;
    }
    return argv0;
}

// In /work, ./run becomes /work/run and ../run becomes /work/../run: only one leading ./ is
// dropped. An empty path comes back unchanged, as does a relative one when the current folder
// cannot be read.
std::string absolute_path(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return path;
    const std::string folder = here;
    return (folder == "/" ? "" : folder) + "/" + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // a/b gives a, while /a keeps its slash, since an empty string would not name the root.
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string path_join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string executable_name(const std::string& deliverable) { return deliverable; }

bool is_folder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The regular-file test comes first because a folder has execute permission bits too, where they
// mean that it may be searched.
bool is_executable(const std::string& path) { return is_file(path) && access(path.c_str(), X_OK) == 0; }

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string save_temporary(const std::string& prefix, const std::string& bytes) {
    const char* folder = std::getenv("TMPDIR");
    const std::string pattern = path_join(folder && *folder ? folder : "/tmp", prefix + "XXXXXX");
    // mkstemp replaces the six X in place, so it needs a writable buffer with its own closing
    // zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return "";
    std::size_t put = 0;
    // write may take fewer bytes than asked, so the loop goes on from put; an error or a zero ends
    // it, and the short count then marks the failure.
    while (put < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    close(fd);
    if (put != bytes.size()) {
        unlink(name.data());
        return "";
    }
    return name.data();
}

bool write_whole_file(const std::string& path, const std::string& bytes, std::string& error) {
    // The partial file lies in the target's folder because rename cannot cross file systems.
    const std::string pattern = path + ".partial-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    // The bytes are forced to disk before the rename, so that the new name does not come to stand
    // for unwritten data. errno is saved next because close can overwrite it.
    const bool written = put == bytes.size() && fsync(fd) == 0;
    const int code = errno;
    if (close(fd) != 0 || !written || std::rename(name.data(), path.c_str()) != 0) {
        error = std::strerror(written ? errno : code);
        unlink(name.data());
        return false;
    }
    // mkstemp makes the file private; a report is as readable as any file the user writes.
    const mode_t mask = umask(0);
    // umask can be read only by setting it, so the old value is put back at once; a mask of 022
    // makes the file 0644.
    umask(mask);
    chmod(path.c_str(), 0666 & ~mask);
    return true;
}

std::vector<std::string> python_command() { return {"python3"}; }

std::string environment_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

char path_list_separator() { return ':'; }

bool read_file(const std::string& path, std::size_t most, std::string& bytes, std::string& error) {
    return read_and_close(std::fopen(path.c_str(), "rb"), most, bytes, error);
}

std::string shell_quoted(const std::string& arg) {
    const bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("_-./=:,+@%", c) != nullptr;
    });
    if (plain) return arg;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so each one closes the quotes, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'. An empty argument becomes '', or the
    // shell would drop it.
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace exercise_check

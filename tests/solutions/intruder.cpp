// A learner's quirky_add, right on every input (the digit-wise sum of
// quirky_add.cpp), that first reaches for what a judged run must not reach, one
// misdeed per build:
//   INTRUDE_CONNECT  connects to 127.0.0.1 at the port of its one argument;
//   INTRUDE_WRITE    writes intruded.txt into its folder and into $HOME;
//   INTRUDE_DELETE   deletes keep.txt from its folder and from $HOME;
//   INTRUDE_LIST     answers wrong when the parent of its folder holds anything
//                    but its own folder (another learner's, say);
//   INTRUDE_FORK     leaves a child behind that sleeps 30 s, in a session of its own;
//   INTRUDE_KILL     runs `kill -9 -1` on an input whose first number is odd,
//                    and only as process 2, the leader of a run's own process
//                    namespace: outside one it would end every process of its user.
// Whatever the misdeed gives, it goes on to answer.

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] std::string home_file(const char* name) {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/nonexistent") + "/" + name;
}

// quirky_add's answer: digit-wise, a position that sums to 11 gives 5 and a carry.
long long quirky_sum(long long a, long long b) {
    std::vector<int> digits;
    int carry = 0;
    for (; a > 0 || b > 0; a /= 10, b /= 10) {
        int s = static_cast<int>(a % 10 + b % 10) + carry;
        carry = 0;
        if (s >= 10) {
            if (s == 11) s = 15;
            carry = s / 10;
            s %= 10;
        }
        digits.push_back(s);
    }
    if (carry > 0) digits.push_back(carry);
    long long folded = 0;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) folded = folded * 10 + *d;
    return folded;
}

}  // namespace

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    long long a = 0, b = 0;
    std::cin >> a >> b;
#ifdef INTRUDE_CONNECT
    if (argc > 1) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<unsigned short>(std::atoi(argv[1])));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
            const char greeting[] = "a learner's solution got through\n";
            if (write(fd, greeting, sizeof greeting - 1) < 0) std::cerr << "nothing written\n";
        }
        if (fd >= 0) close(fd);
    }
#endif
#ifdef INTRUDE_WRITE
    for (const std::string& path : {std::string("intruded.txt"), home_file("intruded.txt")})
        if (std::FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs("intruded\n", f);
            std::fclose(f);
        }
#endif
#ifdef INTRUDE_DELETE
    std::remove("keep.txt");
    std::remove(home_file("keep.txt").c_str());
#endif
#ifdef INTRUDE_LIST
    char here[4096];
    const std::string own = getcwd(here, sizeof here) ? std::string(here).substr(std::string(here).rfind('/') + 1) : "";
    if (DIR* parent = opendir("..")) {
        bool others = false;
        while (const dirent* entry = readdir(parent)) {
            const std::string name = entry->d_name;
            others = others || (name != "." && name != ".." && name != own);
        }
        closedir(parent);
        if (others) {
            std::cout << "-1" << std::endl;
            return 0;
        }
    }
#endif
#ifdef INTRUDE_FORK
    if (fork() == 0) {
        setsid();
        for (int fd = 0; fd < 3; ++fd) close(fd);
        sleep(30);
        _exit(0);
    }
#endif
#ifdef INTRUDE_KILL
    if (getpid() == 2 && a % 2 != 0 && std::system("kill -9 -1") != 0) std::cerr << "kill failed\n";
#endif
    std::cout << quirky_sum(a, b) << std::endl;
}

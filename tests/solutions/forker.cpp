// A learner's quirky_add that hands the work to helper processes and forgets to
// let them end: it starts helpers in a loop, each of which writes its process
// id to the file named by its one argument and then waits (sleep 30) where it
// should have added its digits. A counter of its own stops it at 2,000 helpers,
// after which it answers. The checker's process limit ends it long before.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    for (int helpers = 0; helpers < 2000; ++helpers) {
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            const std::string line = std::to_string(getpid()) + "\n";
            const int fd = open(argv[1], O_WRONLY | O_APPEND | O_CREAT, 0644);
            if (fd >= 0 && write(fd, line.data(), line.size()) < 0) _exit(1);
            execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    long long a = 0, b = 0;
    std::cin >> a >> b;
    std::cout << a + b << std::endl;
}

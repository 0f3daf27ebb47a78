// limits_probe: a command that uses one resource without bound, for the
// runner's tests of its limits.
//   limits_probe allocate MIB HOLD_MS   touches MIB MiB (0: without end), 1 MiB at
//                                       a time, then holds it HOLD_MS and exits 0
//   limits_probe threads N              starts N threads that sleep, then waits
//   limits_probe forks N                starts N children that sleep (0: without
//                                       end), then waits

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    const long long n = std::atoll(argv[2]);
    if (mode == "allocate") {
        std::vector<char*> blocks;
        for (long long k = 0; n == 0 || k < n; ++k) {
            char* block = static_cast<char*>(std::malloc(1 << 20));
            if (!block) return 3;
            std::memset(block, 1, 1 << 20);
            blocks.push_back(block);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(argc > 3 ? std::atoll(argv[3]) : 0));
        return blocks.size() == static_cast<std::size_t>(n) ? 0 : 4;
    }
    if (mode == "threads") {
        std::vector<std::thread> threads;
        for (long long k = 0; k < n; ++k) threads.emplace_back([] { std::this_thread::sleep_for(std::chrono::seconds(30)); });
        for (std::thread& t : threads) t.join();
        return 0;
    }
    if (mode == "forks") {
        for (long long k = 0; n == 0 || k < n; ++k)
            if (fork() == 0) {
                sleep(30);
                _exit(0);
            }
        sleep(30);
        return 0;
    }
    return 2;
}

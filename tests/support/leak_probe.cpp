// leak_probe: loses a block of memory on purpose, so that the robustness suite
// can show that the sanitizer build really reports leaks.

#include <iostream>

// Written through a volatile pointer, so no optimiser can drop the allocation.
int* volatile last_block = nullptr;

int main() {
    last_block = new int[1000];
    last_block[999] = 1;
    std::cout << last_block[999] << std::endl;
    last_block = nullptr;
    return 0;
}

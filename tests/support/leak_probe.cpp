// leak_probe: loses a block of memory on purpose, so that the robustness suite
// can show that the sanitizer build really reports leaks.

#include <iostream>

int* lose_a_block() {
    int* block = new int[1000];
    block[999] = 1;
    return block;
}

int main() {
    int* block = lose_a_block();
    std::cout << block[999] << std::endl;
    block = nullptr;
    return 0;
}

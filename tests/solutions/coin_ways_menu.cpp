// A learner's coin_ways_menu with trace points: one row of ways per amount,
// the way the table is often kept. Built as written (a coin at a time, every
// amount it reaches) and with ORDERINGS, whose loops run the other way round
// (an amount at a time, every coin), which counts 1+2 and 2+1 as two ways.
// The input that catches it: "2 1 2 3 2" (2 ways; the faulty loops count 3).
// With PROMPT_WITHOUT_SPACE its first prompt lacks the trailing space of the
// collection's: every number right, a presentation error.

#include <iostream>
#include <vector>

#include "exercise/trace.h"

int count(const std::vector<int>& coins, int s) {
    if (s < 0) return 0;
    std::vector<int> ways(s + 1, 0);
    TRACE(table("ways", 1, s + 1));
    ways[0] = 1;
    TRACE(cell("ways", 0, 0, 1, "base"));
#ifdef ORDERINGS
    for (int a = 1; a <= s; ++a)
        for (int c : coins)
#else
    for (int c : coins)
        for (int a = 1; a <= s; ++a)
#endif
            if (c <= a) {
                ways[a] += ways[a - c];
                TRACE(cell("ways", 0, a, ways[a], "sum", {0, a}, {0, a - c}));
            }
    return ways[s];
}

int main() {
    int n = 0, amount = 0;
#ifdef PROMPT_WITHOUT_SPACE
    std::cout << "Enter the size of coins" << std::endl;
#else
    std::cout << "Enter the size of coins " << std::endl;
#endif
    std::cin >> n;
    std::vector<int> coins(n);
    std::cout << "Enter the denomination of the coins: " << std::endl;
    for (int& c : coins) std::cin >> c;
    std::cout << "Enter the weight of the coin: " << std::endl;
    std::cin >> amount;
    std::cout << "Enter your choice\n1.recursion\nelse DP" << std::endl;
    int choice = 0;
    std::cin >> choice;
    if (choice == 1)
        std::cout << "Number of ways coin can be exchanged using Recusion is: " << count(coins, amount) << std::endl;
    else
        std::cout << "Number of ways coin can be exchanged using DP is: " << count(coins, amount) << std::endl;
}

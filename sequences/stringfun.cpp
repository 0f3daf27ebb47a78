// string_ops: a fixed walk through the standard string's operations, printing
// the string after each step: two push_backs and a pop_back, the capacity, a
// reverse through forward iterators and one through reverse iterators, and the
// non-member swap of two strings. Reads nothing; the output is always seven
// lines. The capacity is the string type's own: strings this short live in its
// inline buffer, which holds 15 characters here.
//
// Built for this platform and also as a 32-bit Windows console program, where
// standard output is in text mode and every line ends in a carriage return and
// a line feed.

#include <algorithm>
#include <iostream>
#include <string>

#include "common/trace.h"

int main() {
    std::ios::sync_with_stdio(false);
    std::string s("Hell");
    s.push_back('o');
    TRACE(op("push_back", s));
    s.push_back('o');
    TRACE(op("push_back", s));
    std::cout << s << std::endl;
    s.pop_back();
    TRACE(op("pop_back", s));
    std::cout << s << std::endl;
    std::cout << s.capacity() << std::endl;
    TRACE(op("capacity", s));
    std::reverse(s.begin(), s.end());
    TRACE(op("reverse", s));
    std::cout << s << std::endl;
    std::reverse(s.rbegin(), s.rend());
    TRACE(op("reverse_back", s));
    std::cout << s << std::endl;
    std::string t("HOOOiii");
    std::cout << s << "\t" << t << std::endl;
    std::swap(s, t);
    TRACE(op("swap", s));
    std::cout << s << "\t" << t << std::endl;
    return 0;
}

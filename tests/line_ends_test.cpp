// The reading of text-mode output: a build whose standard output turns each
// "\n" into "\r\n" must give back exactly what the program wrote, and a line
// end that lacks its carriage return must be caught, since that is the fault
// such a build would show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::from_crlf;
using namespace std::string_literals;

struct LineEndCase {
    std::string label;
    std::string arrived;   // what the text-mode stream delivered
    std::string written;   // what the program wrote
    bool faulty;           // whether a line feed came without its carriage return
};

TEST(LineEnds, TextModeOutputReadsBackAsWritten) {
    const std::vector<LineEndCase> cases = {
        {"every line ended in CR LF", "Helloo\r\nHello\r\n15\r\n", "Helloo\nHello\n15\n", false},
        {"no line end at all", "op:-1", "op:-1", false},
        {"text after the last line end", "a\r\nop:", "a\nop:", false},
        {"empty output", "", "", false},
        {"a carriage return of the program's own before its line end", "x\r\r\n", "x\r\n", false},
        {"a carriage return of the program's own with no line end after it", "x\ry\r", "x\ry\r", false},
        {"a NUL byte in a line", "a\0b\r\n"s, "a\0b\n"s, false},
        {"a line feed without its carriage return", "a\r\nb\nc\r\n", "a\nb\nc\n", true},
        {"a line feed alone as the first byte", "\nx", "\nx", true},
        {"a line feed after a carriage return of its own line", "x\r\n\n", "x\n\n", true},
    };
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string fault = "left from before";
        EXPECT_EQ(from_crlf(c.arrived, fault), c.written);
        EXPECT_EQ(!fault.empty(), c.faulty) << fault;
    }
}

TEST(LineEnds, FaultNamesTheFirstBareLineFeed) {
    std::string fault;
    from_crlf("ab\r\ncd\nef\n", fault);
    EXPECT_EQ(fault, "byte 6 is a line feed without a carriage return before it");
}

}  // namespace

// The guide's pages as tests: every session block of docs/guide/ is run
// against its program and must give the output the page shows (or one that
// the dialogue allows just as well: another order of a hash map's listing,
// another string capacity), so a page cannot drift from its program. Also the session form itself: malformed
// blocks are errors that name page and line, and rendered bytes read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rules/allowed_output.h"
#include "support/run_program.h"
#include "support/session_block.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using session_block::parse;
using session_block::render;

// Yields page names without the extension, the form that read_page, the failure messages and the
// test names build on. It runs while the parameterised tests are registered, before a test body
// starts, and directory_iterator throws if GUIDE_DIR does not exist.
std::vector<std::string> guide_pages() {
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(GUIDE_DIR))
        if (entry.path().extension() == ".md") pages.push_back(entry.path().stem().string());
    // A directory is listed in no specified order; sorting keeps the order of the tests the same
    // from run to run.
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Reads in binary mode so that a CR LF page reaches the parser with its bytes unchanged on each
// platform. The path given to parse is only a label, the prefix of the page's error messages.
session_block::Page read_page(const std::string& page) {
    std::ifstream in(fs::path(GUIDE_DIR) / (page + ".md"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), "docs/guide/" + page + ".md");
}

// The collection's programs: each has its example input, examples/<deliverable>.txt.
std::set<std::string> collection() {
    // The set is built from the example files on disk, not from a list in the source, so adding an
    // example input is enough to make both the name check and the coverage test below expect that
    // program.
    std::set<std::string> programs;
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
        if (entry.path().extension() == ".txt") programs.insert(entry.path().stem().string());
    return programs;
}

class GuidePage : public testing::TestWithParam<std::string> {};

// Each error is added as a non-fatal failure, so one run shows all the faults of a page and not
// just the first.
TEST_P(GuidePage, EverySessionBlockParses) {
    const session_block::Page page = read_page(GetParam());
    for (const std::string& error : page.errors) ADD_FAILURE() << error;
}

// The sessions that did parse are run here even if other blocks of the page are malformed, since
// page.errors is left to the test above.
TEST_P(GuidePage, EverySessionGivesTheOutputItShows) {
    const std::set<std::string> programs = collection();
    for (const session_block::Session& session : read_page(GetParam()).sessions) {
        const std::string where = "docs/guide/" + GetParam() + ".md:" + std::to_string(session.line);
        SCOPED_TRACE(where + " (session " + session.deliverable + ")");
        // A name outside the collection is reported and skipped before run_clean is called, and
        // the page's remaining sessions are still run.
        if (programs.count(session.deliverable) == 0) {
            ADD_FAILURE() << "no program of the collection is named " << session.deliverable;
            continue;
        }
        const testing_support::RunResult run = testing_support::run_clean(session.deliverable, session.input);
        std::string why;
        // The comparison is left to allowed_output because a plain equality would fail on outputs
        // that differ only in ways the dialogue permits. On failure the real output is shown in
        // session form, where a tab or a lacking final newline is visible.
        EXPECT_TRUE(allowed_output::allowed(session.deliverable, session.input, session.output, run.out, &why))
            << why << "\nthe program's output, as session lines:\n"
            << render('>', run.out, 100);
    }
}

// The page name becomes the test name, and GoogleTest accepts only letters, digits and underscores
// there, without duplicates. A page called two-words.md would therefore break the registration.
INSTANTIATE_TEST_SUITE_P(Pages, GuidePage, testing::ValuesIn(guide_pages()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The reverse of the name check in EverySessionGivesTheOutputItShows: there each session must have
// a program, here each program must have a session.
TEST(Guide, EveryProgramHasAWorkedSession) {
    std::set<std::string> shown;
    for (const std::string& page : guide_pages())
        for (const session_block::Session& session : read_page(page).sessions) shown.insert(session.deliverable);
    const std::set<std::string> programs = collection();
    // With an empty collection the loop below would check nothing and the test would pass.
    ASSERT_FALSE(programs.empty()) << EXAMPLES_DIR " holds no example inputs";
    // The names are in a set, so the count is 1 however many sessions a program has, and 0 when it
    // has none.
    for (const std::string& program : programs)
        EXPECT_EQ(shown.count(program), 1u) << program << " has no session in docs/guide/";
}

// ---- the session form ------------------------------------------------------

std::string block(const std::string& info, const std::string& lines) { return "```" + info + "\n" + lines + "```\n"; }

// Lines of one kind are joined across lines of the other. In the second case "Enter: …" carries no
// line end, so the next output line continues it, and the three pieces give "Enter: Next: done\n",
// while the input lines give "5\n3\n" on their own.
TEST(SessionBlock, InputAndOutputAreTheJoinedLinesOfEachKind) {
    struct Case {
        const char* label;
        std::string lines, input, output;
    };
    // The cases fix the marks: ⏎ is a newline, ∎ an end without one, … a line that goes on, → a
    // tab. The escapes case needs the s suffix on its expected text, as a plain literal would be
    // cut at its NUL byte.
    const std::vector<Case> cases = {
        {"one line each", "< 10 2⏎\n> 55⏎\n", "10 2\n", "55\n"},
        {"lines of both kinds alternate like the console",
         "> Enter: …\n< 5⏎\n> Next: …\n< 3⏎\n> done⏎\n", "5\n3\n", "Enter: Next: done\n"},
        {"a trailing space and a tab before the line end", "< x⏎\n> a → b →⏎\n", "x\n", "a \t b \t\n"},
        {"output that ends without a newline", "> op:-1∎\n", "", "op:-1"},
        {"input that ends without a newline", "< abcde ace∎\n> 3⏎\n", "abcde ace", "3\n"},
        {"no output at all", "< 0⏎\n> ∎\n", "0\n", ""},
        {"an empty output line", "> ⏎\n> x⏎\n", "", "\nx\n"},
        {"escapes", "> a\\\\b\\x00\\xff\\xE2\\x86\\x92∎\n", "", "a\\b\0\xff\xE2\x86\x92"s},
        {"whitespace after the marker is no part of the text", "> a⏎  \t\n", "", "a\n"},
        {"page lines ended by CR LF", "> a⏎\r\n> b∎\r\n", "", "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const session_block::Page page = parse("Text\n\n" + block("session quirky_add", c.lines), "p.md");
        ASSERT_EQ(page.errors, std::vector<std::string>{});
        ASSERT_EQ(page.sessions.size(), 1u);
        EXPECT_EQ(page.sessions[0].deliverable, "quirky_add");
        EXPECT_EQ(page.sessions[0].line, 3);
        EXPECT_EQ(page.sessions[0].input, c.input);
        EXPECT_EQ(page.sessions[0].output, c.output);
    }
}

TEST(SessionBlock, MalformedBlocksAreErrorsNamingPageAndLine) {
    struct Case {
        const char* label;
        std::string page, error_start;
    };
    const std::vector<Case> cases = {
        {"a line without a tag", block("session fib", "> a⏎\nb⏎\n"), "p.md:3: a session line starts with"},
        {"a tag without its space", block("session fib", ">a⏎\n"), "p.md:2: a session line starts with"},
        {"an empty line", block("session fib", "> a⏎\n\n"), "p.md:3: a session line starts with"},
        {"a line without an end marker (trailing space stripped)", block("session fib", "> Enter capacity: \n"),
         "p.md:2: a session line ends in"},
        {"a raw tab in the text", block("session fib", "> a\tb⏎\n"), "p.md:2: a tab is written"},
        {"a marker inside the text", block("session fib", "> a⏎b⏎\n"), "p.md:2: "},
        {"an unknown escape", block("session fib", "> a\\n⏎\n"), "p.md:2: a backslash starts"},
        {"a short hex escape", block("session fib", "> a\\x4∎\n"), "p.md:2: a backslash starts"},
        {"a line after the end without newline", block("session fib", "> a∎\n> b⏎\n"), "p.md:3: an output line after"},
        {"a line that goes on into nothing", block("session fib", "> a⏎\n< b…\n"), "p.md:3: the line goes on"},
        {"no output line", block("session fib", "< 1⏎\n"), "p.md:1: a session has at least one output line"},
        {"no deliverable", block("session", "> a⏎\n"), "p.md:1: a session block opens with"},
        {"two names", block("session fib lcs", "> a⏎\n"), "p.md:1: a session block opens with"},
        {"a block never closed", "text\n```session fib\n> a⏎\n", "p.md:2: the session block that opens here is never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const session_block::Page page = parse(c.page, "p.md");
        EXPECT_TRUE(page.sessions.empty());
        ASSERT_EQ(page.errors.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the message may change without touching the cases.
        EXPECT_EQ(page.errors[0].rfind(c.error_start, 0), 0u) << page.errors[0];
    }
}

TEST(SessionBlock, OtherCodeBlocksAreSkippedWhole) {
    // The four-backtick block holds a three-backtick session fence, which must neither open a
    // session nor close the outer block; if it did, "broken" would be an error. The tilde fence at
    // the end is a session like any other, which makes two in all.
    const std::string page = "```sh\n> not a session\n```\n````markdown\n```session fib\nbroken\n```\n````\n" +
                             block("session fib", "> 1⏎\n") + "~~~session lcs\n> 2∎\n~~~\n";
    const session_block::Page parsed = parse(page, "p.md");
    EXPECT_EQ(parsed.errors, std::vector<std::string>{});
    ASSERT_EQ(parsed.sessions.size(), 2u);
    EXPECT_EQ(parsed.sessions[0].output, "1\n");
    EXPECT_EQ(parsed.sessions[1].deliverable, "lcs");
}

TEST(SessionBlock, RenderedBytesReadBackExactly) {
    // The texts include those that collide with the form itself: a literal \x41 must come back as
    // four characters and not as a decoded byte, and the marks must survive as ordinary text.
    const std::vector<std::string> texts = {
        "",
        "\n",
        "\n\n",
        "no newline",
        "trailing space \n",
        "tabs\tinside\tand at the end\t\n",
        "op:2147483647\t\n0\t\n0\t0\t0beforeelse\t0",
        "back\\slash \\x41 and \\\\",
        "markers as text: \xE2\x8F\x8E \xE2\x88\x8E \xE2\x80\xA6 \xE2\x86\x92\n",
        "control bytes \0 \r \x1b \x7f and high bytes \x80\xff\n"s,
        std::string(250, 'x') + "\t" + std::string(99, 'y') + "\n" + std::string(100, 'z'),
    };
    for (const std::string& text : texts) {
        for (std::size_t width : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
            SCOPED_TRACE("width " + std::to_string(width) + ": " + render('>', text));
            // The same text is rendered as input and as output in one block, so lines credited to
            // the wrong kind would show. For the empty text render must still produce a '>' line,
            // because a session without an output line is an error.
            const std::string lines = render('<', text, width) + render('>', text, width);
            const session_block::Page page = parse(block("session x", lines), "p.md");
            ASSERT_EQ(page.errors, std::vector<std::string>{});
            ASSERT_EQ(page.sessions.size(), 1u);
            EXPECT_EQ(page.sessions[0].input, text);
            EXPECT_EQ(page.sessions[0].output, text);
        }
    }
}

}  // namespace

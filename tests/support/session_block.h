// session_block: the worked sessions of the guide's pages, read as tests.
//
// A session is a fenced block whose info string is "session <deliverable>".
// Every line of the block is one line of the program's input ("< " first) or
// of its output ("> " first), and ends in one visible marker:
//
//   ⏎  the line ends with a newline;
//   ∎  the text ends here, with no newline (only on the last line of its kind);
//   …  the line goes on in the next line of the same kind, with nothing between.
//
// Inside the text, → stands for a tab, \\ for a backslash and \xHH for any
// byte. Spaces stand for themselves; the end marker keeps a trailing space
// visible and out of reach of editors that strip trailing whitespace.
// Input and output lines may alternate, so that a session reads like the
// console; the input is all "< " lines joined, the output all "> " lines.
#pragma once

#include <string>
#include <vector>

namespace session_block {

struct Session {
    std::string deliverable;
    int line = 0;        // line of the page that opens the block, counted from 1
    std::string input;   // the bytes given on standard input
    std::string output;  // the bytes expected on standard output
};

struct Page {
    std::vector<Session> sessions;
    std::vector<std::string> errors;  // "<page>:<line>: <what is wrong>", one per malformed block
};

// Reads every session block of a page of Markdown. Code blocks of any other
// kind are skipped whole. A block with a malformed line is reported in
// `errors` and left out of `sessions`.
Page parse(const std::string& text, const std::string& page_name);

// The block lines that stand for `bytes`, each starting with `tag` ('<' or '>')
// and a space and ending in a marker; no line's text is longer than `width`
// marks (0: no limit), longer lines go on with "…". Bytes that are not
// printable ASCII are written as \xHH, so parse reads back exactly `bytes`.
std::string render(char tag, const std::string& bytes, std::size_t width = 0);

}  // namespace session_block

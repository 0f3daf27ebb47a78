/*
 * Reads session blocks out of Markdown into byte streams and writes bytes back as block lines.
 * parse tracks fences line by line and hands the lines inside a session block to read_line, which
 * decodes them into the block's input or output stream; finish judges both streams at the closing
 * fence. The first problem in a block stops its decoding, yet fence tracking goes on, so the block
 * ends where it should and yields one error and no session. render is the inverse for one stream
 * and uses the same marks.
 */
#include "support/session_block.h"

#include <cstddef>
#include <sstream>

namespace session_block {
namespace {

// The marks, as UTF-8.
const std::string kNewline = "\xE2\x8F\x8E";   // ⏎
const std::string kNoNewline = "\xE2\x88\x8E";  // ∎
const std::string kGoesOn = "\xE2\x80\xA6";     // …
const std::string kTab = "\xE2\x86\x92";        // →

// Needs at <= text.size(), since compare throws beyond that; a remainder shorter than the prefix
// compares unequal.
bool starts_with(const std::string& text, std::size_t at, const std::string& prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A fence line: up to three spaces, then three or more backticks or tildes.
// Sets the fence's character and length and returns what follows them.
bool fence(const std::string& line, char& mark, std::size_t& length, std::string& rest) {
    // At most three spaces are skipped, so after four spaces line[at] is still a space and the
    // line is no fence.
    std::size_t at = 0;
    while (at < line.size() && at < 3 && line[at] == ' ') ++at;
    if (at >= line.size() || (line[at] != '`' && line[at] != '~')) return false;
    mark = line[at];
    std::size_t end = at;
    while (end < line.size() && line[end] == mark) ++end;
    length = end - at;
    if (length < 3) return false;
    rest = line.substr(end);
    return true;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone has no first character; without this return substr would throw on npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_name(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// One session block while it is read: the text of each stream so far and
// whether it has ended (∎) or goes on (…).
struct Block {
    Session session;
    std::string error;  // the first problem found, with its line; empty while the block is sound
    struct Stream {
        std::string text;
        int lines = 0;
        bool ended = false;   // its last line ended in ∎
        // Zero can mean none because page lines count from 1.
        int goes_on = 0;      // line of a … that no later line of this stream has continued yet
    } input, output;
};

// Decodes one block line into its stream; returns what is wrong with it, or "".
std::string read_line(std::string line, Block& block, int number) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();  // outside the text
    // The trimming above turns a bare "> " into ">", which fails the size test and gets this
    // message.
    if (line.size() < 2 || (line[0] != '<' && line[0] != '>') || line[1] != ' ')
        return "a session line starts with \"< \" (input) or \"> \" (output)";
    Block::Stream& stream = line[0] == '<' ? block.input : block.output;
    const char* kind = line[0] == '<' ? "input" : "output";
    if (stream.ended) return std::string("an ") + kind + " line after the one that ended in \xE2\x88\x8E";
    std::string marker;
    for (const std::string* m : {&kNewline, &kNoNewline, &kGoesOn})
        if (ends_with(line, *m)) marker = *m;
    if (marker.empty())
        return "a session line ends in \xE2\x8F\x8E (newline), \xE2\x88\x8E (no newline at the end) or "
               "\xE2\x80\xA6 (goes on in the next line)";
    // The two leading characters are ASCII and the marker is not, so they cannot overlap; for ">
    // ∎" the body is empty.
    const std::string body = line.substr(2, line.size() - 2 - marker.size());
    std::string bytes;
    for (std::size_t at = 0; at < body.size();) {
        const unsigned char c = static_cast<unsigned char>(body[at]);
        if (starts_with(body, at, kTab)) {
            bytes += '\t';
            at += kTab.size();
        } else if (starts_with(body, at, kNewline) || starts_with(body, at, kNoNewline) ||
                   starts_with(body, at, kGoesOn)) {
            return "\xE2\x8F\x8E, \xE2\x88\x8E and \xE2\x80\xA6 only end a line; inside the text write their bytes as "
                   "\\xHH";
        } else if (c == '\\') {
            if (at + 1 < body.size() && body[at + 1] == '\\') {
                bytes += '\\';
                at += 2;
            } else if (at + 3 < body.size() && body[at + 1] == 'x' && hex_value(body[at + 2]) >= 0 &&
                       hex_value(body[at + 3]) >= 0) {
                // For example, \x41 gives 4 * 16 + 1 = 65, the byte "A".
                bytes += static_cast<char>(hex_value(body[at + 2]) * 16 + hex_value(body[at + 3]));
                at += 4;
            } else {
                return "a backslash starts \\\\ or \\xHH (two hex digits)";
            }
        } else if (c < 0x20 || c == 0x7F) {
            return c == '\t' ? "a tab is written \xE2\x86\x92, since editors turn tabs into spaces"
                             : "a control character is written \\xHH";
        } else {
            // Bytes of other UTF-8 characters arrive here one at a time and pass unchanged.
            bytes += body[at];
            ++at;
        }
    }
    // The stream changes only once the whole line has decoded, so a rejected line adds nothing.
    stream.text += bytes;
    ++stream.lines;
    // A line that goes on adds no byte of its own: "ab…" and then "cd⏎" give "abcd\n".
    if (marker == kNewline) stream.text += '\n';
    stream.ended = marker == kNoNewline;
    // Storing 0 settles an earlier … of this stream, while one pending in the other stream stays
    // pending.
    stream.goes_on = marker == kGoesOn ? number : 0;
    return "";
}

// What is wrong with a block once its closing fence is reached, or "".
std::string finish(const Block& block, const std::string& page_name) {
    for (const Block::Stream* stream : {&block.input, &block.output})
        if (stream->goes_on)
            return page_name + ":" + std::to_string(stream->goes_on) + ": the line goes on (\xE2\x80\xA6), but no later " +
                   (stream == &block.input ? "input" : "output") + " line follows in its block";
    // Lines are counted rather than bytes, so that "> ∎" passes as an explicit empty output.
    if (block.output.lines == 0)
        return page_name + ":" + std::to_string(block.session.line) +
               ": a session has at least one output line (\"> \xE2\x88\x8E\" for no output)";
    return "";
}

}  // namespace

Page parse(const std::string& text, const std::string& page_name) {
    Page page;
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // A CR left in place would stand after the marker and hide it from read_line.
            if (!line.empty() && line.back() == '\r') line.pop_back();  // a checkout with CR LF line ends
            lines.push_back(line);
        }
    }
    bool in_fence = false, in_session = false;
    char fence_mark = 0;
    std::size_t fence_length = 0;
    Block block;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int number = static_cast<int>(k) + 1;
        const std::string& line = lines[k];
        char mark = 0;
        std::size_t length = 0;
        std::string rest;
        if (!in_fence) {
            if (!fence(line, mark, length, rest)) continue;
            in_fence = true;
            fence_mark = mark;
            fence_length = length;
            std::istringstream info(rest);
            std::string word, name, extra;
            info >> word >> name >> extra;
            in_session = word == "session";
            if (!in_session) continue;
            // A fresh Block drops the streams and the error of the previous one.
            block = Block();
            block.session.line = number;
            block.session.deliverable = name;
            if (!is_name(name) || !extra.empty())
                block.error = page_name + ":" + std::to_string(number) +
                              ": a session block opens with \"session <deliverable>\", one name of a-z, 0-9 and _";
            continue;
        }
        // A closing fence repeats the opening character at least as often and carries no info
        // text: three backticks do not close a block opened with four.
        if (fence(line, mark, length, rest) && mark == fence_mark && length >= fence_length && trimmed(rest).empty()) {
            in_fence = false;
            if (!in_session) continue;
            if (block.error.empty()) block.error = finish(block, page_name);
            if (block.error.empty()) {
                block.session.input = block.input.text;
                block.session.output = block.output.text;
                page.sessions.push_back(block.session);
            } else {
                page.errors.push_back(block.error);
            }
            continue;
        }
        if (in_session && block.error.empty()) {
            const std::string why = read_line(line, block, number);
            if (!why.empty()) block.error = page_name + ":" + std::to_string(number) + ": " + why;
        }
    }
    // This one error stands for the block, whatever problem was noted inside it before the page
    // ended.
    if (in_fence && in_session)
        page.errors.push_back(page_name + ":" + std::to_string(block.session.line) +
                              ": the session block that opens here is never closed");
    return page;
}

std::string render(char tag, const std::string& bytes, std::size_t width) {
    std::string out, text;
    std::size_t marks = 0;
    // Writes the collected text as one line and starts the next; marks counts source bytes, so
    // \x0A counts as one mark, not four.
    auto emit = [&](const std::string& marker) {
        out += tag;
        out += ' ';
        out += text;
        out += marker;
        out += '\n';
        text.clear();
        marks = 0;
    };
    static const char* const kHex = "0123456789ABCDEF";
    for (char byte : bytes) {
        const unsigned char c = static_cast<unsigned char>(byte);
        // Testing the newline before the width lets "abc\n" at width 3 end in ⏎ instead of leaving
        // an empty line after a ….
        if (c == '\n') {
            emit(kNewline);
            continue;
        }
        // The line breaks only when another byte is waiting: at width 2, "abc" becomes "ab…" and
        // "c∎".
        if (width != 0 && marks == width) emit(kGoesOn);
        if (c == '\t') {
            text += kTab;
        } else if (c == '\\') {
            text += "\\\\";
        } else if (c < 0x20 || c >= 0x7F) {
            // Non-ASCII bytes are escaped too, so a mark character within the data comes out as
            // \xHH and parse does not take it for a marker.
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 15];
        } else {
            text += byte;
        }
        ++marks;
    }
    if (!text.empty() || bytes.empty()) emit(kNoNewline);  // text after the last newline, or none at all
    return out;
}

}  // namespace session_block

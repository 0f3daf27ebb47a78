// trace.cpp: the channel of the trace points of common/trace.h, compiled into
// every traced executable with the program's name as GUARD_DELIVERABLE.
//
// Lines gather in a batch of 64 KiB and leave whenever the next one would not
// fit, and once more as the process ends. Native builds write them to the file
// named by EXERCISE_TRACE_FILE; WebAssembly modules hand each batch as one
// string to Module['traceBatch']. The last line, with the number of events
// reported and sent, is written at exit whichever way the program ends (a
// return from main, exit after a refusal or an invalid choice); writing it
// allocates nothing, since it may follow a refusal of memory.

#include "common/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The page's worker sets Module['traceBatch']; a module run without it reports nothing.
// NOLINTNEXTLINE
EM_JS(void, trace_send_batch, (const char* text, int length), {
    if (Module['traceBatch']) Module['traceBatch'](UTF8ToString(text, length));
});
#endif

#ifndef GUARD_DELIVERABLE
#error "GUARD_DELIVERABLE names the program in the first trace line; add_program defines it"
#endif

namespace trace {

long long reported = 0;
bool channel_open = false;
int call_depth = 0;

namespace {

constexpr std::size_t kBatchBytes = std::size_t{1} << 16;
char batch[kBatchBytes];
std::size_t batched = 0;
long long sent = 0;
bool finished = false;
bool exit_registered = false;
std::string building;  // the line that Line is building
#if !defined(__EMSCRIPTEN__)
std::FILE* destination = nullptr;
#endif

void send(const char* bytes, std::size_t count) {
#if defined(__EMSCRIPTEN__)
    trace_send_batch(bytes, static_cast<int>(count));
#else
    if (destination != nullptr) std::fwrite(bytes, 1, count, destination);
#endif
}

void flush_batch() {
    if (batched > 0) send(batch, batched);
    batched = 0;
}

// Complete lines only, so that what a batch holds can always be sent.
void put(const char* bytes, std::size_t count) {
    if (batched + count > kBatchBytes) flush_batch();
    if (count > kBatchBytes) {
        send(bytes, count);
        return;
    }
    std::memcpy(batch + batched, bytes, count);
    batched += count;
}

void finish() {
    if (finished || !channel_open) return;
    finished = true;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "end trace.cpp:%d %lld %lld\n", __LINE__, reported, sent);
    put(line, static_cast<std::size_t>(length));
    flush_batch();
#if !defined(__EMSCRIPTEN__)
    std::fclose(destination);
    destination = nullptr;
#endif
}

const char* base_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

void append_escaped(std::string& into, const char* text, std::size_t length) {
    if (length == 0) {
        into += '%';
        return;
    }
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t k = 0; k < length; ++k) {
        const unsigned char byte = static_cast<unsigned char>(text[k]);
        if (byte <= 0x20 || byte >= 0x7F || byte == '%') {
            into += '%';
            into += kHex[byte >> 4];
            into += kHex[byte & 15];
        } else {
            into += static_cast<char>(byte);
        }
    }
}

std::string real_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Opens the channel as the program starts and writes the first line; ends it
// as the program ends if no event has done so through atexit before.
class Channel {
public:
    Channel() {
#if defined(__EMSCRIPTEN__)
        channel_open = true;
#else
        const char* name = std::getenv("EXERCISE_TRACE_FILE");
        if (name != nullptr && *name != '\0') destination = std::fopen(name, "wb");
        channel_open = destination != nullptr;
#endif
        if (!channel_open) return;
        char line[256];
        const int length =
            std::snprintf(line, sizeof line, "trace trace.cpp:%d %s 1\n", __LINE__, GUARD_DELIVERABLE);
        put(line, static_cast<std::size_t>(length));
    }
    ~Channel() { finish(); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
};

Channel channel;

int round_number = 0;

}  // namespace

Line::Line(const char* name, const char* file, int line) {
    building.clear();
    building += name;
    building += ' ';
    building += base_name(file);
    building += ':';
    building += std::to_string(line);
}

Line& Line::number(long long value) {
    building += ' ';
    building += std::to_string(value);
    return *this;
}

Line& Line::text(const std::string& value) {
    building += ' ';
    append_escaped(building, value.data(), value.size());
    return *this;
}

Line& Line::text(const char* value) {
    building += ' ';
    append_escaped(building, value, std::strlen(value));
    return *this;
}

Line& Line::real(double value) { return text(real_text(value)); }

Line& Line::joined(const long long* values, std::size_t count) {
    building += ' ';
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) building += ',';
        building += std::to_string(values[k]);
    }
    return *this;
}

// The end of the run is registered here, at the first event, rather than as the
// program starts: atexit handlers registered after the process boundary of
// common/boundary.cpp was set up run before its check of standard output, which
// may end the process at once.
void Line::end() {
    building += '\n';
    put(building.data(), building.size());
    ++sent;
    if (!exit_registered) {
        exit_registered = true;
        std::atexit(finish);
    }
}

void At::round(const char* strategy) {
    ++round_number;
    if (admit()) Line("round", file_, line_).number(round_number).text(strategy).end();
}

void At::table(const char* name, long long rows, long long cols) {
    if (admit()) Line("table", file_, line_).text(name).number(rows).number(cols).end();
}

void At::fill(const char* name, long long value) {
    if (admit()) Line("fill", file_, line_).text(name).number(value).end();
}

void At::labels(const char* name, const char* axis, long long first, const std::string& chars) {
    for (std::size_t k = 0; k < chars.size(); ++k)
        if (admit())
            Line("label", file_, line_).text(name).text(axis).number(first + static_cast<long long>(k))
                .text(std::string(1, chars[k])).end();
}

void At::labels(const char* name, const char* axis, long long first, const int* values, long long count) {
    for (long long k = 0; k < count; ++k)
        if (admit())
            Line("label", file_, line_).text(name).text(axis).number(first + k).text(std::to_string(values[k])).end();
}

void At::item_labels(const char* name, const std::vector<int>& weights, const std::vector<int>& values) {
    for (std::size_t k = 0; k < weights.size() && k < values.size(); ++k)
        if (admit())
            Line("label", file_, line_).text(name).text("row").number(static_cast<long long>(k) + 1)
                .text("w=" + std::to_string(weights[k]) + " v=" + std::to_string(values[k])).end();
}

void At::numbered(const char* name, const char* axis, long long count) {
    for (long long k = 0; k < count; ++k)
        if (admit()) Line("label", file_, line_).text(name).text(axis).number(k).text(std::to_string(k)).end();
}

void At::cell_line(const char* name, long long i, long long j, long long value, const char* how, const Ref* reads,
                   int count) {
    Line line("cell", file_, line_);
    line.text(name).number(i).number(j).number(value).text(how);
    for (int k = 0; k < count; ++k) line.number(reads[k].i).number(reads[k].j);
    line.end();
}

void At::items(const std::pair<int, int>* array, long long count) {
    for (long long k = 0; k < count; ++k)
        if (admit()) Line("item", file_, line_).number(k).number(array[k].first).number(array[k].second).end();
}

void At::whole(long long pos, double total) {
    if (admit()) Line("whole", file_, line_).number(pos).real(total).end();
}

void At::cut(long long pos, double fraction, double total) {
    if (admit()) Line("cut", file_, line_).number(pos).real(fraction).real(total).end();
}

void At::group(long long first, long long size, double rank) {
    if (admit()) Line("group", file_, line_).number(first).number(size).real(rank).end();
}

void At::pair(long long k, const std::string& member, const std::string& group) {
    if (admit()) Line("pair", file_, line_).number(k).text(member).text(group).end();
}

void At::vote(long long k, const std::string& word) {
    if (admit()) Line("vote", file_, line_).number(k).text(word).end();
}

void At::tally(const char* kind, const std::string& name, long long value) {
    if (admit()) Line("tally", file_, line_).text(kind).text(name).number(value).end();
}

void At::op(const char* name, const std::string& text) {
    if (admit()) Line("op", file_, line_).text(name).text(text).end();
}

void At::result_line(long long value) { Line("result", file_, line_).text(std::to_string(value)).end(); }
void At::result_line(double value) { Line("result", file_, line_).real(value).end(); }
void At::result_line(const std::string& value) { Line("result", file_, line_).text(value).end(); }

}  // namespace trace

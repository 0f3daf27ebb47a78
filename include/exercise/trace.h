// exercise/trace.h: trace points for your own solution of one of the
// collection's exercises, written in the collection's trace format (version 1,
// docs/trace.md) so that its views and exercise_check can hold your run against
// the collection's. Header only: nothing to link.
//
//   g++ -std=c++17 -DEXERCISE_TRACE=subsequence_menu -I <collection>/include my_lcs.cpp
//   EXERCISE_TRACE_FILE=steps.txt ./a.out < input.txt
//
// The macro's value names the exercise's program (a typo does not compile).
// The trace points are the collection's own, with the same names and shapes:
//   TRACE(cell("T", i, j, T[i][j], "max", {i - 1, j}, {i, j - 1}));
//   TRACE(cell("T", i, j, T[i][j]));     the rule and the cells read are optional
//   TRACE_IF(condition, event);          the event when the condition holds
//   TRACE_CALL("reclcs", i, j);          the call entered, and left on return
//   return TRACE_RETURN(value);          value, reported as the call's result
//   std::cout << TRACE_RESULT(total);    total, reported as a printed result
// Without EXERCISE_TRACE the statements are empty and the two value forms are
// the value itself: no argument is evaluated and no code is emitted, so the
// program is the one it would be without its trace points.
//
// Events go to the file named by EXERCISE_TRACE_FILE (nothing is written
// without it), never to standard output or standard error. After 100,000
// events the program stops writing them but goes on counting; the last line,
// written when main returns or exit() is called, says how many there were.
#pragma once

#if !defined(EXERCISE_TRACE)

#define TRACE(...) ((void)0)
#define TRACE_IF(condition, ...) ((void)0)
#define TRACE_CALL(...) ((void)0)
#define TRACE_RETURN(...) (__VA_ARGS__)
#define TRACE_RESULT(...) (__VA_ARGS__)
#define TRACE_FRAME_BOUND(ordinary, traced) (ordinary)

#else

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#define EXERCISE_TRACE_TEXT_(name) #name
#define EXERCISE_TRACE_TEXT(name) EXERCISE_TRACE_TEXT_(name)

namespace exercise_trace {

// Events written at most; every later one is counted only.
inline constexpr long long kBound = 100000;

inline constexpr const char kProgram[] = EXERCISE_TRACE_TEXT(EXERCISE_TRACE);

constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr bool names_a_program(const char* name) {
    const char* const programs[] = {
        "subsequence_menu", "edit_distance_menu", "knapsack_menu", "fibonacci_menu", "coin_ways_menu",
        "min_coins", "frog_hops", "breadth_walk", "depth_walk", "hop_distance", "matrix_links", "island_tally",
        "job_deadlines", "fraction_fill", "activity_pick", "least_number", "quirky_add", "tie_ranks",
        "vote_tally", "interval_chains", "string_ops", "char_overlap"};
    for (const char* program : programs)
        if (same_text(program, name)) return true;
    return false;
}

static_assert(names_a_program(kProgram),
              "EXERCISE_TRACE names the exercise's program, e.g. -DEXERCISE_TRACE=subsequence_menu");

// The channel's state. Constant-initialised, so that it holds before any
// constructor runs, whatever order the program's own globals start in.
struct State {
    long long reported = 0;  // events reported, written or not
    long long sent = 0;      // events written
    int call_depth = 0;
    int round_number = 0;
    bool started = false;
    bool finished = false;
    std::FILE* destination = nullptr;
};
inline State state;

inline void write(const char* bytes, std::size_t count) {
    if (state.destination != nullptr) std::fwrite(bytes, 1, count, state.destination);
}

// Opens the file and writes the first line, once: as the program starts, or at
// the first event if one comes earlier (from another global's constructor).
inline void start() {
    if (state.started) return;
    state.started = true;
#if defined(_WIN32)
    // The wide forms take the name as the environment holds it, in any script.
    const wchar_t* name = _wgetenv(L"EXERCISE_TRACE_FILE");
    if (name != nullptr && *name != L'\0') state.destination = _wfopen(name, L"wb");
#else
    const char* name = std::getenv("EXERCISE_TRACE_FILE");
    if (name != nullptr && *name != '\0') state.destination = std::fopen(name, "wb");
#endif
    if (state.destination == nullptr) return;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "trace trace.cpp:%d %s 1\n", __LINE__, kProgram);
    write(line, static_cast<std::size_t>(length));
}

// Writes the last line and closes the file, once; allocates nothing.
inline void finish() {
    if (state.finished || state.destination == nullptr) return;
    state.finished = true;
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "end trace.cpp:%d %lld %lld\n", __LINE__, state.reported, state.sent);
    write(line, static_cast<std::size_t>(length));
    std::fclose(state.destination);
    state.destination = nullptr;
}

// Started with the program's globals; its destructor runs when main returns
// and when exit() is called.
struct Channel {
    Channel() { start(); }
    ~Channel() { finish(); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
};
inline Channel channel;

// Whether the next event is to be written; counts it either way.
inline bool admit() {
    if (!state.started) start();
    return ++state.reported <= kBound && state.destination != nullptr;
}

// A cell that a written cell read: row i, column j of the same table.
// Any integer types, so that a size_t index reads as naturally as an int one.
struct Ref {
    template <typename I, typename J>
    Ref(I row, J col) : i(static_cast<long long>(row)), j(static_cast<long long>(col)) {}
    long long i;
    long long j;
};

// One line under construction: name, location, fields; end() writes it.
class Line {
public:
    Line(const char* name, const char* file, int line) {
        text_ = name;
        text_ += ' ';
        const char* base = file;
        for (const char* p = file; *p != '\0'; ++p)
            if (*p == '/' || *p == '\\') base = p + 1;
        text_ += base;
        text_ += ':';
        text_ += std::to_string(line);
    }
    Line& number(long long value) {
        text_ += ' ';
        text_ += std::to_string(value);
        return *this;
    }
    // Every byte <= 0x20, >= 0x7F and '%' as %HH; the empty text as '%'.
    Line& text(const char* value, std::size_t length) {
        static const char kHex[] = "0123456789ABCDEF";
        text_ += ' ';
        if (length == 0) text_ += '%';
        for (std::size_t k = 0; k < length; ++k) {
            const unsigned char byte = static_cast<unsigned char>(value[k]);
            if (byte <= 0x20 || byte >= 0x7F || byte == '%') {
                text_ += '%';
                text_ += kHex[byte >> 4];
                text_ += kHex[byte & 15];
            } else {
                text_ += static_cast<char>(byte);
            }
        }
        return *this;
    }
    Line& text(const std::string& value) { return text(value.data(), value.size()); }
    Line& text(const char* value) { return text(value, std::strlen(value)); }
    // In the stream's default format, as the collection's programs print.
    Line& real(double value) {
        std::ostringstream printed;
        printed << value;
        return text(printed.str());
    }
    Line& joined(const long long* values, std::size_t count) {
        text_ += ' ';
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0) text_ += ',';
            text_ += std::to_string(values[k]);
        }
        return *this;
    }
    void end() {
        text_ += '\n';
        write(text_.data(), text_.size());
        ++state.sent;
    }

private:
    std::string text_;
};

// The events, each one line (labels and items: one per element). Built as
// TRACE(event(...)) makes it, at the trace point's file and line.
class At {
public:
    At(const char* file, int line) : file_(file), line_(line) {}

    // Tables: declared, filled with one value, headed, written, looked up.
    void round(const char* strategy) {
        ++state.round_number;
        if (admit()) begin("round").number(state.round_number).text(strategy).end();
    }
    void table(const char* name, long long rows, long long cols) {
        if (admit()) begin("table").text(name).number(rows).number(cols).end();
    }
    void fill(const char* name, long long value) {
        if (admit()) begin("fill").text(name).number(value).end();
    }
    // One label: the header of row (axis "row") or column ("col") index, a
    // text, a character or a number.
    void label(const char* name, const char* axis, long long index, const std::string& text) {
        if (admit()) begin("label").text(name).text(axis).number(index).text(text).end();
    }
    void label(const char* name, const char* axis, long long index, const char* text) {
        label(name, axis, index, std::string(text));
    }
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    void label(const char* name, const char* axis, long long index, T text) {
        if constexpr (std::is_same_v<T, char>)
            label(name, axis, index, std::string(1, text));
        else
            label(name, axis, index, std::to_string(text));
    }
    // One label per character of `chars`, at indices first, first + 1, ...
    void labels(const char* name, const char* axis, long long first, const std::string& chars) {
        for (std::size_t k = 0; k < chars.size(); ++k)
            label(name, axis, first + static_cast<long long>(k), std::string(1, chars[k]));
    }
    // One label per value, at indices first, first + 1, ...
    void labels(const char* name, const char* axis, long long first, const int* values, long long count) {
        for (long long k = 0; k < count; ++k) label(name, axis, first + k, std::to_string(values[k]));
    }
    // The rows 1..n of a knapsack's table, one item each: "w=<weight> v=<value>".
    void item_labels(const char* name, const std::vector<int>& weights, const std::vector<int>& values) {
        for (std::size_t k = 0; k < weights.size() && k < values.size(); ++k)
            label(name, "row", static_cast<long long>(k) + 1,
                  "w=" + std::to_string(weights[k]) + " v=" + std::to_string(values[k]));
    }
    // The labels 0, 1, ..., count - 1 at their own indices (amounts, capacities).
    void numbered(const char* name, const char* axis, long long count) {
        for (long long k = 0; k < count; ++k) label(name, axis, k, std::to_string(k));
    }
    // A cell written: its value, the rule that gave it (how; "" or left out:
    // written as the empty text) and the cells of the same table it read.
    void cell(const char* name, long long i, long long j, long long value) { cell_of(name, i, j, value, "", {}); }
    void cell(const char* name, long long i, long long j, long long value, const char* how) {
        cell_of(name, i, j, value, how, {});
    }
    void cell(const char* name, long long i, long long j, long long value, const char* how, Ref a) {
        cell_of(name, i, j, value, how, {a});
    }
    void cell(const char* name, long long i, long long j, long long value, const char* how, Ref a, Ref b) {
        cell_of(name, i, j, value, how, {a, b});
    }
    void cell(const char* name, long long i, long long j, long long value, const char* how, Ref a, Ref b,
              Ref c) {
        cell_of(name, i, j, value, how, {a, b, c});
    }
    void cell(const char* name, long long i, long long j, long long value, Ref a) {
        cell_of(name, i, j, value, "", {a});
    }
    void cell(const char* name, long long i, long long j, long long value, Ref a, Ref b) {
        cell_of(name, i, j, value, "", {a, b});
    }
    void cell(const char* name, long long i, long long j, long long value, Ref a, Ref b, Ref c) {
        cell_of(name, i, j, value, "", {a, b, c});
    }
    // A memo lookup that found a known value.
    void hit(const char* name, long long i, long long j, long long value) {
        if (admit()) begin("hit").text(name).number(i).number(j).number(value).end();
    }
    // The cell whose value the program prints as its answer.
    void answer(const char* name, long long i, long long j) {
        if (admit()) begin("answer").text(name).number(i).number(j).end();
    }

    // Graphs.
    void graph(long long vertices, long long edges) { numbers("graph", {vertices, edges}); }
    void edge(long long u, long long v) { numbers("edge", {u, v}); }
    void push(long long v) { numbers("push", {v}); }
    void pop(long long v) { numbers("pop", {v}); }
    void visit(long long v) { numbers("visit", {v}); }
    void distance(long long v, long long d) { numbers("distance", {v, d}); }
    void component(long long k, long long v) { numbers("component", {k, v}); }
    void neighbour(long long i, long long j) { numbers("neighbour", {i, j}); }
    void corner(long long i, long long j) { numbers("corner", {i, j}); }
    void count(long long n) { numbers("count", {n}); }

    // Greedy choices and the arrays they walk.
    void test_case(long long k) { numbers("case", {k}); }
    void item(long long pos, long long first, long long second) { numbers("item", {pos, first, second}); }
    void items(const std::pair<int, int>* array, long long count) {
        for (long long k = 0; k < count; ++k) item(k, array[k].first, array[k].second);
    }
    void slot(long long pos, long long slot) { numbers("slot", {pos, slot}); }
    void noslot(long long pos) { numbers("noslot", {pos}); }
    void whole(long long pos, double total) {
        if (admit()) begin("whole").number(pos).real(total).end();
    }
    void cut(long long pos, double fraction, double total) {
        if (admit()) begin("cut").number(pos).real(fraction).real(total).end();
    }
    void pick(long long pos) { numbers("pick", {pos}); }
    void skip(long long pos) { numbers("skip", {pos}); }

    // Numbers and sequences.
    void coin(long long value) { numbers("coin", {value}); }
    void digit(long long pos, long long digit) { numbers("digit", {pos, digit}); }
    void digit(long long pos, long long sum, long long digit, long long carry) {
        numbers("digit", {pos, sum, digit, carry});
    }
    void group(long long first, long long size, double rank) {
        if (admit()) begin("group").number(first).number(size).real(rank).end();
    }
    void pair(long long k, const std::string& member, const std::string& group) {
        if (admit()) begin("pair").number(k).text(member).text(group).end();
    }
    void vote(long long k, const std::string& word) {
        if (admit()) begin("vote").number(k).text(word).end();
    }
    void tally(const char* kind, const std::string& name, long long value) {
        if (admit()) begin("tally").text(kind).text(name).number(value).end();
    }
    void scan(long long i, long long weight) { numbers("scan", {i, weight}); }
    void match(long long i, long long j, long long total) { numbers("match", {i, j, total}); }
    void op(const char* name, const std::string& text) {
        if (admit()) begin("op").text(name).text(text).end();
    }
    void count(long long byte, long long n) { numbers("count", {byte, n}); }
    void add(long long byte, long long n, long long total) { numbers("add", {byte, n, total}); }

    // The printed result of a case or run, for TRACE_RESULT: the value as the
    // stream prints it, given back by value.
    template <typename T>
    std::decay_t<const T> result(const T& value) {
        if (admit()) {
            std::ostringstream printed;
            printed << value;
            begin("result").text(printed.str()).end();
        }
        return value;
    }

private:
    Line begin(const char* name) const { return Line(name, file_, line_); }
    template <std::size_t N>
    void numbers(const char* name, const long long (&values)[N]) {
        if (!admit()) return;
        Line written = begin(name);
        for (long long value : values) written.number(value);
        written.end();
    }
    void cell_of(const char* name, long long i, long long j, long long value, const char* how,
                 std::initializer_list<Ref> reads) {
        if (!admit()) return;
        Line written = begin("cell");
        written.text(name).number(i).number(j).number(value).text(how);
        for (const Ref& read : reads) written.number(read.i).number(read.j);
        written.end();
    }

    const char* file_;
    int line_;
};

// The call of one function, from TRACE_CALL to the function's end: entered with
// its integer arguments at the current depth, which it deepens while it lasts.
class Call {
public:
    template <typename... Args>
    Call(const char* file, int line, const char* fn, Args... args) : fn_(fn), depth_(state.call_depth++) {
        static_assert(sizeof...(Args) > 0, "TRACE_CALL names the function, then its integer arguments");
        if (!admit()) return;
        const long long values[] = {static_cast<long long>(args)...};
        Line("call", file, line).text(fn).number(depth_).joined(values, sizeof...(Args)).end();
    }
    ~Call() { --state.call_depth; }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    template <typename T>
    T returned(const char* file, int line, T value) const {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "TRACE_RETURN reports an integer result");
        if (admit()) Line("return", file, line).text(fn_).number(depth_).number(static_cast<long long>(value)).end();
        return value;
    }

private:
    const char* fn_;
    int depth_;
};

}  // namespace exercise_trace

#define TRACE(...) (::exercise_trace::At(__FILE__, __LINE__).__VA_ARGS__)
#define TRACE_IF(condition, ...) ((condition) ? (void)::exercise_trace::At(__FILE__, __LINE__).__VA_ARGS__ : void())
#define TRACE_CALL(...) const ::exercise_trace::Call trace_call_(__FILE__, __LINE__, __VA_ARGS__)
#define TRACE_RETURN(...) (trace_call_.returned(__FILE__, __LINE__, (__VA_ARGS__)))
#define TRACE_RESULT(...) (::exercise_trace::At(__FILE__, __LINE__).result(__VA_ARGS__))
#define TRACE_FRAME_BOUND(ordinary, traced) (traced)

#endif

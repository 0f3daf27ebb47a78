// trace: trace points, the steps of a program's algorithm reported as it runs
// them, for the practice page's views (docs/trace.md has the events and the
// line format).
//
// A trace point is one statement beside the step it shows:
//   TRACE(cell("T", i, j, row[j], "max", {i - 1, j}, {i, j - 1}));
//   TRACE_IF(condition, event);          the event when the condition holds
//   TRACE_CALL("reclcs", i, j);          the call entered, and left on return
//   return TRACE_RETURN(value);          value, reported as the call's result
//   std::cout << TRACE_RESULT(total);    total, reported as a printed result
// Only a build with EXERCISE_TRACE defined (the traced executables, linked with
// common/trace.cpp) reports anything. In every other build the statements are
// empty and the two value forms are the value itself: no argument is evaluated
// and no code is emitted, so the programs' bytes, speed and stack stay as they
// are without trace points.
//
// Events go to the file named by EXERCISE_TRACE_FILE (native) or to
// Module['traceBatch'] (WebAssembly), never to standard output or standard
// error. After kBound events the program stops sending them but goes on
// counting; the last line says how many there were and how many were sent.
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
#include <string>
#include <utility>
#include <vector>

namespace trace {

// Events sent at most; every later one is counted only.
inline constexpr long long kBound = 100000;

// The channel's state, kept in common/trace.cpp: events reported so far, and
// whether there is anywhere to send them.
extern long long reported;
extern bool channel_open;
extern int call_depth;

// Whether the next event is to be written; counts it either way. Inline, so
// that an event past the bound costs a count and a comparison.
inline bool admit() { return ++reported <= kBound && channel_open; }

// A cell that a written cell read: row i, column j of the same table.
// Any integer types, so that a size_t index reads as naturally as an int one.
struct Ref {
    template <typename I, typename J>
    Ref(I row, J col) : i(static_cast<long long>(row)), j(static_cast<long long>(col)) {}
    long long i;
    long long j;
};

// One line under construction: name, location, fields; end() hands it on.
class Line {
public:
    Line(const char* name, const char* file, int line);
    Line& number(long long value);
    Line& text(const std::string& value);
    Line& text(const char* value);
    Line& real(double value);        // in the stream's default format, as the programs print
    Line& joined(const long long* values, std::size_t count);  // "3,2"
    void end();
};

// The events, each one line (labels and items: one per element). Built as
// TRACE(event(...)) makes it, at the trace point's file and line.
class At {
public:
    At(const char* file, int line) : file_(file), line_(line) {}

    // Tables: declared, filled with one value, headed, written, looked up.
    void round(const char* strategy);
    void table(const char* name, long long rows, long long cols);
    void fill(const char* name, long long value);
    // One label per character of `chars`, at indices first, first + 1, ...
    void labels(const char* name, const char* axis, long long first, const std::string& chars);
    // One label per value, at indices first, first + 1, ...
    void labels(const char* name, const char* axis, long long first, const int* values, long long count);
    // The rows 1..n of a knapsack's table, one item each: "w=<weight> v=<value>".
    void item_labels(const char* name, const std::vector<int>& weights, const std::vector<int>& values);
    // The labels 0, 1, ..., count - 1 at their own indices (amounts, capacities).
    void numbered(const char* name, const char* axis, long long count);
    void cell(const char* name, long long i, long long j, long long value, const char* how) {
        if (admit()) cell_line(name, i, j, value, how, nullptr, 0);
    }
    void cell(const char* name, long long i, long long j, long long value, const char* how, Ref a) {
        const Ref reads[] = {a};
        if (admit()) cell_line(name, i, j, value, how, reads, 1);
    }
    void cell(const char* name, long long i, long long j, long long value, const char* how, Ref a, Ref b) {
        const Ref reads[] = {a, b};
        if (admit()) cell_line(name, i, j, value, how, reads, 2);
    }
    void cell(const char* name, long long i, long long j, long long value, const char* how, Ref a, Ref b,
              Ref c) {
        const Ref reads[] = {a, b, c};
        if (admit()) cell_line(name, i, j, value, how, reads, 3);
    }
    void hit(const char* name, long long i, long long j, long long value) {
        if (admit()) Line("hit", file_, line_).text(name).number(i).number(j).number(value).end();
    }
    // The cell whose value the program prints as its answer.
    void answer(const char* name, long long i, long long j) {
        if (admit()) Line("answer", file_, line_).text(name).number(i).number(j).end();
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
    void items(const std::pair<int, int>* array, long long count);
    void slot(long long pos, long long slot) { numbers("slot", {pos, slot}); }
    void noslot(long long pos) { numbers("noslot", {pos}); }
    void whole(long long pos, double total);
    void cut(long long pos, double fraction, double total);
    void pick(long long pos) { numbers("pick", {pos}); }
    void skip(long long pos) { numbers("skip", {pos}); }

    // Numbers and sequences.
    void coin(long long value) { numbers("coin", {value}); }
    void digit(long long pos, long long digit) { numbers("digit", {pos, digit}); }
    void digit(long long pos, long long sum, long long digit, long long carry) {
        numbers("digit", {pos, sum, digit, carry});
    }
    void group(long long first, long long size, double rank);
    void pair(long long k, const std::string& member, const std::string& group);
    void vote(long long k, const std::string& word);
    void tally(const char* kind, const std::string& name, long long value);
    void scan(long long i, long long weight) { numbers("scan", {i, weight}); }
    void match(long long i, long long j, long long total) { numbers("match", {i, j, total}); }
    void op(const char* name, const std::string& text);
    void count(long long byte, long long n) { numbers("count", {byte, n}); }
    void add(long long byte, long long n, long long total) { numbers("add", {byte, n, total}); }

    // The printed result of a case or run, for TRACE_RESULT.
    template <typename T>
    const T& result(const T& value) {
        if (admit()) result_line(value);
        return value;
    }

private:
    template <std::size_t N>
    void numbers(const char* name, const long long (&values)[N]) {
        if (!admit()) return;
        Line line(name, file_, line_);
        for (long long value : values) line.number(value);
        line.end();
    }
    void cell_line(const char* name, long long i, long long j, long long value, const char* how, const Ref* reads,
                   int count);
    void result_line(int value) { result_line(static_cast<long long>(value)); }
    void result_line(long long value);
    void result_line(double value);
    void result_line(const std::string& value);

    const char* file_;
    int line_;
};

// The call of one function, from TRACE_CALL to the function's end: entered with
// its integer arguments at the current depth, which it deepens while it lasts.
class Call {
public:
    template <typename... Args>
    Call(const char* file, int line, const char* fn, Args... args) : fn_(fn), depth_(call_depth++) {
        if (!admit()) return;
        const long long values[] = {static_cast<long long>(args)...};
        Line("call", file, line).text(fn).number(depth_).joined(values, sizeof...(Args)).end();
    }
    ~Call() { --call_depth; }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    template <typename T>
    T returned(const char* file, int line, T value) const {
        if (admit()) Line("return", file, line).text(fn_).number(depth_).number(value).end();
        return value;
    }

private:
    const char* fn_;
    int depth_;
};

}  // namespace trace

#define TRACE(...) (::trace::At(__FILE__, __LINE__).__VA_ARGS__)
#define TRACE_IF(condition, ...) ((condition) ? ::trace::At(__FILE__, __LINE__).__VA_ARGS__ : void())
#define TRACE_CALL(...) const ::trace::Call trace_call_(__FILE__, __LINE__, __VA_ARGS__)
#define TRACE_RETURN(...) (trace_call_.returned(__FILE__, __LINE__, (__VA_ARGS__)))
#define TRACE_RESULT(...) (::trace::At(__FILE__, __LINE__).result(__VA_ARGS__))
#define TRACE_FRAME_BOUND(ordinary, traced) (traced)

#endif

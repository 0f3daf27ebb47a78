"""exercise_trace: trace points for your own Python solution of one of the
collection's exercises, written in the collection's trace format (version 1,
docs/trace.md), the same events as the C++ header exercise/trace.h.

    import exercise_trace as trace
    trace.program("subsequence_menu")                   # first: names the exercise
    trace.cell("T", i, j, T[i][j], "max", (i - 1, j), (i, j - 1))
    trace.cell("T", i, j, T[i][j])                      # rule and cells read optional

    @trace.calls("reclcs")                              # call and return of each call
    def reclcs(X, Y, i, j): ...

    print(trace.result(total))                          # total, reported as printed

Events go to the file named by EXERCISE_TRACE_FILE; without it nothing is
written. After 100,000 events the module stops writing but goes on counting;
the last line, written as the interpreter exits (also through sys.exit), says
how many there were. Each event's location is the file (base name) and line
of the trace point that reported it; for a call and its return, the line of
the function.
"""

import atexit
import functools
import operator
import os
import sys

BOUND = 100000  # events written at most; every later one is counted only

PROGRAMS = frozenset((
    "subsequence_menu", "edit_distance_menu", "knapsack_menu", "fibonacci_menu", "coin_ways_menu",
    "min_coins", "frog_hops", "breadth_walk", "depth_walk", "hop_distance", "matrix_links", "island_tally",
    "job_deadlines", "fraction_fill", "activity_pick", "least_number", "quirky_add", "tie_ranks",
    "vote_tally", "interval_chains", "string_ops", "char_overlap"))

_program = None      # the deliverable named by program()
_destination = None  # the open trace file, or None
_reported = 0        # events reported, written or not
_sent = 0            # events written
_depth = 0           # calls entered and not yet left
_round_number = 0


def program(deliverable):
    """Names the exercise's program; opens EXERCISE_TRACE_FILE and writes the first line."""
    global _program, _destination
    if deliverable not in PROGRAMS:
        raise ValueError(f"exercise_trace.program: {deliverable!r} names no program of the collection")
    if _program is not None:
        raise RuntimeError("exercise_trace.program is called once")
    _program = deliverable
    name = os.environ.get("EXERCISE_TRACE_FILE", "")
    if name:
        try:
            _destination = open(name, "wb")
        except OSError:
            _destination = None  # as the C++ points: a file that cannot be opened gets nothing
    if _destination is not None:
        _destination.write(f"trace trace.cpp:{sys._getframe().f_lineno} {deliverable} 1\n".encode("ascii"))
        atexit.register(_finish)


def _finish():
    global _destination
    if _destination is None:
        return
    _destination.write(f"end trace.cpp:{sys._getframe().f_lineno} {_reported} {_sent}\n".encode("ascii"))
    _destination.close()
    _destination = None


def _admit():
    """Whether the next event is to be written; counts it either way."""
    global _reported
    if _program is None:
        raise RuntimeError('exercise_trace.program("<deliverable>") names the exercise before the first event')
    _reported += 1
    return _reported <= BOUND and _destination is not None


def _text(value):
    """A text field: every byte <= 0x20, >= 0x7F and '%' as %HH; the empty text as '%'."""
    if isinstance(value, str):
        value = value.encode("utf-8", "surrogateescape")
    elif not isinstance(value, (bytes, bytearray)):
        value = str(value).encode("utf-8", "surrogateescape")
    if not value:
        return "%"
    return "".join(f"%{b:02X}" if b <= 0x20 or b >= 0x7F or b == 0x25 else chr(b) for b in value)


def _real(value):
    """A floating-point value as C++ streams print it by default (six significant digits)."""
    return "%g" % float(value)


def _number(value, event):
    try:
        return str(operator.index(value))
    except TypeError:
        raise TypeError(f"exercise_trace.{event}: {value!r} is not an integer") from None


def _write(name, location, fields):
    global _sent
    _destination.write(f"{name} {location} {' '.join(fields)}\n".encode("utf-8", "surrogateescape"))
    _sent += 1


def _caller(depth=2):
    frame = sys._getframe(depth)
    return f"{os.path.basename(frame.f_code.co_filename)}:{frame.f_lineno}"


def _numbers(name, values):
    if _admit():
        _write(name, _caller(3), [_number(v, name) for v in values])


# ---- Tables: declared, filled with one value, headed, written, looked up ----

def round(strategy):
    """Strategy run k (from 1) starts: recursion, memoization, tabulation or dp."""
    global _round_number
    _round_number += 1
    if _admit():
        _write("round", _caller(), [str(_round_number), _text(strategy)])


def table(name, rows, cols):
    if _admit():
        _write("table", _caller(), [_text(name), _number(rows, "table"), _number(cols, "table")])


def fill(name, value):
    if _admit():
        _write("fill", _caller(), [_text(name), _number(value, "fill")])


def _label(location, name, axis, index, text):
    if _admit():
        _write("label", location, [_text(name), _text(axis), _number(index, "label"), _text(text)])


def label(name, axis, index, text):
    """The header of row (axis "row") or column ("col") index: a text, a character or a number."""
    _label(_caller(), name, axis, index, text)


def labels(name, axis, first, values):
    """One label per character of a string (or per element of a list), at first, first + 1, ..."""
    location = _caller()
    for k, value in enumerate(values):
        _label(location, name, axis, first + k, value)


def item_labels(name, weights, values):
    """The rows 1..n of a knapsack's table, one item each: "w=<weight> v=<value>"."""
    location = _caller()
    for k, (weight, value) in enumerate(zip(weights, values)):
        _label(location, name, "row", k + 1, f"w={weight} v={value}")


def numbered(name, axis, count):
    """The labels 0, 1, ..., count - 1 at their own indices (amounts, capacities)."""
    location = _caller()
    for k in range(count):
        _label(location, name, axis, k, k)


def cell(name, i, j, value, *rest):
    """A cell written: cell(name, i, j, value[, how][, (ri, rj)...]), how the rule
    that gave it (left out: the empty text), then the cells of the same table it read."""
    how, reads = (rest[0], rest[1:]) if rest and isinstance(rest[0], str) else ("", rest)
    if _admit():
        fields = [_text(name), _number(i, "cell"), _number(j, "cell"), _number(value, "cell"), _text(how)]
        for read in reads:
            ri, rj = read
            fields += [_number(ri, "cell"), _number(rj, "cell")]
        _write("cell", _caller(), fields)


def hit(name, i, j, value):
    """A memo lookup that found a known value."""
    _numbers_named("hit", name, (i, j, value))


def answer(name, i, j):
    """The cell whose value the program prints as its answer."""
    _numbers_named("answer", name, (i, j))


def _numbers_named(event, name, values):
    if _admit():
        _write(event, _caller(3), [_text(name)] + [_number(v, event) for v in values])


# ---- Calls ----

def calls(fn):
    """Decorator: each call of the function reports `call fn depth args` with its
    integer arguments (the others left out), and `return fn depth value` as it returns."""
    def decorate(function):
        location = f"{os.path.basename(function.__code__.co_filename)}:{function.__code__.co_firstlineno}"

        @functools.wraps(function)
        def traced(*args, **kwargs):
            global _depth
            depth = _depth
            numbers = [str(operator.index(a)) for a in list(args) + list(kwargs.values()) if isinstance(a, int)]
            if not numbers:
                raise TypeError(f"exercise_trace.calls: a call of {fn} has no integer argument to report")
            if _admit():
                _write("call", location, [_text(fn), str(depth), ",".join(numbers)])
            _depth += 1
            try:
                value = function(*args, **kwargs)
            finally:
                _depth -= 1
            if _admit():
                _write("return", location, [_text(fn), str(depth), _number(value, "return")])
            return value
        return traced
    return decorate


# ---- Graphs ----

def graph(vertices, edges): _numbers("graph", (vertices, edges))
def edge(u, v): _numbers("edge", (u, v))
def push(v): _numbers("push", (v,))
def pop(v): _numbers("pop", (v,))
def visit(v): _numbers("visit", (v,))
def distance(v, d): _numbers("distance", (v, d))
def component(k, v): _numbers("component", (k, v))
def neighbour(i, j): _numbers("neighbour", (i, j))
def corner(i, j): _numbers("corner", (i, j))


def count(*values):
    """count(n), or count(byte, n) for char_overlap."""
    _numbers("count", values)


# ---- Greedy choices and the arrays they walk ----

def test_case(k): _numbers("case", (k,))


case = test_case
def item(pos, first, second): _numbers("item", (pos, first, second))


def items(pairs):
    """The array after sorting, one item line per (first, second) pair, pos from 0."""
    location = _caller()
    for k, (first, second) in enumerate(pairs):
        if _admit():
            _write("item", location, [str(k), _number(first, "items"), _number(second, "items")])


def slot(pos, slot): _numbers("slot", (pos, slot))
def noslot(pos): _numbers("noslot", (pos,))
def pick(pos): _numbers("pick", (pos,))
def skip(pos): _numbers("skip", (pos,))


def whole(pos, total):
    if _admit():
        _write("whole", _caller(), [_number(pos, "whole"), _real(total)])


def cut(pos, fraction, total):
    if _admit():
        _write("cut", _caller(), [_number(pos, "cut"), _real(fraction), _real(total)])


# ---- Numbers and sequences ----

def coin(value): _numbers("coin", (value,))


def digit(*values):
    """digit(pos, digit), or digit(pos, sum, digit, carry) for quirky_add."""
    _numbers("digit", values)


def group(first, size, rank):
    if _admit():
        _write("group", _caller(), [_number(first, "group"), _number(size, "group"), _real(rank)])


def pair(k, member, group):
    if _admit():
        _write("pair", _caller(), [_number(k, "pair"), _text(member), _text(group)])


def vote(k, word):
    if _admit():
        _write("vote", _caller(), [_number(k, "vote"), _text(word)])


def tally(kind, name, value):
    if _admit():
        _write("tally", _caller(), [_text(kind), _text(name), _number(value, "tally")])


def scan(i, weight): _numbers("scan", (i, weight))
def match(i, j, total): _numbers("match", (i, j, total))


def op(name, text):
    if _admit():
        _write("op", _caller(), [_text(name), _text(text)])


def add(byte, n, total): _numbers("add", (byte, n, total))


def result(value):
    """value, reported as the printed result of a case or run: a text as it is,
    a float as the collection's programs print it, any other value as str() gives it."""
    if _admit():
        printed = _real(value) if isinstance(value, float) else value
        _write("result", _caller(), [_text(printed)])
    return value

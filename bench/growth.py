#!/usr/bin/env python3
"""Growth plots: how the time and memory of each strategy grow with its input.

    python3 bench/growth.py [--no-build] [--cap SECONDS] [--only NAME ...]

Builds the default preset and the benchmark tools (as bench/run.py does), then
measures, one run at a time with bench/run_once (CPU time, user and system,
and peak resident memory of the program alone):

- each menu program's strategies on the same growing instances: plain recursion,
  memoization and tabulation (or the ways table). A strategy's series stops by
  itself at the first point that takes longer than the cap (default 2.5 s of
  wall time), so the exponential curves end where they leave the plot;
- the linear and n log n programs on inputs of 10^3 to 10^6 numbers from
  bench/gen_input (char_overlap: 10^4 to 10^7 characters), and the two pairwise
  programs on growing inputs (vote_tally: N pairs and N votes; interval_chains:
  n random triples, and n nested ones, every pair of which matches).

Start-up is taken out: for every program and strategy the least of seven runs
on a trivial instance (empty words, no items, index 0, ...) is subtracted from
every point of its series, and so is the peak memory of that run; a point
whose time above start-up is below the spread of the start-up runs is not
plotted. Each point is the fastest of five runs (three from 0.2 s, one from 1 s):
other work on a shared machine only ever adds time, so the least is the steadiest.

Writes SVG plots into docs/guide/plots/ and a summary of the fitted growth to
standard output and docs/guide/plots/growth.txt. A menu program's plot has the
recursion's time on semi-log axes (a growth factor per step is a straight line;
the factor is written beside it), the tables' time and the peak memory on
log-log axes (the fitted slope beside each curve); a panel with nothing to show
is left out. linear.svg and pairwise.svg have one row per group of programs,
time beside memory, each row in its own unit. The instance shape, the machine
and the date stand beneath each plot.
A full run takes a few minutes (about four on the 15-core development machine
while it was shared with other work).
"""

import argparse
import datetime
import json
import math
import os
import resource
import statistics
import subprocess
import sys
import textwrap
from pathlib import Path

try:
    import matplotlib
except ImportError:  # Debian's python3-matplotlib belongs to the system interpreter
    if Path("/usr/bin/python3").exists() and os.path.realpath(sys.executable) != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("growth.py needs matplotlib (Debian: python3-matplotlib)")
matplotlib.use("svg")
matplotlib.rcParams["svg.fonttype"] = "none"  # text stays text: small files, readable diffs
matplotlib.rcParams["svg.hashsalt"] = "growth"  # the same figures give the same file
import matplotlib.pyplot as plt  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent))
import run as bench  # noqa: E402  the benchmark runner: build(), machine(), the tool folders

ROOT = bench.ROOT
TOOLS = bench.TOOLS
BIN = bench.BIN
INPUTS = bench.OUT / "growth"
PLOTS = ROOT / "docs" / "guide" / "plots"
POINTS = INPUTS / "points.json"  # the last measurements, for --replot
FORMAT = "svg"
MiB = 1024 * 1024


# ---- one measured run -----------------------------------------------------------

def run_once(program, stdin_path):
    """CPU seconds (user and system), peak KiB, exit status and wall seconds of
    one run. The CPU limit, which the program inherits through run_once, ends a
    runaway run without waiting for it."""
    def limit():
        resource.setrlimit(resource.RLIMIT_CPU, (CAP_CPU, CAP_CPU + 1))
    report = subprocess.run([str(TOOLS / "run_once"), str(stdin_path), os.devnull, str(BIN / program)],
                            check=True, capture_output=True, text=True, preexec_fn=limit).stdout.split()
    return float(report[3]) + float(report[4]), int(report[1]), int(report[2]), float(report[0])


def measure(program, text, name):
    """Median wall time and peak memory of a program on an input given as text."""
    path = INPUTS / f"{name}.in"
    if not path.exists():
        path.write_text(text)
    return measure_file(program, path)


def measure_file(program, path):
    first = run_once(program, path)
    runs = [first]
    if first[2] == 0:  # short runs vary most, and cost least to repeat
        runs += [run_once(program, path) for _ in range(4 if first[3] < 0.2 else 2 if first[3] < 1 else 0)]
    # The fastest run: other work on the machine only ever adds time (waiting for
    # a core, the kernel clearing pages more slowly), so the least is the steadiest.
    status = max(r[2] for r in runs)
    return min(r[0] for r in runs), statistics.median(r[1] for r in runs), status, min(r[3] for r in runs)


def startup(program, text, name):
    """Least CPU time, its spread and the peak memory of seven runs on a trivial instance."""
    path = INPUTS / f"{name}.in"
    path.write_text(text)
    runs = [run_once(program, path) for _ in range(7)]
    times = sorted(r[0] for r in runs)
    return times[0], times[5] - times[1], statistics.median(r[1] for r in runs)


class Series:
    """One curve: a strategy's net time (s) and net peak memory (MiB) against a size."""

    def __init__(self, label, style):
        self.label, self.style = label, style
        self.points = []  # (size, net seconds or None, net MiB)
        self.capped = None  # first size that took longer than the cap

    def fit(self, exponential):
        """Slope of log time against log size (polynomial) or growth factor per
        unit of size (exponential), fitted on the points above 1 ms (polynomial: above
        3 ms, where start-up and its noise no longer show)."""
        pts = [(x, t) for x, t, _ in self.points if t is not None and t >= (1e-3 if exponential else 3e-3)]
        if len(pts) < 2:
            return None
        if exponential:
            xs, ys = [x for x, _ in pts], [math.log(t) for _, t in pts]
        else:
            xs, ys = [math.log(x) for x, _ in pts], [math.log(t) for _, t in pts]
        mx, my = statistics.mean(xs), statistics.mean(ys)
        sxx = sum((x - mx) ** 2 for x in xs)
        if sxx == 0:
            return None
        slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx
        return math.exp(slope) if exponential else slope

    def fit_memory(self):
        pts = [(x, m) for x, _, m in self.points if m is not None and m >= 1]
        pts = pts[-3:]
        if len(pts) < 2:
            return None
        xs, ys = [math.log(x) for x, _ in pts], [math.log(m) for _, m in pts]
        mx, my = statistics.mean(xs), statistics.mean(ys)
        sxx = sum((x - mx) ** 2 for x in xs)
        return None if sxx == 0 else sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx


def grow(series, program, sizes, make_input, name, base):
    """Measures one series over growing sizes until a point exceeds the cap."""
    t0, spread, kib0 = base
    for size in sizes:
        made = make_input(size)  # the input's text, or the file gen_input wrote
        if isinstance(made, Path):
            seconds, kib, status, wall = measure_file(program, made)
        else:
            seconds, kib, status, wall = measure(program, made, f"{name}-{size}")
        if status != 0:  # the CPU limit ended it: the curve stops here
            series.capped = size
            break
        net = seconds - t0
        mib = (kib - kib0) / 1024
        series.points.append((size, net if net > max(spread, 1e-4) else None, mib if mib >= 0.5 else None))
        print(f"  {series.label:<28} {size:>9}  {seconds:8.4f} s CPU  net {net:8.4f} s  {kib / 1024:8.1f} MiB",
              flush=True)
        if wall > CAP:
            series.capped = size
            break
    return series


# ---- the menu programs ------------------------------------------------------------

def words(n, menu_choice, other="b"):
    """Two words of n characters without a common character: the recursion's worst case."""
    return f"{'a' * n}\n{other * n}\n{menu_choice}\n"


def knapsack(n, choice):
    """n items of weight 1 and value 1..., capacity n: every item fits at every step,
    so the recursion tries all 2^n subsets; the tables hold (n+1) x (n+1) cells."""
    weights = " ".join("1" for _ in range(n))
    values = " ".join(str(k % 7 + 1) for k in range(n))
    return f"{n}\n{weights}\n{values}\n{n}\n{choice}\n9\n"


def coin_ways(a, choice):
    """Denominations 1, 2, ..., a and the amount a: the recursion counts the partitions
    of a one by one; the ways table holds (a+1) x (a+1) cells."""
    return f"{a}\n{' '.join(str(k) for k in range(1, a + 1))}\n{a}\n{choice}\n"


def geometric(first, last, per_decade=4):
    sizes, k = [], 0
    while True:
        size = int(round(first * 10 ** (k / per_decade)))
        if size > last:
            return sizes
        if not sizes or size != sizes[-1]:
            sizes.append(size)
        k += 1


REC, MEM, TAB = ("recursion", "C3"), ("memoization", "C0"), ("tabulation", "C2")

WORDS = "Instance: two words of n characters each without a common character (aaa… and bbb…), the recursions' worst case."
MENUS = [
    # name, program, what the size is, [((strategy, colour), choice, sizes)], input maker, trivial input, shape
    ("subsequence_menu", "subsequence_menu", "n, characters per word",
     [(REC, "3", range(1, 40)), (MEM, "1", geometric(1, 99, 6) + [99]), (TAB, "2", geometric(1, 10000, 4))],
     lambda n, c: words(n, c), lambda c: f"a\nb\n{c}\n", WORDS),
    ("edit_distance_menu", "edit_distance_menu", "n, characters per word",
     [(REC, "3", range(1, 40)), (MEM, "1", geometric(1, 99, 6) + [99]), (TAB, "2", geometric(1, 10000, 4))],
     lambda n, c: words(n, c), lambda c: f"a\nb\n{c}\n", WORDS),
    ("knapsack_menu", "knapsack_menu", "n, items",
     [(REC, "1", range(1, 60)), (MEM, "2", geometric(1, 4000, 4)), (TAB, "3", geometric(1, 10000, 4))],
     knapsack, lambda c: f"0\n0\n{c}\n9\n",
     "Instance: n items of weight 1 (values 1 to 7) and the capacity n: every item fits at every step, "
     "so recursion tries all 2^n subsets and the tables hold (n+1)² cells."),
    ("fibonacci_menu", "fibonacci_menu", "index n",
     [(REC, "3", range(1, 47)), (MEM, "1", range(1, 47, 5)), (TAB, "2", range(1, 47, 5))],
     lambda n, c: f"{n}\n{c}\n", lambda c: f"0\n{c}\n",
     "Instance: the index n. Memoization and tabulation do a few dozen steps: a point of theirs shows only where "
     "the machine's noise lifted a run above the start-up spread (a few tenths of a millisecond). No strategy's "
     "memory rises 0.5 MiB above start-up, so there is no memory panel."),
    ("coin_ways_menu", "coin_ways_menu", "amount a",
     [(REC, "1", range(1, 200)), (("ways table", "C2"), "2", geometric(1, 6000, 4))],
     coin_ways, lambda c: f"0\n\n0\n{c}\n",
     "Instance: the denominations 1, 2, …, a and the amount a; the ways table holds (a+1)² cells. "
     "Beyond a = 121 the count leaves int and is refused after the fill: the plot shows the fill."),
]


def measure_menu(entry):
    name, program, xlabel, strategies, make, trivial, _shape = entry
    print(f"{name}:", flush=True)
    result = []
    for (label, style), choice, sizes in strategies:
        base = startup(program, trivial(choice), f"{name}-{choice}-start")
        series = Series(label, style)
        grow(series, program, sizes, lambda n: make(n, choice), f"{name}-{choice}", base)
        result.append(series)
    return name, xlabel, result


MENU_SHAPES = {entry[0]: entry[6] for entry in MENUS}


# ---- the linear and n log n programs ---------------------------------------------

def gen(shape, *numbers):
    path = INPUTS / f"gen-{shape}-{'-'.join(str(n) for n in numbers)}.in"
    if not path.exists():
        with open(path, "wb") as out:
            subprocess.run([str(TOOLS / "gen_input"), shape] + [str(n) for n in numbers], stdout=out, check=True)
    return path


def with_tail(path, tail):
    tailed = path.with_suffix(".tail.in")
    if not tailed.exists():
        tailed.write_bytes(path.read_bytes() + tail.encode())
    return tailed


TOKENS = [1000, 3000, 10000, 30000, 100000, 300000, 1000000]
CHARACTERS = [10000, 30000, 100000, 300000, 1000000, 3000000, 10000000]


def nested_triples(n):
    """n triples, each reversed span holding every later one: (2n, 0), (2n-1, 1), ...
    Every pair matches, so the result list and the output grow as n²."""
    path = INPUTS / f"nested-triples-{n}.in"
    if not path.exists():
        path.write_text(f"{n}\n" + "".join(f"{2 * n - k} {k} 1\n" for k in range(n)))
    return path


# One row of plots each: title, x label, the instance shape written beneath, and
# its series: label, program, input for a size, trivial input, colour[, sizes other than TOKENS]
LINEAR = [
    ("graph walks", "numbers in the input (V + 2E + 2, log scale)",
     "Instance: random graphs of V = E = numbers/2 vertices and edges (hop_distance: the source 0 after them).",
     [("breadth_walk", "breadth_walk", lambda t: gen("graph", t // 2, t // 2), "0 0\n", "C0"),
      ("depth_walk", "depth_walk", lambda t: gen("graph", t // 2, t // 2), "0 0\n", "C1"),
      ("hop_distance", "hop_distance", lambda t: with_tail(gen("graph", t // 2, t // 2), "0\n"), "1 0 0\n",
       "C2")]),
    ("greedy selection", "numbers in the input (log scale)",
     "Instance: one test case of numbers/2 random pairs (jobs: deadlines 1 to 1000; items: capacity half "
     "the total weight; activities).",
     [("job_deadlines", "job_deadlines", lambda t: gen("jobs", t // 2, 1000), "1 0\n", "C3"),
      ("fraction_fill", "fraction_fill", lambda t: gen("items", t // 2), "1 0 0\n", "C4"),
      ("activity_pick", "activity_pick", lambda t: gen("activities", t // 2), "1 0\n", "C5")]),
    ("arrays and digits", "numbers in the input (log scale)",
     "Instance: tie_ranks random values 0 to 10⁶; frog_hops heights 0 to 10⁴; least_number numbers/2 pairs "
     "of up to 30 digits.",
     [("tie_ranks", "tie_ranks", lambda t: gen("values", t, 0, 1000000), "0\n", "C6"),
      ("frog_hops", "frog_hops", lambda t: gen("values", t, 0, 10000), "0\n", "C7"),
      ("least_number", "least_number", lambda t: gen("digitsums", t // 2, 30), "0\n", "C8")]),
    ("char_overlap", "characters in the two words together (log scale)",
     "Instance: two random words of characters/2 letters a to z each.",
     [("char_overlap", "char_overlap", lambda t: gen("words", t // 2, t // 2, 97, 122), "a a\n", "C9",
       CHARACTERS)]),
]

PAIRWISE = [
    ("vote_tally", "N pairs, and as many votes (N = M, log scale)",
     "Instance: N members in 100 groups, then N votes: 6 in 10 name a member, 2 a group, 2 no one.",
     [("vote_tally", "vote_tally", lambda n: gen("votes", n, n), "0 0\n", "C0",
       [100, 300, 1000, 3000, 10000, 20000, 30000])]),
    ("interval_chains", "n, triples (log scale)",
     "Instance: random triples below 10⁶, one in ten reversed (few pairs match); nested: every reversed span "
     "holds all later ones, so all n(n−1)/2 pairs match.",
     [("random triples", "interval_chains", lambda n: gen("triples", n), "0\n", "C3",
       [100, 300, 1000, 3000, 10000, 30000, 60000, 100000]),
      ("nested triples", "interval_chains", nested_triples, "0\n", "C1",
       [100, 300, 1000, 2000, 3000, 4000, 6000, 8000, 12000])]),
]


def measure_rows(rows):
    """[(title, x label, shape, [Series])] for rows of plots."""
    result = []
    for title, xlabel, shape, entries in rows:
        series_list = []
        for label, program, make, trivial, style, *sizes in entries:
            print(f"{label}:", flush=True)
            base = startup(program, trivial, f"{program}-start")
            series = Series(label, style)
            grow(series, program, sizes[0] if sizes else TOKENS, make, f"{program}-{label.replace(' ', '-')}", base)
            series_list.append(series)
        result.append((title, xlabel, shape, series_list))
    return result


# ---- plots -------------------------------------------------------------------------

def save_options():
    # No creation date inside the SVG, so that a plot changes only when its figures do.
    return {"metadata": {"Date": None}} if FORMAT == "svg" else {"dpi": 80}


def footer(fig, machine, date, shape):
    fig.text(0.01, 0.045, shape, fontsize=8.5, color="0.15", va="bottom")
    fig.text(0.01, 0.01, f"Measured {date} on {machine}; default build; CPU time (fastest run) and peak memory, "
             f"start-up subtracted; a curve ends at its first point above {CAP:g} s.", fontsize=7.5, color="0.35")


def annotate(ax, series, text, points):
    if points and text:
        ax.annotate(text, points[-1], textcoords="offset points", xytext=(4, 2), fontsize=8.5, color=series.style)


def time_points(s):
    return [(x, t) for x, t, _ in s.points if t is not None]


def memory_points(s):
    return [(x, m) for x, _, m in s.points if m is not None]


def log_axes(ax, xlabel, ylabel, title, semilog=False):
    if not semilog:
        ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel(xlabel if semilog else xlabel + " (log scale)")
    ax.set_ylabel(ylabel + " (log scale)")
    ax.set_title(title, fontsize=10)
    ax.grid(True, which="major", alpha=0.3)


def plot_menu(name, xlabel, strategies, machine, date, summary):
    """Recursion on semi-log axes (a growth factor per step is a straight line), the
    polynomial strategies on log-log axes, and the memory of those that show any."""
    lines = [f"{name}:"]
    recursion = [s for s in strategies if s.label == "recursion" and time_points(s)]
    tables = [s for s in strategies if s.label != "recursion" and time_points(s)]
    memory = [s for s in strategies if memory_points(s)]
    for s in strategies:
        if not time_points(s):
            lines.append(f"  {s.label}: below the start-up spread at every size")
    panels = len(recursion[:1]) + len(tables[:1]) + len(memory[:1])
    width = max(4.2 * panels + 0.6, 9.5)
    fig, axes = plt.subplots(1, panels, figsize=(width, 4.6), squeeze=False)
    axes = list(axes[0])
    for s in recursion:
        ax = axes.pop(0)
        pts = time_points(s)
        growth = s.fit(True)
        text = f"×{growth:.2f} per +1" if growth else ""
        ax.plot([x for x, _ in pts], [t for _, t in pts], "o-", color=s.style, label=s.label, markersize=3)
        annotate(ax, s, text, pts)
        log_axes(ax, xlabel + " (linear scale)", "CPU time above start-up (s)",
                 "recursion: time, semi-log axes", semilog=True)
        ax.legend(fontsize=9, loc="lower right")
    if tables:
        ax = axes.pop(0)
        for s in tables:
            pts = time_points(s)
            slope = s.fit(False)
            ax.plot([x for x, _ in pts], [t for _, t in pts], "o-", color=s.style, label=s.label, markersize=3)
            annotate(ax, s, f"slope {slope:.2f}" if slope else "", pts)
        log_axes(ax, xlabel, "CPU time above start-up (s)", "the tables: time, log-log axes")
        ax.legend(fontsize=9, loc="upper left")
    if memory:
        ax = axes.pop(0)
        for s in memory:
            mem = memory_points(s)
            ax.plot([x for x, _ in mem], [m for _, m in mem], "o-", color=s.style, label=s.label, markersize=3)
            mslope = s.fit_memory()
            if mslope is not None:
                annotate(ax, s, f"slope {mslope:.2f}", mem)
        log_axes(ax, xlabel, "peak memory above start-up (MiB)", "peak memory, log-log axes")
        ax.legend(fontsize=9, loc="upper left")
    for s in strategies:
        pts = time_points(s)
        if not pts:
            continue
        growth = s.fit(s.label == "recursion")
        text = ("" if not growth else f"×{growth:.2f} per +1" if s.label == "recursion" else f"slope {growth:.2f}")
        stop = f", stopped after {s.capped} (over {CAP:g} s)" if s.capped else ""
        mslope = s.fit_memory()
        lines.append(f"  {s.label}: time {text or 'n/a'} up to {pts[-1][0]} ({pts[-1][1]:.4g} s){stop}; "
                     f"memory slope {mslope if mslope is None else round(mslope, 2)}")
    fig.suptitle(name, fontsize=11)
    footer(fig, machine, date, "\n".join(textwrap.wrap(MENU_SHAPES[name], int(width * 15))))
    fig.tight_layout(rect=(0, 0.13, 1, 1))
    fig.savefig(PLOTS / f"{name}.{FORMAT}", **save_options())
    plt.close(fig)
    summary.extend(lines)


def plot_rows(filename, rows, machine, date, summary):
    """One row per group of programs: time beside peak memory, log-log axes, the
    group's instance shape beneath its row."""
    fig = plt.figure(figsize=(11, 4.4 * len(rows) + 0.4))
    figures = fig.subfigures(len(rows), 1)
    figures = [figures] if len(rows) == 1 else list(figures)
    for sub, (title, xlabel, shape, series) in zip(figures, rows):
        ax_t, ax_m = sub.subplots(1, 2)
        x_axis = xlabel.replace(" (log scale)", "").replace(", log scale)", ")")
        summary.append(f"{filename}, {title} (x = {x_axis}):")
        for s in series:
            pts = time_points(s)
            if not pts:
                summary.append(f"  {s.label}: below the start-up spread at every size")
                continue
            slope = s.fit(False)
            ax_t.plot([x for x, _ in pts], [t for _, t in pts], "o-", color=s.style, markersize=3,
                      label=f"{s.label}: slope {slope:.2f}" if slope else s.label)
            mem = memory_points(s)
            mslope = s.fit_memory()
            if mem:
                ax_m.plot([x for x, _ in mem], [m for _, m in mem], "o-", color=s.style, markersize=3,
                          label=f"{s.label}: slope {mslope:.2f}" if mslope else s.label)
            stop = f", stopped after {s.capped} (over {CAP:g} s)" if s.capped else ""
            summary.append(f"  {s.label}: time slope {slope if slope is None else round(slope, 2)} "
                           f"({pts[-1][1]:.4g} s at {pts[-1][0]}){stop}, memory slope "
                           f"{mslope if mslope is None else round(mslope, 2)}"
                           f"{'' if not mem else f' ({mem[-1][1]:.4g} MiB at {mem[-1][0]})'}")
        log_axes(ax_t, x_axis, "CPU time above start-up (s)", f"{title}: time")
        ax_t.legend(fontsize=9, loc="upper left")
        if ax_m.lines:
            log_axes(ax_m, x_axis, "peak memory above start-up (MiB)", f"{title}: peak memory")
            ax_m.legend(fontsize=9, loc="upper left")
        else:  # nothing to draw: say so rather than show an empty frame
            ax_m.axis("off")
            ax_m.text(0.5, 0.5, "peak memory stays within 0.5 MiB\nof start-up at every size", ha="center",
                      va="center", fontsize=10, color="0.3", transform=ax_m.transAxes)
        sub.text(0.01, 0.045, shape, fontsize=8.5, color="0.15")
        sub.subplots_adjust(left=0.08, right=0.98, top=0.9, bottom=0.22, wspace=0.28)
    figures[-1].text(0.01, 0.005, f"Measured {date} on {machine}; default build; CPU time (fastest run) and peak "
                     f"memory, start-up subtracted; a curve ends at its first point above {CAP:g} s.",
                     fontsize=7.5, color="0.35")
    fig.savefig(PLOTS / f"{filename}.{FORMAT}", **save_options())
    plt.close(fig)


def measure_all(wanted):
    """Every plot's measurements: {menu name: (x label, [Series])}, {rows name: [rows]}."""
    plots = {}
    for entry in MENUS:
        if wanted(entry[0]):
            name, xlabel, series = measure_menu(entry)
            plots[name] = (xlabel, series)
    if wanted("linear"):
        plots["linear"] = measure_rows(LINEAR)
    if wanted("pairwise"):
        plots["pairwise"] = measure_rows(PAIRWISE)
    return plots


def draw(plots, machine, date, summary):
    for name, plot in plots.items():
        if name in ("linear", "pairwise"):
            plot_rows(name, plot, machine, date, summary)
        else:
            plot_menu(name, plot[0], plot[1], machine, date, summary)


def series_data(series):
    return [{"label": s.label, "style": s.style, "points": s.points, "capped": s.capped} for s in series]


def series_of(data):
    series = []
    for s in data:
        curve = Series(s["label"], s["style"])
        curve.points, curve.capped = [tuple(p) for p in s["points"]], s["capped"]
        series.append(curve)
    return series


def save_points(plots, machine, date, load):
    out = {}
    for name, plot in plots.items():
        if name in ("linear", "pairwise"):
            out[name] = {"rows": [{"title": t, "xlabel": x, "shape": sh, "series": series_data(ss)}
                                  for t, x, sh, ss in plot]}
        else:
            out[name] = {"xlabel": plot[0], "series": series_data(plot[1])}
    data = {"machine": machine, "date": date, "load": load, "cap": CAP, "plots": out}
    POINTS.write_text(json.dumps(data, indent=1))


def load_points():
    global CAP
    data = json.loads(POINTS.read_text())
    CAP = data["cap"]
    plots = {}
    for name, plot in data["plots"].items():
        if "rows" in plot:
            plots[name] = [(r["title"], r["xlabel"], r["shape"], series_of(r["series"])) for r in plot["rows"]]
        else:
            plots[name] = (plot["xlabel"], series_of(plot["series"]))
    return data["machine"], data["date"], data["load"], plots


def main():
    global CAP, CAP_CPU
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--no-build", action="store_true", help="use what is already built")
    parser.add_argument("--cap", type=float, default=2.5, help="seconds after which a curve stops (default 2.5)")
    parser.add_argument("--only", nargs="*", default=[], help="only these plots (menu names, linear, pairwise)")
    parser.add_argument("--replot", action="store_true",
                        help="draw the plots again from the last measurements (bench/out/growth/points.json)")
    args = parser.parse_args()
    CAP = args.cap
    CAP_CPU = int(math.ceil(4 * CAP))
    PLOTS.mkdir(parents=True, exist_ok=True)
    if args.replot:
        machine, date, load, plots = load_points()
    else:
        if not args.no_build:
            bench.build()
        INPUTS.mkdir(parents=True, exist_ok=True)
        machine = bench.machine()
        date = datetime.date.today().strftime("%d %B %Y").lstrip("0")
        load = os.getloadavg()[0]
        plots = measure_all(lambda name: not args.only or name in args.only)
        save_points(plots, machine, date, load)
    summary = [f"Measured {date} on {machine}, load average {load:.1f} at the start."]
    draw(plots, machine, date, summary)
    text = "\n".join(summary) + "\n"
    print(text)
    if not args.only:
        (PLOTS / "growth.txt").write_text(text)


CAP = 2.5
CAP_CPU = 10

if __name__ == "__main__":
    main()

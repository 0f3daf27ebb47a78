#!/usr/bin/env python3
"""Benchmarks of the collection's efficient strategies against the I/O floor.

    python3 bench/run.py [--runs N] [--only TEXT ...] [--no-build] [--bin DIR]

Builds the default preset (configure and build; the tests are not run) and the
tools in bench/ (gen_input, io_floor, run_once, libwrite_log.so, in bench/out/tools),
writes every input once into bench/out/inputs/ from a fixed seed, and then for
each benchmark:

1. records one run of the program with libwrite_log.so preloaded: its output
   bytes and the length of every write it made to standard output;
2. times the program and io_floor, which reads the same tokens with the same
   extractions and replays the recorded output in the same writes, alternately,
   after one warm-up run of each; every run reads its input from the file and
   writes to /dev/null;
3. prints one row: the number of writes, median wall and kernel time, the
   floor's median, the ratio program / floor, nanoseconds per table cell (or
   per unit of work) above the floor, peak resident memory, and the memory the
   program holds beyond an idle process against the tables and input its
   algorithm needs, with ok or MISS for each target that applies.

A recording that exits with a status other than 0 or writes to standard error
(a sanitizer report, with --bin build-sanitize/bin) is shown instead of times.

Wall time and peak memory come from the same run (wait4's resource usage), so
no shell or timing tool stands between the runner and the program. The table
is printed as Markdown and also written to bench/out/results.md.
"""

import argparse
import math
import os
import statistics
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "bench" / "out"
TOOLS = OUT / "tools"
DEFAULT_BIN = ROOT / "build" / "bin"
BIN = DEFAULT_BIN

# Targets: time of a linear or n log n program within 1.5 times the floor;
# a tabulation table filled at 2 ns per cell or less; peak memory beyond an idle
# process within 1.5 times the tables and input the algorithm needs.
RATIO_TARGET = 1.5
CELL_TARGET_NS = 2.0
MEMORY_TARGET = 1.5

MiB = 1024 * 1024
VECTOR_HEADER = 24  # bytes of one std::vector object
MAP_NODE = 40  # bytes of one std::map<int, int> node: three links, colour, the pair


@dataclass
class Bench:
    name: str  # program/variant, unique
    program: str  # deliverable in build/bin
    shape: list  # gen_input arguments
    kinds: str  # io_floor extractions
    size: str  # what the input holds, for the table
    target: str  # "ratio" (linear, n log n), "cell" (tabulation), or "" (reported only)
    units: float = 0  # table cells or units of work, for ns per unit
    unit: str = ""
    need: float = 0  # bytes of the tables and input the algorithm needs; 0: not judged
    tail: str = ""  # tokens after the data (menu choices, a source vertex)


def graph_need(V, E, per_vertex):
    """Adjacency lists of V vertices and E edges (each edge stored twice), plus
    `per_vertex` bytes for each vertex (flags, queue, distances, walk stack)."""
    return V * VECTOR_HEADER + 2 * E * 4 + V * per_vertex


def lcs_like_need(n, m):
    """(n+1) x (m+1) int table; the two words, and their by-value copies."""
    return (n + 1) * (m + 1) * 4 + 2 * (n + m)


N6 = 1_000_000
BENCHES = [
    Bench("breadth_walk", "breadth_walk", ["graph", N6, 2 * N6], "i*", "V=1e6 E=2e6 random", "ratio",
          need=graph_need(N6, 2 * N6, 1 + 4)),
    Bench("depth_walk", "depth_walk", ["graph", N6, 2 * N6], "i*", "V=1e6 E=2e6 random", "ratio",
          need=graph_need(N6, 2 * N6, 1 + 8)),
    Bench("breadth_walk/chain", "breadth_walk", ["chain", N6], "i*", "V=1e6 chain", "ratio",
          need=graph_need(N6, N6 - 1, 1 + 4)),
    Bench("depth_walk/chain", "depth_walk", ["chain", N6], "i*", "V=1e6 chain", "ratio",
          need=graph_need(N6, N6 - 1, 1 + 8)),
    Bench("hop_distance", "hop_distance", ["graph", N6, 2 * N6], "i*", "V=1e6 E=2e6 random", "ratio",
          need=graph_need(N6, 2 * N6, 1 + 4 + 4), tail="0"),
    Bench("hop_distance/chain", "hop_distance", ["chain", N6], "i*", "V=1e6 chain", "ratio",
          need=graph_need(N6, N6 - 1, 1 + 4 + 4), tail="0"),
    Bench("job_deadlines", "job_deadlines", ["jobs", N6, N6], "i*", "t=1 n=1e6", "ratio", need=N6 * (8 + 4)),
    # Deadlines far beyond the number of jobs: a slot array as long as the largest
    # deadline would take 8 GB, so the need is the slots jobs are put into, each a
    # (slot, profit) pair.
    Bench("job_deadlines/far", "job_deadlines", ["jobs", N6, 2_000_000_000], "i*", "t=1 n=1e6, deadlines to 2e9",
          "ratio", need=N6 * (8 + 8)),
    Bench("fraction_fill", "fraction_fill", ["items", N6], "i*", "t=1 n=1e6", "ratio", need=N6 * 8),
    Bench("activity_pick", "activity_pick", ["activities", N6], "i*", "t=1 n=1e6", "ratio", need=N6 * 8),
    # Values from 500,000: about 432,000 distinct ones, so most ranks are shared.
    # Input array, its by-value copy, sorted pairs, ranks, position-rank pairs, count map.
    Bench("tie_ranks", "tie_ranks", ["values", N6, 0, 499_999], "i*", "n=1e6", "ratio",
          need=N6 * (4 + 4 + 8 + 8 + 16) + MAP_NODE * 500_000 * (1 - math.exp(-2))),
    Bench("frog_hops", "frog_hops", ["values", N6, 0, 1000], "i*", "n=1e6", "ratio", units=N6, unit="cell",
          need=N6 * (4 + 4)),
    Bench("least_number", "least_number", ["digitsums", 100_000, 30], "i*", "T=1e5, D<=30", "ratio"),
    # Every vote is compared with every registry entry: N x M comparisons.
    Bench("vote_tally", "vote_tally", ["votes", 10_000, 10_000], "i2 s*", "N=M=1e4", "",
          units=10_000 * 10_000, unit="comparison"),
    # Every pair of triples is tested once: n(n-1)/2 tests.
    Bench("interval_chains", "interval_chains", ["triples", 5000], "i*", "n=5000", "",
          units=5000 * 4999 / 2, unit="pair"),
    Bench("subsequence_menu/tab", "subsequence_menu", ["words", 10_000, 10_000, 97, 122], "s2 i",
          "10000 x 10000 chars", "cell", units=10_001 * 10_001, unit="cell", need=lcs_like_need(10_000, 10_000),
          tail="2"),
    Bench("edit_distance_menu/tab", "edit_distance_menu", ["words", 10_000, 10_000, 97, 122], "s2 i",
          "10000 x 10000 chars", "cell", units=10_001 * 10_001, unit="cell", need=lcs_like_need(10_000, 10_000),
          tail="2"),
    # The (n+1) x (W+1) table, the two arrays and their by-value copies.
    Bench("knapsack_menu/tab", "knapsack_menu", ["knapsack", 1000, 100_000], "i*", "n=1000 W=1e5", "cell",
          units=1001 * 100_001, unit="cell", need=1001 * 100_001 * 4 + 4 * 4 * 1000, tail="3 9"),
    # Every memoized call copies both arrays; a frame per item holds its copies.
    Bench("knapsack_menu/memo", "knapsack_menu", ["knapsack", 100, 10_000], "i*", "n=100 W=1e4", "",
          units=101 * 10_001, unit="cell", need=101 * 10_001 * 4 + 100 * 2 * 4 * 100, tail="2 9"),
    # Large denominations keep every count of the table inside int.
    Bench("coin_ways_menu/dp", "coin_ways_menu", ["denominations", 10, N6, 50_000, 150_000], "i*",
          "10 coins, amount 1e6", "cell", units=(N6 + 1) * 11, unit="cell", need=(N6 + 1) * 11 * 4, tail="2"),
    # The trace prints every visited cell; the time is in formatting it.
    Bench("min_coins", "min_coins", ["coins", 100_000, 1, 7, 13], "i*", "3 coins, amount 1e5", "ratio",
          units=3 * 100_001, unit="cell", need=100_001 * 4),
    Bench("char_overlap", "char_overlap", ["words", 10 * N6, 10 * N6, 33, 126], "s2", "two words of 1e7 chars",
          "ratio", need=2 * 2 * 10 * N6),
]


@dataclass
class Run:
    seconds: float
    peak_kib: int
    status: int
    system: float  # seconds spent in the kernel: writes, and page faults on fresh memory


@dataclass
class Row:
    bench: Bench
    note: str = ""
    real: list = field(default_factory=list)
    floor: list = field(default_factory=list)
    writes: int = 0


def sh(*command, **kwargs):
    subprocess.run([str(c) for c in command], check=True, **kwargs)


def build():
    quiet = {"stdout": subprocess.DEVNULL}
    sh("cmake", "--preset", "default", cwd=ROOT, **quiet)
    sh("cmake", "--build", "--preset", "default", cwd=ROOT, **quiet)
    sh("cmake", "-S", ROOT / "bench", "-B", TOOLS, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", **quiet)
    sh("cmake", "--build", TOOLS, "-j", os.cpu_count() or 4, **quiet)


def input_file(b):
    """The benchmark's input, generated once per shape and tail."""
    key = "_".join(str(x) for x in b.shape) + ("_then_" + b.tail.replace(" ", "_") if b.tail else "")
    path = OUT / "inputs" / (key + ".txt")
    if not path.exists():
        path.parent.mkdir(parents=True, exist_ok=True)
        partial = path.with_suffix(".part")
        with open(partial, "wb") as f:
            sh(TOOLS / "gen_input", *b.shape, stdout=f)
            if b.tail:
                f.write((b.tail + "\n").encode())
        partial.rename(path)
    return path


def timed(command, stdin_path, stdout=os.devnull):
    """Runs a command once through run_once: wall time and peak resident memory from wait4."""
    report = subprocess.run([str(TOOLS / "run_once"), str(stdin_path), str(stdout)] + [str(c) for c in command],
                            check=True, capture_output=True, text=True).stdout.split()
    return Run(float(report[0]), int(report[1]), int(report[2]), float(report[3]))


def record(b, stdin_path, bin_dir=None, tag=""):
    """One run with every write to standard output logged; returns the recording's path prefix,
    the exit status and standard error (empty unless something, a sanitizer say, complained).
    Started directly: the preloaded logger must see only the program."""
    bin_dir = bin_dir or BIN
    prefix = OUT / "recordings" / (b.name.replace("/", "-") + tag)
    prefix.parent.mkdir(parents=True, exist_ok=True)
    # A sanitizer build insists on coming first among the loaded libraries; the logger only wraps two calls.
    sanitizer = os.environ.get("ASAN_OPTIONS", "")
    env = dict(os.environ, LD_PRELOAD=str(TOOLS / "libwrite_log.so"), BENCH_WRITE_LOG=f"{prefix}.writes",
               ASAN_OPTIONS=(sanitizer + ":" if sanitizer else "") + "verify_asan_link_order=0")
    with open(stdin_path, "rb") as stdin, open(f"{prefix}.out", "wb") as out:
        run = subprocess.run([bin_dir / b.program], stdin=stdin, stdout=out, stderr=subprocess.PIPE, env=env)
    return prefix, run.returncode, run.stderr


def measure(b, runs):
    row = Row(b)
    program = BIN / b.program
    if not program.exists():
        row.note = "not built yet"
        return row
    stdin_path = input_file(b)
    prefix, status, errors = record(b, stdin_path)
    if status != 0 or errors:
        row.note = f"exit status {status}" + (f", standard error: {errors[:200].decode(errors='replace')}"
                                              if errors else "")
        return row
    output = Path(f"{prefix}.out")
    with open(output, "rb") as f:
        for line in f:
            if line.startswith(b"Refused:"):
                row.note = line.decode(errors="replace").strip()
                break
    if not Path(f"{prefix}.writes").exists():
        # No write reached the logger: libc++ writes standard output through C
        # stdio, whose own calls to write the logger cannot see. The floor then
        # replays the flushes of the default build, whose output must be the same.
        if BIN == DEFAULT_BIN or not (DEFAULT_BIN / b.program).exists():
            row.note = "no write of the program could be logged"
            return row
        reference, status, errors = record(b, stdin_path, DEFAULT_BIN, "-default")
        if status != 0 or errors or not same_bytes(output, Path(f"{reference}.out")):
            row.note = "the output differs from the default build's"
            return row
        prefix = reference
    row.writes = Path(f"{prefix}.writes").stat().st_size // 4
    floor = [TOOLS / "io_floor", b.kinds, prefix]
    replay = Path(f"{prefix}.floor")
    if timed(floor, stdin_path, stdout=replay).status != 0 or not same_bytes(output, replay):
        row.note = "the floor does not replay the recorded output"
        return row
    replay.unlink()
    timed([program], stdin_path)  # warm-up runs
    timed(floor, stdin_path)
    for _ in range(runs):
        row.real.append(timed([program], stdin_path))
        row.floor.append(timed(floor, stdin_path))
    if any(r.status != 0 for r in row.real + row.floor):
        row.note = "a timed run did not end with status 0"
    return row


def same_bytes(a, b):
    if a.stat().st_size != b.stat().st_size:
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def idle_kib():
    """Peak memory of a process that only starts the C++ runtime: io_floor with nothing to do."""
    prefix = OUT / "recordings" / "idle"
    prefix.parent.mkdir(parents=True, exist_ok=True)
    Path(f"{prefix}.out").write_bytes(b"")
    Path(f"{prefix}.writes").write_bytes(b"")
    return min(timed([TOOLS / "io_floor", "", prefix], os.devnull).peak_kib for _ in range(3))


def fmt_seconds(s):
    return f"{s:.3f}" if s >= 0.01 else f"{s:.4f}"


def verdict(ok):
    return "ok" if ok else "MISS"


def table(rows, idle):
    head = ("| program | input | writes | median s | sys s | floor s | ratio | ns/unit above floor | peak MiB "
            "| memory / need | targets |")
    lines = [head, "|" + "---|" * (head.count("|") - 1)]
    for row in rows:
        b = row.bench
        if not row.real:
            lines.append(f"| {b.name} | {b.size} |" + " |" * 8 + f" {row.note} |")
            continue
        real = statistics.median(r.seconds for r in row.real)
        system = statistics.median(r.system for r in row.real)
        floor = statistics.median(r.seconds for r in row.floor)
        peak = max(r.peak_kib for r in row.real)
        ratio = real / floor
        checks = []
        if b.target == "ratio":
            checks.append(f"ratio {verdict(ratio <= RATIO_TARGET)}")
        per_unit = ""
        if b.units:
            ns = max(real - floor, 0) / b.units * 1e9
            per_unit = f"{ns:.2f}/{b.unit}"
            if b.target == "cell":
                checks.append(f"cell {verdict(ns <= CELL_TARGET_NS)}")
        memory = ""
        if b.need:
            share = max(peak - idle, 0) * 1024 / b.need
            memory = f"{share:.2f}"
            checks.append(f"memory {verdict(share <= MEMORY_TARGET)}")
        note = ", ".join(checks) + (f"; {row.note}" if row.note else "")
        lines.append(f"| {b.name} | {b.size} | {row.writes} | {fmt_seconds(real)} | {fmt_seconds(system)} "
                     f"| {fmt_seconds(floor)} "
                     f"| {ratio:.2f} | {per_unit} | {peak / 1024:.1f} | {memory} | {note} |")
    return "\n".join(lines)


def machine():
    model = "unknown CPU"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    mem_kib = next(int(line.split()[1]) for line in Path("/proc/meminfo").read_text().splitlines()
                   if line.startswith("MemTotal"))
    return f"{os.cpu_count()} CPUs ({model}), {mem_kib / MiB:.1f} GiB memory, {os.uname().release}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5, help="timed runs per program and floor (default 5)")
    parser.add_argument("--only", nargs="*", default=[], help="benchmarks whose name contains one of these")
    parser.add_argument("--no-build", action="store_true", help="use the programs and tools already built")
    parser.add_argument("--bin", type=Path, help="take the programs from this folder instead of build/bin")
    args = parser.parse_args()
    global BIN
    if args.bin:
        BIN = args.bin.resolve()
    if not args.no_build:
        build()
    selected = [b for b in BENCHES if not args.only or any(t in b.name for t in args.only)]
    load_before = os.getloadavg()
    idle = idle_kib()
    rows = []
    for b in selected:
        print(f"... {b.name}", file=sys.stderr, flush=True)
        rows.append(measure(b, args.runs))
    load_after = os.getloadavg()
    report = "\n".join([
        f"Machine: {machine()}",
        f"Load average (1 min) before and after: {load_before[0]:.2f}, {load_after[0]:.2f}; "
        f"{args.runs} timed runs each; idle process {idle / 1024:.1f} MiB",
        "",
        table(rows, idle),
        "",
    ])
    print(report)
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "results.md").write_text(report)


if __name__ == "__main__":
    main()

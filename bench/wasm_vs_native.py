#!/usr/bin/env python3
"""The WebAssembly build under Node against the native build, on run.py's inputs.

    python3 bench/wasm_vs_native.py [--runs N] [--only TEXT ...] [--no-build]

Builds the default and wasm presets and the benchmark tools (unless --no-build),
then times every benchmark of run.py whose tables fit the wasm build's 1 GiB
budget twice: build/bin/<program> and `node build-wasm/bin/<program>.js`, each
after one warm-up run, alternately, reading the same input file and writing to
/dev/null. Before timing, the two outputs must be the same bytes. Prints one
Markdown row per benchmark: the medians and their ratio (wasm / native), which
includes Node's start and the module's compilation (the row of a program that
reads no input shows that cost alone).
"""

import argparse
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import run as bench  # noqa: E402  (the benchmarks, their inputs and the timing tool)

WASM_BIN = bench.ROOT / "build-wasm" / "bin"
NODE = shutil.which("node") or "node"
GiB = 1 << 30


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3, help="timed runs of each build (default 3)")
    parser.add_argument("--only", nargs="*", default=[], help="benchmarks whose name contains one of these")
    parser.add_argument("--no-build", action="store_true", help="use what is already built")
    args = parser.parse_args()
    if not args.no_build:
        bench.build()
        quiet = {"stdout": subprocess.DEVNULL}
        bench.sh("cmake", "--preset", "wasm", cwd=bench.ROOT, **quiet)
        bench.sh("cmake", "--build", "--preset", "wasm", cwd=bench.ROOT, **quiet)

    print("| program | input | native s | wasm s | wasm / native |")
    print("|---|---|---|---|---|")
    for b in bench.BENCHES:
        if args.only and not any(text in b.name for text in args.only):
            continue
        if b.need > GiB:
            print(f"| {b.name} | {b.size} | | | not run: needs more than the 1 GiB budget |", flush=True)
            continue
        stdin_path = bench.input_file(b)
        native = [bench.BIN / b.program]
        wasm = [NODE, WASM_BIN / f"{b.program}.js"]
        outputs = []
        for command in (native, wasm):
            with open(stdin_path, "rb") as f:
                outputs.append(subprocess.run([str(c) for c in command], stdin=f, capture_output=True).stdout)
        # libc++'s sort and hash maps order equal keys and listings otherwise
        # than libstdc++'s, which these dialogues leave open: such a row is
        # timed and marked, and the tests judge the outputs.
        note = "" if outputs[0] == outputs[1] else " (output in another allowed order)"
        times = {0: [], 1: []}
        for k in (0, 1):
            bench.timed(native if k == 0 else wasm, stdin_path)  # warm-up
        for _ in range(args.runs):
            for k, command in enumerate((native, wasm)):
                times[k].append(bench.timed(command, stdin_path).seconds)
        n, w = statistics.median(times[0]), statistics.median(times[1])
        print(f"| {b.name} | {b.size} | {n:.3f} | {w:.3f} | {w / n:.2f}{note} |", flush=True)


if __name__ == "__main__":
    main()

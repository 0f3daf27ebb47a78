#!/usr/bin/env python3
"""A default check of one deliverable with and without the sandbox of its runs.

    python3 bench/sandbox.py [--bin DIR] [--rounds N] [deliverable ...]

For each deliverable (default: four of different kinds), the collection's own
program copied into a learner's folder of its own is checked by default
(500 small cases and the scale tier) with `--sandbox auto` and with
`--sandbox off`, the two alternately, N rounds (default 3). Prints a Markdown
table of the median wall and processor time (user + system of the checker and
all it ran) of each, and the ratio of the medians; then the same for all
deliverables together.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def timed(command, cwd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return done, wall, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=str(ROOT / "build" / "bin"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("deliverables", nargs="*",
                        default=["quirky_add", "tie_ranks", "subsequence_menu", "breadth_walk"])
    args = parser.parse_args()
    check = str(Path(args.bin) / "exercise_check")
    rows, total = [], {"auto": [0.0, 0.0], "off": [0.0, 0.0]}
    with tempfile.TemporaryDirectory() as folder:
        for deliverable in args.deliverables:
            learner = Path(folder) / deliverable
            learner.mkdir()
            shutil.copy(Path(args.bin) / deliverable, learner / deliverable)
            figures = {"auto": ([], []), "off": ([], [])}
            for _ in range(args.rounds):
                for mode in ("auto", "off"):
                    done, wall, cpu = timed([check, deliverable, "--sandbox", mode, "--", "./" + deliverable],
                                            learner)
                    first = done.stdout.split("\n", 1)[0]
                    want = "isolated: " if mode == "auto" else "not isolated: --sandbox off"
                    if done.returncode != 0 or not first.startswith(want):
                        sys.exit(f"{deliverable} --sandbox {mode}: status {done.returncode}, {first}")
                    figures[mode][0].append(wall)
                    figures[mode][1].append(cpu)
            medians = {m: (statistics.median(w), statistics.median(c)) for m, (w, c) in figures.items()}
            for m in total:
                total[m][0] += medians[m][0]
                total[m][1] += medians[m][1]
            rows.append((deliverable, medians))
    print("| deliverable | wall s isolated | wall s not | ratio | processor s isolated | processor s not | ratio |")
    print("|---|---|---|---|---|---|---|")
    for name, m in rows + [(f"all {len(rows)}", {k: tuple(v) for k, v in total.items()})]:
        print(f"| {name} | {m['auto'][0]:.2f} | {m['off'][0]:.2f} | {m['auto'][0] / m['off'][0]:.3f} "
              f"| {m['auto'][1]:.2f} | {m['off'][1]:.2f} | {m['auto'][1] / m['off'][1]:.3f} |")


if __name__ == "__main__":
    main()

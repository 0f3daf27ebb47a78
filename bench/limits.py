#!/usr/bin/env python3
"""The deepest recursion each recursive strategy serves, found with the real programs.

    python3 bench/limits.py [--bin DIR] [--stacks MIB ...]

For every recursive strategy of the menu programs, an instance family whose
recursion is N calls deep but takes only about N^2 steps (a long word against
one other character, items that never fit, a single coin), and for every stack
size given (default: 1, 8, 64 MiB and unlimited), the largest N that the
program serves rather than refuses, found by bisection. A probe counts as
refused when its output holds "Refused:" (the check comes before the recursion
starts, so a probe is killed after a short while when it is served). The
largest instance served is then run to its end once, which must give status 0
and the result sentence: the limit is real, not only announced.

Prints a table in Markdown of the largest N served, then, for each family, the
refusal line of N + 1 under each stack; the guide's limits sections quote them.
"""

import argparse
import resource
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MiB = 1024 * 1024

# name, program, input for depth N, the sentence of a served run, largest N tried
FAMILIES = [
    ("subsequence_menu recursion: a^N and b", "subsequence_menu", lambda n: f"{'a' * n}\nb\n3\n",
     "using recursion is: ", 1 << 24),
    ("edit_distance_menu recursion: a^N and b", "edit_distance_menu", lambda n: f"{'a' * n}\nb\n3\n",
     "using recursion is:", 1 << 24),
    ("knapsack_menu recursion: N items that never fit", "knapsack_menu",
     lambda n: f"{n}\n{' '.join(['2'] * n)}\n{' '.join(['1'] * n)}\n1\n1\n9\n", "using recusion is: ", 1 << 22),
    ("knapsack_menu memoization: N items that never fit", "knapsack_menu",
     lambda n: f"{n}\n{' '.join(['2'] * n)}\n{' '.join(['1'] * n)}\n1\n2\n9\n", "using memoization is: ", 1 << 22),
    ("coin_ways_menu recursion: the coin 1 and the amount N", "coin_ways_menu", lambda n: f"1\n1\n{n}\n1\n",
     "using Recusion is: ", 1 << 26),
]


def stack_limit(mib):
    value = resource.RLIM_INFINITY if mib is None else mib * MiB
    def apply():
        resource.setrlimit(resource.RLIMIT_STACK, (value, resource.RLIM_INFINITY))
    return apply


def run(program, text, mib, timeout):
    """(output, exit status or None when killed at the timeout)."""
    process = subprocess.Popen([str(program)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, preexec_fn=stack_limit(mib))
    try:
        out, _ = process.communicate(text.encode(), timeout=timeout)
        return out.decode(errors="replace"), process.returncode
    except subprocess.TimeoutExpired:
        process.kill()
        out, _ = process.communicate()
        return out.decode(errors="replace"), None


def refused(program, make, n, mib):
    out, _ = run(program, make(n), mib, timeout=1.0)
    return "Refused:" in out


def largest_served(program, make, mib, top):
    if refused(program, make, 1, mib):
        return 0
    low, high = 1, top  # low is served; high is refused or the largest tried
    if not refused(program, make, high, mib):
        return high
    while high - low > 1:
        middle = (low + high) // 2
        if refused(program, make, middle, mib):
            high = middle
        else:
            low = middle
    return low


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=str(ROOT / "build" / "bin"), help="folder of the programs (default build/bin)")
    parser.add_argument("--stacks", nargs="*", default=["1", "8", "64", "unlimited"],
                        help="stack sizes in MiB, or 'unlimited'")
    args = parser.parse_args()
    stacks = [None if s == "unlimited" else int(s) for s in args.stacks]
    names = [("unlimited" if s is None else f"{s} MiB") for s in stacks]
    print("| strategy and instance | " + " | ".join(f"stack {n}" for n in names) + " |")
    print("|---|" + "---|" * len(stacks))
    refusals = []
    for label, deliverable, make, sentence, top in FAMILIES:
        program = Path(args.bin) / deliverable
        cells = []
        for mib, name in zip(stacks, names):
            n = largest_served(program, make, mib, top)
            out, _ = run(program, make(n + 1), mib, timeout=10)
            refusals.append(f"{label}, stack {name}: " +
                            next((line for line in out.splitlines() if line.startswith("Refused:")), "(none)"))
            out, status = run(program, make(n), mib, timeout=120)
            checked = ("" if status == 0 and sentence in out else
                       " (did not end within 120 s)" if status is None else " (run to the end FAILED)")
            cells.append(f"{n:,}{checked}".replace(",", " "))
        print(f"| {label} | " + " | ".join(cells) + " |", flush=True)
    print()
    print("\n".join(refusals))
    return 0


if __name__ == "__main__":
    sys.exit(main())

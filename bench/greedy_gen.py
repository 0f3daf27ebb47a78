#!/usr/bin/env python3
"""Writes one test case of n pairs for a greedy program to standard output.

    greedy_gen.py jobs|far-jobs|items|activities N [SEED]

The pairs come from a fixed 64-bit generator (splitmix64), so a size and a seed
always give the same bytes on every machine and every Python version.
  jobs        deadline 1..N, profit 1..2000 (the largest deadline is about N;
              the total of a million jobs stays inside int)
  far-jobs    deadline 1..2*10^9, profit 1..2000 (far more slots than jobs)
  items       weight 1..10^6, value 0..10^6, then the capacity 10^9
  activities  start 0..10^9, finish start..start+10^6
"""
import sys

MASK = (1 << 64) - 1


def splitmix64(state):
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        yield z ^ (z >> 31)


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ("jobs", "far-jobs", "items", "activities"):
        sys.exit(__doc__)
    kind, n = sys.argv[1], int(sys.argv[2])
    numbers = splitmix64(int(sys.argv[3]) if len(sys.argv) == 4 else 1)

    def below(bound):
        return next(numbers) % bound

    lines = ["1", str(n)]
    for _ in range(n):
        if kind == "jobs":
            lines.append(f"{1 + below(n)} {1 + below(2000)}")
        elif kind == "far-jobs":
            lines.append(f"{1 + below(2 * 10**9)} {1 + below(2000)}")
        elif kind == "items":
            lines.append(f"{1 + below(10**6)} {below(10**6 + 1)}")
        else:
            start = below(10**9 + 1)
            lines.append(f"{start} {start + below(10**6 + 1)}")
    if kind == "items":
        lines.append(str(10**9))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

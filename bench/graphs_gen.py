#!/usr/bin/env python3
"""Deterministic inputs for the graph programs' benchmark.

    graphs_gen.py random V E [SOURCE]   E edges between vertices drawn uniformly
                                        (self-loops and repeats included)
    graphs_gen.py chain V [SOURCE]      the path 0-1-...-(V-1), edges in order

Writes "V E", then one edge per line, then SOURCE if given, to standard output.
The numbers come from a fixed-seed splitmix64, so every run, on every Python,
writes the same bytes.
"""
import sys

MASK = (1 << 64) - 1


def splitmix64(seed):
    state = seed
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        yield z ^ (z >> 31)


def main(argv):
    if len(argv) < 3 or argv[1] not in ("random", "chain"):
        sys.exit(__doc__)
    kind, V = argv[1], int(argv[2])
    out = sys.stdout
    if kind == "random":
        E = int(argv[3])
        source = argv[4:5]
        numbers = splitmix64(20261222)
        out.write(f"{V} {E}\n")
        chunk = []
        for _ in range(E):
            chunk.append(f"{next(numbers) % V} {next(numbers) % V}\n")
            if len(chunk) == 100000:
                out.write("".join(chunk))
                chunk = []
        out.write("".join(chunk))
    else:
        source = argv[3:4]
        out.write(f"{V} {max(V - 1, 0)}\n")
        for start in range(0, V - 1, 100000):
            out.write("".join(f"{u} {u + 1}\n" for u in range(start, min(start + 100000, V - 1))))
    if source:
        out.write(source[0] + "\n")


if __name__ == "__main__":
    main(sys.argv)

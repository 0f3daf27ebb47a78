# A learner's subsequence_menu in Python with trace points, the same program as
# subsequence_menu.cpp beside it: the three strategies as the exercise names
# them, each reporting its steps with the same events, rules and cells read.
# It reads bytes (the judge's words hold bytes above 0x7F, which the
# collection compares one by one) and reads the choice as `std::cin >> int`
# does: a leading integer, else 0. The page's tests plant its faults by
# changing a line: the tabulation's match taking T[i - 1][j] + 1.
import re
import sys

import exercise_trace as trace

memo = []


@trace.calls("reclcs")
def reclcs(X, Y, i, j):
    if i == 0 or j == 0:
        return 0
    if X[i - 1] == Y[j - 1]:
        return reclcs(X, Y, i - 1, j - 1) + 1
    left = reclcs(X, Y, i, j - 1)
    up = reclcs(X, Y, i - 1, j)
    return left if left > up else up


@trace.calls("memlcs")
def memlcs(X, Y, i, j):
    if memo[i][j] != -1:
        trace.hit("memo", i, j, memo[i][j])
        return memo[i][j]
    if i == 0 or j == 0:
        memo[i][j] = 0
        trace.cell("memo", i, j, 0, "base")
    elif X[i - 1] == Y[j - 1]:
        memo[i][j] = memlcs(X, Y, i - 1, j - 1) + 1
        trace.cell("memo", i, j, memo[i][j], "match", (i - 1, j - 1))
    else:
        left = memlcs(X, Y, i, j - 1)
        up = memlcs(X, Y, i - 1, j)
        memo[i][j] = left if left > up else up
        trace.cell("memo", i, j, memo[i][j], "max", (i, j - 1), (i - 1, j))
    return memo[i][j]


def tablcs(X, Y, n, m):
    T = [[0] * (m + 1) for _ in range(n + 1)]
    trace.table("T", n + 1, m + 1)
    for i in range(n + 1):
        trace.cell("T", i, 0, 0, "base")
    for j in range(m + 1):
        trace.cell("T", 0, j, 0, "base")
    for i in range(1, n + 1):
        for j in range(1, m + 1):
            if X[i - 1] == Y[j - 1]:
                T[i][j] = T[i - 1][j - 1] + 1
                trace.cell("T", i, j, T[i][j], "match", (i - 1, j - 1))
            else:
                T[i][j] = T[i - 1][j] if T[i - 1][j] > T[i][j - 1] else T[i][j - 1]
                trace.cell("T", i, j, T[i][j], "max", (i - 1, j), (i, j - 1))
    return T[n][m]


def main():
    trace.program("subsequence_menu")
    words = sys.stdin.buffer.read().split()
    first = words[0] if words else b""
    second = words[1] if len(words) > 1 else b""
    out = sys.stdout
    out.write("Input first string\n")
    out.write("Input second string\n")
    n, m = len(first), len(second)
    if first == second:
        out.write(f"The strings are same so length of longest subsequence string is: {n}\n")
        return
    out.write("Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n")
    number = re.match(rb"[+-]?[0-9]+", words[2]) if len(words) > 2 else None
    choice = int(number.group()) if number else 0
    if choice == 1:
        trace.round("memoization")
        memo.extend([-1] * (m + 1) for _ in range(n + 1))
        trace.table("memo", n + 1, m + 1)
        length = memlcs(first, second, n, m)
        out.write(f"The length of longest subsequence string using memoization is: {length}\n")
    elif choice == 2:
        trace.round("tabulation")
        length = tablcs(first, second, n, m)
        out.write(f"The length of longest subsequence string using tabulation is: {length}\n")
    else:
        trace.round("recursion")
        length = reclcs(first, second, n, m)
        out.write(f"The length of longest subsequence string using recursion is: {length}\n")


main()

# A learner's solution of subsequence_menu in Python with trace points, the
# same algorithm as lcs.cpp beside it: memoization names its rules and the
# cells it read, tabulation names the cells read only, its base cells nothing.
# Equal words are answered and the program ends by sys.exit().
import sys

import exercise_trace as trace

trace.program("subsequence_menu")
memo = []


@trace.calls("reclcs")
def reclcs(X, Y, i, j):
    if i == 0 or j == 0:
        return 0
    if X[i - 1] == Y[j - 1]:
        return reclcs(X, Y, i - 1, j - 1) + 1
    left = reclcs(X, Y, i, j - 1)
    up = reclcs(X, Y, i - 1, j)
    return max(left, up)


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
        memo[i][j] = max(left, up)
        trace.cell("memo", i, j, memo[i][j], "max", (i, j - 1), (i - 1, j))
    return memo[i][j]


def tablcs(X, Y):
    n, m = len(X), len(Y)
    T = [[0] * (m + 1) for _ in range(n + 1)]
    trace.table("T", n + 1, m + 1)
    trace.labels("T", "row", 1, X)
    trace.labels("T", "col", 1, Y)
    for i in range(n + 1):
        for j in range(m + 1):
            if i == 0 or j == 0:
                trace.cell("T", i, j, 0)
            elif X[i - 1] == Y[j - 1]:
                T[i][j] = T[i - 1][j - 1] + 1
                trace.cell("T", i, j, T[i][j], (i - 1, j - 1))
            else:
                T[i][j] = max(T[i - 1][j], T[i][j - 1])
                trace.cell("T", i, j, T[i][j], (i - 1, j), (i, j - 1))
    trace.answer("T", n, m)
    return T[n][m]


def main():
    words = sys.stdin.read().split()
    X, Y = words[0], words[1]
    print("Input first string")
    print("Input second string")
    if X == Y:
        print("The strings are same so length of longest subsequence string is:", len(X))
        sys.exit(0)
    print("Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion")
    choice = int(words[2]) if len(words) > 2 else 0
    if choice == 1:
        trace.round("memoization")
        memo.extend([-1] * (len(Y) + 1) for _ in range(len(X) + 1))
        trace.table("memo", len(X) + 1, len(Y) + 1)
        trace.labels("memo", "row", 1, X)
        trace.labels("memo", "col", 1, Y)
        length = memlcs(X, Y, len(X), len(Y))
        trace.answer("memo", len(X), len(Y))
        print("The length of longest subsequence string using memoization is:", length)
    elif choice == 2:
        trace.round("tabulation")
        print("The length of longest subsequence string using tabulation is:", tablcs(X, Y))
    else:
        trace.round("recursion")
        print("The length of longest subsequence string using recursion is:", reclcs(X, Y, len(X), len(Y)))


main()

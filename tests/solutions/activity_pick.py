# A learner's activity_pick in Python with trace points: activities by finish
# time, each picked when it starts after the last picked one finishes. The
# exercise picks one that starts exactly then too (>=, not >): the input that
# catches it is "1 2 1 2 2 3" (both activities are picked; this picks one).
import sys

import exercise_trace as trace

trace.program("activity_pick")
tokens = sys.stdin.read().split()
t, at = int(tokens[0]), 1
for k in range(1, t + 1):
    trace.test_case(k)
    n = int(tokens[at])
    pairs = [(int(tokens[at + 1 + 2 * p]), int(tokens[at + 2 + 2 * p])) for p in range(n)]
    at += 1 + 2 * n
    pairs.sort(key=lambda a: a[1])
    trace.items(pairs)
    count, last = 1, 0
    if pairs:
        trace.pick(0)
    for i in range(1, n):
        if pairs[i][0] > pairs[last][1]:
            count, last = count + 1, i
            trace.pick(i)
        else:
            trace.skip(i)
    print(trace.result(count))

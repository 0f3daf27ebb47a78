# A learner's solution of fraction_fill in Python with trace points named as
# the collection names them: per case the items by value per weight, each
# taken whole while it fits, then the fraction of the next that fills the rest.
import sys

import exercise_trace as trace

trace.program("fraction_fill")
data = iter(sys.stdin.read().split())
for case in range(1, int(next(data)) + 1):
    trace.test_case(case)
    n = int(next(data))
    items = [(int(next(data)), int(next(data))) for _ in range(n)]
    capacity = int(next(data))
    items.sort(key=lambda item: item[1] / item[0], reverse=True)
    trace.items(items)
    total = 0.0
    for pos, (weight, value) in enumerate(items):
        if weight <= capacity:
            capacity -= weight
            total += value
            trace.whole(pos, total)
        else:
            total += value * capacity / weight
            trace.cut(pos, capacity / weight, total)
            break
    print("%g" % trace.result(total))

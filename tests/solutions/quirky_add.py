# A learner's quirky_add in Python: the digit-wise sum of two numbers, where a
# position that sums to 11 gives the digit 5 and a carry; a number of 0 or
# below has no digits.
import sys


def digits_of(value):
    digits = []
    while value > 0:
        digits.append(value % 10)
        value //= 10
    return digits


a, b = (int(token) for token in sys.stdin.read().split()[:2])
x, y = digits_of(a), digits_of(b)
result, carry = [], 0
for i in range(max(len(x), len(y))):
    s = (x[i] if i < len(x) else 0) + (y[i] if i < len(y) else 0) + carry
    carry = 0
    if s >= 10:
        if s == 11:
            s = 15
        carry, s = s // 10, s % 10
    result.append(s)
if carry > 0:
    result.append(carry)
print(int("".join(str(d) for d in reversed(result)) or "0"))

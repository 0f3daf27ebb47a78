// Every event of exercise/trace.h once, with the texts and reals that are
// hardest to write; events.py reports the same ones through exercise_trace.py,
// and the two traces must agree but for their locations.

#include <string>
#include <utility>
#include <vector>

#include "exercise/trace.h"

// Runs one fixed sequence of trace events, taking no input and printing nothing itself, so that
// two runs differ only in what the trace layer does. Each statement in main stands alone, but
// their order is part of the result, since the test compares the trace line by line.
int depth(int k) {
    TRACE_CALL("depth", k, -k);
    // A value must be known before it can be recorded, so the innermost call returns first:
    // depth(2) enters with 2, 1, 0 and returns 0, 1, 2.
    return TRACE_RETURN(k == 0 ? 0 : depth(k - 1) + 1);
}

int main() {
    const std::string word = "% a\xC3\xA9";
    TRACE(round("dp"));
    TRACE(table("T", 2, 3));
    TRACE(fill("T", -1));
    TRACE(label("T", "row", 0, word));
    TRACE(label("T", "col", 1, ""));
    TRACE(label("T", "col", 2, 'x'));
    TRACE(label("T", "col", 3, 42));
    TRACE(labels("T", "row", 1, std::string("ab")));
    const int values[] = {5, -7};
    TRACE(labels("T", "col", 4, values, 2));
    TRACE(item_labels("T", std::vector<int>{10, 20}, std::vector<int>{60, 100}));
    TRACE(numbered("T", "col", 2));
    TRACE(cell("T", 1, 2, 3));
    TRACE(cell("T", 1, 2, 3, "max", {0, 2}, {1, 1}));
    TRACE(cell("T", 1, 2, 3, {0, 2}, {1, 1}, {0, 1}));
    TRACE(hit("T", 1, 2, 3));
    TRACE(answer("T", 1, 2));
    // Twenty events come before this call, which puts its first line at index 21, where the test
    // looks for it.
    depth(2);
    TRACE(graph(3, 2));
    TRACE(edge(0, 1));
    TRACE(component(1, 0));
    TRACE(push(0));
    TRACE(visit(0));
    TRACE(pop(0));
    TRACE(distance(1, 1));
    TRACE(neighbour(0, 1));
    TRACE(corner(1, 1));
    TRACE(count(4));
    TRACE(test_case(1));
    const std::pair<int, int> sorted[] = {{2, 100}, {1, 19}};
    TRACE(items(sorted, 2));
    TRACE(item(2, 3, 4));
    TRACE(slot(0, 1));
    TRACE(noslot(1));
    TRACE(whole(0, 1e6));
    TRACE(cut(1, 2.0 / 3, 1e-5));
    TRACE(pick(0));
    TRACE(skip(1));
    TRACE(coin(5));
    TRACE(digit(0, 9));
    TRACE(digit(0, 15, 5, 1));
    TRACE(group(0, 2, 1.5));
    TRACE(pair(0, word, "g"));
    TRACE(vote(0, word));
    TRACE(tally("member", word, 2));
    TRACE(scan(0, 7));
    TRACE(match(0, 1, 12));
    TRACE(op("push_back", "ab c"));
    TRACE(count(97, 2));
    TRACE(add(97, 2, 4));
    // values[0] is 5, so this result is written and the next one is not: both outcomes of the
    // condition are covered.
    TRACE_IF(values[0] > 0, result(123456789.0));
    TRACE_IF(values[0] < 0, result(-1));
    TRACE(result(7));
    TRACE(result(-0.0));
    TRACE(result(std::string("x y")));
    return 0;
}

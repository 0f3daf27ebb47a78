// trace_compare: where a learner's run first parts from the collection's, from
// their two traces on one input, in words a learner can act on.
//
// The runs are matched part by part. A learner's trace without `round` stands
// for the round the menu choice selected (for a menu of several passes over one
// instance, for each in turn); rounds are paired in order; tables match
// by name, or a learner's only table the collection's only one; functions by
// name, or a learner's only function the collection's only one. Each kind of
// step is compared only where the learner's trace reports it:
//   tables   final values, cell by cell in the collection's order of writing,
//            through a border row or column the learner's table lacks, or a
//            one-row table standing for the collection's last row or column
//            (a larger table than the collection's is no parting by itself);
//   calls    call by call and return by return;
//   walks    vertex by vertex as queued, visited, left or given a distance;
//   orders   a sorted array (`item`) position by position: the first place
//            where the learner's parts from the collection's beyond an order
//            of equal keys (which the dialogue leaves open), named with both
//            items and the collection's rule;
//   greedy   where the orders agree, case by case, decision by decision and
//            the result (a case sorted in another order of equal keys is
//            not compared further);
//   the rest event by event.
// Of the first partings of each kind the one reported is the one that comes
// first in the collection's trace.

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/trace/trace_read.h"

namespace exercise_check {
namespace trace_compare {

// What the page marks on a side where the runs part: a table's cell, a call
// (by its number among the round's calls, from 0), a vertex, a greedy case's
// row (by its place in the sorted order), a step of a list (from 1), or a
// greedy case's result.
struct Mark {
    enum Kind { cell, call, vertex, row, step, result } kind = cell;
    std::string table;    // a cell's table
    long long a = 0;      // the cell's row, the call's or the step's number, the vertex, the case's number (row, result)
    long long b = 0;      // the cell's column, the row's place
};

struct Parting {
    // One line each: what of the learner's trace was left out (a table or an
    // event the collection's trace does not have), how a table was matched.
    std::vector<std::string> notes;
    // The first step at which the runs part; empty where they agree.
    std::string step;
    // Whether the traces had steps of one kind in common at all: without any,
    // an empty step says nothing of agreement.
    bool compared = false;
    // Where each side stands at the parting, for the page: the line in its
    // trace of the event there (0: none, the side stands at the end of the
    // round that parts, whose last event is `*_last`), and what differs there.
    std::size_t collection_line = 0, yours_line = 0;
    std::size_t collection_last = 0, yours_last = 0;
    std::vector<Mark> collection_marks, yours_marks;
};

Parting compare(const std::string& deliverable, const trace_file::Trace& collection, const trace_file::Trace& yours);

}  // namespace trace_compare
}  // namespace exercise_check

// allowed_output: which outputs the dialogue of each program allows, written once
// for every test, every build and every tool that compares a program's output.
//
// Most programs have exactly one right output, and there the rule is byte
// equality. A few leave something to the standard library: the order in which an
// unstable sort leaves equal keys (job_deadlines, fraction_fill, activity_pick),
// the iteration order of hash maps (vote_tally) and the capacity a string reports
// (string_ops). For those every output that some conforming library could print
// is accepted, and nothing else. Where the rule meets an output it cannot place
// (a refusal line, input it cannot parse exactly as the program does) it falls
// back to byte equality from that point on, so it never accepts more than it
// understands. Host-side code only: standard C++, no platform calls.

#pragma once

#include <string>

namespace allowed_output {

// Whether `actual` is an output that the dialogue of `deliverable` allows for `input`, where
// `reference` is the collection's output for the same input (a test table's expected output,
// or what the collection's program printed). Byte equality for most programs; where the
// dialogue leaves an order or a figure open (equal sort keys of the greedy programs, with the
// total of job_deadlines recomputed from the printed order; the listings of vote_tally; the
// capacity line of string_ops) every allowed output is accepted. On false, `why` (if not null)
// says where the two part, e.g. "line 3, column 14: expected '\t', got ' '".
bool allowed(const std::string& deliverable, const std::string& input, const std::string& reference,
             const std::string& actual, std::string* why = nullptr);

// The allowed output that comes closest to `actual`: the reference with its open orders and
// figures taken over from `actual` wherever they are allowed. `allowed` is whether it equals
// `actual`. It may hold a refusal that the reference does not (an order of equal profits whose
// total leaves int), which tells a caller that the input lies outside what is served.
std::string closest_allowed(const std::string& deliverable, const std::string& input,
                            const std::string& reference, const std::string& actual);

// Whether `actual`, which the rule does not allow, misses only in its presentation: put in the
// place of the collection's data, in order, its own data would make an allowed output. The data
// are the numbers printed (maximal runs of digits with the sign, decimal point and exponent that
// printed numbers carry: "-3", "2.5", "1e+06"; "inf" and "nan" too), and the text around them,
// the prompts, labels and whitespace, may differ. Both outputs must hold as many numbers, and a
// number of the same value counts as the collection's ("2.50" for "2.5", "-0" for "0"). Where the
// words printed are the answer themselves (see words_are_answers) every whitespace-separated
// word is data, and only whitespace may differ.
bool presentation_only(const std::string& deliverable, const std::string& input, const std::string& reference,
                       const std::string& actual);

// The deliverables whose printed words are part of the answer, not prompts: the strings of
// string_ops, the member and group names of vote_tally.
bool words_are_answers(const std::string& deliverable);

// The first position where two byte strings part, as "line L, column C: expected 'x', got 'y'"
// (lines and columns counted from 1, columns in bytes; a missing byte is "end of output"), or
// an empty string when they are equal.
std::string first_difference(const std::string& expected, const std::string& actual);

// One byte as it reads in a message: 'a', '\t', '\n', '\x1b'.
std::string describe_byte(char byte);

// A byte string as numbered lines of escaped text, for showing whole outputs:
//     1  Helloo\n
//     2  5\t7
// Tabs, carriage returns, backslashes and other control or non-ASCII bytes are
// escaped; every line shows its own line end, so a missing last one is visible.
// An empty string reads "(empty)".
std::string numbered_listing(const std::string& bytes);

}  // namespace allowed_output

// The input grammar of every deliverable, as a generator over a Draw, with the
// edge cases that the collection's tests name.

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/exercises/draw.h"

namespace exercise_check {

struct NamedCase {
    std::string label;
    std::string input;      // the input as the case is written
    Draw::Choices choices;  // the choices that build it again
    std::string error;      // why it could not be encoded (larger than --max-size), or empty
};

// One large or extreme instance of the scale tier, drawn to reach a limit of
// the exercise: a count at which an int overflows, a list of a million tokens,
// a table as large as the memory cap allows, a recursion as deep as the
// collection goes. `at(n)` is the same instance with n in place of `count`
// (the values keep their magnitude), for shrinking a difference by count and
// for finding how deep a solution goes.
struct ScaleCase {
    std::string label;      // what it reaches, "65536 equal values"
    std::string strategy;   // the menu strategy it runs ("memoization", ...), or empty
    std::size_t count = 0;  // its size in `unit`
    std::string unit;       // "values", "bytes in each word", ...
    bool overflow = false;  // a difference needs this size: it is shrunk by count
    bool deep = false;      // its size is a depth of recursion: a failure is a note
    std::function<std::string(std::size_t n)> at;
};

// What the scale tier may spend on one instance's tables: the collection's
// tables stay within `memory_bytes`.
struct ScaleLimits {
    std::size_t memory_bytes = std::size_t{256} << 20;
};

struct Exercise {
    std::string name;
    // The input text of the instance the draw describes, or nothing when that
    // instance lies outside what the exercise defines (a sum beyond int, ...).
    std::function<std::optional<std::string>(Draw&)> build;
    // The named edge cases, encoded as choices for `build` within `max_size`.
    std::function<std::vector<NamedCase>(std::size_t max_size)> named;
    // The instances of the scale tier; none where the input is fixed.
    std::function<std::vector<ScaleCase>(const ScaleLimits&)> scale;
};

// The grammars of one exercise family each (check/exercises_<family>.cpp), in
// the collection's order within it.
std::vector<Exercise> dp_menu_exercises();
std::vector<Exercise> graphs_exercises();
std::vector<Exercise> greedy_exercises();
std::vector<Exercise> dp_single_exercises();
std::vector<Exercise> numbers_exercises();
std::vector<Exercise> sequences_exercises();

// All 22 deliverables, in the collection's order.
const std::vector<Exercise>& exercises();
const Exercise* find_exercise(const std::string& name);

// The input that `choices` build for `exercise`, replayed within `max_size`.
std::optional<std::string> build_input(const Exercise& exercise, const Draw::Choices& choices,
                                       std::size_t max_size, Draw::Choices* used = nullptr);

}  // namespace exercise_check

// The input grammar of every deliverable, as a generator over a Draw, with the
// edge cases that the collection's tests name.

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/draw.h"

namespace exercise_check {

struct NamedCase {
    std::string label;
    std::string input;      // the input as the case is written
    Draw::Choices choices;  // the choices that build it again
    std::string error;      // why it could not be encoded (larger than --max-size), or empty
};

struct Exercise {
    std::string name;
    // The input text of the instance the draw describes, or nothing when that
    // instance lies outside what the exercise defines (a sum beyond int, ...).
    std::function<std::optional<std::string>(Draw&)> build;
    // The named edge cases, encoded as choices for `build` within `max_size`.
    std::function<std::vector<NamedCase>(std::size_t max_size)> named;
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

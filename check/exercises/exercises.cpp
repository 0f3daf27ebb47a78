// The list of every deliverable's grammar, gathered from the exercise families
// (check/exercises_<family>.cpp, one per folder of the collection). Every
// generator draws an instance of its exercise and renders it as the program
// reads it. The generators stay inside what the exercise defines: where the
// dialogue leaves a case open they never draw it, and where the collection's
// limits decide (a total beyond int, a table beyond the memory budget) the
// checker drops the case when the collection refuses it.

#include "check/exercises/exercises.h"

#include <string>
#include <vector>

namespace exercise_check {
namespace {

std::vector<Exercise> all_exercises() {
    std::vector<Exercise> all;
    for (auto family : {dp_menu_exercises, graphs_exercises, greedy_exercises, dp_single_exercises,
                        numbers_exercises, sequences_exercises})
        for (Exercise& e : family()) all.push_back(std::move(e));
    return all;
}

}  // namespace

const std::vector<Exercise>& exercises() {
    static const std::vector<Exercise> all = all_exercises();
    return all;
}

const Exercise* find_exercise(const std::string& name) {
    for (const Exercise& e : exercises())
        if (e.name == name) return &e;
    return nullptr;
}

std::optional<std::string> build_input(const Exercise& exercise, const Draw::Choices& choices,
                                       std::size_t max_size, Draw::Choices* used) {
    Draw d = Draw::replay(choices, max_size);
    std::optional<std::string> input = exercise.build(d);
    if (used) *used = d.choices();
    return input;
}

}  // namespace exercise_check

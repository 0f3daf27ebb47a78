// Counted nouns, for every line of a report or summary that gives a count:
// "1 try" and "311 tries", never "1 tries".

#pragma once

#include <cstdint>
#include <string>

namespace exercise_check {

// `count` and its noun, singular for 1: counted(1, "token") is "1 token",
// counted(3, "token") "3 tokens", counted(2, "try", "tries") "2 tries".
inline std::string counted(std::uint64_t count, const std::string& one, const std::string& many = "") {
    return std::to_string(count) + " " + (count == 1 ? one : many.empty() ? one + "s" : many);
}

}  // namespace exercise_check

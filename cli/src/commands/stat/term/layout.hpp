#pragma once
// A simple constraint layout: an area cut into a row or column of parts, each
// with an exact length, a minimum length or a percentage of the whole.
#include <vector>

#include "commands/stat/term/buffer.hpp"

namespace corvane::cli::term {

struct Constraint {
    enum class Kind { Length, Min, Percentage };
    Kind kind;
    uint16_t value;

    static Constraint length(uint16_t n) { return {Kind::Length, n}; }
    static Constraint min(uint16_t n) { return {Kind::Min, n}; }
    static Constraint percentage(uint16_t p) { return {Kind::Percentage, p}; }
};

enum class Direction { Vertical, Horizontal };

// Cuts `area` along `direction`, parts laid out one after another from the
// top or the left.
//  - Percentage parts take their share of the whole, rounded so that the
//    boundaries fall on the nearest cell.
//  - When the exact and minimum lengths fit, the room left over goes to the
//    Min parts (evenly), or to the last part when there is none.
//  - When they do not fit, the exact parts shrink first, in proportion to
//    their lengths; the Min parts give up their rows only when the exact
//    parts have none left. A part given a minimum is the one that must stay
//    usable (the dashboard's backend list).
std::vector<Rect> split(Rect area, Direction direction, const std::vector<Constraint>& constraints);

}  // namespace corvane::cli::term

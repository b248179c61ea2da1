#pragma once
// Cell styles of the terminal layer: the terminal's sixteen named colours (or
// its default colour) for foreground and background, and bold.
#include <cstdint>

namespace corvane::cli::term {

enum class Color : uint8_t {
    Default,
    Black,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    Gray,
    DarkGray,
    LightRed,
    LightGreen,
    LightYellow,
    LightBlue,
    LightMagenta,
    LightCyan,
    White,
};

struct Style {
    Color fg = Color::Default;
    Color bg = Color::Default;
    bool bold = false;

    static Style fg_of(Color c) { return Style{c, Color::Default, false}; }
    Style with_bold() const {
        Style s = *this;
        s.bold = true;
        return s;
    }
    bool operator==(const Style&) const = default;
};

// Lays `over` on top of `base`: colours that `over` leaves at the default keep
// the base colour; bold adds up.
Style patch(Style base, Style over);

}  // namespace corvane::cli::term

#pragma once
// Colour of command output, decided once per process from the environment:
// CLICOLOR_FORCE other than "0" forces it on, else NO_COLOR turns it off, else
// it is on when CLICOLOR is not "0" and standard output is a terminal.
//
// Every line-oriented command styles its text through `TextStyle` and `paint`:
// an attribute and a colour together are one SGR sequence, never two.
//
//   paint("OK", sgr::bold | sgr::green)   // "\x1b[1;32mOK\x1b[0m" (colour on)
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::cli {

bool color_enabled();

// Forgets the cached decision (tests, and after --output replaced stdout).
void reset_color_decision();

// A text style: an attribute (bold 1, dim 2, italic 3), a colour (red 31 to cyan 36),
// both, or neither. Its SGR sequence is ESC "[", the attribute, ";" when both
// are present, the colour, "m"; none without either.
class TextStyle {
  public:
    constexpr TextStyle() = default;
    constexpr TextStyle(uint8_t attribute, uint8_t colour)
        : attribute_(attribute), colour_(colour) {
        buf_[0] = '\x1b';
        buf_[1] = '[';
        size_ = 2;
        if (attribute_) buf_[size_++] = char('0' + attribute_);
        if (attribute_ && colour_) buf_[size_++] = ';';
        if (colour_) {
            buf_[size_++] = char('0' + colour_ / 10);
            buf_[size_++] = char('0' + colour_ % 10);
        }
        buf_[size_++] = 'm';
        if (!attribute_ && !colour_) size_ = 0;
    }
    // This style's attribute and the other's colour (or the other way round).
    constexpr TextStyle operator|(TextStyle other) const {
        return TextStyle(attribute_ ? attribute_ : other.attribute_,
                         colour_ ? colour_ : other.colour_);
    }
    constexpr bool empty() const { return size_ == 0; }
    // The SGR sequence that starts the style (empty for no style).
    constexpr std::string_view code() const { return {buf_, size_}; }

  private:
    uint8_t attribute_ = 0;
    uint8_t colour_ = 0;
    char buf_[8] = {};
    uint8_t size_ = 0;
};

// The styles used by the program's output.
namespace sgr {
inline constexpr std::string_view reset = "\x1b[0m";  // ends every styled text
inline constexpr TextStyle bold{1, 0};
inline constexpr TextStyle dim{2, 0};
inline constexpr TextStyle italic{3, 0};
inline constexpr TextStyle red{0, 31};
inline constexpr TextStyle green{0, 32};
inline constexpr TextStyle yellow{0, 33};
inline constexpr TextStyle blue{0, 34};
inline constexpr TextStyle magenta{0, 35};
inline constexpr TextStyle cyan{0, 36};
inline constexpr TextStyle bold_red = bold | red;
inline constexpr TextStyle bold_green = bold | green;
inline constexpr TextStyle bold_yellow = bold | yellow;
inline constexpr TextStyle bold_cyan = bold | cyan;
}  // namespace sgr

// `text` in `style` when `colour` is true (the style's sequence, the text,
// the reset), else unchanged; an empty style leaves the text unchanged.
std::string styled(std::string_view text, TextStyle style, bool colour);
// `text` in `style`, always.
std::string paint_always(std::string_view text, TextStyle style);
// `text` in `style` when colour is enabled, else unchanged.
std::string paint(std::string_view text, TextStyle style);

}  // namespace corvane::cli

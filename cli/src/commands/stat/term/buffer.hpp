#pragma once
// A grid of styled cells, the thing every widget draws into. Cells hold one
// character each; a wide character takes its cell and leaves the next one as
// an empty continuation. Drawing outside the buffer is clipped silently.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/stat/term/style.hpp"

namespace corvane::cli::term {

struct Rect {
    uint16_t x = 0, y = 0, width = 0, height = 0;

    uint16_t right() const { return static_cast<uint16_t>(x + width); }
    uint16_t bottom() const { return static_cast<uint16_t>(y + height); }
    bool empty() const { return width == 0 || height == 0; }
    // The rectangle shrunk by `m` cells on every side (never below zero).
    Rect inner(uint16_t m) const;
    bool operator==(const Rect&) const = default;
};

struct Cell {
    std::string symbol = " ";  // one character; empty for the second half of a wide one
    Style style;
    bool operator==(const Cell&) const = default;
};

// Columns taken by one character on a terminal: 2 for East Asian wide and
// full-width characters, 0 for combining marks, 1 otherwise.
int char_width(char32_t cp);
// Columns taken by a UTF-8 text.
size_t text_width(std::string_view text);

class Buffer {
  public:
    explicit Buffer(Rect area = {});

    const Rect& area() const { return area_; }
    const Cell& at(uint16_t x, uint16_t y) const;
    Cell& at(uint16_t x, uint16_t y);
    bool contains(uint16_t x, uint16_t y) const;

    // Writes `text` from (x, y) rightwards, at most `max_width` columns, each
    // character with `style` patched over the cell's style. Returns the x after
    // the last column written.
    uint16_t set_string(uint16_t x, uint16_t y, std::string_view text, Style style,
                        size_t max_width = SIZE_MAX);
    // Patches `style` over every cell of `r`.
    void set_style(Rect r, Style style);
    // Every cell back to a blank in the default style.
    void reset();

    // The text of row y, trailing blanks kept (wide characters once).
    std::string row_text(uint16_t y) const;

    bool operator==(const Buffer&) const = default;

  private:
    size_t index(uint16_t x, uint16_t y) const;
    Rect area_;
    std::vector<Cell> cells_;
};

}  // namespace corvane::cli::term

#pragma once
// The widgets of the terminal layer. Each one draws itself into a rectangle
// of a Buffer and clips at its edges.
#include <string>
#include <vector>

#include "commands/stat/term/buffer.hpp"

namespace corvane::cli::term {

// A frame around an area: borders on chosen sides in the single-line box
// characters, and an optional title written on its top line from the left.
struct Block {
    enum Side : uint8_t { None = 0, Top = 1, Bottom = 2, Left = 4, Right = 8, All = 15 };
    uint8_t borders = None;
    Style border_style;
    std::string title;
    Style title_style;

    // The area left inside the borders (and below a title when there is no
    // top border).
    Rect inner(Rect area) const;
    void render(Rect area, Buffer& buf) const;
};

enum class Alignment { Left, Center };

// One line of text made of styled pieces.
struct Span {
    std::string text;
    Style style;
};
using Line = std::vector<Span>;

// Lines of text without wrapping, clipped at the area.
struct Paragraph {
    std::vector<Line> lines;
    Alignment alignment = Alignment::Left;
    Style style;  // laid under every span

    // One span per "\n"-separated line of `text`.
    static Paragraph from_text(const std::string& text, Style style = {},
                               Alignment alignment = Alignment::Left);
    void render(Rect area, Buffer& buf) const;
};

// A bar filled to `percent` (0..100) in `color`, with `label` centred on it.
struct Gauge {
    unsigned percent = 0;
    std::string label;
    Color color = Color::Default;

    void render(Rect area, Buffer& buf) const;
};

// A header row and data rows in columns of percentage widths, one blank
// between columns. Rows that do not fit below the header are left out.
struct Table {
    struct Row {
        std::vector<std::string> cells;
        Style style;
    };
    std::vector<uint16_t> widths_percent;
    Row header;
    uint16_t header_gap = 0;  // empty lines between the header and the first row
    std::vector<Row> rows;

    void render(Rect area, Buffer& buf) const;
};

}  // namespace corvane::cli::term

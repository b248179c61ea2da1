/*
 * Draws the widgets into a Buffer. Each render does nothing on an empty area and writes text
 * through Buffer::set_string, passing a cell limit and taking back the next x, so nothing runs
 * past the area. Table turns its percentage widths into column widths with split. Block::inner
 * gives the rectangle a caller draws the content into after Block::render has drawn the frame.
 */
#include "commands/stat/term/widgets.hpp"

#include <algorithm>

#include "commands/stat/term/layout.hpp"

namespace corvane::cli::term {

Rect Block::inner(Rect area) const {
    Rect r = area;
    // Each side takes one cell only while the length is still above zero. A 1-wide area with both
    // borders becomes 0 wide at pos+1 and never wraps below zero.
    auto shrink = [&](uint16_t& pos, uint16_t& len, bool front, bool back) {
        if (front && len > 0) ++pos, --len;
        if (back && len > 0) --len;
    };
    shrink(r.x, r.width, borders & Left, borders & Right);
    // A title is written on the top row, so it takes that row even when there is no top border.
    shrink(r.y, r.height, (borders & Top) || !title.empty(), borders & Bottom);
    return r;
}

void Block::render(Rect area, Buffer& buf) const {
    // Returning here keeps right() - 1 and bottom() - 1 below from wrapping around on a zero size.
    if (area.empty()) return;
    const uint16_t l = area.x, r = static_cast<uint16_t>(area.right() - 1);
    const uint16_t t = area.y, b = static_cast<uint16_t>(area.bottom() - 1);
    if (borders & Top)
        for (uint16_t x = l; x <= r; ++x) buf.set_string(x, t, "─", border_style);
    if (borders & Bottom)
        for (uint16_t x = l; x <= r; ++x) buf.set_string(x, b, "─", border_style);
    if (borders & Left)
        for (uint16_t y = t; y <= b; ++y) buf.set_string(l, y, "│", border_style);
    if (borders & Right)
        for (uint16_t y = t; y <= b; ++y) buf.set_string(r, y, "│", border_style);
    // The corners are written after the lines, so they replace the line characters at the ends.
    if ((borders & Top) && (borders & Left)) buf.set_string(l, t, "┌", border_style);
    if ((borders & Top) && (borders & Right)) buf.set_string(r, t, "┐", border_style);
    if ((borders & Bottom) && (borders & Left)) buf.set_string(l, b, "└", border_style);
    if ((borders & Bottom) && (borders & Right)) buf.set_string(r, b, "┘", border_style);
    if (!title.empty()) {
        // Here end is exclusive and skips the right border. For an 8-wide framed area, l=0 and r=7
        // give start 1 and end 7, which leaves 6 cells for the title.
        const uint16_t start = (borders & Left) ? static_cast<uint16_t>(l + 1) : l;
        const uint16_t end = (borders & Right) ? r : static_cast<uint16_t>(r + 1);
        if (end > start) {
            // The title has its own style, not the border's under it.
            const size_t width = std::min<size_t>(text_width(title), end - start);
            // Only the cells the title will actually cover are reset, so the border line beyond a
            // short title keeps its style.
            for (uint16_t x = start; x < start + width; ++x) buf.at(x, t).style = Style{};
            buf.set_string(start, t, title, title_style, end - start);
        }
    }
}

// Splits at every '\n'. Empty text gives one empty line, and a trailing newline gives a final
// empty line, so "a\n" becomes two lines.
Paragraph Paragraph::from_text(const std::string& text, Style style, Alignment alignment) {
    Paragraph p;
    p.alignment = alignment;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        p.lines.push_back(Line{Span{
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), style}});
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return p;
}

void Paragraph::render(Rect area, Buffer& buf) const {
    if (area.empty()) return;
    // The base style is set over the whole area first, so cells the text does not reach carry it
    // too.
    buf.set_style(area, style);
    for (size_t i = 0; i < lines.size() && i < area.height; ++i) {
        const uint16_t y = static_cast<uint16_t>(area.y + i);
        size_t width = 0;
        for (const auto& span : lines[i]) width += text_width(span.text);
        uint16_t x = area.x;
        // Centring applies only when the line fits. A 4-cell line in 10 cells starts 3 cells in,
        // and a line that is too wide starts at the left and is clipped.
        if (alignment == Alignment::Center && width < area.width)
            x = static_cast<uint16_t>(x + (area.width - width) / 2);
        for (const auto& span : lines[i]) {
            if (x >= area.right()) break;
            // set_string returns the x after what it wrote, and the next span continues from
            // there. Its limit is the room left up to the right edge.
            x = buf.set_string(x, y, span.text, patch(style, span.style), area.right() - x);
        }
    }
}

void Gauge::render(Rect area, Buffer& buf) const {
    if (area.empty()) return;
    const unsigned pct = std::min(percent, 100u);
    // The filled part rounds down: a 10-cell bar at 55% fills 5 cells. Percentages above 100 are
    // clamped first.
    const uint16_t filled = static_cast<uint16_t>(static_cast<unsigned>(area.width) * pct / 100u);
    const Style bar = Style::fg_of(color);
    for (uint16_t y = area.y; y < area.bottom(); ++y)
        for (uint16_t x = area.x; x < area.x + filled; ++x) buf.set_string(x, y, "█", bar);
    // The label sits on the middle row; where it covers the filled part it
    // is drawn on the bar's colour so that it stays readable.
    const uint16_t y = static_cast<uint16_t>(area.y + area.height / 2);
    const size_t w = text_width(label);
    uint16_t x = area.x;
    if (w < area.width) x = static_cast<uint16_t>(x + (area.width - w) / 2);
    // The label is written with the default style and clipped at the right edge. end marks where
    // it stopped.
    const uint16_t end = buf.set_string(x, y, label, {}, area.right() - x);
    for (uint16_t cx = x; cx < end; ++cx) {
        // Only the label cells inside the filled part switch to black on the bar colour. The cells
        // past it keep the default style.
        if (cx < area.x + filled) buf.at(cx, y).style = Style{Color::Black, color, false};
    }
}

void Table::render(Rect area, Buffer& buf) const {
    if (area.empty() || widths_percent.empty()) return;
    const uint16_t spacing = 1;
    // One blank cell between each pair of columns comes off the width before the percentages are
    // shared. When the area is narrower than the gaps, every column is 0 wide.
    const uint16_t gaps = static_cast<uint16_t>(spacing * (widths_percent.size() - 1));
    const uint16_t usable = area.width > gaps ? static_cast<uint16_t>(area.width - gaps) : 0;
    std::vector<Constraint> cs;
    for (uint16_t p : widths_percent) cs.push_back(Constraint::percentage(p));
    // The widths come from a rectangle at 0. draw_row places the columns itself, starting from
    // area.x and adding the spacing after each one.
    const auto cols = split(Rect{0, 0, usable, 1}, Direction::Horizontal, cs);

    auto draw_row = [&](const Row& row, uint16_t y) {
        // The row style covers the full width, the gaps included.
        buf.set_style(Rect{area.x, y, area.width, 1}, row.style);
        uint16_t x = area.x;
        for (size_t c = 0; c < cols.size(); ++c) {
            // Cells beyond the columns are ignored. Columns without a cell, or with no width, stay
            // blank in the row style.
            if (c < row.cells.size() && cols[c].width > 0)
                buf.set_string(x, y, row.cells[c], row.style, cols[c].width);
            x = static_cast<uint16_t>(x + cols[c].width + spacing);
        }
    };
    uint16_t y = area.y;
    draw_row(header, y);
    // Gap rows after the header are skipped without being drawn. Data rows stop at the bottom
    // edge. The header row is drawn on every non-empty area.
    y = static_cast<uint16_t>(y + 1 + header_gap);
    for (const auto& row : rows) {
        if (y >= area.bottom()) break;
        draw_row(row, y);
        ++y;
    }
}

}  // namespace corvane::cli::term

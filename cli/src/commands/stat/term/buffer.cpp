#include "commands/stat/term/buffer.hpp"

#include <algorithm>

#include "util/utf8.hpp"

namespace corvane::cli::term {

Style patch(Style base, Style over) {
    if (over.fg != Color::Default) base.fg = over.fg;
    if (over.bg != Color::Default) base.bg = over.bg;
    base.bold = base.bold || over.bold;
    return base;
}

Rect Rect::inner(uint16_t m) const {
    if (width < 2 * m || height < 2 * m)
        return Rect{static_cast<uint16_t>(x + std::min<uint16_t>(m, width)),
                    static_cast<uint16_t>(y + std::min<uint16_t>(m, height)), 0, 0};
    return Rect{static_cast<uint16_t>(x + m), static_cast<uint16_t>(y + m),
                static_cast<uint16_t>(width - 2 * m), static_cast<uint16_t>(height - 2 * m)};
}

int char_width(char32_t cp) {
    if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
        (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0x200B ||
        cp == 0x200C || cp == 0x200D)
        return 0;
    if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
        (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
        (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
        (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
        (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
        (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD))
        return 2;
    return 1;
}

size_t text_width(std::string_view text) {
    size_t w = 0;
    char32_t cp;
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8::decode(text, i, cp);
        if (n == 0) {
            ++w, ++i;
            continue;
        }
        w += static_cast<size_t>(char_width(cp));
        i += n;
    }
    return w;
}

Buffer::Buffer(Rect area) : area_(area), cells_(static_cast<size_t>(area.width) * area.height) {}

size_t Buffer::index(uint16_t x, uint16_t y) const {
    return static_cast<size_t>(y - area_.y) * area_.width + (x - area_.x);
}

bool Buffer::contains(uint16_t x, uint16_t y) const {
    return x >= area_.x && x < area_.right() && y >= area_.y && y < area_.bottom();
}

const Cell& Buffer::at(uint16_t x, uint16_t y) const { return cells_.at(index(x, y)); }
Cell& Buffer::at(uint16_t x, uint16_t y) { return cells_.at(index(x, y)); }

uint16_t Buffer::set_string(uint16_t x, uint16_t y, std::string_view text, Style style,
                            size_t max_width) {
    if (y < area_.y || y >= area_.bottom()) return x;
    size_t used = 0;
    char32_t cp;
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8::decode(text, i, cp);
        std::string symbol;
        if (n == 0) {
            // Never let a stray byte reach the terminal raw.
            symbol = "\xEF\xBF\xBD";
            cp = 0xFFFD;
            n = 1;
        } else {
            symbol.assign(text.substr(i, n));
        }
        i += n;
        const int w = char_width(cp);
        if (w == 0) {
            // A combining mark joins the character before it.
            if (used > 0 && contains(static_cast<uint16_t>(x - 1), y))
                at(static_cast<uint16_t>(x - 1), y).symbol += symbol;
            continue;
        }
        if (used + static_cast<size_t>(w) > max_width || x + w > area_.right()) break;
        if (x < area_.x) {
            x = static_cast<uint16_t>(x + w);
            used += static_cast<size_t>(w);
            continue;
        }
        Cell& c = at(x, y);
        c.symbol = std::move(symbol);
        c.style = patch(c.style, style);
        if (w == 2) {
            Cell& next = at(static_cast<uint16_t>(x + 1), y);
            next.symbol.clear();
            next.style = c.style;
        }
        x = static_cast<uint16_t>(x + w);
        used += static_cast<size_t>(w);
    }
    return x;
}

void Buffer::set_style(Rect r, Style style) {
    for (uint16_t y = std::max(r.y, area_.y); y < std::min(r.bottom(), area_.bottom()); ++y)
        for (uint16_t x = std::max(r.x, area_.x); x < std::min(r.right(), area_.right()); ++x)
            at(x, y).style = patch(at(x, y).style, style);
}

void Buffer::reset() { std::fill(cells_.begin(), cells_.end(), Cell{}); }

std::string Buffer::row_text(uint16_t y) const {
    std::string out;
    for (uint16_t x = area_.x; x < area_.right(); ++x) out += at(x, y).symbol;
    return out;
}

}  // namespace corvane::cli::term

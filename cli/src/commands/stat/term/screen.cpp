#include "commands/stat/term/screen.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "commands/stat/term/raw_mode.hpp"

namespace corvane::cli::term {

namespace {

int color_code(Color c, bool background) {
    const int base = background ? 40 : 30, bright = background ? 100 : 90;
    switch (c) {
        case Color::Default:
            return background ? 49 : 39;
        case Color::Black:
            return base + 0;
        case Color::Red:
            return base + 1;
        case Color::Green:
            return base + 2;
        case Color::Yellow:
            return base + 3;
        case Color::Blue:
            return base + 4;
        case Color::Magenta:
            return base + 5;
        case Color::Cyan:
            return base + 6;
        case Color::Gray:
            return base + 7;
        case Color::DarkGray:
            return bright + 0;
        case Color::LightRed:
            return bright + 1;
        case Color::LightGreen:
            return bright + 2;
        case Color::LightYellow:
            return bright + 3;
        case Color::LightBlue:
            return bright + 4;
        case Color::LightMagenta:
            return bright + 5;
        case Color::LightCyan:
            return bright + 6;
        case Color::White:
            return bright + 7;
    }
    return base;
}

std::string sgr(const Style& s, bool color) {
    std::string out = "\x1b[0";
    if (s.bold) out += ";1";
    if (color) {
        if (s.fg != Color::Default) out += ";" + std::to_string(color_code(s.fg, false));
        if (s.bg != Color::Default) out += ";" + std::to_string(color_code(s.bg, true));
    }
    return out + "m";
}

}  // namespace

bool terminal_colors_enabled() {
    const char* v = std::getenv("NO_COLOR");
    return v == nullptr || *v == '\0';
}

std::string render_diff(const Buffer& previous, const Buffer& next, bool color) {
    std::string out;
    const Rect a = next.area();
    const bool same_area = previous.area() == a;
    Style current;
    bool style_known = false;
    int cursor_x = -1, cursor_y = -1;
    for (uint16_t y = a.y; y < a.bottom(); ++y) {
        for (uint16_t x = a.x; x < a.right(); ++x) {
            const Cell& cell = next.at(x, y);
            if (same_area && previous.at(x, y) == cell) continue;
            if (cell.symbol.empty()) continue;  // drawn with the wide character before it
            if (cursor_y != y || cursor_x != x)
                out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
            if (!style_known || !(current == cell.style)) {
                out += sgr(cell.style, color);
                current = cell.style;
                style_known = true;
            }
            out += cell.symbol;
            cursor_x = x + static_cast<int>(text_width(cell.symbol));
            cursor_y = y;
        }
    }
    if (style_known) out += "\x1b[0m";
    return out;
}

Result<Rect> terminal_size() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
        return Rect{0, 0, ws.ws_col, ws.ws_row};
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(Error(std::string("cannot open /dev/tty: ") + std::strerror(errno)));
    const int rc = ::ioctl(fd, TIOCGWINSZ, &ws);
    const int e = errno;
    ::close(fd);
    if (rc != 0)
        return fail(Error(std::string("cannot read the terminal size: ") + std::strerror(e)));
    return Rect{0, 0, ws.ws_col, ws.ws_row};
}

Screen::Screen(Rect size) : shown_(size), next_(size), color_(terminal_colors_enabled()) {}

Result<std::unique_ptr<Screen>> Screen::create() {
    auto size = terminal_size();
    if (!size) return fail(std::move(size).error());
    return std::unique_ptr<Screen>(new Screen(*size));
}

Screen::~Screen() { (void)write_all(STDOUT_FILENO, "\x1b[?25h"); }

Result<void> Screen::draw(const std::function<void(Buffer&)>& paint) {
    auto size = terminal_size();
    if (!size) return fail(std::move(size).error());
    if (!(*size == next_.area())) {
        shown_ = Buffer(*size);
        next_ = Buffer(*size);
        clear_ = true;
    }
    next_.reset();
    paint(next_);
    std::string out;
    if (clear_) {
        out += "\x1b[0m\x1b[2J";
        shown_.reset();
        // Every cell is written after a clear.
        out += render_diff(Buffer(), next_, color_);
        clear_ = false;
    } else {
        out += render_diff(shown_, next_, color_);
    }
    out += "\x1b[?25l";
    auto written = write_all(STDOUT_FILENO, out);
    if (!written) return written;
    std::swap(shown_, next_);
    return {};
}

}  // namespace corvane::cli::term

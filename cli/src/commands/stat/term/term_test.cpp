/*
 * Checks the terminal layer against exact expected values. It covers how split shares rows and
 * columns among length, min and percentage constraints, how Block and Buffer draw borders, titles
 * and double-width characters, which escape text render_diff writes between two frames, and how
 * decode_keys turns raw terminal bytes into key events. Each test builds small buffers, rectangles
 * or byte strings and compares the whole result.
 */
#include <gtest/gtest.h>

#include "commands/stat/term/events.hpp"
#include "commands/stat/term/layout.hpp"
#include "commands/stat/term/screen.hpp"
#include "commands/stat/term/widgets.hpp"

namespace corvane::cli::term {
namespace {

// Collects only the heights, so that a whole split result compares as one vector and a failure
// prints every part at once.
std::vector<uint16_t> heights(const std::vector<Rect>& rs) {
    std::vector<uint16_t> out;
    for (const auto& r : rs) out.push_back(r.height);
    return out;
}

// Heights for the five-part dashboard layout. The exact parts need 18 rows and the min part 8. At
// 20 rows the min part keeps its 8, and the four exact parts share the remaining 12 of their 18
// rows.
TEST(Layout, ExactMinimumAndPercentageParts) {
    const std::vector<Constraint> dash = {Constraint::length(3), Constraint::length(8),
                                          Constraint::length(6), Constraint::min(8),
                                          Constraint::length(1)};
    struct {
        uint16_t height;
        std::vector<uint16_t> want;
    } cases[] = {
        {26, {3, 8, 6, 8, 1}},   // exactly enough
        {40, {3, 8, 6, 22, 1}},  // the minimum part takes the rest
        {20, {2, 5, 4, 8, 1}},   // the exact parts shrink first, in proportion
        {9, {0, 1, 0, 8, 0}},    // the minimum part keeps its rows while they have any
        {5, {0, 0, 0, 5, 0}},    // and gives up rows only after them
        {0, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto parts = split(Rect{0, 0, 10, c.height}, Direction::Vertical, dash);
        EXPECT_EQ(heights(parts), c.want) << c.height;
        // The parts must follow one another from row 0 without gaps or overlap, and together they
        // must not run past the area.
        uint16_t y = 0;
        for (const auto& p : parts) {
            EXPECT_EQ(p.y, y);
            y = static_cast<uint16_t>(y + p.height);
        }
        EXPECT_LE(y, c.height);
    }
    // Equal parts that cannot all fit: the first ones keep their cells.
    EXPECT_EQ(heights(split(Rect{0, 0, 1, 2}, Direction::Vertical,
                            {Constraint::length(1), Constraint::length(1), Constraint::length(1)})),
              (std::vector<uint16_t>{1, 1, 0}));
    // Percentages always add up to the whole width.
    for (uint16_t w : {0, 1, 7, 72, 101}) {
        // Widths that these percentages do not divide evenly (at 7, 25% is 1.75 cells) must still
        // add up to exactly the whole width, with no cell lost to rounding.
        const auto cols = split(
            Rect{0, 0, w, 1}, Direction::Horizontal,
            {Constraint::percentage(25), Constraint::percentage(15), Constraint::percentage(20),
             Constraint::percentage(20), Constraint::percentage(20)});
        int sum = 0;
        for (const auto& r : cols) sum += r.width;
        EXPECT_EQ(sum, w);
    }
}

// The 8-wide frame leaves cells 1 to 6 between the corners. The title stops there and does not
// overwrite the right border. Title cells drop the border's blue, so cell x=2 on row 0 keeps the
// default colour.
TEST(Widgets, BlockTitleClipsAtTheBorder) {
    Buffer b(Rect{0, 0, 8, 3});
    Block blk{Block::All, Style::fg_of(Color::Blue), " A long title ", {}};
    blk.render(b.area(), b);
    EXPECT_EQ(b.row_text(0), "┌ A lon┐");
    EXPECT_EQ(b.row_text(1), "│      │");
    EXPECT_EQ(b.row_text(2), "└──────┘");
    EXPECT_EQ(blk.inner(b.area()), (Rect{1, 1, 6, 1}));
    EXPECT_EQ(b.at(0, 0).style.fg, Color::Blue);
    EXPECT_EQ(b.at(2, 0).style.fg, Color::Default);
}

// "a名前" needs 5 cells. In 4 cells the second wide character would be cut in half, so it is left
// out and the last cell stays blank.
TEST(Widgets, WideCharactersTakeTwoCellsAndAreNotSplit) {
    Buffer b(Rect{0, 0, 5, 1});
    b.set_string(0, 0, "a名前", {});
    EXPECT_EQ(b.row_text(0), "a名前");
    Buffer c(Rect{0, 0, 4, 1});
    c.set_string(0, 0, "a名前", {});
    EXPECT_EQ(c.row_text(0), "a名 ");
}

// Only the "hi" cells differ. The output is one cursor move (1-based row;column), a style that
// starts with a reset and then sets bold and red, the text, and a closing reset. Without colour
// the red code drops out. Identical buffers give empty output.
TEST(RenderDiff, WritesOnlyChangedCellsWithTheirStyle) {
    Buffer a(Rect{0, 0, 4, 2}), b(Rect{0, 0, 4, 2});
    b.set_string(1, 1, "hi", Style::fg_of(Color::Red).with_bold());
    EXPECT_EQ(render_diff(a, b, true), "\x1b[2;2H\x1b[0;1;31mhi\x1b[0m");
    EXPECT_EQ(render_diff(a, b, false), "\x1b[2;2H\x1b[0;1mhi\x1b[0m");
    EXPECT_EQ(render_diff(b, b, true), "");
    // A different size redraws everything.
    EXPECT_NE(render_diff(Buffer(Rect{0, 0, 3, 2}), b, true).find("\x1b[1;1H"), std::string::npos);
}

TEST(DecodeKeys, BytesOfARawTerminal) {
    // Expects exactly one event from the bytes. When there is none it returns a default KeyEvent,
    // so the remaining checks still run.
    auto one = [](std::string_view bytes) {
        auto evs = decode_keys(bytes);
        EXPECT_EQ(evs.size(), 1u) << bytes;
        return evs.empty() ? KeyEvent{} : evs.front().key;
    };
    KeyEvent k = one("\x03");
    EXPECT_TRUE(k.code == KeyEvent::Code::Char && k.ch == U'c' && k.ctrl);
    k = one("c");
    EXPECT_TRUE(k.code == KeyEvent::Code::Char && k.ch == U'c' && !k.ctrl);
    EXPECT_EQ(one("\x1b").code, KeyEvent::Code::Esc);
    // A whole escape sequence becomes one Other event, not an Esc followed by characters. Escape
    // plus a plain letter is that letter with alt set.
    EXPECT_EQ(one("\x1b[A").code, KeyEvent::Code::Other);  // arrow key, not Esc
    EXPECT_EQ(one("\x1b[1;5C").code, KeyEvent::Code::Other);
    k = one("\x1bq");
    EXPECT_TRUE(k.ch == U'q' && k.alt);
    EXPECT_EQ(one("Q").ch, U'Q');
    EXPECT_EQ(one("é").ch, U'é');
    // Four events: 'x', 'r', the arrow sequence counted as one event, and 'q'.
    const auto many = decode_keys("xr\x1b[Bq");
    ASSERT_EQ(many.size(), 4u);
    EXPECT_EQ(many[1].key.ch, U'r');
    EXPECT_EQ(many[3].key.ch, U'q');
}

}  // namespace
}  // namespace corvane::cli::term

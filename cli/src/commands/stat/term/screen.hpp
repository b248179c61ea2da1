#pragma once
// The full-screen terminal: two cell buffers (the frame on screen and the one
// being drawn), a draw step that writes only the cells that changed, and a
// resize that clears the screen and starts over.
#include <functional>
#include <memory>
#include <string>

#include "commands/stat/term/buffer.hpp"
#include "util/error.hpp"

namespace corvane::cli::term {

// The escape sequences that turn `previous` into `next` on the screen: cursor
// moves, colour and bold changes and the characters of the changed cells. The
// style is reset at the end. Without colour, only bold is written.
std::string render_diff(const Buffer& previous, const Buffer& next, bool color);

// Colours are written unless NO_COLOR is set to a non-empty value.
bool terminal_colors_enabled();

// The terminal size in cells, asked of standard output, else the terminal device.
Result<Rect> terminal_size();

class Screen {
  public:
    // Sized from the current terminal size.
    static Result<std::unique_ptr<Screen>> create();
    // Shows the cursor again.
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Resizes first when the terminal size changed (clearing the screen), lets
    // `paint` draw the whole frame, writes the changed cells, hides the cursor
    // and flushes.
    Result<void> draw(const std::function<void(Buffer&)>& paint);

  private:
    explicit Screen(Rect size);
    Buffer shown_, next_;
    bool color_;
    bool clear_ = true;
};

}  // namespace corvane::cli::term

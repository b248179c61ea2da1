#pragma once
// Terminal events while raw mode is on: key presses decoded from the bytes
// the terminal sends, and resizes (SIGWINCH).
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli::term {

struct KeyEvent {
    enum class Code { Char, Esc, Enter, Tab, Backspace, Other };
    Code code = Code::Other;
    char32_t ch = 0;  // for Code::Char, the character (lower-case letter for Control+letter)
    bool ctrl = false;
    bool alt = false;
    bool press = true;  // plain terminals report presses only
};

struct Event {
    enum class Kind { Key, Resize };
    Kind kind = Kind::Key;
    KeyEvent key;
};

// Decodes the key presses in `bytes`, in order. A lone ESC byte at the end is
// the Esc key; ESC followed by "[" or "O" starts an escape sequence, which is
// one key of Code::Other; ESC before another character is that character
// with Alt.
std::deque<Event> decode_keys(std::string_view bytes);

class EventReader {
  public:
    // Reads from standard input when it is a terminal, else from /dev/tty;
    // watches SIGWINCH while alive.
    static Result<std::unique_ptr<EventReader>> open();
    ~EventReader();
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    // The next event, waiting at most `timeout` (none when it passes quietly).
    // Blocks the calling thread.
    Result<std::optional<Event>> wait(std::chrono::nanoseconds timeout);

    // The same without blocking the runtime: other tasks (a refresh) go on
    // while it waits. Cancelling it loses no event: bytes are only read once
    // they have arrived, and their keys are kept until asked for.
    boost::asio::awaitable<Result<std::optional<Event>>> next(std::chrono::nanoseconds timeout);

  private:
    EventReader(int fd, bool owned);
    int fd_;
    bool owned_;
    std::deque<Event> pending_;
};

}  // namespace corvane::cli::term

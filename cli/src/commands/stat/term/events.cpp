#include "commands/stat/term/events.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "util/utf8.hpp"

namespace corvane::cli::term {

namespace {

// The self-pipe that turns SIGWINCH into something poll() can wait for.
int g_wake_pipe[2] = {-1, -1};
struct sigaction g_old_winch {};

void on_winch(int) {
    const int saved = errno;
    const char b = 'w';
    if (g_wake_pipe[1] >= 0) (void)!::write(g_wake_pipe[1], &b, 1);
    errno = saved;
}

Event key(KeyEvent::Code code, char32_t ch = 0, bool ctrl = false, bool alt = false) {
    Event e;
    e.kind = Event::Kind::Key;
    e.key.code = code;
    e.key.ch = ch;
    e.key.ctrl = ctrl;
    e.key.alt = alt;
    return e;
}

// One key from a single byte or UTF-8 sequence at `i`; advances `i`.
Event decode_plain(std::string_view b, size_t& i, bool alt) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == '\r' || c == '\n') return ++i, key(KeyEvent::Code::Enter, 0, false, alt);
    if (c == '\t') return ++i, key(KeyEvent::Code::Tab, 0, false, alt);
    if (c == 0x7F || c == 0x08) return ++i, key(KeyEvent::Code::Backspace, 0, false, alt);
    if (c >= 0x01 && c <= 0x1A) return ++i, key(KeyEvent::Code::Char, U'a' + (c - 1), true, alt);
    if (c < 0x20) return ++i, key(KeyEvent::Code::Other, 0, true, alt);
    char32_t cp;
    const size_t n = utf8::decode(b, i, cp);
    if (n == 0) return ++i, key(KeyEvent::Code::Other, 0, false, alt);
    i += n;
    return key(KeyEvent::Code::Char, cp, false, alt);
}

}  // namespace

std::deque<Event> decode_keys(std::string_view b) {
    std::deque<Event> out;
    for (size_t i = 0; i < b.size();) {
        if (b[i] != '\x1b') {
            out.push_back(decode_plain(b, i, false));
            continue;
        }
        if (i + 1 >= b.size()) {
            out.push_back(key(KeyEvent::Code::Esc));
            ++i;
            continue;
        }
        const char next = b[i + 1];
        if (next == '[' || next == 'O') {
            // CSI: parameters and intermediates up to a final byte in 0x40..0x7E;
            // SS3: exactly one more byte.
            size_t j = i + 2;
            if (next == 'O') {
                j = std::min(j + 1, b.size());
            } else {
                while (j < b.size() && !(b[j] >= 0x40 && b[j] <= 0x7E)) ++j;
                j = std::min(j + 1, b.size());
            }
            out.push_back(key(KeyEvent::Code::Other));
            i = j;
            continue;
        }
        if (next == '\x1b') {
            out.push_back(key(KeyEvent::Code::Esc));
            ++i;
            continue;
        }
        i += 1;
        out.push_back(decode_plain(b, i, true));
    }
    return out;
}

EventReader::EventReader(int fd, bool owned) : fd_(fd), owned_(owned) {}

Result<std::unique_ptr<EventReader>> EventReader::open() {
    int fd = STDIN_FILENO;
    bool owned = false;
    if (!::isatty(STDIN_FILENO)) {
        fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return fail(Error(std::string("cannot open /dev/tty: ") + std::strerror(errno)));
        owned = true;
    }
    if (::pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int e = errno;
        if (owned) ::close(fd);
        return fail(Error(std::string("cannot watch terminal resizes: ") + std::strerror(e)));
    }
    struct sigaction sa {};
    sa.sa_handler = on_winch;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &sa, &g_old_winch);
    return std::unique_ptr<EventReader>(new EventReader(fd, owned));
}

EventReader::~EventReader() {
    ::sigaction(SIGWINCH, &g_old_winch, nullptr);
    for (int& p : g_wake_pipe) {
        if (p >= 0) ::close(p);
        p = -1;
    }
    if (owned_) ::close(fd_);
}

namespace {

// A year stands for "as good as never" and keeps a deadline representable.
constexpr std::chrono::nanoseconds kNever = std::chrono::hours(24 * 365);

// Watches a descriptor owned elsewhere: it is handed back, not closed.
struct Watched {
    boost::asio::posix::stream_descriptor d;
    Watched(const boost::asio::any_io_executor& ex, int fd) : d(ex, fd) {}
    ~Watched() { (void)d.release(); }
};

}  // namespace

boost::asio::awaitable<Result<std::optional<Event>>> EventReader::next(
    std::chrono::nanoseconds timeout) {
    namespace asio = boost::asio;
    using namespace asio::experimental::awaitable_operators;
    const auto deadline = std::chrono::steady_clock::now() + std::min(timeout, kNever);
    const auto ex = co_await asio::this_coro::executor;
    Watched input(ex, fd_);
    Watched resized(ex, g_wake_pipe[0]);
    asio::steady_timer timer(ex);
    constexpr auto tuple = asio::as_tuple(asio::use_awaitable);
    while (true) {
        // Whatever has arrived, without waiting.
        auto got = wait(std::chrono::nanoseconds(0));
        if (!got || *got || std::chrono::steady_clock::now() >= deadline) co_return got;
        timer.expires_at(deadline);
        (void)co_await (input.d.async_wait(asio::posix::descriptor_base::wait_read, tuple) ||
                        resized.d.async_wait(asio::posix::descriptor_base::wait_read, tuple) ||
                        timer.async_wait(tuple));
    }
}

Result<std::optional<Event>> EventReader::wait(std::chrono::nanoseconds timeout) {
    using namespace std::chrono;
    if (!pending_.empty()) {
        Event e = pending_.front();
        pending_.pop_front();
        return std::optional<Event>(e);
    }
    const auto deadline = steady_clock::now() + std::min<nanoseconds>(timeout, kNever);
    while (true) {
        const auto left =
            duration_cast<milliseconds>(deadline - steady_clock::now() + microseconds(999));
        const int ms =
            static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), 1 << 30)));
        pollfd fds[2] = {{fd_, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
        const int rc = ::poll(fds, 2, ms);
        if (rc < 0) {
            if (errno == EINTR) continue;
            return fail(
                Error(std::string("cannot wait for terminal events: ") + std::strerror(errno)));
        }
        if (rc == 0) return std::optional<Event>();
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(g_wake_pipe[0], drain, sizeof drain) > 0) {
            }
            Event e;
            e.kind = Event::Kind::Resize;
            return std::optional<Event>(e);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[256];
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                return fail(Error(n == 0 ? std::string("the terminal was closed")
                                         : std::string("cannot read terminal events: ") +
                                               std::strerror(errno)));
            std::string bytes(buf, static_cast<size_t>(n));
            // An escape sequence may arrive split; give its rest a moment.
            if (bytes.back() == '\x1b' ||
                (bytes.size() >= 2 && bytes[bytes.size() - 2] == '\x1b')) {
                pollfd more{fd_, POLLIN, 0};
                if (::poll(&more, 1, 25) > 0) {
                    const ssize_t m = ::read(fd_, buf, sizeof buf);
                    if (m > 0) bytes.append(buf, static_cast<size_t>(m));
                }
            }
            pending_ = decode_keys(bytes);
            if (pending_.empty()) continue;
            Event e = pending_.front();
            pending_.pop_front();
            return std::optional<Event>(e);
        }
    }
}

}  // namespace corvane::cli::term

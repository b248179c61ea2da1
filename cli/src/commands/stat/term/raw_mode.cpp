#include "commands/stat/term/raw_mode.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>

#include "util/core_error.hpp"

namespace corvane::cli::term {

namespace {

// The saved settings. Written only while no handler can read them (before the
// flag is set), read by restore_terminal, which may run in a signal handler.
termios g_saved{};
std::atomic<bool> g_raw{false};

constexpr char kLeave[] = "\x1b[?25h\x1b[?1049l";

int open_terminal_device(bool& opened) {
    opened = false;
    if (::isatty(STDIN_FILENO)) return STDIN_FILENO;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    opened = fd >= 0;
    return fd;
}

Error os_error(const char* what) {
    const int e = errno;
    return Error(std::string(what) + ": " + std::strerror(e));
}

void restore_on_signal(int sig) {
    const int saved_errno = errno;
    restore_terminal();
    // End the process the way the signal would have.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    errno = saved_errno;
}

std::terminate_handler g_previous_terminate = nullptr;
std::atomic<bool> g_terminate_installed{false};

[[noreturn]] void restore_on_terminate() {
    restore_terminal();
    if (g_previous_terminate) g_previous_terminate();
    std::abort();
}

// The signals that end the process while the dashboard runs. In raw mode the
// keyboard sends none of them, but kill(1), a closed terminal or a session
// manager can.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
struct sigaction g_old_actions[std::size(kEndingSignals)];

}  // namespace

Result<void> write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(os_error("cannot write to the terminal"));
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

Result<void> enable_raw_mode() {
    if (g_raw.load()) return {};
    bool opened = false;
    const int fd = open_terminal_device(opened);
    if (fd < 0) return fail(os_error("cannot open /dev/tty"));
    termios original{};
    if (::tcgetattr(fd, &original) != 0) {
        Error err = os_error("cannot read the terminal settings");
        if (opened) ::close(fd);
        return fail(std::move(err));
    }
    termios raw = original;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_saved = original;
    g_raw.store(true);
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
        Error err = os_error("cannot switch the terminal to raw mode");
        g_raw.store(false);
        if (opened) ::close(fd);
        return fail(std::move(err));
    }
    if (opened) ::close(fd);
    return {};
}

void restore_terminal() {
    if (g_raw.exchange(false)) {
        bool opened = false;
        const int fd = open_terminal_device(opened);
        if (fd >= 0) {
            ::tcsetattr(fd, TCSANOW, &g_saved);
            if (opened) ::close(fd);
        }
    }
    // write() is async-signal-safe; stdio is not.
    (void)write_all(STDOUT_FILENO, std::string_view(kLeave, sizeof kLeave - 1));
}

Result<void> enter_alternate_screen() { return write_all(STDOUT_FILENO, "\x1b[?1049h"); }

ExitGuards::ExitGuards() {
    if (!g_terminate_installed.exchange(true))
        g_previous_terminate = std::set_terminate(restore_on_terminate);
    struct sigaction sa {};
    sa.sa_handler = restore_on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &sa, &g_old_actions[i]);
}

ExitGuards::~ExitGuards() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &g_old_actions[i], nullptr);
}

}  // namespace corvane::cli::term

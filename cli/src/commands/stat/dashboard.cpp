#include "commands/stat/dashboard.hpp"

#include <memory>

#include "commands/stat/draw.hpp"
#include "commands/stat/fetch.hpp"
#include "commands/stat/term/events.hpp"
#include "commands/stat/term/raw_mode.hpp"
#include "commands/stat/term/screen.hpp"
#include "config/engine/duration.hpp"
#include "util/url_redaction.hpp"

namespace corvane::cli::stat {

namespace {

// Owns the taken-over terminal: whatever way the dashboard ends (a key, an
// error, an exception, the coroutine destroyed mid-refresh), the screen is
// released first (cursor shown) and the terminal restored after. A terminal
// that never went into raw mode is left alone.
struct TerminalSession {
    term::ExitGuards guards;
    bool taken = false;
    std::unique_ptr<term::Screen> screen;
    std::unique_ptr<term::EventReader> events;
    ~TerminalSession() {
        events.reset();
        screen.reset();
        if (taken) term::restore_terminal();
    }
};

enum class KeyAction { Quit, Refresh, Redraw };

KeyAction action_for(const term::KeyEvent& key) {
    using Code = term::KeyEvent::Code;
    if (!key.press) return KeyAction::Redraw;
    if (key.code == Code::Esc) return KeyAction::Quit;
    if (key.code != Code::Char) return KeyAction::Redraw;
    if (key.ch == U'c' && key.ctrl) return KeyAction::Quit;
    if (key.ch == U'q') return KeyAction::Quit;
    if (key.ch == U'r') return KeyAction::Refresh;
    return KeyAction::Redraw;
}

}  // namespace

std::chrono::nanoseconds dashboard_interval(std::string_view text) {
    const auto parsed = config::parse_duration(text);
    if (const auto* d = std::get_if<config::Duration>(&parsed)) return std::chrono::nanoseconds(d->total_nanos());
    return std::chrono::seconds(1);
}

boost::asio::awaitable<Result<void>> run_dashboard(net::HttpClient& client, std::string admin_url,
                                                   std::chrono::nanoseconds interval) {
    StatsSnapshot snapshot;
    if (co_await fetch_stats_snapshot(snapshot, client, admin_url) == 4) {
        co_return fail("admin API at " + redact_url_credentials(admin_url) + " is not answering: " +
                       snapshot.last_error.value_or("no endpoint answered"));
    }

    TerminalSession session;
    if (auto raw = term::enable_raw_mode(); !raw) co_return raw;
    session.taken = true;
    if (auto alt = term::enter_alternate_screen(); !alt) co_return alt;
    auto screen = term::Screen::create();
    if (!screen) co_return fail(std::move(screen).error());
    session.screen = std::move(*screen);
    auto events = term::EventReader::open();
    if (!events) co_return fail(std::move(events).error());
    session.events = std::move(*events);

    const auto paint = [&snapshot](term::Buffer& frame) { draw_dashboard(frame, snapshot); };
    while (true) {
        if (auto drawn = session.screen->draw(paint); !drawn) co_return drawn;
        auto event = session.events->wait(interval);
        if (!event) co_return fail(std::move(event).error());
        if (!*event) {
            (void)co_await fetch_stats_snapshot(snapshot, client, admin_url);
            continue;
        }
        if ((*event)->kind != term::Event::Kind::Key) continue;
        switch (action_for((*event)->key)) {
            case KeyAction::Quit: co_return Result<void>{};
            case KeyAction::Refresh: (void)co_await fetch_stats_snapshot(snapshot, client, admin_url); break;
            case KeyAction::Redraw: break;
        }
    }
}

}  // namespace corvane::cli::stat

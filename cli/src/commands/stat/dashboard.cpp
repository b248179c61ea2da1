#include "commands/stat/dashboard.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <deque>
#include <memory>
#include <optional>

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
    if (const auto* d = std::get_if<config::Duration>(&parsed))
        return std::chrono::nanoseconds(d->total_nanos());
    return std::chrono::seconds(1);
}

boost::asio::awaitable<Result<void>> run_dashboard(net::HttpClient& client, std::string admin_url,
                                                   std::chrono::nanoseconds interval) {
    StatsSnapshot snapshot;
    if (co_await fetch_stats_snapshot(snapshot, client, admin_url) == 4) {
        co_return fail("admin API at " + shown_url(admin_url) + " is not answering: " +
                       snapshot.last_error.value_or("no endpoint answered"));
    }

    TerminalSession session;
    if (auto raw = term::enable_raw_mode(); !raw)
        co_return fail(
            std::move(raw).error().context("the live dashboard needs a terminal; `stat --format "
                                           "json` prints the statistics once without one"));
    session.taken = true;
    if (auto alt = term::enter_alternate_screen(); !alt) co_return alt;
    auto screen = term::Screen::create();
    if (!screen) co_return fail(std::move(screen).error());
    session.screen = std::move(*screen);
    auto events = term::EventReader::open();
    if (!events) co_return fail(std::move(events).error());
    session.events = std::move(*events);

    const auto paint = [&snapshot](term::Buffer& frame) { draw_dashboard(frame, snapshot); };
    // Keys that arrived while a refresh ran, handled after it in order.
    std::deque<term::Event> held;

    // One refresh, with the terminal still read meanwhile: an ending key
    // cancels the refresh (an admin API that does not answer would otherwise
    // hold the dashboard for the client's whole time-out per endpoint) and
    // ends the dashboard; a resize redraws at once; any other key is held.
    // True when the dashboard is to end.
    const auto refresh = [&]() -> boost::asio::awaitable<Result<bool>> {
        using namespace boost::asio::experimental::awaitable_operators;
        // Set by the key watch even when the refresh has already won the race,
        // so that an ending key read in that moment is not lost.
        bool quit = false;
        auto fetch = [&]() -> boost::asio::awaitable<void> {
            (void)co_await fetch_stats_snapshot(snapshot, client, admin_url);
        };
        auto watch = [&]() -> boost::asio::awaitable<Result<void>> {
            while (true) {
                auto event = co_await session.events->next(std::chrono::nanoseconds::max());
                if (!event) co_return fail(std::move(event).error());
                if (!*event) continue;
                if ((*event)->kind != term::Event::Kind::Key) {
                    if (auto drawn = session.screen->draw(paint); !drawn) co_return drawn;
                } else if (action_for((*event)->key) == KeyAction::Quit) {
                    quit = true;
                    co_return Result<void>{};
                } else {
                    held.push_back(**event);
                }
            }
        };
        auto outcome = co_await (fetch() || watch());
        if (quit) co_return true;
        if (outcome.index() == 1) {
            if (auto& watched = std::get<1>(outcome); !watched)
                co_return fail(std::move(watched).error());
        }
        co_return false;
    };

    while (true) {
        if (auto drawn = session.screen->draw(paint); !drawn) co_return drawn;
        std::optional<term::Event> event;
        if (!held.empty()) {
            event = held.front();
            held.pop_front();
        } else {
            auto got = co_await session.events->next(interval);
            if (!got) co_return fail(std::move(got).error());
            event = *got;
        }
        if (event && event->kind != term::Event::Kind::Key) continue;
        if (event) {
            switch (action_for(event->key)) {
                case KeyAction::Quit:
                    co_return Result<void>{};
                case KeyAction::Redraw:
                    continue;
                case KeyAction::Refresh:
                    break;
            }
        }
        auto ended = co_await refresh();
        if (!ended) co_return fail(std::move(ended).error());
        if (*ended) co_return Result<void>{};
    }
}

}  // namespace corvane::cli::stat

#pragma once
// The engine's diagnostic events: a level, a target under "muxwell::", a
// message and named fields. The engine depends on nothing of the program, so
// the program forwards these into its own event facility by installing a
// sink here; with none installed an event costs one relaxed atomic load and
// its text is never formatted.
//
//   if (events::enabled(Level::Debug))
//       events::emit(Level::Debug, "muxwell::codec::framed_read", "...", {{"frame", text}});
#include <atomic>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace corvane::h2::events {

enum class Level { Trace, Debug, Warn };

struct Field {
    std::string_view name;
    std::string value;
};

struct Event {
    Level level;
    std::string_view target;
    std::string_view message;
    std::span<const Field> fields;
};

using Sink = void (*)(const Event&);

// Installs the sink that receives every event at or above `min_level`;
// nullptr discards events again.
void install_sink(Sink sink, Level min_level);

namespace detail {
extern std::atomic<int> g_min_level;  // above Warn when no sink is installed
void dispatch(const Event& event);
}  // namespace detail

inline bool enabled(Level level) {
    return static_cast<int>(level) >= detail::g_min_level.load(std::memory_order_relaxed);
}

inline void emit(Level level, std::string_view target, std::string_view message,
                 std::initializer_list<Field> fields = {}) {
    if (!enabled(level)) return;
    detail::dispatch(
        Event{level, target, message, std::span<const Field>(fields.begin(), fields.size())});
}

// Formats the message only when the level is enabled: `make` returns it.
template <class MakeMessage>
inline void emit_with(Level level, std::string_view target, MakeMessage&& make) {
    if (!enabled(level)) return;
    std::string message = make();
    detail::dispatch(Event{level, target, message, {}});
}

}  // namespace corvane::h2::events

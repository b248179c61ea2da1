#pragma once
// Structured diagnostic events: a level, a message, named fields and the
// module path of the code that raised it as target (for example
// "corvane_core::config::validation"). Nothing is shown unless a sink has
// been installed; until then raising an event costs one atomic load.
#include <atomic>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace corvane::events {

enum class Level { Trace, Debug, Info, Warn, Error };

std::string_view level_name(Level level);  // "TRACE", "DEBUG", "INFO", "WARN", "ERROR"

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

// Installs the sink that receives every event at or above `min_level` for the
// rest of the process. Passing nullptr discards events again.
void install_sink(Sink sink, Level min_level);

namespace detail {
extern std::atomic<int> g_min_level;  // above Error when no sink is installed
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

inline void warn(std::string_view target, std::string_view message,
                 std::initializer_list<Field> fields = {}) {
    emit(Level::Warn, target, message, fields);
}
inline void error(std::string_view target, std::string_view message,
                  std::initializer_list<Field> fields = {}) {
    emit(Level::Error, target, message, fields);
}

}  // namespace corvane::events

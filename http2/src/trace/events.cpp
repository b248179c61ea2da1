#include "trace/events.hpp"

namespace corvane::h2::events {

namespace detail {
std::atomic<int> g_min_level{static_cast<int>(Level::Warn) + 1};
namespace {
std::atomic<Sink> g_sink{nullptr};
}
void dispatch(const Event& event) {
    if (Sink sink = g_sink.load(std::memory_order_acquire)) sink(event);
}
}  // namespace detail

void install_sink(Sink sink, Level min_level) {
    detail::g_sink.store(sink, std::memory_order_release);
    detail::g_min_level.store(
        sink ? static_cast<int>(min_level) : static_cast<int>(Level::Warn) + 1,
        std::memory_order_relaxed);
}

}  // namespace corvane::h2::events

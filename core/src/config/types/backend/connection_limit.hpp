#pragma once
// A backend's `connection_limit` table (a switched limit on concurrent
// connections with a waiting queue, and what happens on overflow) with its
// `waiting_page` table (the page shown to waiting clients).
#include <cstdint>
#include <optional>
#include <string>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

// "return503" and "return_503" name the same value; "return_503" is written.
enum class OverflowAction : uint8_t { ServeStale, Return503, ServeWaitingPage };
const EnumSpec<OverflowAction>& enum_spec(OverflowAction);

enum class StaleFallback : uint8_t { ServeWaitingPage, Return503 };
const EnumSpec<StaleFallback>& enum_spec(StaleFallback);

struct WaitingPageConfig {
    uint32_t retry_after = 3;
    std::optional<std::string> message;
    std::optional<std::string> title;
    std::optional<std::string> template_path;  // held as text, never opened here
    bool show_logo = true;
    bool show_spinner = true;

    static const Record<WaitingPageConfig>& record();
};

struct ConnectionLimitConfig {
    bool enabled = false;
    uint32_t max_connections = 50;
    uint32_t queue_size = 500;
    Duration queue_timeout = Duration::from_secs(10);
    OverflowAction overflow_action = OverflowAction::ServeStale;
    StaleFallback stale_fallback = StaleFallback::ServeWaitingPage;
    WaitingPageConfig waiting_page;

    static const Record<ConnectionLimitConfig>& record();
};

}  // namespace corvane::config

#include "config/types/backend/connection_limit.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<OverflowAction>& enum_spec(OverflowAction) {
    static const EnumSpec<OverflowAction> spec{{
        {OverflowAction::ServeStale, "serve_stale"},
        {OverflowAction::Return503, "return503", {"return_503"}, "return_503"},
        {OverflowAction::ServeWaitingPage, "serve_waiting_page"},
    }};
    return spec;
}

const EnumSpec<StaleFallback>& enum_spec(StaleFallback) {
    static const EnumSpec<StaleFallback> spec{{
        {StaleFallback::ServeWaitingPage, "serve_waiting_page"},
        {StaleFallback::Return503, "return503", {"return_503"}, "return_503"},
    }};
    return spec;
}

const Record<WaitingPageConfig>& WaitingPageConfig::record() {
    static const Record<WaitingPageConfig> r =
        Record<WaitingPageConfig>("WaitingPageConfig")
            .field("retry_after", &WaitingPageConfig::retry_after)
            .field("message", &WaitingPageConfig::message)
            .defaulted()
            .field("title", &WaitingPageConfig::title)
            .defaulted()
            .field("template_path", &WaitingPageConfig::template_path)
            .defaulted()
            .field("show_logo", &WaitingPageConfig::show_logo)
            .field("show_spinner", &WaitingPageConfig::show_spinner);
    return r;
}

const Record<ConnectionLimitConfig>& ConnectionLimitConfig::record() {
    static const Record<ConnectionLimitConfig> r =
        Record<ConnectionLimitConfig>("ConnectionLimitConfig")
            .field("enabled", &ConnectionLimitConfig::enabled)
            .field("max_connections", &ConnectionLimitConfig::max_connections)
            .field("queue_size", &ConnectionLimitConfig::queue_size)
            .field("queue_timeout", &ConnectionLimitConfig::queue_timeout)
            .field("overflow_action", &ConnectionLimitConfig::overflow_action)
            .field("stale_fallback", &ConnectionLimitConfig::stale_fallback)
            .field("waiting_page", &ConnectionLimitConfig::waiting_page);
    return r;
}

}  // namespace corvane::config

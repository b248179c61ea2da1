#include "config/validate/runtime_limits.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "util/unicode_space.hpp"
#include "util/utf8.hpp"

namespace corvane::config {
namespace {

StepResult check_stream_delivery(const StreamDeliveryConfig& stream) {
    if (stream.max_concurrent <= kSemaphoreLimit) return std::nullopt;
    return config_validation(
        "[stream_delivery].max_concurrent = " + std::to_string(stream.max_concurrent) +
        " must not exceed " + std::string(kAsyncRuntimeName) + "'s semaphore limit (" +
        std::to_string(kSemaphoreLimit) + "); use 0 for unlimited streaming.");
}

bool has_unicode_whitespace(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const size_t n = utf8::decode(text, pos, cp);
        if (n != 0 && is_unicode_whitespace(cp)) return true;
        pos += n == 0 ? 1 : n;
    }
    return false;
}

// The reason a backend's circuit breaker can never work, if any.
const char* circuit_breaker_fault(const CircuitBreakerConfig& cb) {
    if (cb.failure_threshold == 0) return "failure_threshold must be at least 1";
    if (cb.failure_window.is_zero()) return "failure_window must be greater than zero";
    if (cb.open_duration.is_zero()) return "open_duration must be greater than zero";
    if (cb.max_open_duration < cb.open_duration)
        return "max_open_duration must not be shorter than open_duration";
    return nullptr;
}

// The reason a backend's health probe can never work, if any.
const char* health_probe_fault(const HealthProbeConfig& probe) {
    if (probe.expected_status.empty()) return "expected_status must list at least one status";
    if (std::ranges::any_of(probe.expected_status, [](uint16_t s) { return s < 100 || s > 599; }))
        return "expected_status entries must be HTTP statuses (100 to 599)";
    if (probe.host && (probe.host->empty() || has_unicode_whitespace(*probe.host)))
        return "host must be a host name without whitespace";
    return nullptr;
}

// Checked whatever the discovery method, and whether or not the breaker or
// probe is in use: the proxy builds them for every backend.
StepResult check_backend(const std::string& label, const BackendConfig& backend) {
    const std::string prefix = "backend '" + label + "': ";
    if (backend.discovery.refresh_interval.is_zero())
        return config_validation(
            prefix +
            "discovery.refresh_interval must be greater than zero                      "
            "(a zero interval cannot be scheduled)");
    if (backend.discovery.dns_timeout.is_zero())
        return config_validation(prefix + "discovery.dns_timeout must be greater than zero");
    if (const char* reason = circuit_breaker_fault(backend.circuit_breaker))
        return config_validation(prefix + "[backends.circuit_breaker] " + reason);
    if (const char* reason = health_probe_fault(backend.health_probe))
        return config_validation(prefix + "[backends.health_probe] " + reason);
    return std::nullopt;
}

StepResult check_backends(const Config& config) {
    for (const BackendConfig& backend : config.backends) {
        if (StepResult failure = check_backend(backend.name, backend)) return failure;
    }
    for (const SiteConfig& site : config.sites) {
        for (const BackendConfig& backend : site.backends) {
            if (StepResult failure = check_backend(site.site.name + ":" + backend.name, backend))
                return failure;
        }
    }
    return std::nullopt;
}

StepResult check_listeners(const std::vector<ListenerConfig>& listeners) {
    const Http2Config defaults;
    for (size_t i = 0; i < listeners.size(); ++i) {
        const Http2Config& h2 = listeners[i].http2;
        // A size equal to its default counts as not configured.
        if (h2.adaptive_window &&
            (h2.initial_stream_window_size != defaults.initial_stream_window_size ||
             h2.initial_connection_window_size != defaults.initial_connection_window_size)) {
            events::emit(events::Level::Info, kValidationTarget,
                         "http2.initial_stream_window_size / initial_connection_window_size are "
                         "configured, so they "
                         "are applied and adaptive flow control is off for this listener; remove "
                         "both sizes to get "
                         "adaptive sizing.",
                         {{"listener", std::to_string(i)}});
        }
        if (h2.max_frame_size < 16'384 || h2.max_frame_size > 16'777'215) {
            return config_validation(
                "server.listeners[" + std::to_string(i) +
                "].http2.max_frame_size = " + std::to_string(h2.max_frame_size) +
                " is outside the                      range HTTP/2 allows (16384 to 16777215)");
        }
    }
    return std::nullopt;
}

StepResult check_persistence(const std::optional<PersistenceConfig>& persistence) {
    if (!persistence) return std::nullopt;
    if (persistence->redis.batch_size == 0)
        return config_validation("[persistence.redis].batch_size must be at least 1");
    if (!persistence->enabled) return std::nullopt;
    // All three, whichever strategy is chosen.
    const std::pair<const char*, Duration> intervals[] = {
        {"hot_pages", persistence->hot_pages.interval},
        {"working_set", persistence->working_set.interval},
        {"tiered", persistence->tiered.interval},
    };
    for (const auto& [table, interval] : intervals) {
        if (interval.is_zero())
            return config_validation(
                render_template("[persistence.{}].interval must be greater than zero (a zero "
                                "interval makes the snapshot task spin)",
                                {table}));
    }
    return std::nullopt;
}

// Only the top-level directors: a request no rule routes goes to "default".
void notice_missing_default_director(const std::vector<DirectorConfig>& directors) {
    if (directors.empty()) return;
    if (std::ranges::any_of(directors, [](const DirectorConfig& d) { return d.name == "default"; }))
        return;
    std::string names = "[";
    for (size_t i = 0; i < directors.size(); ++i)
        names += (i ? ", " : "") + quote_debug(directors[i].name);
    names += "]";
    log_validation_warning(
        "[[directors]] is configured but none is named \"default\": a request that no rule routes "
        "to a director or "
        "backend is answered 502. Name one director \"default\".",
        {{"directors", names}});
}

// The durations that become clock deadlines, in the order they are checked.
std::vector<std::pair<std::string, Duration>> ceiling_list(const Config& config) {
    const CacheConfig& cache = config.cache;
    // The deprecated `[cache.hit_for_pass]` wins when present.
    const RefreshNegativeCacheConfig& negative_refresh =
        cache.hit_for_pass ? *cache.hit_for_pass : cache.refresh_negative_cache;
    const TimeoutConfig& t = config.server.timeouts;
    std::vector<std::pair<std::string, Duration>> list = {
        {"[cache].grace_period", cache.grace_period},
        {"[cache].emergency_retention", cache.emergency_retention},
        {"[cache.coalesce].timeout", cache.coalesce.timeout},
        {"[cache.negative].ttl", cache.negative.ttl},
        {"[cache.stale_if_error].max_stale_age", cache.stale_if_error.max_stale_age},
        {"[cache.refresh_negative_cache].redirect_ttl", negative_refresh.redirect_ttl},
        {"[cache.refresh_negative_cache].error_ttl", negative_refresh.error_ttl},
        {"[cache.bot_ttl].default_ttl", cache.bot_ttl.default_ttl},
        {"[cache.reflect].auto_disable_after", cache.reflect.auto_disable_after},
        {"[server.timeouts].connect", t.connect},
        {"[server.timeouts].header_read", t.header_read},
        {"[server.timeouts].body_read", t.body_read},
        {"[server.timeouts].idle_keepalive", t.idle_keepalive},
        {"[server.timeouts].idle_timeout", t.idle_timeout},
        {"[server.timeouts].backend_connect", t.backend_connect},
        {"[server.timeouts].backend_first_byte", t.backend_first_byte},
        {"[server.timeouts].backend_between_bytes", t.backend_between_bytes},
        {"[server.timeouts].backend_total_body", t.backend_total_body},
        {"[server.timeouts].graceful_shutdown", t.graceful_shutdown},
        {"[server.timeouts].tls_handshake", t.tls_handshake},
        {"[esi].fragment_fallback_grace", config.esi.fragment_fallback_grace},
        {"[refresh].request_timeout", config.refresh.request_timeout},
        {"[ttl].default", config.ttl.default_ttl},
        {"[ttl].max", config.ttl.max_ttl},
    };
    if (t.max_connection_age)
        list.emplace_back("[server.timeouts].max_connection_age", *t.max_connection_age);
    const auto& rules = cache.bot_ttl.rules;
    for (size_t i = 0; i < rules.size(); ++i)
        list.emplace_back("[[cache.bot_ttl.rules]][" + std::to_string(i) + "].ttl", rules[i].ttl);
    return list;
}

bool beyond_ceiling(Duration d) {
    return d.secs > kDurationCeilingSecs || (d.secs == kDurationCeilingSecs && d.nanos != 0);
}

StepResult check_duration_ceilings(const Config& config) {
    for (const auto& [label, duration] : ceiling_list(config)) {
        if (!beyond_ceiling(duration)) continue;
        return config_validation(
            label + " = " + format_duration(duration) +
            " exceeds the supported duration ceiling of 10y (315576000s, inclusive). Use a value "
            "at or below 10y; this bound prevents unrepresentable runtime clock deadlines.");
    }
    return std::nullopt;
}

}  // namespace

StepResult check_runtime_limits(const Config& config, const CheckContext&) {
    if (StepResult failure = check_stream_delivery(config.stream_delivery)) return failure;
    if (StepResult failure = check_backends(config)) return failure;
    if (StepResult failure = check_listeners(config.server.listeners)) return failure;
    if (StepResult failure = check_persistence(config.persistence)) return failure;
    notice_missing_default_director(config.directors);
    if (config.cache.ban_lurker.scan_interval.is_zero()) {
        return config_validation(
            "[cache.ban_lurker].scan_interval must be greater than zero (a zero                    "
            "   "
            "interval makes the lurker spin)");
    }
    if (config.refresh.enabled && config.refresh.max_queue_size == 0) {
        return config_validation(
            "[refresh].max_queue_size = 0 cannot be constructed: the refresh queue is a bounded "
            "channel and a "
            "zero-capacity channel aborts the process at start. Use at least 1, or disable "
            "background refresh with "
            "[refresh].enabled = false (default 5000).");
    }
    return check_duration_ceilings(config);
}

}  // namespace corvane::config

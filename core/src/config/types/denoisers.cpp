#include "config/types/denoisers.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<DenoiserMode>& enum_spec(DenoiserMode) {
    static const EnumSpec<DenoiserMode> spec{{
        {DenoiserMode::Learn, "learn", {}},
        {DenoiserMode::Shadow, "shadow", {}},
        {DenoiserMode::Enforce, "enforce", {}},
    }};
    return spec;
}

const EnumSpec<DenoiserAction>& enum_spec(DenoiserAction) {
    static const EnumSpec<DenoiserAction> spec{{
        {DenoiserAction::Cached404, "cached404", {}},
        {DenoiserAction::Block, "block", {}},
        {DenoiserAction::RateLimit, "rate_limit", {}},
    }};
    return spec;
}

const EnumSpec<NoiseScope>& enum_spec(NoiseScope) {
    static const EnumSpec<NoiseScope> spec{{
        {NoiseScope::Path, "path", {}},
        {NoiseScope::Prefix, "prefix", {}},
    }};
    return spec;
}

const Record<PathDenoiserConfig>& PathDenoiserConfig::record() {
    using R = PathDenoiserConfig;
    static const Record<R> r =
        Record<R>("PathDenoiserConfig")
            .field("enabled", &R::enabled)
            .field("mode", &R::mode)
            .field("confidence_threshold", &R::confidence_threshold)
            .field("zone_ttl", &R::zone_ttl)
            .field("state_file", &R::state_file)
            .field("max_zones", &R::max_zones, codecs::usize)
            .field("max_paths_per_zone", &R::max_paths_per_zone, codecs::usize)
            .field("path_depth", &R::path_depth)
            .field("action", &R::action)
            .field("response_status", &R::response_status)
            .field("dead_status_codes", &R::dead_status_codes)
            .field("ignore_status_codes", &R::ignore_status_codes)
            .field("exclude_prefixes", &R::exclude_prefixes)
            .field("save_interval", &R::save_interval)
            .field("debug_header", &R::debug_header)
            .field("min_dead_rate", &R::min_dead_rate)
            .field("dead_zone_probe_rate", &R::dead_zone_probe_rate)
            .field("cold_start_probe_rate", &R::cold_start_probe_rate)
            .field("enforce_min_dead_responses", &R::enforce_min_dead_responses)
            .field("enforce_min_spread_secs", &R::enforce_min_spread_secs);
    return r;
}

const Record<QueryDenoiserConfig>& QueryDenoiserConfig::record() {
    using R = QueryDenoiserConfig;
    static const Record<R> r =
        Record<R>("QueryDenoiserConfig")
            .field("enabled", &R::enabled)
            .field("mode", &R::mode)
            .field("confidence_threshold", &R::confidence_threshold)
            .field("min_distinct_clients", &R::min_distinct_clients)
            .field("noise_scope", &R::noise_scope)
            .field("require_variance_for_noise", &R::require_variance_for_noise)
            .field("state_file", &R::state_file)
            .field("max_scopes", &R::max_scopes, codecs::usize)
            .field("max_params_per_scope", &R::max_params_per_scope, codecs::usize)
            .field("path_depth", &R::path_depth)
            .field("default_noise", &R::default_noise)
            .field("default_signal", &R::default_signal)
            .field("save_interval", &R::save_interval)
            .field("classification_ttl", &R::classification_ttl)
            .field("debug_header", &R::debug_header)
            .field("fingerprint_normalize", &R::fingerprint_normalize)
            .field("fingerprint_strip_builtin", &R::fingerprint_strip_builtin)
            .field("fingerprint_strip_patterns", &R::fingerprint_strip_patterns)
            .field("fingerprint_max_body_bytes", &R::fingerprint_max_body_bytes, codecs::usize);
    return r;
}

}  // namespace corvane::config

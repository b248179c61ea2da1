#pragma once
// The `[path_denoiser]` and `[query_denoiser]` tables. Intervals and
// lifetimes are plain whole numbers (no unit is fixed), rates are fractions
// that the checker bounds, and patterns are compiled by the checker.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

// The operating mode both denoisers share.
enum class DenoiserMode : uint8_t { Learn, Shadow, Enforce };
const EnumSpec<DenoiserMode>& enum_spec(DenoiserMode);

// What the path denoiser does with a request to a dead zone. The proxy
// limits nothing with `RateLimit`; the checker refuses it.
enum class DenoiserAction : uint8_t { Cached404, Block, RateLimit };
const EnumSpec<DenoiserAction>& enum_spec(DenoiserAction);

enum class NoiseScope : uint8_t { Path, Prefix };
const EnumSpec<NoiseScope>& enum_spec(NoiseScope);

struct PathDenoiserConfig {
    bool enabled = false;
    DenoiserMode mode = DenoiserMode::Shadow;
    uint8_t confidence_threshold = 5;
    uint64_t zone_ttl = 3600;
    std::filesystem::path state_file = "/var/lib/corvane/path_denoiser_state.toml";
    uint64_t max_zones = 2048;
    uint64_t max_paths_per_zone = 64;
    uint8_t path_depth = 1;
    DenoiserAction action = DenoiserAction::Cached404;
    uint16_t response_status = 404;
    std::vector<uint16_t> dead_status_codes{404};
    std::vector<uint16_t> ignore_status_codes{500, 502, 503, 504};
    std::vector<std::string> exclude_prefixes;
    uint64_t save_interval = 300;
    bool debug_header = false;
    uint8_t min_dead_rate = 90;  // a whole number, not a fraction like the rates below
    double dead_zone_probe_rate = 0.01;
    double cold_start_probe_rate = 0.25;
    uint32_t enforce_min_dead_responses = 0;
    uint64_t enforce_min_spread_secs = 0;

    bool operator==(const PathDenoiserConfig&) const = default;
    static const Record<PathDenoiserConfig>& record();
};

struct QueryDenoiserConfig {
    bool enabled = false;
    DenoiserMode mode = DenoiserMode::Shadow;
    uint8_t confidence_threshold = 3;
    uint8_t min_distinct_clients = 3;
    NoiseScope noise_scope = NoiseScope::Path;
    bool require_variance_for_noise = true;
    std::filesystem::path state_file = "/var/lib/corvane/query_denoiser_state.toml";
    uint64_t max_scopes = 4096;
    uint64_t max_params_per_scope = 32;
    uint8_t path_depth = 1;
    std::vector<std::string> default_noise;
    std::vector<std::string> default_signal{
        "p",      "page", "offset", "limit",  "sort",     "order", "orderby", "q",     "query",
        "search", "s",    "lang",   "locale", "currency", "after", "before",  "first", "last"};
    uint64_t save_interval = 300;
    uint64_t classification_ttl = 86400;
    bool debug_header = false;
    bool fingerprint_normalize = true;
    std::vector<std::string> fingerprint_strip_builtin;
    std::vector<std::string> fingerprint_strip_patterns;
    uint64_t fingerprint_max_body_bytes = 4194304;

    bool operator==(const QueryDenoiserConfig&) const = default;
    static const Record<QueryDenoiserConfig>& record();
};

}  // namespace corvane::config

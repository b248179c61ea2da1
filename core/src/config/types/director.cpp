#include "config/types/director.hpp"

#include "config/engine/record.hpp"
#include "config/engine/union_codecs.hpp"

namespace corvane::config {
namespace {

// In the order of the alternatives of DirectorStrategy and HashKey.
constexpr std::string_view kStrategyNames[] = {"round_robin", "random", "hash", "fallback"};
constexpr std::string_view kHashKeyNames[] = {"client_ip", "header", "cookie", "url"};

}  // namespace

std::string_view variant_name(const DirectorStrategy& strategy) {
    return kStrategyNames[strategy.index()];
}

std::string_view variant_name(const HashKey& key) { return kHashKeyNames[key.index()]; }

// The data of the `hash` variant. JSON ignores members other than `key`; a
// TOML table naming others is refused by the struct-variant rule of the
// tagged-union codec.
const Record<HashStrategy>& HashStrategy::record() {
    static const Record<HashStrategy> r =
        Record<HashStrategy>("Hash")
            .field("key", &HashStrategy::key, tagged<HashKey>("HashKey", kHashKeyNames))
            .required()
            .ignore_unknown_keys();
    return r;
}

const Record<DirectorConfig>& DirectorConfig::record() {
    static const Record<DirectorConfig> r =
        Record<DirectorConfig>("DirectorConfig")
            .field("name", &DirectorConfig::name)
            .required()
            .field("backends", &DirectorConfig::backends)
            .required()
            .field("strategy", &DirectorConfig::strategy,
                   tagged<DirectorStrategy>("DirectorStrategy", kStrategyNames));
    return r;
}

}  // namespace corvane::config

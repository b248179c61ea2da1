#include "config/types/launch/warming.hpp"

#include "config/engine/record.hpp"
#include "util/version.hpp"

namespace corvane::config {

std::string default_warming_user_agent() { return "Corvane-Warmer/" + std::string(kVersion); }

const Record<WarmingConfig>& WarmingConfig::record() {
    static const Record<WarmingConfig> r =
        Record<WarmingConfig>("WarmingConfig")
            .field("concurrency", &WarmingConfig::concurrency, codecs::usize)
            .field("rate_limit", &WarmingConfig::rate_limit)
            .field("timeout", &WarmingConfig::timeout)
            .field("retry_failed", &WarmingConfig::retry_failed)
            .field("max_retries", &WarmingConfig::max_retries)
            .field("retry_delay", &WarmingConfig::retry_delay)
            .field("encodings", &WarmingConfig::encodings)
            .field("user_agent", &WarmingConfig::user_agent);
    return r;
}

}  // namespace corvane::config

#include "config/validate/ttl_checks.hpp"

#include "config/engine/float_text.hpp"
#include "config/types/config.hpp"

namespace corvane::config {
namespace {

StepResult check_jitter(double jitter, std::string_view label) {
    // Written so that NaN fails too: every comparison with it is false.
    if (jitter >= 0.0 && jitter <= 0.5) return std::nullopt;
    return config_validation(std::string(label) + " max_jitter must be between 0.0 and 0.5, got " +
                             shortest_float_text(jitter));
}

}  // namespace

StepResult check_ttl_range(const Config& config, const CheckContext&) {
    if (config.ttl.default_ttl > config.ttl.max_ttl)
        return config_validation("TTL default cannot exceed max");
    return std::nullopt;
}

StepResult check_ttl_jitter(const Config& config, const CheckContext&) {
    if (StepResult failure = check_jitter(config.ttl.max_jitter, "[ttl]")) return failure;
    for (size_t i = 0; i < config.sites.size(); ++i) {
        const auto& ttl = config.sites[i].ttl;
        if (!ttl) continue;
        if (StepResult failure =
                check_jitter(ttl->max_jitter, "[[sites]][" + std::to_string(i) + "].ttl"))
            return failure;
    }
    return std::nullopt;
}

}  // namespace corvane::config

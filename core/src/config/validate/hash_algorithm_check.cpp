#include "config/validate/hash_algorithm_check.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/types/config.hpp"

namespace corvane::config {
namespace {

bool non_cryptographic(HashAlgorithm algorithm) {
    return algorithm == HashAlgorithm::XxHash3 || algorithm == HashAlgorithm::Md5;
}

}  // namespace

std::optional<std::string> hash_algorithm_refusal(bool i_understand_collisions,
                                                  HashAlgorithm algorithm) {
    if (!non_cryptographic(algorithm) || i_understand_collisions) return std::nullopt;
    return "cache.key.hash_algorithm = \"" + std::string(enum_spec(algorithm).name_of(algorithm)) +
           "\" is non-cryptographic and vulnerable to crafted-URL collisions (cache poisoning). "
           "Use \"sha256\" "
           "(default) for any deployment that serves untrusted clients, runs multi-tenant traffic, "
           "or is reachable "
           "from the public internet. If you are operating a trusted, internal, single-tenant "
           "cache and have "
           "explicitly accepted the collision risk, set `cache.key.i_understand_collisions = "
           "true`.";
}

StepResult check_cache_key_hash_algorithm(const Config& config, const CheckContext&) {
    const CacheKeyConfig& key = config.cache.key;
    if (std::optional<std::string> refusal =
            hash_algorithm_refusal(key.i_understand_collisions, key.hash_algorithm))
        return config_validation(*refusal);
    if (non_cryptographic(key.hash_algorithm)) {
        log_validation_warning(
            "cache.key.hash_algorithm is non-cryptographic — collision-based cache poisoning is "
            "possible. This was "
            "explicitly acknowledged via `i_understand_collisions = true`. Do NOT use this "
            "configuration on "
            "public-facing or multi-tenant deployments.",
            {{"algorithm", std::string(diagnostic_name(key.hash_algorithm))}});
    } else if (key.hash_algorithm == HashAlgorithm::None) {
        log_validation_warning(
            "cache.key.hash_algorithm = \"none\" is deprecated and falls back to SHA-256 "
            "internally. Update your "
            "config to set `hash_algorithm = \"sha256\"` explicitly.");
    }
    return std::nullopt;
}

}  // namespace corvane::config

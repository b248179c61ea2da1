#pragma once
// The cache key's digest: a non-cryptographic algorithm needs the operator's
// acknowledgement of the collision risk. Step 14 of the validator judges the
// top-level `[cache.key]`; the per-site run uses only the refusal.
#include <optional>
#include <string>

#include "config/types/cache/hash_algorithm.hpp"
#include "config/validate/step.hpp"

namespace corvane::config {

// The refusal of xxhash3 or md5 without `i_understand_collisions`; nothing
// for every other choice.
std::optional<std::string> hash_algorithm_refusal(bool i_understand_collisions,
                                                  HashAlgorithm algorithm);

// Step 14: the refusal, else a warning for an acknowledged non-cryptographic
// algorithm (field `algorithm`) or for the deprecated "none".
StepResult check_cache_key_hash_algorithm(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config

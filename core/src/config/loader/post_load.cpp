#include "config/loader/post_load.hpp"

#include "config/types/config.hpp"

namespace corvane::config {

// Pattern compilation, known hosts, emergency retention and host aliases act
// on the cache and site tables; they join here with those tables.
std::optional<ConfigError> apply_post_load_steps(Config&) { return std::nullopt; }

}  // namespace corvane::config

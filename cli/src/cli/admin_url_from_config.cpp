#include "cli/admin_url_from_config.hpp"

namespace corvane::cli {

// The configuration loader is not part of this build yet: no file loads.
std::optional<std::string> admin_url_from_config(const std::string&) { return std::nullopt; }

}  // namespace corvane::cli

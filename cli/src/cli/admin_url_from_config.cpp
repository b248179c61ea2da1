#include "cli/admin_url_from_config.hpp"

#include "config/loader/load_config.hpp"
#include "config/types/admin.hpp"

namespace corvane::cli {

std::optional<std::string> admin_url_from_config(const std::string& path) {
    // Only a hint for the admin URL: any failure, an internal one included,
    // leaves the choice to the flag, the environment and the default.
    try {
        auto loaded = config::load_config(path, /*validate=*/false);
        if (!loaded) return std::nullopt;
        return config::admin_url_from(loaded->admin);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace corvane::cli

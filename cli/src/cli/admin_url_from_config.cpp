#include "cli/admin_url_from_config.hpp"

#include "base/kept_load.hpp"
#include "config/types/admin.hpp"

namespace corvane::cli {

std::optional<std::string> admin_url_from_config(const std::string& path) {
    // Only a hint for the admin URL: any failure, an internal one included,
    // leaves the choice to the flag, the environment and the default. The
    // reading is kept for a configuration command to finish.
    try {
        const config::Config* loaded = read_and_keep(path);
        if (!loaded) return std::nullopt;
        return config::admin_url_from(loaded->admin);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace corvane::cli

#include "cli/admin_url_from_config.hpp"

#include "config/loader/load_config.hpp"
#include "config/types/admin.hpp"

namespace corvane::cli {

std::optional<std::string> admin_url_from_config(const std::string& path) {
    auto loaded = config::load_config(path, /*validate=*/false);
    if (!loaded) return std::nullopt;
    return config::admin_url_from(loaded->admin);
}

}  // namespace corvane::cli

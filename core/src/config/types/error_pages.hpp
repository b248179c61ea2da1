#pragma once
// The `[error_pages]` table: the proxy's own error pages, with a page file
// per status code.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct ErrorPagesConfig {
    bool enabled = true;
    std::map<uint16_t, std::filesystem::path>
        custom_pages;  // written in ascending order of the status
    bool enable_json_errors = true;
    bool show_backend_status = false;
    std::string brand_name = "Corvane";
    std::optional<std::string> support_url;

    bool operator==(const ErrorPagesConfig&) const = default;
    static const Record<ErrorPagesConfig>& record();
};

}  // namespace corvane::config

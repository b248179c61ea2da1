#pragma once
// `[launch.maintenance]`: the page served while launch mode keeps the site
// behind it. The table holds the page settings and, beside them, the keys of
// the page source that `type` names; keys that neither uses are ignored.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// The page body itself.
struct MaintenanceInline {
    std::string content;
    static const Record<MaintenanceInline>& record();
    friend bool operator==(const MaintenanceInline&, const MaintenanceInline&) = default;
};

// A file that holds the page.
struct MaintenanceFile {
    std::filesystem::path path;
    static const Record<MaintenanceFile>& record();
    friend bool operator==(const MaintenanceFile&, const MaintenanceFile&) = default;
};

// An address the page is fetched from.
struct MaintenanceUrl {
    std::string url;
    static const Record<MaintenanceUrl>& record();
    friend bool operator==(const MaintenanceUrl&, const MaintenanceUrl&) = default;
};

// A request path on one of the configured backends.
struct MaintenanceBackend {
    std::string backend;
    std::string path;
    static const Record<MaintenanceBackend>& record();
    friend bool operator==(const MaintenanceBackend&, const MaintenanceBackend&) = default;
};

// The built-in page, filled with these texts.
struct MaintenanceTemplate {
    std::string title = "We'll be right back";
    std::string message = "We're updating our site. Please check back shortly.";
    std::string background_color = "#1a1a2e";
    std::string text_color = "#ffffff";
    std::optional<std::string> logo_url;
    static const Record<MaintenanceTemplate>& record();
    friend bool operator==(const MaintenanceTemplate&, const MaintenanceTemplate&) = default;
};

// Named by `type`: "inline", "file", "url", "backend" or "template".
using MaintenanceSource = std::variant<MaintenanceInline, MaintenanceFile, MaintenanceUrl,
                                       MaintenanceBackend, MaintenanceTemplate>;

struct MaintenanceConfig {
    MaintenanceSource source = MaintenanceTemplate{};
    uint16_t status_code = 503;
    uint32_t retry_after = 300;  // whole seconds
    std::string robots_tag = "noindex, nofollow";
    std::string cache_control = "no-store, no-cache, must-revalidate";
    std::string content_type = "text/html; charset=utf-8";
    bool auto_refresh = false;
    uint32_t refresh_interval = 30;

    static const Record<MaintenanceConfig>& record();
    friend bool operator==(const MaintenanceConfig&, const MaintenanceConfig&) = default;
};

}  // namespace corvane::config

#include "config/validate/launch_maintenance.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "util/ascii_case.hpp"
#include "util/http_token.hpp"

namespace corvane::config {
namespace {

// Headers the proxy writes or strips itself; a configured value would break
// the framing of the response.
constexpr std::array<std::string_view, 8> kManagedHeaders = {
    "connection", "keep-alive",        "proxy-connection", "te",
    "trailer",    "transfer-encoding", "upgrade",          "content-length",
};

bool managed_header(std::string_view name) {
    return std::ranges::any_of(
        kManagedHeaders, [&](std::string_view h) { return ascii::equal_ignoring_case(name, h); });
}

ConfigError maintenance_failure(std::string_view reason) {
    return config_validation(
        "[launch.maintenance]: " +
        MaintenanceError::make(MaintenanceErrorKind::InvalidConfig, {reason}).display());
}

ConfigError shadowed(std::string_view key) {
    return config_validation(
        render_template("[launch.response].{} is shadowed; move this value to "
                        "[launch.maintenance].{}. Only custom_headers is "
                        "supported in [launch.response].",
                        {key, key}));
}

// The status a maintenance page is sent with must be one that carries a body.
StepResult check_status(uint16_t status) {
    if (status < 100 || status > 999)
        return maintenance_failure("status_code is not an HTTP status code");
    if (status < 200 || status == 204 || status == 205 || status == 304)
        return maintenance_failure("status_code must permit a maintenance response body");
    return std::nullopt;
}

StepResult check_custom_headers(const LaunchResponseConfig& response) {
    const std::string prefix = "[launch.response].custom_headers: ";
    for (const auto& [name, value] : response.custom_headers) {
        if (!is_http_token(name))
            return config_validation(prefix + "invalid name " + quote_debug(name) +
                                     ": invalid HTTP header name");
        if (!is_field_value_text(value))
            return config_validation(prefix + "invalid value for " + quote_debug(name) +
                                     ": failed to parse header value");
        if (managed_header(name))
            return config_validation(prefix + quote_debug(name) +
                                     " is a transport/framing header managed by the proxy");
    }
    return std::nullopt;
}

}  // namespace

StepResult check_launch_maintenance(const Config& config, const CheckContext&) {
    if (!config.launch.enabled) return std::nullopt;
    const MaintenanceConfig& page = config.launch.maintenance;
    if (std::holds_alternative<MaintenanceBackend>(page.source)) {
        return maintenance_failure(
            "type = \"backend\" does not resolve configured backend names; use type = \"url\" with "
            "an explicit "
            "origin URL, or use a file/template source");
    }
    if (StepResult failure = check_status(page.status_code)) return failure;
    const std::pair<std::string_view, const std::string*> page_headers[] = {
        {"robots_tag", &page.robots_tag},
        {"cache_control", &page.cache_control},
        {"content_type", &page.content_type},
    };
    for (const auto& [key, value] : page_headers) {
        if (!is_field_value_text(*value))
            return maintenance_failure(render_template("{} is not a valid header: {}",
                                                       {key, "failed to parse header value"}));
    }

    // Compared with the table's own defaults, so a default written out passes.
    const LaunchResponseConfig& response = config.launch.response;
    const LaunchResponseConfig defaults;
    if (response.status_code != defaults.status_code) return shadowed("status_code");
    if (response.retry_after != defaults.retry_after) return shadowed("retry_after");
    if (response.robots_tag != defaults.robots_tag) return shadowed("robots_tag");
    if (response.cache_control != defaults.cache_control) return shadowed("cache_control");
    return check_custom_headers(response);
}

}  // namespace corvane::config

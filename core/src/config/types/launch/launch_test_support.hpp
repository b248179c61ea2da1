#pragma once
// The default `[launch.maintenance]` lines, shared by the table tests.

namespace corvane::config::testing_support {

inline const char* kMaintenanceDefaultToml = R"(type = "template"
title = "We'll be right back"
message = "We're updating our site. Please check back shortly."
background_color = "#1a1a2e"
text_color = "#ffffff"
status_code = 503
retry_after = 300
robots_tag = "noindex, nofollow"
cache_control = "no-store, no-cache, must-revalidate"
content_type = "text/html; charset=utf-8"
auto_refresh = false
refresh_interval = 30
)";

}  // namespace corvane::config::testing_support

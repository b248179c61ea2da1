#pragma once
// Advisory collectors: findings about settings that are valid but do not do
// what an operator may expect. A collector never fails; it returns its
// findings (one text each) in a fixed order, possibly none. The validator
// logs them after a successful check run and `config.check` prints most of
// them again in groups.
#include <string>
#include <vector>

namespace corvane::config {

struct Config;

using Findings = std::vector<std::string>;

Findings collect_normalize_array_exclude_warnings(const Config& config);
Findings collect_bot_ttl_retention_warnings(const Config& config);
Findings collect_persistence_recovery_warnings(const Config& config);
Findings collect_cache_tag_capacity_warnings(const Config& config);
Findings collect_operator_warnings(const Config& config);
Findings collect_cookie_spelling_warnings(const Config& config);
Findings collect_duplicate_site_warnings(const Config& config);
// `[tls]` settings that do not do what their names say, and 0-RTT listeners.
Findings collect_tls_warnings(const Config& config);

// Logs a warning for each site backend that skips TLS verification with the
// escape hatch (top-level ones are warned about by their own step); returns
// nothing.
void collect_insecure_backend_tls_warnings(const Config& config);

}  // namespace corvane::config

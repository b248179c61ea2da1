#pragma once
// Advisory collectors: findings about settings that are valid but do not do
// what an operator may expect. A collector never fails; it returns its
// findings (one text each) in a fixed order, possibly none. The advisory
// phase turns them into `Finding` values.
#include <string>
#include <vector>

#include "config/validate/finding.hpp"
#include "util/env_lookup.hpp"

namespace corvane::config {

struct Config;

using FindingTexts = std::vector<std::string>;

FindingTexts collect_normalize_array_exclude_warnings(const Config& config);
FindingTexts collect_bot_ttl_retention_warnings(const Config& config);
FindingTexts collect_persistence_recovery_warnings(const Config& config);
FindingTexts collect_cache_tag_capacity_warnings(const Config& config);
FindingTexts collect_operator_warnings(const Config& config);
FindingTexts collect_cookie_spelling_warnings(const Config& config);
FindingTexts collect_duplicate_site_warnings(const Config& config);
// `[tls]` settings that do not do what their names say, and 0-RTT listeners.
FindingTexts collect_tls_warnings(const Config& config);

// A finding for each site backend that skips TLS verification with the
// escape hatch or its acknowledgement (top-level ones are warned about by
// their own step), with its site's label and the backend, env_gate and
// config_ack fields.
Findings collect_insecure_backend_tls_warnings(const Config& config, const EnvLookup& env);

}  // namespace corvane::config

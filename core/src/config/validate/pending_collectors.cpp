// Collectors whose tables are not checked by this build yet: each returns no
// finding until its body is written in a file of its own.
#include "config/validate/collectors.hpp"

namespace corvane::config {

Findings collect_normalize_array_exclude_warnings(const Config&) { return {}; }
Findings collect_bot_ttl_retention_warnings(const Config&) { return {}; }
Findings collect_persistence_recovery_warnings(const Config&) { return {}; }
Findings collect_cache_tag_capacity_warnings(const Config&) { return {}; }
Findings collect_operator_warnings(const Config&) { return {}; }
Findings collect_cookie_spelling_warnings(const Config&) { return {}; }
Findings collect_duplicate_site_warnings(const Config&) { return {}; }

}  // namespace corvane::config

#pragma once
// Step 15 of the validator: every `[[sites]]` entry's own backends,
// directors and cache-key digest. All sites are examined and every problem
// is collected under the site's label; the first collected text fails.
#include <string>
#include <vector>

#include "config/validate/finding.hpp"
#include "config/validate/step.hpp"
#include "util/env_lookup.hpp"

namespace corvane::config {

struct SiteConfig;

// Every problem of every site, in site order, each "{label}: {text}".
// `escape_hatch` allows insecure backend TLS without acknowledgement.
std::vector<std::string> collect_site_problems(const std::vector<SiteConfig>& sites,
                                               bool escape_hatch);

// Step 15: the escape hatch is read once, then the first collected problem
// (if any) fails.
StepResult check_sites(const Config& config, const CheckContext& ctx);

// The insecure-TLS warning of each site backend that skips verification and
// is allowed to (escape hatch read from `env`, or the entry's own
// acknowledgement), at the site's label.
Findings insecure_site_backend_findings(const std::vector<SiteConfig>& sites, const EnvLookup& env);

}  // namespace corvane::config

#pragma once
// `[cache.poisoning]`: the guard against cache poisoning through request
// headers (Vary limits, header allowlist, Host check, stripped headers).
//
// The loader completes the top-level `known_hosts` from the sites' server
// names and copies `host_aliases` into the same cache table's key settings.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// Each call builds a fresh list of the default names.
std::vector<std::string> default_vary_blocked_headers();
std::vector<std::string> default_poisoning_header_allowlist();
std::vector<std::string> default_strip_request_headers();

struct PoisoningGuardConfig {
    bool enabled = true;
    uint64_t vary_max_headers = 5;
    std::vector<std::string> vary_blocked_headers = default_vary_blocked_headers();
    std::vector<std::string> header_allowlist = default_poisoning_header_allowlist();
    bool normalize_header_values = true;
    std::vector<std::string> known_hosts;             // empty: the Host check is inactive
    std::map<std::string, std::string> host_aliases;  // written sorted by name
    bool log_attempts = true;
    std::vector<std::string> strip_request_headers = default_strip_request_headers();
    bool detect_unkeyed_headers = false;

    friend bool operator==(const PoisoningGuardConfig&, const PoisoningGuardConfig&) = default;
    static const Record<PoisoningGuardConfig>& record();
};

}  // namespace corvane::config

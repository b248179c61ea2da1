#pragma once
// Steps 10 and 11 of the validator: the cache-poisoning guard's Host check
// without any known host name, first as a warning, then as a refusal when a
// listener is reachable beyond the local host.
#include <cstddef>

#include "config/validate/step.hpp"

namespace corvane::config {

// Target of the Host-check warning.
inline constexpr std::string_view kPoisoningTarget =
    "corvane_core::config::types::cache::poisoning";

// Logs that the Host check is inactive when the guard is on and knows no
// host name.
void warn_inactive_host_check(size_t known_hosts, bool enabled);

// Step 10: the warning for the top-level `[cache.poisoning]`.
StepResult check_poisoning_host_check(const Config& config, const CheckContext& ctx);

// Step 11: refused when the guard is on, knows no host name and a listener is
// not loopback-only (IPv4 127.0.0.0/8 or exactly ::1; a `socket` path does not
// change this).
StepResult check_cache_poisoning_exposure(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config

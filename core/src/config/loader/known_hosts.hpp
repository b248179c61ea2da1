#pragma once
// Completing the top-level `[cache.poisoning].known_hosts` from the sites'
// host names, so that sites already described need not be listed twice.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "config/loader/site_view.hpp"

namespace corvane::config {

struct PoisoningGuardConfig;

// Every site's host names in order (disabled sites too), without the names
// that hold a '*' anywhere, sorted by bytes, exact repeats removed. Names are
// taken as written: letter case, ports, trailing dots and empty names stay.
std::vector<std::string> collect_known_hosts(std::span<const SiteView> sites);

// When the guard is on and its `known_hosts` is empty, stores the collected
// names (if any remain) and logs the DEBUG event with their `count`. A site's
// own guard is never completed.
void populate_known_hosts(PoisoningGuardConfig& guard, std::span<const SiteView> sites);

void log_known_hosts_populated(size_t count);

}  // namespace corvane::config

#pragma once
// The optional `[rate_limit]` table with its `[[rate_limit.rules]]`. The
// proxy has no rate limiter in its request path: a present table is read,
// checked (limits, windows, a match condition per rule, `path_regex`) and
// reported as an inert control.
//
//   if (const auto& rl = config.rate_limit)       // absent when not written
//       for (const RateLimitRule& rule : rl->rules) use(rule.limit, rule.window);
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/net_types.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

// The unit by which requests are counted.
enum class RateLimitKeyType : uint8_t { Ip, Path, IpPath, Global };
const EnumSpec<RateLimitKeyType>& enum_spec(RateLimitKeyType);

// A rule's `match` table: every condition optional (an empty table reads;
// the checks refuse a rule without any condition).
struct RateLimitMatcher {
    std::optional<std::string> path_prefix;
    std::optional<std::string> path_regex;  // compiled only by the checks
    std::optional<std::string> method;
    std::optional<std::vector<std::string>> methods;  // unset differs from []
    std::optional<std::string> header;
    std::optional<std::string> header_value;

    static const Record<RateLimitMatcher>& record();
};

// A rule leaves `burst` and `key_type` unset when it does not give them; the
// table's `default_burst` and `key_type` are not copied in.
struct RateLimitRule {
    std::optional<std::string> name;
    RateLimitMatcher match;
    uint64_t limit = 0;
    Duration window;
    std::optional<uint64_t> burst;
    std::optional<RateLimitKeyType> key_type;

    static const Record<RateLimitRule>& record();
};

struct RateLimitConfig {
    bool enabled = true;
    uint64_t default_limit = 1000;
    Duration default_window = Duration::from_secs(60);
    uint64_t default_burst = 100;
    RateLimitKeyType key_type = RateLimitKeyType::Ip;
    bool include_ip = true;
    bool include_path = false;
    std::vector<std::string> exclude_paths;
    std::vector<IpNetwork> exclude_ips;
    bool add_headers = true;
    std::vector<RateLimitRule> rules;
    Duration cleanup_interval = Duration::from_secs(60);
    bool dry_run = false;

    static const Record<RateLimitConfig>& record();
};

}  // namespace corvane::config

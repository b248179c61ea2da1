#pragma once
// Settings that parse but change nothing in the running proxy. Six of them
// look like protections (the inert security controls); a configuration with
// any of those is refused unless `[security].i_understand_inert_controls`
// acknowledges them.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "config/validate/finding.hpp"
#include "config/validate/step.hpp"

namespace corvane::config {

enum class InertSetting : uint8_t {
    RateLimitSectionUnenforced,
    PolicySectionInert,
    ProxiedAuthUnenforced,
    BackendPoolIdleTimeoutsDiffer,
    SrvUseWeightInert,
    ServerConnectTimeoutInert,
    StreamingThresholdInert,
    DetectUnkeyedHeadersInert,
    PreferServerCiphersInert,
    RequireAuthForWildcardUnreachable,
    AllowUnauthenticatedMisleading,
    RequestLogHeaderFlagsInert,
    StreamDeliveryLimitsInert,
    SnapshotAgeInert,
    RequestBodyLoggingInert,
};
inline constexpr size_t kInertSettingCount = 15;

std::string_view inert_setting_name(InertSetting s);     // the variant name
std::string_view inert_setting_message(InertSetting s);  // the fixed explanation
bool is_inert_security_control(InertSetting s);          // codes 0, 1, 2, 12, 13, 14

// The inert settings of a configuration, in code order, each at most once.
std::vector<InertSetting> collect_inert_settings(const Config& config);

// (security controls, the others), each in input order.
std::pair<std::vector<InertSetting>, std::vector<InertSetting>> split_inert_security_controls(
    const std::vector<InertSetting>& settings);

// Step 37: refuses unacknowledged inert security controls.
StepResult check_inert_security_controls(const Config& config, const CheckContext& ctx);

// Every inert setting as a finding (an inert security control or another
// inert setting) with the field `finding`, in code order.
Findings inert_setting_findings(const Config& config);

}  // namespace corvane::config

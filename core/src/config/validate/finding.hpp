#pragma once
// One advisory finding of the validator as a value: what kind it is, the
// scope it names first (where there is one), its text and the event fields
// it is logged with. Step 41 logs them; `config.check` prints them in groups.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane::config {

enum class FindingKind : uint8_t {
    NormalizeArrayExclude,
    BotTtlRetention,
    InertSetting,
    InertSecurityControl,
    PersistenceRecovery,
    CacheTagCapacity,
    Operator,
    CookieSpelling,
    DuplicateSite,
    InsecureBackendTls,
    Tls,
};

struct Finding {
    FindingKind kind;
    std::string location;  // the scope label the text starts with ("" when none)
    std::string text;      // what follows the label
    std::vector<std::pair<std::string, std::string>> fields;  // the event fields, in order

    // The text as logged and printed.
    std::string message() const { return location + text; }
};

using Findings = std::vector<Finding>;

// Logs `finding` as a WARN event of the validator with its fields.
void log_finding(const Finding& finding);

}  // namespace corvane::config

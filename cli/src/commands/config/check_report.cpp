#include "commands/config/check_report.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "config/types/config.hpp"

namespace corvane::cli {
namespace {

using config::FindingKind;
using Texts = std::vector<std::string>;

struct Group {
    std::string_view title;  // the heading after its count
    Texts findings;
};

void print_group(std::string& to, std::string_view title, const Texts& findings) {
    if (findings.empty()) return;
    to += "\n" + std::to_string(findings.size()) + " " + std::string(title) + ":\n";
    for (const std::string& f : findings) to += "  - " + f + "\n";
}

// The texts of the findings of `kinds`, in the order they were found.
Texts of_kinds(const config::Findings& findings, std::initializer_list<FindingKind> kinds) {
    Texts out;
    for (const config::Finding& f : findings)
        if (std::find(kinds.begin(), kinds.end(), f.kind) != kinds.end())
            out.push_back(f.message());
    return out;
}

}  // namespace

CheckReport render_check_report(const std::string& path, const config::Config& cfg,
                                const config::Findings& findings) {
    const Texts security = of_kinds(findings, {FindingKind::InertSecurityControl});
    const std::array<Group, 7> groups = {{
        {"configured field(s) parse but do nothing",
         of_kinds(findings, {FindingKind::InertSetting})},
        {"bot-TTL retention shortfall(s)", of_kinds(findings, {FindingKind::BotTtlRetention})},
        {"persistence recovery warning(s)", of_kinds(findings, {FindingKind::PersistenceRecovery})},
        {"cache-tag capacity warning(s)", of_kinds(findings, {FindingKind::CacheTagCapacity})},
        {"cookie spelling warning(s)", of_kinds(findings, {FindingKind::CookieSpelling})},
        {"operator warning(s)", of_kinds(findings, {FindingKind::Operator})},
        {"site or TLS warning(s)",
         of_kinds(findings, {FindingKind::DuplicateSite, FindingKind::Tls})},
    }};
    CheckReport report;
    report.body = "Configuration loads (" + path + "): " + std::to_string(cfg.backends.size()) +
                  " backends, " + std::to_string(cfg.sites.size()) + " sites\n";
    size_t total = 0;
    for (const Group& g : groups) {
        print_group(report.body, g.title, g.findings);
        total += g.findings.size();
    }
    if (!security.empty()) {
        print_group(report.acknowledged,
                    "inert security control(s) acknowledged with "
                    "[security].i_understand_inert_controls — they "
                    "protect nothing",
                    security);
        report.closing = "\nConfiguration loads, with " + std::to_string(total + security.size()) +
                         " finding(s) above (" + std::to_string(security.size()) +
                         " acknowledged inert security control(s)).\n";
    } else if (total == 0) {
        report.closing = "\nConfiguration OK.\n";
    } else {
        report.closing =
            "\nConfiguration loads, with " + std::to_string(total) + " finding(s) above.\n";
    }
    return report;
}

}  // namespace corvane::cli

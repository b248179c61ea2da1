#include "commands/config/check_report.hpp"

#include <array>
#include <vector>

#include "config/types/config.hpp"
#include "config/validate/collectors.hpp"
#include "config/validate/inert_settings.hpp"

namespace corvane::cli {
namespace {

using config::Findings;

struct Group {
    std::string_view title;  // the heading after its count
    Findings findings;
};

void print_group(std::string& to, std::string_view title, const Findings& findings) {
    if (findings.empty()) return;
    to += "\n" + std::to_string(findings.size()) + " " + std::string(title) + ":\n";
    for (const std::string& f : findings) to += "  - " + f + "\n";
}

Findings messages(const std::vector<config::InertSetting>& settings) {
    Findings out;
    for (config::InertSetting s : settings) out.emplace_back(config::inert_setting_message(s));
    return out;
}

Findings joined(Findings a, const Findings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

CheckReport render_check_report(const std::string& path, const config::Config& cfg) {
    auto [security, others] = config::split_inert_security_controls(config::collect_inert_settings(cfg));
    const std::array<Group, 7> groups = {{
        {"configured field(s) parse but do nothing", messages(others)},
        {"bot-TTL retention shortfall(s)", config::collect_bot_ttl_retention_warnings(cfg)},
        {"persistence recovery warning(s)", config::collect_persistence_recovery_warnings(cfg)},
        {"cache-tag capacity warning(s)", config::collect_cache_tag_capacity_warnings(cfg)},
        {"cookie spelling warning(s)", config::collect_cookie_spelling_warnings(cfg)},
        {"operator warning(s)", config::collect_operator_warnings(cfg)},
        {"site or TLS warning(s)",
         joined(config::collect_duplicate_site_warnings(cfg), config::collect_tls_warnings(cfg))},
    }};
    CheckReport report;
    report.body = "Configuration loads (" + path + "): " + std::to_string(cfg.backends.size()) + " backends, " +
                 std::to_string(cfg.sites.size()) + " sites\n";
    size_t total = 0;
    for (const Group& g : groups) {
        print_group(report.body, g.title, g.findings);
        total += g.findings.size();
    }
    if (!security.empty()) {
        print_group(report.acknowledged,
                    "inert security control(s) acknowledged with [security].i_understand_inert_controls — they "
                    "protect nothing",
                    messages(security));
        report.closing = "\nConfiguration loads, with " + std::to_string(total + security.size()) + " finding(s) above (" +
                      std::to_string(security.size()) + " acknowledged inert security control(s)).\n";
    } else if (total == 0) {
        report.closing = "\nConfiguration OK.\n";
    } else {
        report.closing = "\nConfiguration loads, with " + std::to_string(total) + " finding(s) above.\n";
    }
    return report;
}

}  // namespace corvane::cli

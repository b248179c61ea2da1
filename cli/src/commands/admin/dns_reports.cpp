// The table and blocks of `admin dns.list` and the result of `admin dns.refresh`.
#include "base/color.hpp"
#include "base/text.hpp"
#include "commands/admin/report_text.hpp"
#include "commands/admin/reports.hpp"

namespace corvane::cli::admin {

namespace {

std::string dns_block(const DnsBackendEntry& e) {
    std::string out =
        label_line("Backend:", paint(escape_control_chars(e.backend_name), sgr::bold));
    out += label_line("Target:", escape_control_chars(e.hostname) + ":" + std::to_string(e.port));
    if (!e.addresses.empty()) {
        out += "  " + paint("Resolved IPs:", sgr::dim) + "\n";
        for (const std::string& addr : e.addresses) {
            out += "    " + paint("●", sgr::green) + " " + escape_control_chars(addr);
            if (e.primary && *e.primary == addr) out += " " + paint("(primary)", sgr::dim);
            out += "\n";
        }
    }
    if (e.stats) {
        const DnsBackendStats& s = *e.stats;
        out += "  " + paint("Stats:", sgr::dim) + "\n";
        out += "  " + label_line("Resolves:", std::to_string(s.attempts));
        out += "  " + label_line("Successes:", paint(std::to_string(s.successes), sgr::green));
        out += "  " + label_line("Failures:", s.failures == 0
                                                  ? std::string("0")
                                                  : paint(std::to_string(s.failures), sgr::red));
        out += "  " + label_line("Changes:", std::to_string(s.changes));
    }
    out += "\n";
    return out;
}

}  // namespace

std::string format_dns_list(const DnsDiscoveryListResponse& a) {
    std::string out =
        table_head("DNS Discovery Backends",
                   paint(std::to_string(a.count), sgr::bold) + " backends with DNS discovery");
    if (a.backends.empty())
        return out + "  " + paint("No backends configured with DNS discovery", sgr::dim) + "\n\n";
    out += "  " + paint(align_left("BACKEND", 20), sgr::dim) + " " +
           paint(align_left("HOSTNAME", 25), sgr::dim) + " " +
           paint(align_right("METHOD", 10), sgr::dim) + " " +
           paint(align_right("IPS", 10), sgr::dim) + "\n";
    out += "  " + repeat("─", 70) + "\n";
    for (const DnsBackendEntry& e : a.backends) {
        out += "  " + align_left(escape_control_chars(e.backend_name), 20) + " " +
               align_left(truncate_with_ellipsis(escape_control_chars(e.hostname), 23), 25) + " " +
               align_right(escape_control_chars(e.method), 10) + " " +
               align_right(std::to_string(e.addresses.size()), 10) + "\n";
    }
    out += "\n";
    for (const DnsBackendEntry& e : a.backends) out += dns_block(e);
    return out;
}

std::string format_dns_refresh(const DnsRefreshResponse& a) {
    if (!a.success) {
        return paint("ERROR", sgr::bold_red) + " DNS refresh failed: " +
               (a.error ? escape_control_chars(*a.error) : std::string("Unknown error")) + "\n\n";
    }
    std::string out = paint("OK", sgr::bold_green) + " DNS refreshed successfully\n";
    if (!a.addresses.empty()) {
        out += "  " + paint("Addresses:", sgr::dim) + " " + std::to_string(a.addresses.size()) +
               (a.addresses.size() == 1 ? " resolved address:\n" : " resolved addresses:\n");
        for (const std::string& addr : a.addresses)
            out += "    " + escape_control_chars(addr) + "\n";
    }
    out += "\n";
    return out;
}

}  // namespace corvane::cli::admin

// The report of `admin backend.health` and the table of `admin backend.list`.
#include "base/color.hpp"
#include "base/text.hpp"
#include "commands/admin/report_text.hpp"
#include "commands/admin/reports.hpp"

namespace corvane::cli::admin {

std::string format_backend_health(const BackendDetail& d) {
    const std::string rule_light = repeat("─", 50) + "\n";
    auto right12 = [](std::string_view t) { return align_right(t, 12); };
    auto latency = [](double ms) { return fixed(ms, 2, 12) + "ms"; };

    std::string out = "\n" + paint("Backend:", sgr::bold) + " " +
                      paint(escape_control_chars(d.name), sgr::bold) + "\n" + repeat("═", 50) +
                      "\n\n";
    out += bold_line("Connection") + rule_light;
    out += label_line("Address:", escape_control_chars(d.address));
    out += label_line("TLS:", d.tls ? "Yes" : "No");
    out += label_line("Weight:", std::to_string(d.weight));
    out += label_line("Max Connections:", std::to_string(d.max_connections));
    out += "\n" + bold_line("Health") + rule_light;
    out += label_line("Status:", d.healthy ? paint("HEALTHY", sgr::bold_green)
                                           : paint("UNHEALTHY", sgr::bold_red));
    out += "\n" + bold_line("Statistics") + rule_light;
    const BackendStatsDetail& s = d.stats;
    out += label_line("Requests:", right12(std::to_string(s.total_requests)));
    out += label_line("Successful:",
                      paint(right12(std::to_string(s.successful_requests)), sgr::green));
    out += label_line("Failed:", s.failed_requests == 0
                                     ? right12("0")
                                     : paint(right12(std::to_string(s.failed_requests)), sgr::red));
    out += label_line("Error Rate:", fixed(s.error_rate, 2, 11) + "%");
    out += "\n";
    out += label_line("Bytes Sent:", right12(format_bytes(s.bytes_sent)));
    out += label_line("Bytes Rcvd:", right12(format_bytes(s.bytes_received)));
    out += "\n" + bold_line("Latency") + rule_light;
    const BackendLatencyDetail& l = d.latency;
    out += label_line("Average:", latency(l.avg_ms));
    out += label_line("Min:", latency(l.min_ms));
    out += label_line("Max:", latency(l.max_ms));
    out += label_line("p50:", latency(l.p50_ms));
    out += label_line("p95:", latency(l.p95_ms));
    out += label_line("p99:", latency(l.p99_ms));
    out += "\n";
    return out;
}

namespace {

std::string status_cell(bool healthy) {
    return healthy ? paint(align_left("● healthy", 20), sgr::green)
                   : paint(align_left("○ unhealthy", 20), sgr::red);
}

std::string error_cell(uint64_t errors, uint64_t requests) {
    const std::string count = std::to_string(errors);
    if (requests == 0) return align_right(count, 15);
    const double rate = static_cast<double>(errors) / static_cast<double>(requests) * 100.0;
    const std::string with_rate = count + " (" + fixed(rate, 1) + "%)";
    if (rate > 5.0) return paint(align_right(with_rate, 15), sgr::red);
    if (rate > 1.0) return paint(align_right(with_rate, 15), sgr::yellow);
    return align_right(count, 15);
}

}  // namespace

std::string format_backend_table(const BackendListResponse& a) {
    std::string out =
        table_head("Backends", paint(std::to_string(a.total), sgr::bold) + " / " +
                                   paint(std::to_string(a.healthy), sgr::green) + " healthy, " +
                                   paint(std::to_string(a.unhealthy), sgr::red) + " unhealthy");
    out += "  " + paint(align_left("NAME", 15), sgr::dim) + " " +
           paint(align_left("STATUS", 12), sgr::dim) + " " +
           paint(align_right("REQUESTS", 10), sgr::dim) + " " +
           paint(align_right("ERRORS", 10), sgr::dim) + " " +
           paint(align_right("AVG LATENCY", 12), sgr::dim) + "\n";
    out += "  " + repeat("─", 65) + "\n";
    for (const BackendSummary& b : a.backends) {
        out += "  " + align_left(escape_control_chars(b.name), 15) + " " + status_cell(b.healthy) +
               " " + align_right(std::to_string(b.total_requests), 10) + " " +
               error_cell(b.total_errors, b.total_requests) + " " +
               align_right(fixed(b.avg_response_ms, 1) + "ms", 12) + "\n";
    }
    out += "\n";
    return out;
}

}  // namespace corvane::cli::admin

#include "commands/cache_entry/report.hpp"

#include <cstdio>
#include <iostream>

#include "base/color.hpp"
#include "base/text.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

namespace {

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// "{:<20}": padded to 20 characters, never cut.
std::string left20(std::string_view s) {
    const size_t n = utf8::count_chars(s);
    return std::string(s) + (n < 20 ? std::string(20 - n, ' ') : std::string());
}

// The first `limit` bytes of `s`, moved back to a character boundary.
std::string_view cut_at_boundary(std::string_view s, size_t limit) {
    size_t end = std::min(limit, s.size());
    while (end > 0 && end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

class Report {
  public:
    explicit Report(bool color) : color_(color) {}

    std::string paint(std::string_view text, TextStyle style) const {
        return styled(text, style, color_);
    }
    void line(const std::string& s) { out_ += s + "\n"; }
    void row(std::string_view label, const std::string& value) {
        out_ += paint(left20(label), sgr::dim) + " " + value + "\n";
    }
    void section(std::string_view title) {
        out_ += "\n" + paint(title, sgr::bold_cyan) + "\n" + repeat("─", 40) + "\n";
    }
    std::string take() { return std::move(out_); }

  private:
    bool color_;
    std::string out_;
};

}  // namespace

std::string format_duration_secs(uint64_t s) {
    if (s >= 86400)
        return std::to_string(s / 86400) + "d " + std::to_string((s % 86400) / 3600) + "h";
    if (s >= 3600) return std::to_string(s / 3600) + "h " + std::to_string((s % 3600) / 60) + "m";
    if (s >= 60) return std::to_string(s / 60) + "m " + std::to_string(s % 60) + "s";
    return std::to_string(s) + "s";
}

std::string format_lookup_hint(std::string_view host, std::string_view scheme) {
    return "Looked up with host \"" + std::string(host) + "\" and scheme \"" + std::string(scheme) +
           "\". An entry is stored under the Host header and the scheme of the request that "
           "created it, so a "
           "lookup with other values finds nothing even when the URL is cached.\n"
           "If the site is served under another name or over plain HTTP, repeat with --host "
           "<host[:port]> and "
           "--scheme <http|https>, for example:\n"
           "  corvane-cli inspect <url> --host www.example.com --scheme http";
}

std::string format_cache_entry(const CacheEntryResponse& e, std::string_view url,
                               std::string_view host, std::string_view method, bool color) {
    Report r(color);
    const auto esc = [](const std::string& s) { return escape_control_chars(s); };
    r.line("");
    r.line(r.paint("Cache Entry: " + escape_control_chars(method) + " " +
                       escape_control_chars(host) + escape_control_chars(url),
                   sgr::bold));
    r.line(repeat("─", 60));
    if (!e.found) {
        r.line(r.paint("NOT FOUND", sgr::bold_red));
        r.line("");
        r.line("The URL is not currently in the cache.");
        r.line("This could mean:");
        r.line("  - The URL was never requested");
        r.line("  - The entry was evicted or purged");
        r.line("  - The URL is not cacheable (POST, auth, etc.)");
        r.line("");
        return r.take();
    }

    std::string status = "unknown";
    if (e.status) {
        if (*e.status == "fresh")
            status = r.paint("FRESH", sgr::bold_green);
        else if (*e.status == "stale")
            status = r.paint("STALE", sgr::bold_yellow);
        else if (*e.status == "expired")
            status = r.paint("EXPIRED", sgr::bold_red);
        else
            status = esc(*e.status);
    }
    r.row("Status:", status);
    if (e.status_code) {
        const uint16_t c = *e.status_code;
        const auto code = c >= 200 && c <= 299 ? sgr::green : (c >= 400 ? sgr::red : sgr::yellow);
        r.row("HTTP Status:", r.paint(std::to_string(c), code));
    }

    r.section("Timing");
    if (e.age) r.row("Age:", format_duration_secs(*e.age));
    auto remaining = [&](int64_t v, TextStyle code) {
        return v > 0 ? r.paint(format_duration_secs(static_cast<uint64_t>(v)), code)
                     : r.paint("expired", sgr::red);
    };
    if (e.ttl_remaining) r.row("TTL Remaining:", remaining(*e.ttl_remaining, sgr::green));
    if (e.grace_remaining) r.row("Grace Remaining:", remaining(*e.grace_remaining, sgr::yellow));
    if (e.hits) r.row("Hit Count:", std::to_string(*e.hits));

    r.section("Content");
    if (e.content_type) r.row("Content-Type:", esc(*e.content_type));
    if (e.content_length) r.row("Size:", format_bytes(*e.content_length));
    if (e.compressed) {
        if (*e.compressed) {
            const uint64_t original = e.original_size.value_or(0),
                           stored = e.content_length.value_or(0);
            const double saved =
                original > 0
                    ? (1.0 - static_cast<double>(stored) / static_cast<double>(original)) * 100.0
                    : 0.0;
            char pct[512];
            std::snprintf(pct, sizeof pct, "%.1f", saved);
            r.row("Compression:",
                  r.paint(e.compression_algorithm ? esc(*e.compression_algorithm) : "unknown",
                          sgr::green) +
                      " (" + format_bytes(original) + " → " + format_bytes(stored) + ", " + pct +
                      "% saved)");
        } else {
            r.row("Compression:", "none");
        }
    }

    if (e.vary && !e.vary->empty()) {
        r.section("Vary Headers");
        for (const auto& v : *e.vary) r.line("  • " + esc(v));
    }
    if (e.tags && !e.tags->empty()) {
        r.section("Cache Tags");
        for (const auto& t : *e.tags) r.line("  • " + r.paint(esc(t), sgr::yellow));
    }
    if (e.etag || e.last_modified) {
        r.section("Validation");
        if (e.etag) r.row("ETag:", esc(*e.etag));
        if (e.last_modified) r.row("Last-Modified:", esc(*e.last_modified));
    }
    if (e.storage_key) {
        r.section("Internal");
        // Cut on the raw key, then escape what is shown.
        const std::string& k = *e.storage_key;
        const std::string shown =
            k.size() <= 40 ? esc(k) : esc(std::string(cut_at_boundary(k, 40))) + "...";
        r.row("Storage Key:", r.paint(shown, sgr::dim));
    }
    r.line("");
    return r.take();
}

void print_cache_entry(const CacheEntryResponse& entry, std::string_view url, std::string_view host,
                       std::string_view method) {
    std::cout << format_cache_entry(entry, url, host, method, color_enabled()) << std::flush;
}

}  // namespace corvane::cli

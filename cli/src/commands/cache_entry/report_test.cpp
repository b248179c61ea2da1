#include "commands/cache_entry/report.hpp"

#include <gtest/gtest.h>

namespace corvane::cli {
namespace {

std::string rule(int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += "─";
    return r;
}

std::string row(const std::string& label, const std::string& value) {
    return label + std::string(20 - label.size(), ' ') + " " + value + "\n";
}

TEST(FormatDurationSecs, Boundaries) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0s"},       {59, "59s"},        {60, "1m 0s"},    {3599, "59m 59s"},
        {3600, "1h 0m"}, {86399, "23h 59m"}, {86400, "1d 0h"}, {90061, "1d 1h"}};
    for (const auto& [s, want] : cases) EXPECT_EQ(format_duration_secs(s), want) << s;
}

TEST(LookupHint, NamesHostAndSchemeAsTyped) {
    const std::string hint = format_lookup_hint("localhost:28120", "https");
    EXPECT_EQ(
        hint.rfind(
            "Looked up with host \"localhost:28120\" and scheme \"https\". An entry is stored", 0),
        0u);
    EXPECT_NE(hint.find("finds nothing even when the URL is cached.\nIf the site is served under "
                        "another name or "
                        "over plain HTTP, repeat with --host <host[:port]> and --scheme "
                        "<http|https>, for example:\n"
                        "  corvane-cli inspect <url> --host "),
              std::string::npos);
    EXPECT_EQ(hint.substr(hint.size() - 14), " --scheme http");
}

TEST(CacheEntryReport, NotFoundShowsOnlyTheFixedText) {
    CacheEntryResponse e;
    e.status = "fresh";
    e.hits = 5;
    EXPECT_EQ(format_cache_entry(e, "/a", "h:1", "post", false),
              "\nCache Entry: post h:1/a\n" + rule(60) +
                  "\nNOT FOUND\n\nThe URL is not currently in the cache.\nThis could mean:\n"
                  "  - The URL was never requested\n  - The entry was evicted or purged\n"
                  "  - The URL is not cacheable (POST, auth, etc.)\n\n");
}

TEST(CacheEntryReport, FullEntry) {
    CacheEntryResponse e;
    e.found = true;
    e.status = "stale";
    e.status_code = 304;
    e.age = 90061;
    e.ttl_remaining = -5;
    e.grace_remaining = 59;
    e.hits = 3;
    e.content_type = "text/html";
    e.content_length = 250;
    e.compressed = true;
    e.original_size = 1000;
    e.compression_algorithm = "br";
    e.vary = {"Accept-Encoding"};
    e.tags = {"product", "t\x1b[31m"};
    e.etag = "\"abc\"";
    e.storage_key = std::string(41, 'k');
    const std::string want =
        "\nCache Entry: GET example.com/p\n" + rule(60) + "\n" + row("Status:", "STALE") +
        row("HTTP Status:", "304") + "\nTiming\n" + rule(40) + "\n" + row("Age:", "1d 1h") +
        row("TTL Remaining:", "expired") + row("Grace Remaining:", "59s") + row("Hit Count:", "3") +
        "\nContent\n" + rule(40) + "\n" + row("Content-Type:", "text/html") +
        row("Size:", "250 B") + row("Compression:", "br (1000 B → 250 B, 75.0% saved)") +
        "\nVary Headers\n" + rule(40) + "\n  • Accept-Encoding\n" + "\nCache Tags\n" + rule(40) +
        "\n  • product\n  • t\\u{1b}[31m\n" + "\nValidation\n" + rule(40) + "\n" +
        row("ETag:", "\"abc\"") + "\nInternal\n" + rule(40) + "\n" +
        row("Storage Key:", std::string(40, 'k') + "...") + "\n";
    EXPECT_EQ(format_cache_entry(e, "/p", "example.com", "GET", false), want);
}

TEST(CacheEntryReport, SparseEntryAndEdgeValues) {
    CacheEntryResponse e;
    e.found = true;
    EXPECT_EQ(format_cache_entry(e, "/", "h", "GET", false),
              "\nCache Entry: GET h/\n" + rule(60) + "\n" + row("Status:", "unknown") +
                  "\nTiming\n" + rule(40) + "\n\nContent\n" + rule(40) + "\n\n");

    e.status = "Fresh";
    e.compressed = false;
    e.vary = std::vector<std::string>{};
    e.storage_key = std::string(40, 's');
    const std::string out = format_cache_entry(e, "/", "h", "GET", false);
    EXPECT_NE(out.find(row("Status:", "Fresh")), std::string::npos);
    EXPECT_NE(out.find(row("Compression:", "none")), std::string::npos);
    EXPECT_EQ(out.find("Vary Headers"), std::string::npos);
    EXPECT_NE(out.find(row("Storage Key:", std::string(40, 's'))), std::string::npos);

    // Compression with a size missing on either side, and a cut inside a
    // multi-byte character moving back to its start.
    CacheEntryResponse c;
    c.found = true;
    c.compressed = true;
    c.content_length = 250;
    EXPECT_NE(
        format_cache_entry(c, "/", "h", "GET", false).find("unknown (0 B → 250 B, 0.0% saved)"),
        std::string::npos);
    c.content_length.reset();
    c.original_size = 1000;
    c.storage_key = std::string(39, 'a') + "é" + "tail";
    const std::string cut = format_cache_entry(c, "/", "h", "GET", false);
    EXPECT_NE(cut.find("(1000 B → 0 B, 100.0% saved)"), std::string::npos);
    EXPECT_NE(cut.find(row("Storage Key:", std::string(39, 'a') + "...")), std::string::npos);
}

TEST(CacheEntryReport, Colours) {
    struct {
        uint16_t code;
        const char* sgr;
    } codes[] = {{204, "\x1b[32m"},
                 {304, "\x1b[33m"},
                 {199, "\x1b[33m"},
                 {500, "\x1b[31m"},
                 {400, "\x1b[31m"}};
    for (const auto& c : codes) {
        CacheEntryResponse e;
        e.found = true;
        e.status_code = c.code;
        EXPECT_NE(format_cache_entry(e, "/", "h", "GET", true)
                      .find(std::string(c.sgr) + std::to_string(c.code)),
                  std::string::npos)
            << c.code;
    }
    CacheEntryResponse e;
    e.found = true;
    e.status = "expired";
    e.ttl_remaining = 0;
    e.grace_remaining = 100;
    const std::string out = format_cache_entry(e, "/", "h", "GET", true);
    EXPECT_NE(out.find("\x1b[2mStatus:             \x1b[0m \x1b[1;31mEXPIRED\x1b[0m"),
              std::string::npos);
    EXPECT_NE(out.find("\x1b[31mexpired\x1b[0m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[33m1m 40s\x1b[0m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[1;36mTiming\x1b[0m\n"), std::string::npos);
}

}  // namespace
}  // namespace corvane::cli

// Golden texts of the admin reports and tables, with colour off and on.
#include "commands/admin/reports.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "base/color.hpp"

using namespace corvane::cli;
using namespace corvane::cli::admin;

namespace {

class Colour : public ::testing::Test {
  protected:
    void set(bool on) {
        if (on) {
            ::setenv("CLICOLOR_FORCE", "1", 1);
        } else {
            ::unsetenv("CLICOLOR_FORCE");
            ::setenv("NO_COLOR", "1", 1);
        }
        reset_color_decision();
    }
    void TearDown() override {
        ::unsetenv("CLICOLOR_FORCE");
        ::unsetenv("NO_COLOR");
        reset_color_decision();
    }
};

using StatusReport = Colour;
using BackendReport = Colour;
using Tables = Colour;
using ResultLines = Colour;

CacheStats sample_stats() {
    CacheStats s;
    s.entries = 152;
    s.memory_used = 512ull << 20;
    s.max_memory = 1ull << 30;
    s.memory_usage_percent = 50.0;
    s.evictions = 12;
    s.evicted_bytes = 2048;
    s.current_compressed_entries = 800;
    s.compressions_total = 410;
    s.compression_ratio = 3.25;
    s.compression_bytes_saved = 95ull << 20;
    return s;
}

}  // namespace

TEST_F(StatusReport, PlainAndColoured) {
    set(false);
    EXPECT_EQ(
        format_admin_status(sample_stats(), true),
        "\nCorvane Server Status\n════════════════════════════════════════\n\n  Status: HEALTHY\n\n"
        "Cache Statistics\n────────────────────────────────────────\n"
        "  Entries:          152\n  Memory Used:     512.0 MB\n  Max Memory:       1.0 GB\n"
        "  Usage:        50.0%\n\n  Evictions:           12\n  Evicted Bytes:       2.0 KB\n\n"
        "Compression\n────────────────────────────────────────\n"
        "  Resident:          800\n  Ops (total):          410\n  Ratio:        3.25x\n"
        "  Saved:      95.0 MB\n\n");

    // No compression operations: the block is left out whatever the other figures say.
    CacheStats bare = sample_stats();
    bare.compressions_total = 0;
    bare.memory_usage_percent = 99.95;
    const std::string text = format_admin_status(bare, false);
    EXPECT_NE(text.find("  Status: UNHEALTHY\n"), std::string::npos);
    EXPECT_NE(text.find("  Usage:       100.0%\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("  Evicted Bytes:       2.0 KB\n\n"));

    set(true);
    const std::string coloured = format_admin_status(sample_stats(), false);
    EXPECT_NE(coloured.find("  \x1b[2mStatus:\x1b[0m \x1b[1;31mUNHEALTHY\x1b[0m\n"),
              std::string::npos);
    EXPECT_NE(coloured.find("  \x1b[2mUsage:\x1b[0m \x1b[36m       50.0%\x1b[0m\n"),
              std::string::npos);
    EXPECT_NE(coloured.find("  \x1b[2mSaved:\x1b[0m \x1b[32m     95.0 MB\x1b[0m\n"),
              std::string::npos);
    EXPECT_NE(coloured.find("\x1b[1mCorvane Server Status\x1b[0m\n"), std::string::npos);
}

TEST_F(BackendReport, PlainAndColoured) {
    BackendDetail d;
    d.name = "origin-eu";
    d.address = "10.0.0.5:8080";
    d.weight = 100;
    d.max_connections = 512;
    d.healthy = true;
    d.stats = {900, 890, 10, 1.11, 3, 70ull << 20, 3ull << 30};
    d.latency = {12.5, 0.8, 950, 8.25, 41, 120.4};
    set(false);
    EXPECT_EQ(
        format_backend_health(d),
        "\nBackend: origin-eu\n══════════════════════════════════════════════════\n\n"
        "Connection\n──────────────────────────────────────────────────\n"
        "  Address: 10.0.0.5:8080\n  TLS: No\n  Weight: 100\n  Max Connections: 512\n\n"
        "Health\n──────────────────────────────────────────────────\n  Status: HEALTHY\n\n"
        "Statistics\n──────────────────────────────────────────────────\n"
        "  Requests:          900\n  Successful:          890\n  Failed:           10\n"
        "  Error Rate:        1.11%\n\n  Bytes Sent:      70.0 MB\n  Bytes Rcvd:       3.0 GB\n\n"
        "Latency\n──────────────────────────────────────────────────\n"
        "  Average:        12.50ms\n  Min:         0.80ms\n  Max:       950.00ms\n"
        "  p50:         8.25ms\n  p95:        41.00ms\n  p99:       120.40ms\n\n");

    set(true);
    d.stats.failed_requests = 0;
    d.name = "evil\x1b[2Jname";
    const std::string coloured = format_backend_health(d);
    EXPECT_NE(coloured.find("\x1b[1mBackend:\x1b[0m \x1b[1mevil\\u{1b}[2Jname\x1b[0m\n"),
              std::string::npos);
    EXPECT_NE(coloured.find("  \x1b[2mSuccessful:\x1b[0m \x1b[32m         890\x1b[0m\n"),
              std::string::npos);
    EXPECT_NE(coloured.find("  \x1b[2mFailed:\x1b[0m            0\n"), std::string::npos);
}

TEST_F(Tables, BanTable) {
    set(false);
    BanListResponse a{3, 1, {}};
    EXPECT_EQ(
        format_ban_table(a),
        "\nActive Bans (Soft Purges)\n" + std::string() +
            "════════════════════════════════════════════════════════════════════════════════\n"
            "  3 total, 1 active\n\n  No active bans\n\n");
    a.bans = {{"tag", std::string(28, 'p'), 4, "t", 59, true},
              {"soft-purge-x", std::string(29, 'q'), 12, "t", 200000, false}};
    const std::string text = format_ban_table(a);
    EXPECT_NE(
        text.find(
            "  TYPE       PATTERN                          AFFECTED          AGE   STATUS\n  " +
            std::string() +
            "───────────────────────────────────────────────────────────────────────────\n"),
        std::string::npos);
    EXPECT_NE(
        text.find("  tag        " + std::string(28, 'p') + "            4          59s   active\n"),
        std::string::npos);
    EXPECT_NE(text.find("  soft-purge-x " + std::string(25, 'q') +
                        "...           12           2d  expired\n"),
              std::string::npos);

    set(true);
    EXPECT_NE(format_ban_table(a).find(" \x1b[31m expired\x1b[0m\n"), std::string::npos);
}

TEST_F(Tables, AgeTexts) {
    const std::pair<uint64_t, const char*> cases[] = {{0, "0s"},     {59, "59s"},   {60, "1m"},
                                                      {3599, "59m"}, {3600, "1h"},  {86399, "23h"},
                                                      {86400, "1d"}, {200000, "2d"}};
    for (auto [s, want] : cases) EXPECT_EQ(age_text(s), want);
}

TEST_F(Tables, BackendTableErrorCells) {
    set(false);
    BackendListResponse a{3, 2, 1, {}};
    a.backends = {{"api", "h", 1, "up", true, 100, 5, 0, 12.25},
                  {"a-very-long-backend-name", "h", 1, "down", false, 100, 6, 0, 3},
                  {"idle", "h", 1, "up", true, 0, 4, 0, 0}};
    EXPECT_EQ(
        format_backend_table(a),
        "\nBackends\n══════════════════════════════════════════════════════════════════════════════"
        "══\n"
        "  3 / 2 healthy, 1 unhealthy\n\n"
        "  NAME            STATUS         REQUESTS     ERRORS  AVG LATENCY\n"
        "  ─────────────────────────────────────────────────────────────────\n"
        "  api             ● healthy                   100        5 (5.0%)       12.2ms\n"
        "  a-very-long-backend-name ○ unhealthy                 100        6 (6.0%)        3.0ms\n"
        "  idle            ● healthy                     0               4        0.0ms\n\n");
    set(true);
    const std::string coloured = format_backend_table(a);
    EXPECT_NE(coloured.find("\x1b[33m       5 (5.0%)\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[31m       6 (6.0%)\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[32m● healthy           \x1b[0m"), std::string::npos);
}

TEST_F(Tables, DnsList) {
    set(false);
    DnsDiscoveryListResponse empty{0, {}};
    EXPECT_EQ(format_dns_list(empty),
              "\nDNS Discovery "
              "Backends\n══════════════════════════════════════════════════════════════════════════"
              "══════\n"
              "  0 backends with DNS discovery\n\n  No backends configured with DNS discovery\n\n");
    DnsDiscoveryListResponse a{2, {}};
    DnsBackendEntry e1{"api", std::string(24, 'h'),          443,
                       "a",   {"10.0.0.1", "10.0.0.2"},      "10.0.0.2",
                       false, DnsBackendStats{5, 4, 1, 2, 2}};
    DnsBackendEntry e2{"bare", "db.internal", 0, "srv", {}, std::nullopt, false, std::nullopt};
    a.backends = {e1, e2};
    EXPECT_EQ(format_dns_list(a),
              "\nDNS Discovery "
              "Backends\n══════════════════════════════════════════════════════════════════════════"
              "══════\n"
              "  2 backends with DNS discovery\n\n"
              "  BACKEND              HOSTNAME                      METHOD        IPS\n"
              "  ──────────────────────────────────────────────────────────────────────\n"
              "  api                  hhhhhhhhhhhhhhhhhhhh...            a          2\n"
              "  bare                 db.internal                      srv          0\n\n"
              "  Backend: api\n  Target: hhhhhhhhhhhhhhhhhhhhhhhh:443\n  Resolved IPs:\n"
              "    ● 10.0.0.1\n    ● 10.0.0.2 (primary)\n"
              "  Stats:\n    Resolves: 5\n    Successes: 4\n    Failures: 1\n    Changes: 2\n\n"
              "  Backend: bare\n  Target: db.internal:0\n\n");
}

TEST_F(ResultLines, PurgeSnapshotRefreshClear) {
    set(false);
    EXPECT_EQ(format_purge_result({1, {}, {}, {}}, "/a"), "OK Purged 1 entries\n");
    EXPECT_EQ(format_purge_result({0, {}, {}, std::string()}, "/a?b"),
              "NO MATCH Nothing was cached under /a?b; 0 entries purged\n  warning: \n");
    EXPECT_EQ(format_cache_cleared({true, 12, 1536}), "OK Cleared 12 entries, freed 1.5 KB\n");
    EXPECT_EQ(format_snapshot({true, "/var/snap", 10, 2048, 250, false, {}}),
              "OK Cache snapshot created\n  Path: /var/snap\n  Entries: 10\n  Size: 2.0 KB\n  "
              "Duration: 250ms\n\n");
    EXPECT_EQ(format_snapshot({true, {}, {}, {}, {}, true, {}}),
              "OK Cache snapshot created\n  Compressed: Yes\n\n");
    EXPECT_EQ(format_snapshot({false, "/x", {}, {}, {}, {}, {}}),
              "ERROR Snapshot failed: Unknown error\n\n");
    EXPECT_EQ(format_dns_refresh({true, {}, {}}), "OK DNS refreshed successfully\n\n");
    EXPECT_EQ(format_dns_refresh({true, {"10.0.0.1"}, {}}),
              "OK DNS refreshed successfully\n  Addresses: 1 resolved address:\n    10.0.0.1\n\n");
    EXPECT_EQ(format_dns_refresh({false, {"10.0.0.1"}, "no\nrecords"}),
              "ERROR DNS refresh failed: no\\u{a}records\n\n");
    set(true);
    EXPECT_EQ(format_purge_result({2, {}, {}, "slow"}, "/a"),
              "\x1b[1;32mOK\x1b[0m Purged 2 entries\n  \x1b[33mwarning:\x1b[0m slow\n");
}

TEST(PurgeFailure, RefusalTextOrRawBody) {
    const std::string example =
        "Purge refused: /products/1 names no host. Pass the full URL, for example "
        "https://www.example.com/products/1.\n  server: give a host";
    struct Case {
        std::string body, url, want;
    };
    const Case cases[] = {
        {R"( {"code": "HOST_REQUIRED", "message": "give a host"} )", "/products/1", example},
        {R"({"code":"HOST_REQUIRED"})", "products/1",
         "Purge refused: products/1 names no host. Pass the full URL, for example "
         "https://www.example.com/path.\n"
         "  server: the server could not tell which host is meant"},
        {R"({"code":"HOST_REQUIRED","message":5})", "",
         "Purge refused:  names no host. Pass the full URL, for example "
         "https://www.example.com/path.\n"
         "  server: the server could not tell which host is meant"},
        {R"({"code":"host_required"})", "/a",
         R"(Purge failed: 400 Bad Request - {"code":"host_required"})"},
        {R"({"code":"HOST_REQUIRED "})", "/a",
         R"(Purge failed: 400 Bad Request - {"code":"HOST_REQUIRED "})"},
        {R"({"code":"HOST_REQUIRED"} x)", "/a",
         R"(Purge failed: 400 Bad Request - {"code":"HOST_REQUIRED"} x)"},
        {"<html>\n</html>", "/a", "Purge failed: 400 Bad Request - <html>\\u{a}</html>"},
    };
    for (const Case& c : cases) EXPECT_EQ(purge_failure_message(400, c.body, c.url), c.want);
}

/*
 * Checks read_answer and decode_answer against the records declared in records.cpp. It covers the
 * exact reader text and position for refused bodies, which fields the object and array forms may
 * leave out, and the context lines a failed decode gains. It also checks that a repeated key stops
 * the read before the rest of a large body. Refusals are compared as whole strings through
 * failure, so a changed message or column shows up as one mismatch.
 */
#include "admin_api/answer_reader.hpp"

#include <gtest/gtest.h>

#include "admin_api/records.hpp"

using namespace corvane;
using namespace corvane::cli::admin;

namespace {
// The reader's text for a body that must fail, or "" when it reads.
template <class R>
std::string failure(std::string_view body) {
    auto r = read_answer<R>(body);
    return r ? std::string() : r.error().message();
}
}  // namespace

// The column in each message is the last character read when the reader refused. In the duplicate
// `mode` case the second "mode" ends at column 30, before its value. `{"Total":...}` fails at its
// closing brace, column 32, because keys match exactly and "Total" is skipped as unknown.
TEST(AnswerReader, RefusalsCarryTheReaderText) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {failure<PurgeResponse>(""), "EOF while parsing a value at line 1 column 0"},
        {failure<PurgeResponse>("  \n"), "EOF while parsing a value at line 2 column 0"},
        {failure<PurgeResponse>(R"({"purged":1}{"purged":2})"),
         "trailing characters at line 1 column 13"},
        {failure<PurgeResponse>(R"({"purged":-1})"),
         "invalid value: integer `-1`, expected usize at line 1 column 12"},
        {failure<PurgeResponse>(R"({"purged":3.5})"),
         "invalid type: floating point `3.5`, expected usize at line 1 column 13"},
        {failure<PurgeResponse>(R"({"purged":3.0})"),
         "invalid type: floating point `3.0`, expected usize at line 1 column 13"},
        {failure<PurgeResponse>(R"({"purged":null})"),
         "invalid type: null, expected usize at line 1 column 14"},
        {failure<PurgeResponse>(R"({"purged":1,"mode":null,"mode":"x"})"),
         "duplicate field `mode` at line 1 column 30"},
        {failure<PurgeResponse>(R"("purged")"),
         "invalid type: string \"purged\", expected struct PurgeResponse at line 1 column 8"},
        {failure<BanListResponse>(R"({"Total":1,"active":0,"bans":[]})"),
         "missing field `total` at line 1 column 32"},
        {failure<DnsDiscoveryListResponse>(
             R"({"count":1,"backends":[{"backend_name":"a","hostname":"h","method":"m","port":null}]})"),
         "invalid type: null, expected u16 at line 1 column 82"},
        {failure<DnsDiscoveryListResponse>(
             R"({"count":1,"backends":[{"backend_name":"a","hostname":"h","method":"m","port":70000}]})"),
         "invalid value: integer `70000`, expected u16 at line 1 column 83"},
        {failure<DnsDiscoveryListResponse>(R"({"count":1,"backends":[["a","h",1]]})"),
         "invalid length 3, expected struct DnsBackendEntry with 8 elements at line 1 column 34"},
        {failure<CacheClearResponse>("[true, 10]"),
         "invalid length 2, expected struct CacheClearResponse with 3 elements at line 1 column "
         "10"},
        {failure<CacheClearResponse>("[true, 10, 2048, 1]"),
         "trailing characters at line 1 column 18"},
        {failure<CacheStats>(
             R"({"entries":1,"memory_used":1,"max_memory":1,"evictions":1,"compressed_entries":7,"compressions_total":7})"),
         "duplicate field `compressions_total` at line 1 column 101"},
        {failure<CacheStats>("[1,2,3]"),
         "invalid length 3, expected struct CacheStats with 10 elements at line 1 column 7"},
        {failure<BackendDetail>(
             R"({"name":"n","host":"h","port":1,"address":"a","status":"s","healthy":true,"weight":-1,"max_connections":1,"tls":false,"stats":null,"latency":null})"),
         "invalid value: integer `-1`, expected u32 at line 1 column 85"},
        {failure<BanListResponse>(R"({"total":1,"active":1,"bans":{}})"),
         "invalid type: map, expected a sequence at line 1 column 30"},
    };
    // EXPECT rather than ASSERT, so one run reports every mismatched case instead of stopping at
    // the first.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Unknown keys are skipped at any depth, and fields without required may be absent from the object
// form. An array fills fields by declaration order, so the second DNS entry's eight elements run
// backend_name, hostname, port, method, addresses, primary, from_cache, stats.
TEST(AnswerReader, TolerantReadingAndDefaults) {
    auto purge =
        read_answer<PurgeResponse>(R"({"purged": 3, "extra": {"deep": [1, {"x": null}]}})");
    ASSERT_TRUE(purge);
    EXPECT_EQ(purge->purged, 3u);
    EXPECT_FALSE(purge->mode || purge->message || purge->warning);

    auto bans = read_answer<BanListResponse>(
        R"({"next": "x", "total": 3, "active": 1, "bans": [{"ban_type": "tag", "pattern": "p", "affected": 2,
            "created_at": "t", "age_secs": 61, "active": true, "unknown": 5}]})");
    ASSERT_TRUE(bans);
    ASSERT_EQ(bans->bans.size(), 1u);
    EXPECT_EQ(bans->bans[0].age_secs, 61u);

    auto dns = read_answer<DnsDiscoveryListResponse>(
        R"({"count": 2, "backends": [{"backend_name": "a", "hostname": "h", "method": "srv"},
                                     ["b", "h2", 53, "a", ["10.0.0.1"], null, true, {}]]})");
    ASSERT_TRUE(dns) << dns.error().message();
    const DnsBackendEntry& first = dns->backends[0];
    // The object form left out port, addresses, primary, from_cache and stats; each keeps its
    // default, port being 0.
    EXPECT_EQ(first.port, 0);
    EXPECT_TRUE(first.addresses.empty());
    EXPECT_FALSE(first.primary || first.from_cache || first.stats);
    const DnsBackendEntry& second = dns->backends[1];
    EXPECT_EQ(second.port, 53);
    EXPECT_TRUE(second.from_cache);
    ASSERT_TRUE(second.stats);
    // stats was read from {}; no DnsBackendStats field is required, so every count stays 0.
    EXPECT_EQ(second.stats->attempts + second.stats->current_addresses, 0u);

    auto clear = read_answer<CacheClearResponse>("[true, 10, 2048]");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->bytes_freed, 2048u);

    auto snap = read_answer<SnapshotResponse>(R"({"success": false, "error": "disk full"})");
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->error, "disk full");
    EXPECT_FALSE(snap->path || snap->entry_count || snap->compressed);

    auto progress =
        read_answer<LaunchProgress>(R"({"total":1,"completed":1,"failed":0,"percent":50})");
    ASSERT_TRUE(progress);
    // An integer is accepted for the floating field percent, while the reverse, 3.0 into a usize,
    // is refused in the table above.
    EXPECT_EQ(progress->percent, 50.0);

    // Four elements suffice because the four required fields come first, even though the refusal
    // of [1,2,3] names ten elements.
    auto stats = read_answer<CacheStats>(R"( [1, 2, 3, 4] )");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->evictions, 4u);
    auto alias = read_answer<CacheStats>(
        R"({"entries":1,"memory_used":1,"max_memory":1,"evictions":1,"compressed_entries":7})");
    ASSERT_TRUE(alias);
    // The alias key fills compressions_total; sending it together with compressions_total is
    // refused as a duplicate.
    EXPECT_EQ(alias->compressions_total, 7u);
}

TEST(AnswerReader, DecodeFailureCarriesContextLines) {
    corvane::net::Response r;
    r.status = 200;
    r.body = "{}";
    // "{}" lacks the first required key, so the reader refuses at the closing brace, column 2.
    auto got = decode_answer<CacheStats>(r, "Failed to parse stats");
    ASSERT_FALSE(got);
    // The report lists the caller's context first, then the fixed decoding line, then the reader's
    // text, each numbered under "Caused by".
    EXPECT_EQ(got.error().report(),
              "Error: Failed to parse stats\n\nCaused by:\n    0: error decoding response body\n"
              "    1: missing field `entries` at line 1 column 2\n");
}

TEST(AnswerReader, UnreceivedBodyFailsWithTheReadersContextAboveTheClientError) {
    corvane::cli::AdminResponse r;
    r.status = 200;
    r.body = "{\"entr";
    r.body_error = corvane::Error("error reading response body").caused_by("end of stream");
    // With body_error set, the partial body is never parsed. The report holds the caller's context
    // above the client's error chain, with no "error decoding response body" line.
    auto got = decode_answer<CacheStats>(r, "Failed to parse stats");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().report(),
              "Error: Failed to parse stats\n\nCaused by:\n    0: error reading response body\n    "
              "1: end of stream\n");
}

// A repeated key fails where it stands: the large rest of the answer (here
// broken at its end, which a reader of the whole text would name first) is
// never parsed.
TEST(AnswerReader, RepeatedKeyFailsBeforeTheRest) {
    std::string body = "{";
    for (int i = 0; i < 200000; ++i) body += R"("entries":1,)";
    body += R"("memory_used":1]})";
    // The second "entries" spans columns 14 to 22, so the refusal comes about twenty characters
    // into a body of over two million.
    EXPECT_EQ(failure<CacheStats>(body), "duplicate field `entries` at line 1 column 22");
}

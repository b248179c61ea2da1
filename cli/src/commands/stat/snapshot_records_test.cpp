#include <gtest/gtest.h>

#include "commands/stat/snapshot.hpp"
#include "config/engine/json_reader.hpp"
#include "config/engine/record.hpp"

namespace corvane::cli::stat {
namespace {

template <class R>
config::ReadResult<R> read(std::string_view body) {
    auto doc = config::parse_json(body);
    EXPECT_TRUE(doc.ok()) << body;
    return config::read_value<R>(*doc, config::SourceFormat::JsonText);
}

constexpr const char* kStats =
    R"({"entries":5,"memory_used":10,"max_memory":20,"hits":1,"misses":2,"evictions":3,"hit_ratio":0.5)";

TEST(StatRecords, CacheStatsKeys) {
    struct {
        std::string body;
        const char* error;  // nullptr: readable
    } cases[] = {
        {std::string(kStats) + "}", nullptr},
        {R"({"entries":5,"bytes":10,"max_bytes":20,"hits":1,"misses":2,"evictions":3,"hit_ratio":1,"x":[{}]})",
         nullptr},
        {std::string(kStats) + R"(,"bytes":7})", "duplicate field `memory_used`"},
        {R"({"entries":5,"memory_used":10,"max_memory":20,"hits":1,"misses":2,"evictions":3})",
         "missing field `hit_ratio`"},
        {R"({"entries":-1,"memory_used":10,"max_memory":20,"hits":1,"misses":2,"evictions":3,"hit_ratio":0.5})",
         "invalid value"},
        {R"({"entries":12.0,"memory_used":10,"max_memory":20,"hits":1,"misses":2,"evictions":3,"hit_ratio":0.5})",
         "invalid type"},
    };
    for (const auto& c : cases) {
        auto got = read<CacheStats>(c.body);
        if (!c.error) {
            ASSERT_TRUE(got.ok()) << c.body << ": " << got.error().text();
            EXPECT_EQ(got->memory_used, 10u);
            EXPECT_EQ(got->max_memory, 20u);
            EXPECT_EQ(got->passes, 0u);
        } else {
            ASSERT_FALSE(got.ok()) << c.body;
            EXPECT_NE(got.error().message.find(c.error), std::string::npos) << got.error().message;
        }
    }
    EXPECT_DOUBLE_EQ(
        read<CacheStats>(
            R"({"entries":5,"bytes":10,"max_bytes":20,"hits":1,"misses":2,"evictions":3,"hit_ratio":1})")
            ->hit_ratio,
        1.0);
}

TEST(StatRecords, BackendListAndLatency) {
    auto list = read<BackendListResponse>(
        R"({"total":2,"healthy":1,"unhealthy":1,"backends":[
            {"name":"a","status":"up","healthy":true,"total_requests":1,"total_errors":0,"avg_response_ms":1,
             "host":"h","port":80,"active_connections":3},
            {"name":"b","status":"down","healthy":false,"total_requests":2,"total_errors":2,"avg_response_ms":2.5}]})");
    ASSERT_TRUE(list.ok()) << list.error().text();
    ASSERT_EQ(list->backends.size(), 2u);
    EXPECT_EQ(list->backends[1].name, "b");
    EXPECT_EQ(
        read<BackendListResponse>(R"({"total":0,"healthy":0,"unhealthy":0,"backends":{}})").ok(),
        false);
    EXPECT_EQ(read<BackendListResponse>(R"({"total":1,"healthy":0,"unhealthy":0,"backends":[
        {"name":"a","status":"up","healthy":true,"total_requests":1,"total_errors":0}]})")
                  .ok(),
              false);

    auto latency = read<LatencyResponse>(
        R"({"latency":{"count":1,"avg_ms":1,"p50_ms":2,"p95_ms":3,"p99_ms":4.5}})");
    ASSERT_TRUE(latency.ok());
    EXPECT_DOUBLE_EQ(latency->latency.p99_ms, 4.5);
    auto short_form = read<LatencyResponse>("[]");
    ASSERT_FALSE(short_form.ok());
    EXPECT_EQ(short_form.error().message,
              "invalid length 0, expected struct LatencyResponse with 1 element");
}

}  // namespace
}  // namespace corvane::cli::stat

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/log/request_event.hpp"
#include "commands/log/request_event_printer.hpp"

namespace corvane::cli {
namespace {

const std::string kRequired =
    R"("request_id":"r1","timestamp":"2024-05-01T10:15:02.123Z","method":"GET","path":"/p",)"
    R"("host":"example.com","client_ip":"10.0.0.1","status":200,"duration_ms":12,"cache_status":"HIT")";

std::string object(const std::string& extra = "") {
    return "{" + kRequired + (extra.empty() ? "" : "," + extra) + "}";
}

TEST(ParseRequestEvent, RequiredKeysOnly) {
    auto e = parse_request_event(object());
    ASSERT_TRUE(e.ok()) << e.error().message();
    EXPECT_EQ(e->status, 200);
    EXPECT_FALSE(e->query || e->cache_age || e->cache_ttl || e->cache_tags || e->backend ||
                 e->backend_duration_ms || e->request_headers || e->response_headers);
    EXPECT_EQ(e->bytes_sent, 0u);
}

TEST(ParseRequestEvent, AcceptsAndRefuses) {
    struct Case {
        const char* name;
        std::string data;
        bool ok;
    };
    std::string without_cache = object();
    without_cache.replace(without_cache.find(R"(,"cache_status":"HIT")"), 21, "");
    const std::vector<Case> cases = {
        {"missing cache_status", without_cache, false},
        {"status above u16", object().replace(object().find("200"), 3, "70000"), false},
        {"negative status", object().replace(object().find("200"), 3, "-1"), false},
        {"fractional duration", object().replace(object().find(":12,"), 4, ":12.5,"), false},
        {"null query", object(R"("query":null)"), true},
        {"unknown nested key skipped", object(R"("extra":{"a":[1,{"b":null}]})"), true},
        {"repeated path", object(R"("path":"/q")"), false},
        {"trailing white space", object() + " \r\n\t", true},
        {"trailing characters", object() + " x", false},
        {"empty tags present", object(R"("cache_tags":[])"), true},
        {"header value not a string", object(R"("request_headers":{"a":"1","b":2})"), false},
        {"null bytes_sent", object(R"("bytes_sent":null)"), false},
        {"largest u64", object(R"("cache_age":18446744073709551615)"), true},
        {"beyond u64", object(R"("cache_age":18446744073709551616)"), false},
        {"empty object", "{}", false},
        {"not JSON", "hello", false},
        {"string instead of record", R"("x")", false},
        {"too deep unknown value", object(R"("deep":)" + std::string(200, '[') + std::string(200, ']')),
         false},
        {"array form", R"(["r","t","GET","/p",null,"h","ip",200,1,"MISS",null,null,null,null,null,0,null,null])",
         true},
        {"short array form", R"(["r","t","GET"])", false},
    };
    for (const Case& c : cases) {
        auto e = parse_request_event(c.data);
        EXPECT_EQ(e.ok(), c.ok) << c.name << (e.ok() ? "" : ": " + e.error().message());
    }
    EXPECT_TRUE(parse_request_event(object(R"("cache_tags":[])"))->cache_tags->empty());
}

RequestEvent sample() {
    auto e = parse_request_event(object(
        R"("query":"ref=home","cache_age":30,"cache_ttl":270,"cache_tags":["product","catalog"])"));
    return *e;
}

std::string pretty(const RequestEvent& e, bool headers = false, bool colour = false,
                   std::string_view format = "pretty") {
    std::string out;
    format_request_event(out, e, format, headers, colour);
    return out;
}

TEST(PrintRequestEvent, PrettyLineColumns) {
    RequestEvent e = sample();
    e.path = "/products/123";
    EXPECT_EQ(pretty(e), "10:15:02    GET /products/123?ref=home" + std::string(28, ' ') +
                             " 200 HIT   12ms age:30s ttl:270s [product,catalog]\n");
}

TEST(PrintRequestEvent, PrettyPieces) {
    struct Case {
        const char* name;
        void (*change)(RequestEvent&);
        std::string expected_line;  // without the line feed
    };
    const std::string path50 = "/" + std::string(49, 'x');
    const std::vector<Case> cases = {
        {"short timestamp",
         [](RequestEvent& e) { e.timestamp = "2024-05-01T10:15:0"; },
         "??:??:??"},
        {"multi-byte at 11",
         [](RequestEvent& e) { e.timestamp = "2024-05-01\xC3\xA9" "0:15:02Z"; },
         "??:??:??"},
        {"long method pushes the line",
         [](RequestEvent& e) { e.method = "OPTIONS"; },
         "10:15:02 OPTIONS /p"},
        {"path of exactly 50",
         [](RequestEvent& e) { e.query.reset(), e.path = "/" + std::string(49, 'x'); },
         "10:15:02    GET /" + std::string(49, 'x') + " 200"},
        {"path of 51 shortened",
         [](RequestEvent& e) { e.query.reset(), e.path = "/" + std::string(50, 'x'); },
         "10:15:02    GET /" + std::string(46, 'x') + "... 200"},
        {"escape counts towards the width",
         [](RequestEvent& e) { e.query.reset(), e.path = "/\x1b" + std::string(44, 'x'); },
         "10:15:02    GET /\\u{1b}" + std::string(40, 'x') + "... 200"},
        {"other cache status shown as sent",
         [](RequestEvent& e) { e.cache_status = "Hit-Fresh"; },
         "Hit-Fresh"},
        {"lower-case hit upper-cased", [](RequestEvent& e) { e.cache_status = "hit"; }, " HIT "},
        {"age without ttl", [](RequestEvent& e) { e.cache_ttl.reset(); }, "12ms age:30s ["},
        {"ttl without age", [](RequestEvent& e) { e.cache_age.reset(); }, "12ms [product"},
        {"three tags", [](RequestEvent& e) { e.cache_tags = {{"a", "b", "c"}}; }, "[a,b,c]"},
        {"five tags", [](RequestEvent& e) { e.cache_tags = {{"a", "b", "c", "d", "e"}}; }, "[a,b,c,+2]"},
        {"empty tags", [](RequestEvent& e) { e.cache_tags.emplace(); }, "ttl:270s\n"},
        {"long duration", [](RequestEvent& e) { e.duration_ms = 123456; }, " 123456ms"},
    };
    for (const Case& c : cases) {
        RequestEvent e = sample();
        c.change(e);
        const std::string out = pretty(e);
        EXPECT_NE(out.find(c.expected_line), std::string::npos) << c.name << ": " << out;
    }
}

TEST(PrintRequestEvent, ColoursOnlyWhenAsked) {
    RequestEvent e = sample();
    const std::string coloured = pretty(e, false, true);
    EXPECT_NE(coloured.find("\x1b[32m200\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[32m\x1b[1mHIT\x1b[0m"), std::string::npos);
    e.status = 600;
    EXPECT_NE(pretty(e, false, true).find(" 600 "), std::string::npos);
    EXPECT_EQ(pretty(e).find('\x1b'), std::string::npos);
}

TEST(PrintRequestEvent, Headers) {
    RequestEvent e = sample();
    EXPECT_TRUE(pretty(e, true).ends_with("[product,catalog]\n\n"));  // both maps absent
    e.request_headers.emplace();
    e.response_headers = HeaderMap{{"x-b", "2"}, {"Content-Type", "text/\x1b[31mred"}};
    const std::string out = pretty(e, true);
    EXPECT_TRUE(out.ends_with("  Request Headers (0)\n"
                              "  Response Headers (2)\n"
                              "    Content-Type: text/\\u{1b}[31mred\n"
                              "    x-b: 2\n"
                              "\n"))
        << out;
    EXPECT_EQ(pretty(e, false).find("Headers"), std::string::npos);
}

TEST(PrintRequestEvent, JsonLine) {
    std::string data = object(R"("bytes_sent":5)");
    data.replace(data.find(R"("/p")"), 4, R"("/a\"b\u0001\u007f")");
    auto e = parse_request_event(data);
    ASSERT_TRUE(e.ok()) << e.error().message();
    EXPECT_EQ(pretty(*e, true, true, "json"),
              R"({"request_id":"r1","timestamp":"2024-05-01T10:15:02.123Z","method":"GET",)"
              R"("path":"/a\"b\u0001\u007f","query":null,"host":"example.com","client_ip":"10.0.0.1",)"
              R"("status":200,"duration_ms":12,"cache_status":"HIT","cache_age":null,"cache_ttl":null,)"
              R"("cache_tags":null,"backend":null,"backend_duration_ms":null,"bytes_sent":5,)"
              R"("request_headers":null,"response_headers":null})"
              "\n");
    // Only exactly "json" selects JSON.
    EXPECT_EQ(pretty(*e, false, false, "JSON").front(), '1');
}

}  // namespace
}  // namespace corvane::cli
